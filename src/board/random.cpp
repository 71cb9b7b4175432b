/*
 * Steps a 55-word additive generator kept in a record. A caller with its own record draws through
 * NextRandomFrom without a lock, while NextRandom and ResetRandom work on one shared record and
 * hold the spin lock around each use.
 */
#include "board/random.h"

#include "search/spin_lock.h"

namespace {

constexpr uint32_t random_seed[55] = {
    0x5414d5f4, 0xb3935330, 0xd0773e27, 0xac62a182, 0x5db20c92, 0xc1e618ac, 0xd003926a, 0x171fa3b3,
    0x9ad12101, 0x762172c1, 0xbc5d9dc3, 0x07b72a70, 0x6e5ac890, 0xf7be54d1, 0x0d6332fa, 0x56ba8fbe,
    0xeba585ec, 0x571421c5, 0x96b3c079, 0x12eb9b92, 0xc07c0978, 0x0700c5bd, 0x31a43513, 0x74eba4aa,
    0x4ec55db5, 0x2c91c2e9, 0x208771f6, 0x304ee204, 0x1e004673, 0xf3ac22f9, 0xa8561feb, 0xded13435,
    0xd03e7513, 0xdae66bc2, 0x01c20be1, 0x46638997, 0xfb26ce62, 0x01f87fc3, 0xc0016099, 0x44429270,
    0xb04f4481, 0xf31b8ad7, 0x86dd7a46, 0x03e72091, 0x96a22589, 0x74dcb7d4, 0x12d0fc03, 0x474a16e8,
    0x2ff5717c, 0x54bded92, 0x783a9487, 0xe767978c, 0x3052d5cd, 0x16eca191, 0x8eaf6d15};

// Below skill 100 every search thread draws noise from the shared generator;
// an unguarded update could leave i and j pointing outside the state.
SpinLock random_lock;
RandomGenerator random_state;

}  // namespace

uint32_t NextRandomFrom(RandomGenerator* generator) {
  if (!generator->started) {
    for (int n = 0; n < 55; n++) generator->state[n] = random_seed[n];
    generator->i = 23;
    generator->j = 54;
    generator->started = 1;
  }
  // The sum wraps modulo 2^32 and replaces the word at j, so it feeds later draws. The first draw
  // adds state[23] and state[54] and stores the result in state[54].
  const uint32_t value = generator->state[generator->i] + generator->state[generator->j];
  generator->state[generator->j] = value;
  // Both indexes step down and wrap from 0 to 54, which keeps j 31 ahead of i modulo 55.
  if (--generator->i < 0) generator->i = 54;
  if (--generator->j < 0) generator->j = 54;
  return value;
}

uint32_t NextRandom() {
  random_lock.Lock();
  const uint32_t value = NextRandomFrom(&random_state);
  random_lock.Unlock();
  return value;
}

void ResetRandom() {
  random_lock.Lock();
  // Zeroing started is enough, as the next draw copies the seed table in again.
  random_state = RandomGenerator{};
  random_lock.Unlock();
}
