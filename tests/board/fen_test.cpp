#include "board/fen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/game.h"
#include "board/notation.h"
#include "board/setup.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "support/board_fixture.h"

namespace {

// One row for each word. The array is shared by the tests, so rows past the current count may
// still hold words of an earlier record.
char fen_words[kMaxArgs][kArgSize];

class FenTest : public ::testing::Test {
 protected:
  // initial_fen has to be emptied before SetInitialPosition, which would otherwise set up the
  // stored text instead of the standard array.
  void SetUp() override {
    block = FixtureBlock();
    initial_fen[0] = 0;
    SetInitialPosition(block);
    initial_key = block->position.hash_key;
  }
  void TearDown() override {
    initial_fen[0] = 0;
    SetInitialPosition(block);
  }

  // Sets the record as "setboard" would and returns what was printed.
  std::string Set(const char* fen, int from_stored = 0) {
    // Blanks and semicolons both end a word, and count tells the reader how many rows are valid.
    const int count = SplitArguments(fen, fen_words, " ;");
    testing::internal::CaptureStdout();
    SetBoardFromFEN(block, count, fen_words, from_stored);
    return testing::internal::GetCapturedStdout();
  }

  SearchBlock* block = nullptr;
  // Key of the standard array, used to tell whether a fallback ended there.
  u64 initial_key = 0;
};

constexpr char kFallback[] = "Illegal position, using normal initial chess position\n";

// Every faulty record prints its faults, quotes the placement and falls back
// to the initial position.
TEST_F(FenTest, FaultsPrintTheirMessagesAndFallBack) {
  // Faults add up: in Kxy the two unknown letters give a message each, and K without a rook on h1
  // adds the mismatch. An overlong rank does end the placement, however. In the fourth record 4P4
  // makes 4 + 1 + 4 = 9 squares, so the ranks below are not set up and the white king on the first
  // rank is reported missing as well.
  struct Case {
    const char* name;
    const char* fen;
    const char* faults;  // printed before "bad string"
  } cases[] = {
      {"no kings", "8/8/8/8/8/8/8/8 w - -",
       "illegal position, no white king\nillegal position, no black king\n"},
      {"two kings of one colour", "K6K/8/8/8/8/8/8/k7 w - -",
       "illegal position, too many white kings\n"},
      {"nine on a rank", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -",
       "more than 8 squares on one rank\nillegal position, no white king\n"},
      {"digit overruns a rank", "rnbqkbnr/pppppppp/8/8/4P4/8/PPPP1PPP/RNBQKBNR w - -",
       "more than 8 squares on one rank\nillegal position, no white king\n"},
      {"e.p. without the pawn that passed", "4k3/8/8/8/8/8/8/4K3 w - e6",
       "enpassant status is bad (must be on 3rd/6th rank only.\n"},
      {"e.p. on the fourth rank", "4k3/8/8/8/4P3/8/8/4K3 b - e4",
       "enpassant status is bad (must be on 3rd/6th rank only.\n"},
      {"e.p. word unreadable", "4k3/8/8/8/8/8/8/4K3 w - e9", "enpassant status is bad.\n"},
      {"e.p. square occupied", "rnbqkbnr/ppp2ppp/3p4/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6",
       "enpassant status is bad.\n"},
      {"e.p. pawn's origin occupied", "rn1qkbnr/pppbpppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6",
       "enpassant status is bad.\n"},
      {"castling without the h1 rook", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq -",
       "ERROR-- castling status does not match board position\n"},
      {"castling rights with kings away", "r3k2r/8/8/8/8/8/8/R2K3R w KQkq -",
       "ERROR-- castling status does not match board position\n"},
      {"black castling with king away", "r2k3r/8/8/8/8/8/8/R3K2R w KQkq -",
       "ERROR-- castling status does not match board position\n"},
      {"castling letters bad", "4k3/8/8/8/8/8/8/4K3 w Kxy -",
       "castling status is bad.\ncastling status is bad.\n"
       "ERROR-- castling status does not match board position\n"},
      {"placement only", "4k3/8/8/8/8/8/8/4K3", "side to move is bad\n"},
      {"side word bad", "4k3/8/8/8/8/8/8/4K3 x - -", "side to move is bad\n"},
      {"side not to move in check", "4k3/8/8/8/8/8/8/4R1K1 w - -",
       "ERROR side not on move is in check!\n"},
  };
  for (const Case& c : cases) {
    SetInitialPosition(block);
    const std::string output = Set(c.fen);
    std::string placement = c.fen;
    placement = placement.substr(0, placement.find(' '));
    EXPECT_EQ(output, std::string(c.faults) + "bad string = \"" + placement + "\"\n" + kFallback)
        << c.name;
    // Nothing of the refused record may survive. The 3 stands for both castling rights, 1 for the
    // king side plus 2 for the queen side.
    EXPECT_EQ(block->position.hash_key, initial_key) << c.name;
    EXPECT_EQ(side_to_move, white) << c.name;
    EXPECT_EQ(block->status[0].castle[white], 3) << c.name;
    EXPECT_EQ(block->status[0].enpassant, 0) << c.name;
  }
}

// The fields as they are read from records that are accepted.
TEST_F(FenTest, AcceptedRecordsSetTheirFields) {
  // Castling letters are summed, so KK gives 1 + 1 = 2, the same value as a single Q. An en
  // passant square is dropped if no pawn of the side to move can take there: e3 turns into 0 in
  // the first record, but stays E3 in the second, where a black pawn stands on d4.
  struct Case {
    const char* name;
    const char* fen;
    int wtm;
    int castle_black, castle_white;
    int enpassant;
  } cases[] = {
      {"e3 nobody can take", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", black,
       3, 3, 0},
      {"e3 the d4 pawn can take", "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
       black, 3, 3, E3},
      {"e3 for the wrong side", "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR w KQkq e3", white,
       3, 3, 0},
      {"d6 the e5 pawn can take", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6", white,
       3, 3, D6},
      {"letters add up", "r3k2r/8/8/8/8/8/8/R3K2R w KKq -", white, 2, 2, 0},
      {"dash means none", "4k3/8/8/8/8/8/8/4K3 w -KQ -", white, 0, 0, 0},
      {"no castling word", "4k3/8/8/8/8/8/8/4K3 b", black, 0, 0, 0},
      {"stars are empty squares", "4k3/8/8/8/8/8/8/****K*** w - -", white, 0, 0, 0},
      {"short ranks", "4k/8/8/8/8/8/8/4K w - -", white, 0, 0, 0},
      {"half-move clock ignored", "4k3/8/8/8/8/8/8/4K3 w - - 45 80", white, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string output = Set(c.fen);
    EXPECT_EQ(output, "") << c.name;
    EXPECT_EQ(side_to_move, c.wtm) << c.name;
    EXPECT_EQ(block->status[0].castle[black], c.castle_black) << c.name;
    EXPECT_EQ(block->status[0].castle[white], c.castle_white) << c.name;
    EXPECT_EQ(block->status[0].enpassant, c.enpassant) << c.name;
    EXPECT_EQ(block->status[0].rule50, 0) << c.name;
    // An empty string means that the stored data match those computed afresh, so a dropped en
    // passant square must leave no trace in the key.
    EXPECT_EQ(DifferenceFromRecomputed(block, 0), "") << c.name;
  }
}

// A castling field of many letters sums past what the status byte holds and
// turns negative, which no generator castles from: its key must be the key
// of no rights, or the game position fails its audit after the next move.
TEST_F(FenTest, CastlingSumPastTheByteHoldsNoRights) {
  // King and rook stand at home, so the long field below passes the comparison with the board and
  // only its sum matters.
  Set("4k3/8/8/8/8/8/8/R3K3 w - -");
  const u64 no_rights = block->position.hash_key;
  // Any length past 127 letters is cut to 127 by the word splitter.
  const std::string record = "4k3/8/8/8/8/8/8/R3K3 w " + std::string(200, 'Q') + " -";
  EXPECT_EQ(Set(record.c_str()), "");
  // The 127 letters left are worth 2 each, 254 in all, which a signed byte holds as -2. The test
  // stops here if the sum did not wrap, because the key comparison would then prove nothing.
  ASSERT_LT(block->status[0].castle[white], 0);
  EXPECT_EQ(block->position.hash_key, no_rights);
  EXPECT_EQ(DifferenceFromRecomputed(block, 0), "");
}

// A record reached in play has the key of the game position it names.
TEST_F(FenTest, KeyEqualsThePlayedPosition) {
  char text[] = "e2e4";
  MakeGameMove(block, ParseMoveText(block, text, 0, white, 1, 0), white);
  const u64 played = block->position.hash_key;
  // The record names e3, though no black pawn can take there. If the square were kept, one
  // position would have two keys, depending on whether it was typed in or played.
  Set("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(block->position.hash_key, played);
  EXPECT_EQ(block->position.board[E4], pawn);
  EXPECT_EQ(block->position.board[E2], 0);
}

// Every field first gets a value that differs from its cleared state. The killer move sits at ply
// 10, so clearing the root alone would not be enough.
TEST_F(FenTest, SuccessClearsGameState) {
  last_mate_score = 5;
  moves_out_of_book = 7;
  last_pv.pathl = 9;
  last_pv.pathd = 4;
  block->pv[0].pathl = 6;
  block->killers[10][0] = 1234;
  block->rep_index[white] = 3;
  Set("4k3/8/8/8/8/8/8/4K3 w - -");
  EXPECT_EQ(last_mate_score, 0);
  EXPECT_EQ(moves_out_of_book, 0);
  EXPECT_EQ(last_pv.pathl, 0);
  EXPECT_EQ(last_pv.pathd, 0);
  EXPECT_EQ(block->pv[0].pathl, 0);
  EXPECT_EQ(block->killers[10][0], 0);
  EXPECT_EQ(block->rep_index[white], 0);
}

// Words past count are never read, whatever the array holds there.
TEST_F(FenTest, WordsBeyondCountAreEmpty) {
  // Written straight into the array, past the splitter, so that row 1 holds a valid side although
  // count is 1. The side must still be reported as bad.
  std::strcpy(fen_words[0], "4k3/8/8/8/8/8/8/4K3");
  std::strcpy(fen_words[1], "w");
  testing::internal::CaptureStdout();
  SetBoardFromFEN(block, 1, fen_words, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("side to move is bad\nbad string = \"4k3/8/8/8/8/8/8/4K3\"\n") + kFallback);
}

// A placement filling its whole word without an end is read only that far.
TEST_F(FenTest, UnendedWordIsBounded) {
  // This leaves no terminating zero in the row, and the next row follows directly in memory, so a
  // reader waiting for the terminator would run on into it.
  std::memset(fen_words[0], '/', kArgSize);
  std::strcpy(fen_words[1], "w");
  testing::internal::CaptureStdout();
  SetBoardFromFEN(block, 2, fen_words, 0);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("illegal position, no white king\n"), std::string::npos);
  EXPECT_NE(output.find(kFallback), std::string::npos);
  EXPECT_EQ(block->position.hash_key, initial_key);
}

TEST_F(FenTest, TryReportsWhetherTheRecordWasTaken) {
  int count = SplitArguments("4k3/8/8/8/8/8/8/4K3 w - -", fen_words, " ;");
  EXPECT_EQ(TrySetBoardFromFEN(block, count, fen_words, 0), 1);
  // The last rank is empty, so this record has no white king and is refused.
  count = SplitArguments("4k3/8/8/8/8/8/8/8 w - -", fen_words, " ;");
  // Captured only to keep the fault messages out of the test output.
  testing::internal::CaptureStdout();
  const int taken = TrySetBoardFromFEN(block, count, fen_words, 0);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(taken, 0);
}

// A bad record typed by the user falls back to the stored start position; a
// bad stored start position falls back to the standard array, quoting the
// whole stored text.
TEST_F(FenTest, StoredStartPosition) {
  std::strcpy(initial_fen, "4k3/8/8/8/8/8/8/R3K3 w Q -");
  SetInitialPosition(block);
  const u64 stored_key = block->position.hash_key;
  EXPECT_EQ(block->status[0].castle[white], 2);
  EXPECT_NE(stored_key, initial_key);

  // A refused record gives the standard array, as its message says, not the
  // stored start, and the game no longer starts from the stored text.
  const std::string output = Set("8/8/8/8/8/8/8/8 w - -");
  EXPECT_NE(output.find("bad string = \"8/8/8/8/8/8/8/8\"\n"), std::string::npos);
  EXPECT_EQ(block->position.hash_key, initial_key);
  EXPECT_EQ(block->status[0].castle[black], 3);
  EXPECT_STREQ(initial_fen, "");

  std::strcpy(initial_fen, "4k3/8/8/8/8/8/8/4K3 w KQ -");
  testing::internal::CaptureStdout();
  SetInitialPosition(block);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("ERROR-- castling status does not match board position\n") +
                "bad string = \"4k3/8/8/8/8/8/8/4K3 w KQ -\"\n" + kFallback);
  EXPECT_EQ(block->position.hash_key, initial_key);
  EXPECT_EQ(side_to_move, white);
}

}  // namespace
