// Where each search thread's time goes: searching, waiting for work at its
// own split points, spinning on locks held by others, and the splits it
// made or could not make. Each thread writes only its own record (a cache
// line of its own); the parallel benchmark reads them between searches.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "search/search_block.h"

// Why a node that had an idle thread to give work to was not split.
enum SplitRefusal : int {
  kRefusedFirstMove,     // its first move (first two at a shallow null window) not searched yet
  kRefusedFewNodes,      // it has searched too few nodes below itself
  kRefusedShallow,       // too little depth left for the split to pay
  kRefusedRoot,          // the root may not be split now
  kRefusedNoThread,      // the idle threads were taken by the time it asked
  kRefusedStopped,       // a sibling's fail high stopped it
  kRefusedNoBlock,       // no free split block
  kSplitRefusalKinds
};

struct alignas(64) ThreadProfile {
  std::atomic<uint64_t> work_ns{0};        // helpers: from taking a lent block to its merge
  std::atomic<uint64_t> owner_wait_ns{0};  // waiting at its own split point with nothing to do
  std::atomic<uint64_t> lock_ns{0};        // spinning on locks another thread held
  std::atomic<uint64_t> blocks{0};         // lent blocks searched
  std::atomic<uint64_t> joins{0};          // of them, split points it joined on its own
  std::atomic<uint64_t> splits{0};         // split points it opened
  std::atomic<uint64_t> refusals[kSplitRefusalKinds]{};
};

extern ThreadProfile thread_profiles[kMaxThreads];

// The calling thread's record: set once by each search thread.
extern thread_local ThreadProfile* own_profile;

// A count of one writer: a plain load and store, no locked instruction.
inline void ProfileAdd(std::atomic<uint64_t>& counter, uint64_t amount) {
  counter.store(counter.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

inline uint64_t ProfileNow() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

inline void CountSplitRefusal(SplitRefusal why) {
  if (own_profile) ProfileAdd(own_profile->refusals[why], 1);
}

// Clears every thread's record (between searches only).
void ResetThreadProfiles();
