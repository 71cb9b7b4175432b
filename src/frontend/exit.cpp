#include "frontend/exit.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "frontend/output.h"
#include "search/threads.h"
#include "search/time.h"

int EndHelperThreads(int limit) {
  // Slot 0 is the main thread's.
  for (int t = 1; t < kMaxThreads; t++)
    thread_work[t].store(kTerminateThread, std::memory_order_release);
  const int start = ClockCentiseconds();
  while (threads_started.load(std::memory_order_acquire) > 0) {
    if (ClockCentiseconds() - start >= limit) return 0;
    std::this_thread::yield();
  }
  return 1;
}

void StopThreadsAndExit(int status) {
  const int ended = EndHelperThreads(kHelperEndWait);
  fflush(stdout);
  if (log_file) fflush(log_file);
  if (history_file) fflush(history_file);
  // A helper still running could touch the globals that exit() destroys;
  // leaving without the destructors is safe once the files are flushed.
  if (!ended) {
    fflush(nullptr);
    std::_Exit(status);
  }
  std::exit(status);
}
