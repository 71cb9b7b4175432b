// The clocks the operating system gives.
#pragma once

#include <cstdint>

// Centiseconds on the monotonic clock; 64-bit, so it never wraps, and it
// does not jump when the calendar time is set.
uint64_t MonotonicCentiseconds();

// Processor time used by the whole process, in milliseconds.
uint64_t ProcessCpuMilliseconds();
