/*
 * Storage for the search threads' counters, and their reset to zero.
 */
#include "search/thread_profile.h"

ThreadProfile thread_profiles[kMaxThreads];
// While null, the thread's lock waits and split refusals go uncounted.
thread_local ThreadProfile* own_profile = nullptr;

void ResetThreadProfiles() {
  for (ThreadProfile& profile : thread_profiles) {
    // A ProfileAdd running meanwhile could store its old total back over the zero.
    for (std::atomic<uint64_t>* counter :
         {&profile.work_ns, &profile.owner_wait_ns, &profile.lock_ns, &profile.blocks,
          &profile.joins, &profile.splits})
      counter->store(0, std::memory_order_relaxed);
    for (std::atomic<uint64_t>& refusal : profile.refusals) refusal.store(0, std::memory_order_relaxed);
  }
}
