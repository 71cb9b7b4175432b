#include "frontend/exit.h"

#include <cstdio>
#include <cstdlib>

#include "frontend/output.h"

void StopThreadsAndExit(int status) {
  fflush(stdout);
  if (log_file) fflush(log_file);
  if (history_file) fflush(history_file);
  std::exit(status);
}
