#include "frontend/exit.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/output.h"
#include "search/threads.h"

void StopThreadsAndExit(int status) {
  const int ended = EndHelperThreads(1, kThreadEndWait);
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
