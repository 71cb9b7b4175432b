/*
 * Checks how the program ends: helper threads are told to leave through their work slots, a
 * bounded wait follows, and the process exits even if a helper stays. The slots, the count of
 * started threads and the search flags are global, so each test sets what it needs and clears it
 * afterwards. Tests in which the process really exits run that part in a death test.
 */
#include "frontend/exit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "search/search_block.h"
#include "search/threads.h"
#include "support/board_fixture.h"

namespace {

void ClearWorkSlots() {
  for (int t = 0; t < kMaxThreads; t++) thread_work[t].store(nullptr);
}

TEST(EndHelperThreadsTest, EveryHelperIsToldToEnd) {
  ClearWorkSlots();
  threads_started.store(0);
  // With no helper counted as started there is nothing to wait for, so the call succeeds at once,
  // but the slots are marked all the same. Slot 0 stays empty.
  EXPECT_EQ(EndHelperThreads(1, kThreadEndWait), 1);
  EXPECT_EQ(thread_work[0].load(), nullptr) << "the main thread's slot";
  for (int t = 1; t < kMaxThreads; t++) EXPECT_EQ(thread_work[t].load(), kTerminateThread) << t;
  ClearWorkSlots();
}

TEST(EndHelperThreadsTest, WaitsForAHelperThatEnds) {
  ClearWorkSlots();
  // A helper that leaves as a helper does: when its slot says end.
  threads_started.store(1);
  std::thread helper([] {
    while (thread_work[5].load(std::memory_order_acquire) != kTerminateThread)
      std::this_thread::yield();
    // The count, not the join, tells the waiting side that the helper has gone.
    threads_started.fetch_sub(1);
  });
  EXPECT_EQ(EndHelperThreads(1, 60 * 100), 1);
  EXPECT_EQ(threads_started.load(), 0);
  helper.join();
  ClearWorkSlots();
}

TEST(EndHelperThreadsTest, GivesUpOnAHelperThatNeverEnds) {
  ClearWorkSlots();
  threads_started.store(1);
  // No thread will ever lower the count, so the wait runs out and 0 is returned. The count is then
  // reset by hand.
  EXPECT_EQ(EndHelperThreads(1, 5), 0);
  threads_started.store(0);
  ClearWorkSlots();
}

TEST(StopThreadsAndExitTest, ExitsWithTheStatusEvenWithAStuckHelper) {
  // The statement runs in a child process, so the helper count set there does not reach this one.
  EXPECT_EXIT(
      {
        threads_started.store(1);
        StopThreadsAndExit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(StopThreadsAndExit(1), testing::ExitedWithCode(1), "");
}

TEST(EndCommandTest, EndsWhenIdleAndStopsARunningSearch) {
  SearchBlock* block = FixtureBlock();
  // The shortened words "en" and "qui" must work like the full ones.
  for (const char* word : {"end", "quit", "en", "qui"}) {
    thinking = pondering = 0;
    EXPECT_EXIT(
        {
          snprintf(command_line, sizeof command_line, "%s", word);
          ExecuteCommand(block);
        },
        testing::ExitedWithCode(0), "")
        << word;
    // During a search the command only asks the search to stop; the
    // program ends once the search has returned.
    for (int mode = 0; mode < 2; mode++) {
      thinking = mode == 0;
      pondering = mode == 1;
      abort_search.store(0);
      quit_requested = 0;
      snprintf(command_line, sizeof command_line, "%s", word);
      // This runs in the test process itself, so the command must return; an exit here would end
      // the whole test run.
      EXPECT_EQ(ExecuteCommand(block), kCommandDone) << word << " mode " << mode;
      EXPECT_EQ(abort_search.load(), 1) << word << " mode " << mode;
      EXPECT_EQ(quit_requested, 1) << word << " mode " << mode;
    }
  }
  thinking = pondering = 0;
  abort_search.store(0);
  quit_requested = 0;
}

}  // namespace
