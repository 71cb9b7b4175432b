// Principal variations: every iteration of a search ends with a line that
// goes past its first move, and a move whose fail high its full-window
// re-search did not confirm gets the rest of its line from the table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/hash.h"
#include "search/output.h"
#include "search_setup.h"

using namespace search_test;

namespace {

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSearchState(); }
  void TearDown() override { ResetSearchState(); }
};

// Positions and depths whose iterations used to end with a lone move: a
// later move worth exactly one more than the best so far was searched again
// from its null-window bound and failed, or its re-search contradicted its
// null window at the root.
TEST_F(LineTest, EveryIterationEndsWithAWholeLine) {
  struct {
    const char* name;
    const char* fen;
    int depth;
    int least_final_moves;
  } cases[] = {
      {"Italian, a later root move fails high at depth 12",
       "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -", 12, 8},
      {"rook ending", "8/8/4k3/8/2R5/4K3/4P3/5r2 w - -", 15, 8},
      {"knight against bishop", "8/5k2/3b4/8/2N1P3/5K2/8/8 w - -", 15, 8},
      {"Queen's Gambit", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq -", 11, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = SetPosition(c.fen);
    SearchToDepth(c.depth);
    EXPECT_EQ(iteration_lines.iterations, c.depth);
    EXPECT_EQ(iteration_lines.short_lines, 0);
    EXPECT_GE(PlayableLineLength(Engine(), wtm, Engine()->pv[0]), c.least_final_moves);
  }
}

TEST_F(LineTest, OneMoveIsTheWholeLineOfAMateInOneAndOfAForcedMove) {
  struct {
    const char* name;
    const char* fen;
    int depth;
  } cases[] = {
      {"mate in one", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 4},
      {"one legal move", "7k/8/8/8/8/8/6q1/7K w - -", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    SetPosition(c.fen);
    SearchToDepth(c.depth);
    EXPECT_GT(iteration_lines.iterations, 0);
    EXPECT_EQ(iteration_lines.short_lines, 0);
  }
}

// Plays the coordinate moves from ply first on, storing each as the table's
// move of the position it is played from, then takes them all back.
void StoreTableLine(SearchBlock* block, int first, int wtm, const std::vector<std::string>& moves) {
  std::vector<Move> made;
  int side = wtm;
  for (size_t i = 0; i < moves.size(); i++) {
    const int ply = first + static_cast<int>(i);
    const Move move = FindMove(block, ply, side, moves[i]);
    ASSERT_NE(move, 0) << moves[i];
    StorePVMove(block, side, move);
    ApplyMove(block, ply, move, side);
    made.push_back(move);
    side = Flip(side);
  }
  for (int i = static_cast<int>(made.size()) - 1; i >= 0; i--) {
    side = Flip(side);
    RetractMove(block, first + i, made[i], side);
  }
}

std::vector<std::string> LineMoves(const PVRecord& line, int first) {
  std::vector<std::string> moves;
  for (int ply = first; ply < line.pathl; ply++) moves.push_back(MoveText(line.path[ply]));
  return moves;
}

TEST_F(LineTest, TableContinuesTheLineOfAnUnconfirmedFailHigh) {
  struct {
    const char* name;
    std::vector<std::string> stored;  // the table's moves after 1. e4
    std::vector<std::string> line;    // the line the move gets
    int ended_at_table;
  } cases[] = {
      {"the table's moves", {"e7e5", "g1f3", "b8c6"}, {"e2e4", "e7e5", "g1f3", "b8c6"}, 1},
      {"nothing stored", {}, {"e2e4"}, 0},
      // The position after 1. e4 returns four plies later: the fifth stored
      // move would go round again.
      {"up to the first repeated position",
       {"g8f6", "g1f3", "f6g8", "f3g1", "g8f6"},
       {"e2e4", "g8f6", "g1f3", "f6g8", "f3g1"},
       1},
  };
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = SetPosition(start);
    SearchBlock* block = Engine();
    const Move e4 = FindMove(block, 1, wtm, "e2e4");
    ApplyMove(block, 1, e4, wtm);
    StoreTableLine(block, 2, Flip(wtm), c.stored);
    const u64 key = block->position.hash_key;
    block->current_move[1] = e4;
    ContinueLineFromTable(block, 1, wtm);
    EXPECT_EQ(block->position.hash_key, key) << "the block is left where it stood";
    EXPECT_EQ(LineMoves(block->pv[1], 1), c.line);
    EXPECT_EQ(block->pv[1].pathh, c.ended_at_table);
    EXPECT_EQ(block->pv[1].pathl, static_cast<int>(c.line.size()) + 1);
    RetractMove(block, 1, e4, wtm);
  }
}

TEST_F(LineTest, TableMoveOfAnotherPositionEndsTheLine) {
  const int wtm = SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  SearchBlock* block = Engine();
  const Move e4 = FindMove(block, 1, wtm, "e2e4");
  ApplyMove(block, 1, e4, wtm);
  StoreTableLine(block, 2, Flip(wtm), {"e7e5"});
  // After 1... e5 the table names a move that White cannot play there (a
  // knight from a square where none stands), as a table slot shared with
  // another position can.
  const Move e5 = FindMove(block, 2, Flip(wtm), "e7e5");
  ApplyMove(block, 2, e5, Flip(wtm));
  constexpr int kB5 = 33, kC7 = 50;
  StorePVMove(block, wtm, MakeMove(kB5, kC7, knight, pawn));
  RetractMove(block, 2, e5, Flip(wtm));
  block->current_move[1] = e4;
  ContinueLineFromTable(block, 1, wtm);
  EXPECT_EQ(LineMoves(block->pv[1], 1), (std::vector<std::string>{"e2e4", "e7e5"}));
  RetractMove(block, 1, e4, wtm);
}

}  // namespace
