/*
 * Reads two system clocks through one helper that scales seconds and nanoseconds to the unit asked
 * for.
 */
#include "platform/clock.h"

#include <time.h>

namespace {

uint64_t ReadClock(clockid_t clock, uint64_t nanoseconds_per_unit) {
  timespec now{};
  clock_gettime(clock, &now);
  // With units of 10000000 ns, 2 s and 350000000 ns give 200 + 35 = 235.
  return static_cast<uint64_t>(now.tv_sec) * (1000000000 / nanoseconds_per_unit) +
         static_cast<uint64_t>(now.tv_nsec) / nanoseconds_per_unit;
}

}  // namespace

uint64_t MonotonicCentiseconds() { return ReadClock(CLOCK_MONOTONIC, 10000000); }

uint64_t ProcessCpuMilliseconds() { return ReadClock(CLOCK_PROCESS_CPUTIME_ID, 1000000); }
