#include "search/spin_lock.h"

#include "search/thread_profile.h"

void SpinLock::WaitAndLock() {
  const uint64_t start = ProfileNow();
  do {
    // Spin on a plain read so that waiting threads do not keep stealing the
    // cache line from the holder; the pause eases the sibling hyperthread.
    while (word.load(std::memory_order_relaxed) != 0) Pause();
  } while (word.exchange(1, std::memory_order_acquire) != 0);
  if (own_profile) ProfileAdd(own_profile->lock_ns, ProfileNow() - start);
}
