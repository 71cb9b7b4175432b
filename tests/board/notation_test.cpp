/*
 * Checks move text in both directions: ParseMoveText turns typed text into a move, and MoveToSan
 * writes a move as text. A test first loads a position with Set, which also decides side_to_move;
 * the Parse and San helpers then work on that position at ply 0. Typed spellings and written forms
 * are compared with tables, and a round trip over generated legal moves ties the two directions
 * together. The output_long switch, the ponder list and side_to_move are globals shared by the
 * tests, so whatever a test changes there has to be put back or set again.
 */
#include "board/notation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "support/board_fixture.h"

namespace {

constexpr char kInitial[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr char kCastling[] = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
// The eighth rank is empty between a8 and e8, so a new queen or rook on e8 gives check while a
// bishop or knight does not. The check-mark cases below depend on this.
constexpr char kPromotion[] = "k7/4P3/8/8/8/8/8/4K3 w - -";  // black king on a8

// Scratch space for Set: SplitArguments fills it and TrySetBoardFromFEN reads it back, so each
// call overwrites the words of the one before.
char words[kMaxArgs][kArgSize];

// "e2e4", "e7e8q"; "-" for no move.
std::string Coordinates(Move move) {
  // A zero Move stands for no move, which is also what ParseMoveText returns when it rejects a
  // text.
  if (!move) return "-";
  std::string text;
  text += static_cast<char>('a' + File(From(move)));
  text += static_cast<char>('1' + Rank(From(move)));
  text += static_cast<char>('a' + File(To(move)));
  text += static_cast<char>('1' + Rank(To(move)));
  // The leading blank keeps index 0 for no promotion, so piece type n picks the letter at place n;
  // type 2 gives 'n' and e7e8 becomes "e7e8n".
  if (Promote(move)) text += " pnbrqk"[Promote(move)];
  return text;
}

// The legal moves of the side to move at ply 0.
std::vector<Move> LegalMoves(SearchBlock* block) {
  std::vector<Move> legal;
  Move moves[kMaxPositionMoves];
  // Both generators write into one array: the quiet moves start at the end pointer the capture
  // generator returned. The lists may hold moves that leave the king in check, so VerifyLegalMove
  // filters them afterwards.
  Move* end = ListCaptureMoves(block, 0, side_to_move, moves);
  end = ListQuietMoves(block, 0, side_to_move, end);
  for (Move* m = moves; m < end; m++)
    if (VerifyLegalMove(block, 0, side_to_move, *m)) legal.push_back(*m);
  return legal;
}

class NotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The block comes from the fixture, and output_long is cleared both here and in TearDown so
    // that the long form switched on by one test cannot leak into the next.
    block = FixtureBlock();
    output_long = 0;
  }
  void TearDown() override { output_long = 0; }

  // Loads a FEN into the block at ply 0. ASSERT_EQ leaves this method only, not the calling test,
  // so after a failed load the test still runs on, with whatever position the block then holds.
  void Set(const char* fen) {
    const int count = SplitArguments(fen, words, " ;");
    ASSERT_EQ(TrySetBoardFromFEN(block, count, words, 0), 1) << fen;
  }

  // Parses text aloud; returns the move's coordinates and what was printed.
  std::string Parse(const char* text, std::string* printed) {
    char buffer[256];
    // ParseMoveText gets a writable copy because it may shorten its text: "Ke2!!" is reported as
    // "Ke2". The buffer is large enough to pass the over-long case on uncut.
    std::snprintf(buffer, sizeof buffer, "%s", text);
    testing::internal::CaptureStdout();
    // The fifth argument is 0 here, which lets the parser print its complaint;
    // SilentParsePrintsNothing passes 1 to suppress it. Capture surrounds this one call, so
    // nothing else can end up in printed.
    const Move move = ParseMoveText(block, buffer, 0, side_to_move, 0, 0);
    *printed = testing::internal::GetCapturedStdout();
    return Coordinates(move);
  }

  // Goes from coordinates to a Move and from there to written text. The check on the move is not
  // fatal, so a failed parse carries on with move 0. Returning std::string copies the text out of
  // the buffer that MoveToSan hands back.
  std::string San(const char* coordinates) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s", coordinates);
    const Move move = ParseMoveText(block, buffer, 0, side_to_move, 1, 0);
    EXPECT_NE(move, 0) << coordinates;
    return MoveToSan(block, move, 0, side_to_move);
  }

  SearchBlock* block = nullptr;
};

// A text is accepted when exactly one legal move fits it. With rooks on a1 and f1, "Rd1" fits two
// moves and is ambiguous, "Rad1" fits one, and a pinned knight's "Nc3" fits none. A check mark
// must be true for ordinary moves, so "Nf3+" fails, yet "0-0+" and "O-O#" pass although that
// castling gives no check. "e8" fits four promotions, and "e8+" still fits two, queen and rook.
TEST_F(NotationTest, SpellingsReadAsTheirMove) {
  struct Case {
    const char* name;
    const char* fen;
    const char* text;
    const char* move;  // "-" when the text names no single legal move
    // The exact output, newline included. It is empty for accepted moves, and also for empty text
    // or bare marks, which give no move without any message.
    const char* printed;
  } cases[] = {
      {"SAN", kInitial, "Nf3", "g1f3", ""},
      {"lower-case piece", kInitial, "nf3", "g1f3", ""},
      {"origin file", kInitial, "Ngf3", "g1f3", ""},
      {"origin rank", kInitial, "N1f3", "g1f3", ""},
      {"origin square", kInitial, "Ng1f3", "g1f3", ""},
      {"coordinates", kInitial, "g1f3", "g1f3", ""},
      {"annotation marks", kInitial, "Nf3!?", "g1f3", ""},
      {"annotation marks the other way", kInitial, "Nf3?!", "g1f3", ""},
      {"destination file only", kInitial, "Nf", "g1f3", ""},
      {"pawn push", kInitial, "e4", "e2e4", ""},
      {"pawn with origin file", kInitial, "ee4", "e2e4", ""},
      {"pawn letter", kInitial, "Pe4", "e2e4", ""},
      {"check that is none", kInitial, "Nf3+", "-", "Illegal move: Nf3+\n"},
      {"capture that is none", kInitial, "Nxf3", "-", "Illegal move: Nxf3\n"},
      {"blocked king", kInitial, "Ke2", "-", "Illegal move: Ke2\n"},
      {"unreadable origin", kInitial, "Nzf3", "-", "Illegal move: Nzf3\n"},
      {"unreadable origin rank", kInitial, "Ngzf3", "-", "Illegal move: Ngzf3\n"},
      {"coordinate check mark", kInitial, "e2e4+", "-", "Illegal move: e2e4+\n"},
      {"marks cut before the message", kInitial, "Ke2!!", "-", "Illegal move: Ke2\n"},
      {"bb is a bishop", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "bb5", "f1b5",
       ""},
      {"pawn capture", "4k3/8/8/8/8/2n5/1P6/4K3 w - -", "bxc3", "b2c3", ""},
      {"pawn capture without x", "4k3/8/8/8/8/2n5/1P6/4K3 w - -", "bc3", "b2c3", ""},
      {"b-file pawn push", "4k3/8/8/8/8/2n5/1P6/4K3 w - -", "b4", "b2b4", ""},
      {"capture to a file", "4k3/8/8/3p4/4P3/8/8/4K3 w - -", "exd", "e4d5", ""},
      {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", "e5d6", ""},
      {"en passant coordinates", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "e5d6", ""},
      {"promotion needs a piece", kPromotion, "e8", "-", "Illegal move (ambiguous): e8\n"},
      {"promotion with =", kPromotion, "e8=N", "e7e8n", ""},
      {"promotion letter", kPromotion, "e8N", "e7e8n", ""},
      {"promotion lower case", kPromotion, "e8n", "e7e8n", ""},
      {"lower-case b promotes to a bishop", kPromotion, "e8b", "e7e8b", ""},
      {"two promotions check", kPromotion, "e8+", "-", "Illegal move (ambiguous): e8+\n"},
      {"queen promotion checks", kPromotion, "e8=Q+", "e7e8q", ""},
      {"unknown promotion", kPromotion, "e8=X", "-", "Illegal move: e8=X\n"},
      {"coordinates without promotion", kPromotion, "e7e8", "-", "Illegal move: e7e8\n"},
      {"coordinates with a check mark", kPromotion, "e7e8+", "-", "Illegal move: e7e8+\n"},
      {"coordinate promotion", kPromotion, "e7e8q", "e7e8q", ""},
      {"coordinate promotion with =", kPromotion, "e7e8=Q", "e7e8q", ""},
      {"coordinate promotion upper case", kPromotion, "e7e8Q", "e7e8q", ""},
      {"O-O", kCastling, "O-O", "e1g1", ""},
      {"o-o", kCastling, "o-o", "e1g1", ""},
      {"0-0+", kCastling, "0-0+", "e1g1", ""},
      {"O-O#", kCastling, "O-O#", "e1g1", ""},
      {"castling coordinates", kCastling, "e1g1", "e1g1", ""},
      {"O-O-O", kCastling, "O-O-O", "e1c1", ""},
      {"0-0-0", kCastling, "0-0-0", "e1c1", ""},
      {"o-o-o+", kCastling, "o-o-o+", "e1c1", ""},
      {"black castles", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O", "e8g8", ""},
      {"castling without the right", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", "O-O", "-",
       "Illegal move: O-O\n"},
      {"check required and given", "4k3/8/8/8/8/8/8/4K2R w K -", "Rh8+", "h1h8", ""},
      {"check required, not given", "4k3/8/8/8/8/8/8/4K2R w K -", "Rh7+", "-",
       "Illegal move: Rh7+\n"},
      {"two rooks", "4k3/8/8/8/8/8/8/R4RK1 w - -", "Rd1", "-", "Illegal move (ambiguous): Rd1\n"},
      {"two rooks by file", "4k3/8/8/8/8/8/8/R4RK1 w - -", "Rad1", "a1d1", ""},
      {"pinned knight", "4k3/4r3/8/8/8/8/4N3/4K3 w - -", "Nc3", "-", "Illegal move: Nc3\n"},
      {"over-long text", kInitial,
       "Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3", "-",
       "Illegal move: "
       "Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3Nf3\n"},
      {"empty text", kInitial, "", "-", ""},
      {"only marks", kInitial, "!?", "-", ""},
  };
  for (const Case& c : cases) {
    // Set must come before Parse, since it also switches side_to_move, which the black castling
    // row needs.
    Set(c.fen);
    std::string printed;
    EXPECT_EQ(Parse(c.text, &printed), c.move) << c.name;
    EXPECT_EQ(printed, c.printed) << c.name;
  }
}

// Uses the same "Nxf3" that prints a message in the table above, so the silent flag is the only
// thing that can explain the empty output.
TEST_F(NotationTest, SilentParsePrintsNothing) {
  Set(kInitial);
  char text[] = "Nxf3";
  testing::internal::CaptureStdout();
  EXPECT_EQ(ParseMoveText(block, text, 0, white, 1, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(NotationTest, PonderListIsTheCandidateList) {
  Set(kInitial);
  char c3[] = "Nc3";
  // The first parse has 0 as its last argument and so searches the position's own moves; its
  // result then becomes the first ponder entry. The later calls pass 1 to search the ponder list
  // instead.
  ponder_move_list[0] = ParseMoveText(block, c3, 0, white, 1, 0);
  ponder_move_list[1] = 0;  // an illegal entry, still counted
  // The count covers the zero entry too, so the parser has to step over it rather than match it or
  // stop at it.
  ponder_move_count = 2;
  char nf3[] = "Nf3";
  // Nf3 is legal in this position but missing from the list, so it must be refused.
  EXPECT_EQ(ParseMoveText(block, nf3, 0, white, 1, 1), 0);
  char nc3[] = "Nc3";
  EXPECT_EQ(Coordinates(ParseMoveText(block, nc3, 0, white, 1, 1)), "b1c3");
  // The list is global; emptying it keeps later tests from seeing these entries.
  ponder_move_count = 0;
}

// Disambiguation uses the file first, then the rank, then both. Rooks on a1 and f1 give "Rad1";
// rooks on a1 and a5 share a file, so the rank decides and gives "R1a3". The queen on a4 shares
// its file with a2 and its rank with c4, and all three reach b3, so the whole square is written:
// "Qa4b3".
TEST_F(NotationTest, SanForms) {
  struct Case {
    const char* name;
    const char* fen;
    const char* move;
    const char* san;
  } cases[] = {
      {"knight", kInitial, "g1f3", "Nf3"},
      {"pawn push", kInitial, "e2e4", "e4"},
      {"double step", kInitial, "d2d4", "d4"},
      {"pawn capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", "exd5"},
      {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "exd6"},
      {"rooks by file", "4k3/8/8/8/8/8/8/R4RK1 w - -", "a1d1", "Rad1"},
      {"rooks by rank", "4k3/8/8/R7/8/8/8/R3K3 w - -", "a1a3", "R1a3"},
      {"knights by rank", "4k3/8/8/8/8/N7/8/N3K3 w - -", "a1c2", "N1c2"},
      {"queens by square", "7k/8/8/8/Q1Q5/8/Q7/4K3 w - -", "a4b3", "Qa4b3"},
      {"piece capture", "4k3/8/8/8/8/5n2/8/4K1N1 w - -", "g1f3", "Nxf3"},
      {"check", "4k3/8/8/8/8/8/8/4K2R w K -", "h1h8", "Rh8+"},
      {"smothered mate", "6rk/6pp/8/6N1/8/8/8/6K1 w - -", "g5f7", "Nf7#"},
      {"promotion with check", kPromotion, "e7e8q", "e8=Q+"},
      {"under-promotion", kPromotion, "e7e8n", "e8=N"},
      {"promotion capture", "3nk3/4P3/8/8/8/8/8/4K3 w - -", "e7d8q", "exd8=Q+"},
      {"king side castling", kCastling, "e1g1", "O-O"},
      {"queen side castling", kCastling, "e1c1", "O-O-O"},
      {"castling with check", "3k4/8/8/8/8/8/8/R3K3 w Q -", "e1c1", "O-O-O+"},
      {"black castles", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", "O-O-O"},
      {"black mates", "6k1/8/8/8/8/8/1r3PPP/6K1 b - -", "b2b1", "Rb1#"},
  };
  for (const Case& c : cases) {
    Set(c.fen);
    EXPECT_EQ(San(c.move), c.san) << c.name;
  }
  // Move 0 must give a readable word instead of being decoded as a move from square 0 to square 0.
  EXPECT_EQ(std::string(MoveToSan(block, 0, 0, black)), "null");
}

TEST_F(NotationTest, LongForms) {
  // Set before any San call, as MoveToSan reads the switch when it writes. TearDown clears it
  // again.
  output_long = 1;
  // The long form names the origin square of pieces and pawns, and leaves out the check mark: h1h8
  // is "Rh8+" in the short form but "Rh1h8" here. Castling stays the same in both.
  struct Case {
    const char* fen;
    const char* move;
    const char* text;
  } cases[] = {
      {kInitial, "e2e4", "e2e4"},
      {kInitial, "g1f3", "Ng1f3"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", "e4d5", "e4xd5"},
      {kPromotion, "e7e8q", "e7e8=Q"},
      {kCastling, "e1g1", "O-O"},
      {"4k3/8/8/8/8/8/8/4K2R w K -", "h1h8", "Rh1h8"},
  };
  for (const Case& c : cases) {
    Set(c.fen);
    EXPECT_EQ(San(c.move), c.text) << c.fen << " " << c.move;
  }
}

// Whatever MoveToSan writes, short or long, reads back as the same move.
TEST_F(NotationTest, EveryLegalMoveReadsBack) {
  // The positions bring in castling, capturing promotions, en passant and several like pieces
  // reaching one square. In the last one, e4xd3 en passant would clear both pawns from the fourth
  // rank and open the king on a4 to the queen on h4, so LegalMoves has to drop it.
  const char* fens[] = {
      kInitial,
      kCastling,
      kPromotion,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "7k/8/8/8/Q1Q5/8/Q7/4K3 w - -",
      "1n1n4/2P5/8/8/8/8/8/k3K3 w - -",
      "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3",
  };
  for (const char* fen : fens) {
    for (int long_form = 0; long_form <= 1; long_form++) {
      // Loading takes place with the short form in both rounds, so the switch affects just the
      // writing and reading of moves.
      output_long = 0;
      Set(fen);
      output_long = long_form;
      for (const Move move : LegalMoves(block)) {
        char text[32];
        std::snprintf(text, sizeof text, "%s", MoveToSan(block, move, 0, side_to_move));
        // Keeps the text as written for the failure message, because the parser may change its own
        // copy.
        const std::string written = text;
        EXPECT_EQ(ParseMoveText(block, text, 0, side_to_move, 1, 0), move)
            << fen << ": " << written;
      }
    }
  }
}

// A position the legality check accepts may hold ten queens; the parser's
// list takes every one of its moves.
TEST_F(NotationTest, TenQueens) {
  // The parser must cope with as many moves as the generators can list here. The test takes the
  // last one generated, which a shorter candidate array would lose.
  Set("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNB1KQ1 w - -");
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 0, white, moves);
  end = ListQuietMoves(block, 0, white, end);
  // Proves that the position really yields a long list, and stops before end[-1] could read in
  // front of an empty one.
  ASSERT_GT(end - moves, 220);
  const Move last = end[-1];
  std::string coordinates = Coordinates(last);
  char text[16];
  std::snprintf(text, sizeof text, "%s", coordinates.c_str());
  EXPECT_EQ(ParseMoveText(block, text, 0, white, 1, 0), last);
  // The same move is tried again through its SAN, which needs the full list to tell the queens
  // apart.
  std::snprintf(text, sizeof text, "%s", MoveToSan(block, last, 0, white));
  EXPECT_EQ(ParseMoveText(block, text, 0, white, 1, 0), last);
}

// Search threads write their lines at once, each with its own text.
TEST_F(NotationTest, EachThreadHasItsOwnText) {
  Set(kInitial);
  char text[] = "Nf3";
  const Move move = ParseMoveText(block, text, 0, white, 1, 0);
  // The pointer is kept without copying its text, so that writing by the other thread would show
  // up in it.
  const char* mine = MoveToSan(block, move, 0, white);
  // The second thread gets its own block, as a search thread would, with the position and the ply
  // 0 status copied over.
  auto other = std::make_unique<SearchBlock>();
  other->position = block->position;
  other->status[0] = block->status[0];
  char e4[] = "e4";
  const Move other_move = ParseMoveText(block, e4, 0, white, 1, 0);
  const char* theirs = nullptr;
  std::string their_text;
  std::thread thread([&] {
    theirs = MoveToSan(other.get(), other_move, 0, white);
    // The text is copied while the thread still runs, since storage belonging to a thread ends
    // with it. Afterwards theirs serves as an address to compare and is not read through.
    their_text = theirs;
  });
  // The join also makes the values written by the thread visible here, so no lock is needed.
  thread.join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(std::string(mine), "Nf3");
  EXPECT_EQ(their_text, "e4");
}

}  // namespace
