// The search with tables: exact mate scores from the tables, lines that
// end at a table hit, and a root list that keeps only the moves that keep
// the shortest win.
#include <gtest/gtest.h>

#include "search/root.h"
#include "search/search_setup.h"
#include "tablebase/generated_tables.h"
#include "tablebase/table_files.h"

namespace {

using search_test::Engine;
using search_test::MoveText;

class SearchWithTablesTest : public tablebase_test::ThreeMenTablesTest {
 protected:
  void SetUp() override {
    search_test::ResetSearchState();
    ASSERT_EQ(tablebase_test::RegisterTables(Directory()), 3);
    display_options = 0;
  }
  void TearDown() override {
    tablebase_test::RegisterTables("");
    egtb_max_men = 0;
  }
};

// The table's score of block 0's position at ply 1 with wtm to move.
int TableScore(int wtm) {
  SearchBlock* block = Engine();
  block->status[1] = block->status[0];
  int score = 0;
  EXPECT_TRUE(ProbeTablebase(block, 1, wtm, &score));
  return score;
}

// A table win of n moves scores as a mate at ply 2n, a ply beyond the mate:
// the winner's score is the table's, and the loser's, reached through the
// winner's entries one ply on, reads one ply nearer the end.
TEST_F(SearchWithTablesTest, MateScoresComeFromTheTables) {
  struct {
    const char* name;
    const char* fen;
    int from_table;  // the search's score less the table's
  } cases[] = {
      {"queen far from the corner", "8/8/8/3k4/8/8/8/4K1Q1 w - - 0 1", 0},
      {"queen, its king in the corner", "8/8/8/4k3/8/8/Q7/K7 w - - 0 1", 0},
      {"the lone king to move", "8/8/8/3k4/8/8/8/4K1Q1 b - - 0 1", 1},
      {"the lone king to move against a rook", "8/8/8/4k3/8/8/8/KR6 b - - 0 1", 1},
  };
  for (const auto& c : cases) {
    const int wtm = search_test::SetPosition(c.fen);
    const int expected = TableScore(wtm);
    const int value = search_test::SearchToDepth(12);
    EXPECT_EQ(value - expected, c.from_table) << c.name << ": " << value << " " << expected;
    EXPECT_GT(Engine()->egtb_hits, 0) << c.name;
    EXPECT_EQ(Engine()->pv[0].pathh, 2) << c.name;

    // The best move keeps the shortest win (or the longest defence): its
    // position is worth the root's score one move nearer the mate.
    const Move best = Engine()->pv[0].path[1];
    ASSERT_NE(best, 0) << c.name;
    SearchBlock* block = Engine();
    ApplyMove(block, 1, best, wtm);
    int after = 0;
    EXPECT_TRUE(ProbeTablebase(block, 2, Flip(wtm), &after)) << c.name;
    RetractMove(block, 1, best, wtm);
    const int one_move_on = expected > 0 ? -(expected + 2) : -expected;
    EXPECT_EQ(after, one_move_on) << c.name << " best move " << MoveText(best);
  }
}

// When the tables leave one root move, the search plays it at once.
TEST_F(SearchWithTablesTest, TheOnlyMoveThatKeepsTheShortestWinIsPlayed) {
  for (const char* fen : {"8/8/8/8/8/2k5/8/KR6 w - - 0 1", "8/8/8/8/8/4K3/4P3/4k3 w - - 0 1"}) {
    const int wtm = search_test::SetPosition(fen);
    const int root = TableScore(wtm);
    search_test::SearchToDepth(12);
    EXPECT_EQ(root_move_count, 1) << fen;
    SearchBlock* block = Engine();
    const Move best = block->pv[0].path[1];
    ApplyMove(block, 1, best, wtm);
    int after = 0;
    EXPECT_TRUE(ProbeTablebase(block, 2, Flip(wtm), &after)) << fen;
    EXPECT_EQ(after, -(root + 2)) << fen << " " << MoveText(best);
    RetractMove(block, 1, best, wtm);
  }
}

TEST_F(SearchWithTablesTest, TheRootKeepsOnlyTheMovesThatKeepTheShortestWin) {
  const int wtm = search_test::SetPosition("8/8/8/8/8/2k5/8/KR6 w - - 0 1");
  const int root = TableScore(wtm);
  SearchBlock* block = Engine();
  block->status[1] = block->status[0];
  BuildRootMoveList(wtm);
  ASSERT_GT(root_move_count, 0);
  // Of the rook's and king's many moves only a few keep the shortest mate.
  EXPECT_LT(root_move_count, 10);
  for (int i = 0; i < root_move_count; i++) {
    const Move move = root_moves[i].move;
    ApplyMove(block, 1, move, wtm);
    int after = 0;
    ASSERT_TRUE(ProbeTablebase(block, 2, Flip(wtm), &after)) << MoveText(move);
    EXPECT_EQ(after, -(root + 2)) << MoveText(move);
    RetractMove(block, 1, move, wtm);
  }
}

}  // namespace
