// The program's one pseudo-random generator: a lagged additive generator over
// 55 words, started from a fixed table at its first call.
#pragma once

#include <cstdint>

// One generator's state. `started` is 0 until the first draw copies the seed
// table in, so a zeroed record is a fresh generator.
struct RandomGenerator {
  uint32_t state[55];
  int i;
  int j;
  int started;
};

// The next output of generator; fresh generators all give the same sequence,
// whose first 1,576 outputs are the hash-key constants.
uint32_t NextRandomFrom(RandomGenerator* generator);

// The next output of the shared running generator (book choice, skill noise).
// Safe to call from several threads; concurrent callers just interleave.
uint32_t NextRandom();

// Returns the shared generator to its state before the first call.
void ResetRandom();
