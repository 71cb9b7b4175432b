// Shared set-up of the thread tests: the search tests' engine and quiet
// state, thread settings put back after every test with every helper ended,
// a guard that turns a hang into a failure, and a searched position.
#pragma once

#include <gtest/gtest.h>

#include "search/search_setup.h"
#include "search/threads.h"

namespace thread_test {

using search_test::WithinSeconds;

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    search_test::ResetSearchState();
    saved_threads_ = max_threads;
    saved_nice_ = smp_nice;
    saved_split_nodes_ = smp_min_split_nodes;
    saved_group_ = smp_group;
    saved_root_ = smp_split_at_root;
    smp_nice = 0;
  }
  void TearDown() override {
    EXPECT_EQ(EndHelperThreads(1, kThreadEndWait), 1) << "a helper did not end";
    max_threads = saved_threads_;
    smp_nice = saved_nice_;
    smp_min_split_nodes = saved_split_nodes_;
    smp_group = saved_group_;
    smp_split_at_root = saved_root_;
  }

  // A fixed-depth search of fen with threads threads; returns its value.
  int Search(const char* fen, int depth, int threads) {
    max_threads = threads;
    search_test::SetPosition(fen);
    int value = 0;
    WithinSeconds(120, "a search", [&] { value = search_test::SearchToDepth(depth); });
    return value;
  }

 private:
  int saved_threads_ = 1;
  int saved_nice_ = 1;
  int saved_split_nodes_ = 2000;
  int saved_group_ = 4;
  int saved_root_ = 1;
};

// Helpers running with their slots still in use (not marked to end).
inline int RunningHelpers() {
  int running = 0;
  for (int t = 1; t < kMaxThreads; t++)
    if (thread_state[t].load() == kThreadReady && thread_work[t].load() != kTerminateThread)
      running++;
  return running;
}

}  // namespace thread_test
