/*
 * Tests the position audit in both directions: it must stay silent on positions reached by
 * generated moves, and on a corrupted position it must print a dump and end the process with
 * status one. The silent tests walk through fixed games and audit after each move, while the death
 * test damages the initial position in one way at a time and reads the dump back from a file. The
 * helpers that print a bitboard pair and a move are compared with exact text. Each test that takes
 * the fixture's search block loads its own position into it before use.
 */
#include "board/audit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "board/attacks.h"
#include "board/game.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/tables.h"
#include "support/board_fixture.h"

namespace {

const char kInitial[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// The moves of wtm at ply that do not leave its king attacked.
int LegalMoves(SearchBlock* block, int ply, int wtm, Move* out) {
  // Captures and quiet moves share one array: the second generator continues where the first
  // stopped, so end has to be handed from call to call.
  Move moves[512];
  Move* end = ListCaptureMoves(block, ply, wtm, moves);
  end = ListQuietMoves(block, ply, wtm, end);
  int count = 0;
  for (const Move* m = moves; m < end; m++) {
    ApplyMove(block, ply, *m, wtm);
    // The king's square is read after the move is made, so a king move is judged on the square it
    // reaches.
    if (!SquareAttacked(block, block->position.king_square[wtm], wtm ^ 1)) out[count++] = *m;
    // A rejected move is taken back too, because the next one must start from the same position.
    RetractMove(block, ply, *m, wtm);
  }
  return count;
}

TEST(AuditPosition, SilentOnPositionsReachedByGeneratedMoves) {
  // Starts rich in castling, en passant and promotions; each game goes on by
  // a fixed choice among the legal moves, and every move of every game
  // position is also tried one ply into the tree (where a castled side is
  // marked -1).
  const char* const starts[] = {
      kInitial,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
      "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -",
  };
  SearchBlock* block = FixtureBlock();
  for (const char* fen : starts) {
    int wtm = LoadFixturePosition(block, fen);
    testing::internal::CaptureStdout();
    for (int step = 0; step < 80; step++) {
      Move legal[512];
      const int count = LegalMoves(block, 0, wtm, legal);
      // Mate or stalemate ends the game here; going on would divide by zero when the next move is
      // picked.
      if (count == 0) break;
      // Moves tried at ply 1 use that ply's status, so the game's status is copied there first.
      // The side is still wtm: these are its own moves, tried before the game move is made and
      // without filtering out those that leave its king attacked.
      block->status[1] = block->status[0];
      Move replies[512];
      Move* end = ListCaptureMoves(block, 1, wtm, replies);
      end = ListQuietMoves(block, 1, wtm, end);
      for (const Move* m = replies; m < end; m++) {
        ApplyMove(block, 1, *m, wtm);
        AuditPosition(block, 2, *m, "tree");
        RetractMove(block, 1, *m, wtm);
      }
      // The index depends only on step and count, so every run plays the same games. With the 20
      // legal moves of the initial position, step 0 picks index 7.
      const Move move = legal[(step * 31 + 7) % count];
      MakeGameMove(block, move, wtm);
      wtm ^= 1;
      AuditPosition(block, 0, move, wtm ? "Main(2)" : "Main(1)");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << fen;
  }
}

// D4 shows up in the fifth row, which is rank 4, and in the fifth column, because the columns run
// H, G, F, E, D.
TEST(PrintBitboardPair, RanksFromEightFilesFromH) {
  testing::internal::CaptureStdout();
  auto bit = [](int square) { return Bitboard{1} << square; };
  PrintBitboardPair(bit(A1) | bit(D4), bit(H8) | bit(B2));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "- - - - - - - -     X - - - - - - - \n"
            "- - - - - - - -     - - - - - - - - \n"
            "- - - - - - - -     - - - - - - - - \n"
            "- - - - - - - -     - - - - - - - - \n"
            "- - - - X - - -     - - - - - - - - \n"
            "- - - - - - - -     - - - - - - - - \n"
            "- - - - - - - -     - - - - - - X - \n"
            "- - - - - - - X     - - - - - - - - \n");
}

// Squares print as rank times eight plus file, both from zero: b7 is 6 * 8 + 1 = 49 and a8 is 7 *
// 8 = 56.
TEST(PrintMoveFields, NamesEveryField) {
  testing::internal::CaptureStdout();
  PrintMoveFields("move=", MakeMove(B7, A8, pawn, rook, queen));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "move=  piece=1, from=49, to=56, captured=4, promote=5\n");
}

// Gives an empty string when the file cannot be opened, which makes the later searches in the dump
// fail.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using Corruption = void (*)(SearchBlock*);

struct AuditFault {
  const char* name;
  Corruption corrupt;
  const char* messages;  // lines the dump must hold, in this order
};

// Each entry makes one stored fact disagree with the others that repeat it. In the row of X marks
// the gap is the fourth column, which is E when counting from H, so the missing man is the one on
// e8.
const AuditFault kFaults[] = {
    {"a man on the board but in no bitboard",
     [](SearchBlock* b) { b->position.board[E4] = knight; },
     "ERROR!  bitboards/board[28] don't agree!\n"},
    {"material off by one", [](SearchBlock* b) { b->position.material += 1; },
     "ERROR  material evaluation is wrong, good=0, bad=1\n"},
    {"white piece weight", [](SearchBlock* b) { b->position.counts[white][0] = 30; },
     "ERROR  white pieces is wrong, good=31, bad=30\n"},
    {"black pawn count", [](SearchBlock* b) { b->position.counts[black][pawn] = 7; },
     "ERROR  black pawns is wrong, good=8, bad=7\n"},
    {"men on the board", [](SearchBlock* b) { b->position.TotalAllPieces = 31; },
     "ERROR!  TotalAllPieces is wrong, correct=32  bad=31\n"},
    {"a bishop bit on the knight's square",
     [](SearchBlock* b) { b->position.bitboards[white][bishop] |= set_mask[B1]; },
     "ERROR two pieces on same square\nERROR!  board[1]=2, should be 3\n"},
    {"black king missing from the occupied set",
     [](SearchBlock* b) { b->position.bitboards[black][0] &= clear_mask[E8]; },
     "ERROR black occupied squares is bad!\n"
     "X X X X X X X X     X X X - X X X X \n"},
    {"board square outside both occupied sets",
     [](SearchBlock* b) {
       // With this bit alone cleared, the occupied set would contradict the king's bitboard and be
       // reported as in the entry above. Emptying that bitboard too makes the sets agree, so the
       // board array is the one found wrong: square 60 still holds -6.
       b->position.bitboards[black][0] &= clear_mask[E8];
       b->position.bitboards[black][king] = 0;
     },
     "ERROR!  board[60]=-6, should be 0\n"},
    {"hash key", [](SearchBlock* b) { b->position.hash_key ^= 1; }, "ERROR!  hash_key is bad.\n"},
    {"castling status without its key", [](SearchBlock* b) { b->status[0].castle[white] = 1; },
     "ERROR!  hash_key is bad.\n"},
    {"pawn hash key", [](SearchBlock* b) { b->position.pawn_hash_key ^= 1; },
     "ERROR!  pawn_hash_key is bad.\n"},
};

TEST(AuditPositionDeathTest, AFaultPrintsTheDumpAndEndsWithStatusOne) {
  // In this style the child process starts the test binary afresh and runs this body again up to
  // the exit check, so the corrupted position is rebuilt there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SearchBlock* block = FixtureBlock();
  const Move move = MakeMove(E2, E4, pawn);
  for (const auto& fault : kFaults) {
    // Reloading undoes the damage of the previous entry.
    LoadFixturePosition(block, kInitial);
    block->nodes = 12345;
    fault.corrupt(block);
    const std::string path = testing::TempDir() + "brenok_audit_dump.txt";
    std::remove(path.c_str());
    // Exit tests match stderr only, so the child sends stdout to a file for the parent to read. If
    // that fails, abort ends the child without status one and the check fails.
    EXPECT_EXIT(
        {
          if (!std::freopen(path.c_str(), "w", stdout)) std::abort();
          AuditPosition(block, 0, move, "Main(1)");
        },
        testing::ExitedWithCode(1), "")
        << fault.name;
    const std::string dump = ReadFile(path);
    // The fault's lines in their order, all before the diagnostics.
    size_t fault_at = 0;
    std::istringstream lines(fault.messages);
    // Each search starts behind the previous match, which is what enforces the order of the
    // messages.
    for (std::string line; std::getline(lines, line) && fault_at != std::string::npos;) {
      fault_at = dump.find(line + "\n", fault_at);
      if (fault_at != std::string::npos) fault_at += line.size() + 1;
    }
    const size_t tail_at = dump.find("called from Main(1), ply=0\nnode=12345\nactive path:\n");
    const size_t head_at = dump.find(
        "processor id: cpu-0\ncurrent move:\n"
        "move=  piece=1, from=12, to=28, captured=0, promote=0\n");
    EXPECT_NE(fault_at, std::string::npos) << fault.name << "\n" << dump;
    EXPECT_NE(head_at, std::string::npos) << fault.name << "\n" << dump;
    EXPECT_NE(tail_at, std::string::npos) << fault.name << "\n" << dump;
    // Equality is allowed because fault_at already lies past the newline of the last message,
    // where the diagnostics may begin at once.
    EXPECT_LE(fault_at, head_at) << fault.name;
    EXPECT_LT(head_at, tail_at) << fault.name;
    std::remove(path.c_str());
  }
}

// Getting past the call is part of the test, since a fault would have ended the process.
TEST(AuditPosition, ReturnsOnASoundPosition) {
  SearchBlock* block = FixtureBlock();
  LoadFixturePosition(block, kInitial);
  testing::internal::CaptureStdout();
  AuditPosition(block, 0, 0, "Main(1)");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
