// The search's fixed capacities and the settings that could reach past
// them: the repetition lists, the move list, the sort keys, the root list,
// the futility margins, absent hash tables and the first iteration's depth.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "search/alpha_beta.h"
#include "search/move_depth.h"
#include "search/move_order.h"
#include "search/output.h"
#include "search/quiescence.h"
#include "search/root.h"
#include "search/time.h"
#include "search_setup.h"

using namespace search_test;

namespace {

class SearchLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSearchState(); }
  void TearDown() override { ResetSearchState(); }
};

TEST_F(SearchLimitsTest, FullGameRepetitionListsAreTrimmedToTheNewestKeys) {
  // A game that filled both lists: the search path behind them would run
  // past their end. The position the game had three plies before the root
  // must still count as a repetition after the trim.
  SearchBlock* block = Engine();
  const int wtm = SetPosition("6k1/8/8/8/8/8/q7/6KN w - -");
  const Move back = FindMove(block, 1, wtm, "h1g3");
  ASSERT_NE(back, 0);
  ApplyMove(block, 1, back, wtm);
  const u64 key_after = block->position.hash_key;
  RetractMove(block, 1, back, wtm);
  for (int i = 0; i < kRepListSize; i++) {
    block->rep_list[black][i] = 0x1000 + i;
    block->rep_list[white][i] = 0x2000 + i;
  }
  block->rep_list[black][kRepListSize - 2] = key_after;
  block->rep_index[black] = kRepListSize;
  block->rep_index[white] = kRepListSize;
  block->status[0].rule50 = 90;

  EXPECT_EQ(SearchToDepth(6), draw_score[wtm]);
  EXPECT_EQ(BestMove(), "h1g3");
  const int kept = kRepListSize - kMaxPly / 2;
  EXPECT_EQ(block->rep_index[black], kept);
  EXPECT_EQ(block->rep_index[white], kept);
  EXPECT_EQ(block->rep_list[black][kept - 2], key_after);
  EXPECT_EQ(block->rep_list[white][kept - 1], u64{0x2000 + kRepListSize - 1});
}

TEST_F(SearchLimitsTest, TrimKeepsShortListsAsTheyAre) {
  SearchBlock* block = Engine();
  SetPosition("6k1/8/8/8/8/8/q7/6KN w - -");
  block->rep_index[black] = 5;
  block->rep_index[white] = kRepListSize - kMaxPly / 2;
  block->rep_list[black][4] = 0xabc;
  block->rep_list[white][0] = 0xdef;
  TrimRepetitionLists(block);
  EXPECT_EQ(block->rep_index[black], 5);
  EXPECT_EQ(block->rep_index[white], kRepListSize - kMaxPly / 2);
  EXPECT_EQ(block->rep_list[black][4], u64{0xabc});
  EXPECT_EQ(block->rep_list[white][0], u64{0xdef});
}

TEST_F(SearchLimitsTest, MoveListRoomIsTheLongestPositionList) {
  SearchBlock* block = Engine();
  Move* const end = block->move_list + kMoveListSize;
  struct {
    const char* name;
    int room;
    bool has_room;
  } cases[] = {
      {"room for the longest list", kMaxPositionMoves, true},
      {"one entry short", kMaxPositionMoves - 1, false},
      {"a full list", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    block->move_list_end[4] = end - c.room;
    EXPECT_EQ(MoveListHasRoom(block, 5), c.has_room);
  }
}

TEST_F(SearchLimitsTest, NearlyFullMoveListIsNeverOverrun) {
  // The root's window starts just short of the list's end: deeper nodes
  // that cannot generate safely end as leaves, so no window end ever lies
  // past the list.
  struct {
    const char* name;
    int room;
    int depth;
  } cases[] = {
      {"no room below the root", 20, 5},
      {"room for a few plies", kMaxPositionMoves + 10, 7},
  };
  SearchBlock* block = Engine();
  Move* const end = block->move_list + kMoveListSize;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
    for (int ply = 0; ply < kPlyArraySize; ply++) block->move_list_end[ply] = nullptr;
    block->move_list_end[0] = end - c.room;
    SearchToDepth(c.depth);
    Move* deepest = block->move_list_end[0];
    for (int ply = 0; ply < kPlyArraySize; ply++)
      if (block->move_list_end[ply]) deepest = std::max(deepest, block->move_list_end[ply]);
    block->move_list_end[0] = block->move_list;
    EXPECT_LE(deepest, end);
    // The root still chose one of its moves.
    EXPECT_TRUE(VerifyLegalMove(block, 0, wtm, block->pv[0].path[1])) << BestMove();
  }
}

TEST_F(SearchLimitsTest, SortBeyondTheKeyArraySortsOnlyItsCapacity) {
  std::vector<Move> moves(kSortListSize + 44);
  std::vector<int> keys(moves.size());
  for (size_t i = 0; i < moves.size(); i++) {
    moves[i] = static_cast<Move>(i + 1);
    keys[i] = static_cast<int>(i % 7);
  }
  SortMovesByKey(moves.data(), keys.data(), static_cast<int>(moves.size()));
  for (int i = 1; i < kSortListSize; i++) {
    ASSERT_GE(keys[i - 1], keys[i]) << "at " << i;
    // Equal keys keep their order.
    if (keys[i - 1] == keys[i]) {
      ASSERT_LT(moves[i - 1], moves[i]) << "at " << i;
    }
  }
  for (size_t i = kSortListSize; i < moves.size(); i++) {
    EXPECT_EQ(moves[i], static_cast<Move>(i + 1));
    EXPECT_EQ(keys[i], static_cast<int>(i % 7));
  }
}

TEST_F(SearchLimitsTest, RootListHoldsEveryLegalMoveOfARichPosition) {
  // 218 legal moves, the most a reachable position has.
  SearchBlock* block = Engine();
  const int wtm = SetPosition("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -");
  BuildRootMoveList(wtm);
  EXPECT_EQ(root_move_count, 218);
  for (int i = 0; i < root_move_count; i++)
    ASSERT_TRUE(VerifyLegalMove(block, 1, wtm, root_moves[i].move)) << "entry " << i;
}

TEST_F(SearchLimitsTest, FutilityMarginStaysInsideItsTable) {
  constexpr int kEntries = sizeof prune_margin / sizeof prune_margin[0];
  for (int depth = 0; depth < kEntries; depth++)
    EXPECT_EQ(FutilityMargin(depth), prune_margin[depth]);
  for (int depth : {kEntries, kEntries + 1, 20, 124})
    EXPECT_EQ(FutilityMargin(depth), prune_margin[kEntries - 1]) << "depth " << depth;
}

TEST_F(SearchLimitsTest, PruneDepthAboveTheMarginTableStillSearches) {
  SetPosition("r1b1kb1r/1pqp1ppp/p1n1pn2/8/3NP3/2N1B3/PPP1BPPP/R2QK2R w KQkq -");
  prune_depth = 30;
  SearchToDepth(9);
  EXPECT_TRUE(VerifyLegalMove(Engine(), 0, white, Engine()->pv[0].path[1]));
}

TEST_F(SearchLimitsTest, AbsentHashTablesAreNeverProbed) {
  // A table whose allocation failed is left with no entries and no memory.
  TransRefEntry* const saved_trans_ref = trans_ref;
  const uint64_t saved_entries = trans_ref_entries;
  const uint64_t saved_mask = trans_ref_mask;
  HashPathEntry* const saved_hash_path = hash_path;
  const uint64_t saved_path_entries = hash_path_entries;
  const uint64_t saved_path_mask = hash_path_mask;
  trans_ref = nullptr;
  trans_ref_entries = 0;
  trans_ref_mask = ~uint64_t{3};
  hash_path = nullptr;
  hash_path_entries = 0;
  hash_path_mask = ~uint64_t{15};

  const int wtm = SetPosition("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -");
  last_pv.pathd = 3;  // a previous line to install, which stores into the table
  last_pv.pathl = 2;
  last_pv.path[1] = FindMove(Engine(), 0, wtm, "g3g6");
  const int value = SearchToDepth(6);

  trans_ref = saved_trans_ref;
  trans_ref_entries = saved_entries;
  trans_ref_mask = saved_mask;
  hash_path = saved_hash_path;
  hash_path_entries = saved_path_entries;
  hash_path_mask = saved_path_mask;
  EXPECT_EQ(value, 32764);
  EXPECT_EQ(BestMove(), "g3g6");
}

TEST_F(SearchLimitsTest, FirstIterationDepthIsClamped) {
  struct {
    int previous;
    int first;
  } cases[] = {{0, 1}, {1, 1}, {2, 3}, {9, 10}, {123, 124}, {124, 124}, {200, 124}, {255, 124}};
  for (const auto& c : cases) EXPECT_EQ(StartDepth(c.previous), c.first) << c.previous;
}

TEST_F(SearchLimitsTest, PreviousLineDeeperThanTheLastIterationStillSearches) {
  // A previous line claiming depth 200 starts at the deepest iteration
  // instead of skipping the loop. The root is held to the mating move, so
  // that iteration is over at once.
  const int wtm = SetPosition("7k/8/6K1/8/8/8/8/R7 w - -");
  last_pv.pathd = 200;
  search_move = FindMove(Engine(), 0, wtm, "a1a8");
  ASSERT_NE(search_move, 0);
  const int value = SearchToDepth(0);
  EXPECT_EQ(iteration_depth, 124);
  EXPECT_EQ(value, 32766);
  EXPECT_EQ(BestMove(), "a1a8");
}

TEST_F(SearchLimitsTest, NodesAtTheDepthLimitReturnBeta) {
  SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
  SearchBlock* block = Engine();
  EXPECT_EQ(CaptureSearch(block, -50, 77, white, kMaxPly, 1), 77);
  EXPECT_EQ(EscapeSearch(block, -50, 78, white, kMaxPly), 78);
  EXPECT_EQ(AlphaBetaSearch(block, -50, 79, white, 3, kMaxPly, 1), 79);
}

}  // namespace

namespace {

class SearchBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSearchState();
    saved_extension_ = check_extension;
  }
  void TearDown() override {
    check_extension = saved_extension_;
    time_limit = 0;
    absolute_time_limit = 0;
    ResetSearchState();
  }

 private:
  int saved_extension_ = 1;
};

TEST_F(SearchBoundsTest, ExtensionsAlongAPathStayWithinTheIterationDepth) {
  struct {
    const char* name;
    int iteration;
    int ply;
    int depth;
    int room;
  } cases[] = {
      {"root of iteration 1", 1, 1, 1, 1},
      {"root of iteration 10", 10, 1, 10, 10},
      {"half the extensions spent", 10, 6, 10, 5},
      {"all spent", 10, 11, 10, 0},
      {"a path past the bound", 10, 15, 10, 0},
      {"reductions on the path leave room", 10, 8, 2, 11},
  };
  for (const auto& c : cases) {
    iteration_depth = c.iteration;
    EXPECT_EQ(ExtensionRoom(c.ply, c.depth), c.room) << c.name;
  }
}

// With a large check extension every check used to lengthen the path by
// more than the ply it takes, so a search of two plies among queens and
// rooks never ended. Bounded, it is over in a few thousand nodes.
TEST_F(SearchBoundsTest, LargeCheckExtensionStillEndsAShallowSearch) {
  struct {
    const char* name;
    const char* fen;
  } cases[] = {
      {"queens and rooks with open kings", "1k6/8/8/2rq4/8/8/2RQ4/1K6 w - -"},
      {"two queens", "4k3/8/8/8/8/8/8/Q3K2q w - -"},
  };
  for (const auto& c : cases) {
    for (int extension : {5, 9}) {
      SCOPED_TRACE(c.name);
      ResetSearchState();
      check_extension = extension;
      SetPosition(c.fen);
      WithinSeconds(60, "a shallow search", [] { SearchToDepth(3); });
      EXPECT_LT(Engine()->nodes, 200000u) << "extension " << extension;
      EXPECT_EQ(iteration_depth, 3);
      EXPECT_TRUE(VerifyLegalMove(Engine(), 0, side_to_move, Engine()->pv[0].path[1]));
    }
  }
}

// The time check of the first two iterations: only the absolute limit, and
// only on the engine's own clock.
TEST_F(SearchBoundsTest, AbsoluteLimitStopsEveryIteration) {
  struct {
    const char* name;
    int iteration;
    int elapsed;
    bool ponder;
    bool stops;
  } cases[] = {
      {"first iteration past the limit", 1, 600, false, true},
      {"second iteration past the limit", 2, 600, false, true},
      {"first iteration within the limit", 1, 400, false, false},
      {"pondering has no limit", 1, 600, true, false},
  };
  SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
  BuildRootMoveList(side_to_move);
  for (const auto& c : cases) {
    abort_search = 0;
    iteration_depth = c.iteration;
    pondering = c.ponder;
    fixed_move_time = 0;
    time_limit = 100;
    absolute_time_limit = 500;
    search_start_time = ClockCentiseconds() - c.elapsed;
    EXPECT_EQ(CheckTimeAndInput(Engine(), 3), c.stops ? 1 : 0) << c.name;
    EXPECT_EQ(abort_search.load(), c.stops ? 1 : 0) << c.name;
  }
  abort_search = 0;
}

// A search stopped before its first iteration gave a line still leaves a
// move to play: the root list's first.
TEST_F(SearchBoundsTest, SearchStoppedBeforeAnyLineKeepsAMove) {
  const int wtm = SetPosition("r2q1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ -");
  // The first iteration is deep, the time is up at its first check.
  last_pv.pathd = 15;
  last_pv.pathl = 0;
  fixed_move_time = 1;
  time_check_interval = 200;
  search_depth_limit = 0;
  Engine()->status[1] = Engine()->status[0];
  WithinSeconds(60, "a search on a time limit", [wtm] { IterativeDeepening(wtm, 1, 0); });
  EXPECT_EQ(iteration_depth, 16);
  ASSERT_EQ(Engine()->pv[0].pathl, 2);
  EXPECT_EQ(Engine()->pv[0].path[1], root_moves[0].move);
  EXPECT_TRUE(VerifyLegalMove(Engine(), 0, wtm, Engine()->pv[0].path[1]));
}

// A position is set up legal and then the other side is put to move, as a
// change of sides at the console does.
TEST_F(SearchBoundsTest, PositionWhereTheKingCanBeTakenIsRefused) {
  struct {
    const char* name;
    const char* fen;  // legal as given; searched for the side not to move
  } cases[] = {
      {"white to move, black king in check", "4k3/8/8/8/8/8/4R3/4K3 b - -"},
      {"black to move, white king in check", "4k3/4r3/8/8/8/8/8/4K3 w - -"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = Flip(SetPosition(c.fen));
    side_to_move = wtm;
    display_options = 128;
    testing::internal::CaptureStdout();
    int value = -1;
    WithinSeconds(60, "the search of an illegal position", [&] { value = SearchToDepth(6); });
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(Engine()->pv[0].pathl, 0);
    EXPECT_EQ(root_move_count, 0);
    EXPECT_NE(output.find(wtm ? "ERROR.  illegal position: White can capture the king"
                              : "ERROR.  illegal position: Black can capture the king"),
              std::string::npos)
        << output;
  }
}

}  // namespace
