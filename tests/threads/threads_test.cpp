// Helper threads: their start and end around searches, and searches on
// several threads that must agree with one thread and stop when told.
#include "search/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board/legality.h"
#include "search/root.h"
#include "threads/thread_fixture.h"

namespace {

using search_test::BestMove;
using search_test::Engine;
using thread_test::RunningHelpers;
using thread_test::ThreadTest;
using thread_test::WithinSeconds;

const char* const kItalian = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -";
const char* const kCastled = "r2q1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ -";

TEST_F(ThreadTest, OneThreadStartsNoHelperAndNeverSplits) {
  Search(kItalian, 8, 1);
  EXPECT_EQ(threads_started.load(), 0);
  EXPECT_EQ(smp_splits, 0);
  EXPECT_GT(Engine()->nodes, 0u);
}

// Raising the count while helpers still run must start only the missing
// ones and still find every helper set up; lowering it ends those above.
TEST_F(ThreadTest, EveryChangeOfTheCountIsServed) {
  for (int threads : {2, 4, 3, 4, 6, 1, 2}) {
    Search(kCastled, 7, threads);
    EXPECT_EQ(threads_started.load(), threads - 1) << threads << " threads";
    EXPECT_EQ(RunningHelpers(), threads - 1) << threads << " threads";
    EXPECT_EQ(threads_initialized.load(), threads) << threads << " threads";
    for (int t = threads; t < kMaxThreads; t++)
      EXPECT_EQ(thread_state[t].load(), kThreadAbsent) << "thread " << t << " of " << threads;
  }
}

TEST_F(ThreadTest, SmpNiceEndsTheHelpersAfterEachSearch) {
  smp_nice = 1;
  ponder_enabled = 0;
  Search(kCastled, 7, 4);
  EXPECT_EQ(threads_started.load(), 0);
  EXPECT_EQ(RunningHelpers(), 0);
  // The next search starts them again and reuses their blocks.
  SearchBlock* first_block = search_blocks[1 + kSplitBlocksPerThread];
  Search(kCastled, 7, 4);
  EXPECT_EQ(search_blocks[1 + kSplitBlocksPerThread], first_block);
  EXPECT_EQ(threads_started.load(), 0);
}

// A helper told to end ("new", "mt") may still be on its way out when the
// next search starts: its slot must wait for it, not get a second thread.
TEST_F(ThreadTest, HelperOnItsWayOutIsNotServedTwice) {
  constexpr int kSlot = 3;
  std::atomic<bool> ended{false};
  thread_work[kSlot].store(kTerminateThread);
  thread_state[kSlot].store(kThreadReady);
  threads_started.fetch_add(1);
  threads_initialized.fetch_add(1);
  std::thread slow_helper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ended.store(true);
    threads_started.fetch_sub(1);
    threads_initialized.fetch_sub(1);
    thread_state[kSlot].store(kThreadAbsent);
  });
  max_threads = 4;
  WithinSeconds(60, "the thread start", [] { StartHelperThreads(); });
  EXPECT_TRUE(ended.load()) << "a new helper was started while the old one still ran";
  slow_helper.join();
  EXPECT_EQ(thread_state[kSlot].load(), kThreadReady);
  EXPECT_EQ(RunningHelpers(), 3);
  EXPECT_EQ(threads_started.load(), 3);
}

// Between searches the helpers sleep; the next search wakes them and they
// share its work again, and the end of the helpers reaches sleepers too.
TEST_F(ThreadTest, IdleHelpersSleepBetweenSearchesAndWakeForTheNext) {
  smp_min_split_nodes = 200;
  for (int search = 0; search < 3; search++) {
    Search(kCastled, 8, 4);
    EXPECT_GT(smp_splits, 0) << "search " << search;
    EXPECT_EQ(searches_running.load(), 0);
    WithinSeconds(60, "the helpers' sleep", [] {
      for (int t = 1; t < 4; t++)
        while (!helper_asleep[t].load()) std::this_thread::yield();
    });
  }
  EXPECT_EQ(EndHelperThreads(1, kThreadEndWait), 1);
  for (int t = 1; t < 4; t++) EXPECT_EQ(helper_asleep[t].load(), 0) << "thread " << t;
}

TEST_F(ThreadTest, EndingFromAThreadOnEndsOnlyThoseAtOrAboveIt) {
  max_threads = 6;
  WithinSeconds(60, "the thread start", [] { StartHelperThreads(); });
  ASSERT_EQ(RunningHelpers(), 5);
  EXPECT_EQ(EndHelperThreads(3, kThreadEndWait), 1);
  for (int t = 1; t < 6; t++) {
    EXPECT_EQ(thread_state[t].load(), t < 3 ? kThreadReady : kThreadAbsent) << "thread " << t;
    EXPECT_EQ(thread_work[t].load(), t < 3 ? nullptr : kTerminateThread) << "thread " << t;
  }
  EXPECT_EQ(threads_started.load(), 2);
  EXPECT_EQ(threads_initialized.load(), 3);
}

TEST_F(ThreadTest, EndingGivesUpOnAHelperThatNeverEnds) {
  constexpr int kSlot = 9;
  thread_state[kSlot].store(kThreadReady);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(EndHelperThreads(1, 20), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  thread_state[kSlot].store(kThreadAbsent);
}

// Positions whose answer does not depend on the shape of the tree: the
// threads must find what one thread finds.
struct Tactic {
  const char* name;
  const char* fen;
  int depth;
  bool mate;  // the value is exact too
};
const Tactic kTactics[] = {
    {"knight fork", "q3k3/8/8/1N6/8/8/5PPP/6K1 w - -", 9, false},
    {"mate in two", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -", 8, true},
    {"black mates in three", "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - -", 8, true},
    {"rook mates in three", "k7/8/8/3K4/8/8/8/7R w - -", 10, true},
    {"rook lift", "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - -", 9, false},
};

TEST_F(ThreadTest, ThreadsFindWhatOneThreadFinds) {
  smp_min_split_nodes = 200;
  int splits = 0;
  for (const Tactic& tactic : kTactics) {
    const int one_value = Search(tactic.fen, tactic.depth, 1);
    const std::string one_move = BestMove();
    for (int threads : {2, 4, 8}) {
      for (int run = 0; run < 2; run++) {
        const int value = Search(tactic.fen, tactic.depth, threads);
        splits += smp_splits;
        EXPECT_EQ(BestMove(), one_move) << tactic.name << ", " << threads << " threads";
        if (tactic.mate) {
          EXPECT_EQ(value, one_value) << tactic.name << ", " << threads << " threads";
        }
      }
    }
  }
  EXPECT_GT(splits, 0) << "the helpers never got work";
}

// After a search every lent block is back: free, with no split point left
// behind, and block 0 holds the nodes of all threads.
TEST_F(ThreadTest, EveryLentBlockIsMergedBack) {
  smp_min_split_nodes = 100;
  Search(kItalian, 9, 8);
  EXPECT_GT(smp_splits, 0);
  EXPECT_GT(smp_max_blocks_used, 1);
  for (int i = 1; i <= kSplitBlocksPerThread * 8; i++) {
    ASSERT_NE(search_blocks[i], nullptr) << "block " << i;
    EXPECT_EQ(search_blocks[i]->used, 0) << "block " << i;
    EXPECT_EQ(search_blocks[i]->child_count.load(), 0) << "block " << i;
  }
  EXPECT_EQ(Engine()->child_count.load(), 0);
  // The last helper to merge gets back to its wait just after the search.
  WithinSeconds(60, "the helpers' return to their wait", [] {
    while (threads_idle.load() != 7) std::this_thread::yield();
  });
}

// The time check runs on whichever thread runs its countdown out; the
// search must stop on time with helpers at work too.
TEST_F(ThreadTest, ThreadedSearchStopsOnTime) {
  // The helpers start first: their start counts in the search's time, and
  // on a slow build it could take all of it.
  Search(kCastled, 2, 4);
  fixed_move_time = 30;
  max_threads = 4;
  search_test::SetPosition(kCastled);
  WithinSeconds(60, "a timed search", [] {
    search_depth_limit = 0;
    Engine()->status[1] = Engine()->status[0];
    IterativeDeepening(side_to_move, 1, 0);
  });
  EXPECT_GT(iteration_depth, 2);
  const Move best = Engine()->pv[0].path[1];
  EXPECT_TRUE(VerifyLegalMove(Engine(), 1, side_to_move, best)) << BestMove();
}

// Many root splits with reordering, fail highs and status lines at once:
// the root list must stay the same set of moves, each once.
TEST_F(ThreadTest, RootListSurvivesRootSplits) {
  smp_min_split_nodes = 50;
  smp_split_at_root = 1;
  display_options = 2 | 4 | 32;
  noise_level = 0;
  for (const char* fen : {kItalian, kCastled, kTactics[4].fen}) {
    max_threads = 8;
    search_test::SetPosition(fen);
    BuildRootMoveList(side_to_move);
    std::vector<int> moves_before;
    for (int i = 0; i < root_move_count; i++) moves_before.push_back(root_moves[i].move);
    testing::internal::CaptureStdout();
    WithinSeconds(120, "a search", [] { search_test::SearchToDepth(9); });
    testing::internal::GetCapturedStdout();
    std::vector<int> moves_after;
    for (int i = 0; i < root_move_count; i++) moves_after.push_back(root_moves[i].move);
    std::sort(moves_before.begin(), moves_before.end());
    std::sort(moves_after.begin(), moves_after.end());
    EXPECT_EQ(moves_after, moves_before) << fen;
  }
}

TEST_F(ThreadTest, CountdownsAreTheThreadsOwn) {
  EXPECT_EQ(&TimeCheckCountdown(0), &time_check_countdown);
  // Each helper's address against the one before it, taken in the same
  // pass: no thread number below 1 reaches the helpers' array.
  uintptr_t before = 0;
  for (int t = 1; t < kMaxThreads; t++) {
    const auto here = reinterpret_cast<uintptr_t>(&TimeCheckCountdown(t));
    if (t > 1) {
      EXPECT_GE(here - before, 64u) << "thread " << t << " shares a cache line";
    }
    EXPECT_EQ(here % 64, 0u) << "thread " << t;
    before = here;
  }
  // One thread checks as often as the interval asks for.
  max_threads = 1;
  time_check_interval = 12345;
  EXPECT_EQ(TimeCheckReload(), 12345);
  max_threads = 4;
  EXPECT_EQ(TimeCheckReload(), 3086);
  time_check_interval = 3;
  EXPECT_EQ(TimeCheckReload(), 1);
  time_check_interval = 1000000;
}

}  // namespace
