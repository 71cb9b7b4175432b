// Set-up shared by the fuzz targets: the engine initialised once, as start-up
// does it, with its log and game files in the target's own directory and its
// printed output thrown away (the fuzzer reports on standard error).
#pragma once

#include <cstdio>

#include "frontend/output.h"
#include "frontend/startup.h"

inline void SetUpEngineForFuzzing() {
  if (!freopen("/dev/null", "w", stdout)) return;
  if (!SetUpRootBlock()) return;
  SetUpEngine();
  display_options = 0;
}
