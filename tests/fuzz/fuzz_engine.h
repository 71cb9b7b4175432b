// Set-up shared by the fuzz targets: the engine initialised once, as start-up
// does it, with its game file in the target's own directory, no log, and its
// printed output thrown away (the fuzzer reports on standard error).
#pragma once

#include <cstdio>

#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/startup.h"

inline void SetUpEngineForFuzzing() {
  if (!freopen("/dev/null", "w", stdout)) return;
  if (!SetUpRootBlock()) return;
  SetUpEngine();
  display_options = 0;
  // The log takes every classed message, shown or not, and a fuzzed input
  // makes the engine report a fault on nearly every line: a run of minutes
  // wrote gigabytes. No target reads it, and while it is closed a new game
  // opens no new pair either.
  if (log_file) fclose(log_file);
  log_file = nullptr;
  remove(log_file_name);
}
