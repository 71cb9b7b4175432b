#include "search/threads.h"

#include <cinttypes>
#include <cstdio>
#include <new>

#include "frontend/game_state.h"
#include "frontend/output.h"
#include "platform/pages.h"
#include "platform/threads.h"
#include "search/numa.h"
#include "search/output.h"
#include "search/split.h"
#include "search/thread_profile.h"
#include "search/time.h"

int max_threads = 1;
// Measured with the parallel benchmark on eight threads: a node may split
// after 500 nodes, and up to eight threads share a split point below the
// root. With 2000 and 4 the helpers waited for split points most of their
// time; these reach a given depth a fifth to a third sooner.
int smp_min_split_nodes = 500;
int smp_split_at_root = 1;
int smp_group = 8;
int smp_nice = 1;

// The counters are read at every split test and the locks taken at every
// split: each on a cache line of its own, away from the settings.
alignas(64) std::atomic<int> threads_started{0};
// The main thread is set up from the start.
alignas(64) std::atomic<int> threads_initialized{1};
alignas(64) std::atomic<int> threads_idle{0};
alignas(64) std::atomic<SearchBlock*> thread_work[kMaxThreads];
alignas(64) std::atomic<int> thread_state[kMaxThreads];
ThreadCountdown helper_countdowns[kMaxThreads];
alignas(64) std::atomic<int> searches_running{0};
std::atomic<int> helper_asleep[kMaxThreads];

int smp_splits = 0;
int smp_aborts = 0;
int smp_max_blocks_used = 0;
int smp_block_failures = 0;

alignas(64) SpinLock smp_lock;
alignas(64) SpinLock root_lock;

namespace {

// Raised by every wake: a helper that saw one value before it last looked at
// its slot and the running searches sleeps only while the value stands.
alignas(64) std::atomic<uint32_t> wake_generation{0};

SearchBlock* ThreadBlock(int thread, int i) {
  return search_blocks[thread * kSplitBlocksPerThread + i];
}

void HelperThreadMain(int thread) {
  own_profile = &thread_profiles[thread];
  AllocateThreadBlocks(thread);
  // Nothing of an earlier life of this thread (or of the last search) is
  // left in its blocks.
  for (int i = 1; i <= kSplitBlocksPerThread; i++) new (ThreadBlock(thread, i)) SearchBlock{};
  helper_countdowns[thread].nodes.store(TimeCheckReload(), std::memory_order_relaxed);
  smp_lock.Lock();
  threads_initialized.fetch_add(1, std::memory_order_relaxed);
  smp_lock.Unlock();
  thread_state[thread].store(kThreadReady, std::memory_order_release);
  ThreadIdleLoop(thread, nullptr);
  smp_lock.Lock();
  threads_started.fetch_sub(1, std::memory_order_relaxed);
  threads_initialized.fetch_sub(1, std::memory_order_relaxed);
  smp_lock.Unlock();
  thread_state[thread].store(kThreadAbsent, std::memory_order_release);
}

// Starts helper t on its NUMA node (on a machine with several); false when
// the system could not start it.
bool LaunchHelperThread(int thread) {
  DiscoverNumaNodes();
  uint64_t mask = 0;
  if (numa_enabled) {
    // Placed by its number, not in turn: a helper started again goes back
    // to the node that holds its split blocks.
    const int node = NumaNodeOfThread(thread);
    numa_next_node = node;
    mask = node_cpu_masks[node];
    printf("Starting thread on node %d CPU mask %" PRId64 "\n", node, static_cast<int64_t>(mask));
  }
  const int error = StartDetachedThread(HelperThreadMain, thread, mask);
  // The main thread stays on the node of its own blocks.
  if (numa_enabled) SetCurrentThreadAffinity(node_cpu_masks[0]);
  if (error) {
    PrintMasked(4095, "ERROR.  unable to start thread %d: %s\n", thread, SystemErrorText(error));
    return false;
  }
  return true;
}

// Sleeps until a wake comes, unless work or a search came first. The wake
// count is read before the slot and the searches are looked at: a wake that
// comes after that look changes the count, and the wait does not begin.
void SleepUntilWoken(int thread) {
  const uint32_t seen = wake_generation.load(std::memory_order_seq_cst);
  helper_asleep[thread].store(1, std::memory_order_seq_cst);
  if (!thread_work[thread].load(std::memory_order_seq_cst) &&
      searches_running.load(std::memory_order_seq_cst) == 0)
    wake_generation.wait(seen, std::memory_order_seq_cst);
  helper_asleep[thread].store(0, std::memory_order_seq_cst);
}

// Waits until helper t, told to end, is gone; false after limit centiseconds.
bool WaitForHelperEnd(int thread, int limit) {
  const int start = ClockCentiseconds();
  while (thread_state[thread].load(std::memory_order_acquire) != kThreadAbsent) {
    if (ClockCentiseconds() - start >= limit) return false;
    SpinLock::Pause();
  }
  return true;
}

}  // namespace

void WakeIdleHelpers() {
  wake_generation.fetch_add(1, std::memory_order_seq_cst);
  wake_generation.notify_all();
}

void BeginSearchActivity() {
  searches_running.fetch_add(1, std::memory_order_seq_cst);
  WakeIdleHelpers();
}

void EndSearchActivity() { searches_running.fetch_sub(1, std::memory_order_seq_cst); }

void ResetLocks() {
  smp_lock.Unlock();
  output_lock.Unlock();
  root_lock.Unlock();
  if (search_blocks[0]) search_blocks[0]->lock.Unlock();
}

void AllocateThreadBlocks(int thread) {
  bool missing = false;
  for (int i = 1; i <= kSplitBlocksPerThread; i++)
    if (!ThreadBlock(thread, i)) missing = true;
  if (missing) {
    DiscoverNumaNodes();
    // The pages are committed by this thread, so pinned to the node they go
    // to for the time of the commit.
    const uint64_t previous = numa_enabled ? CurrentThreadAffinity() : 0;
    if (numa_enabled) SetCurrentThreadAffinity(node_cpu_masks[NumaNodeOfThread(thread)]);
    const size_t bytes = sizeof(SearchBlock) + 127;
    for (int i = 1; i <= kSplitBlocksPerThread; i++) {
      SearchBlock*& block = search_blocks[thread * kSplitBlocksPerThread + i];
      if (block) continue;
      int error = 0;
      void* memory = commit_block_memory(bytes, &error);
      if (!memory) {
        // This helper serves no more; the exit must not wait for it.
        if (thread > 0) {
          smp_lock.Lock();
          threads_started.fetch_sub(1, std::memory_order_relaxed);
          smp_lock.Unlock();
        }
        FailSplitBlockCommit(bytes, error);
      }
      const uintptr_t aligned = (reinterpret_cast<uintptr_t>(memory) + 127) & ~uintptr_t{127};
      block = new (reinterpret_cast<void*>(aligned)) SearchBlock{};
    }
    if (previous) SetCurrentThreadAffinity(previous);
  }
  for (int i = 1; i <= kSplitBlocksPerThread; i++) {
    SearchBlock* block = ThreadBlock(thread, i);
    block->used = 0;
    block->parent = nullptr;
    block->lock.Unlock();
  }
}

void StartHelperThreads() {
  const int count = ThreadsInUse();
  // A count lowered without ending the helpers above it: they end now, so
  // that no thread outside the count waits for work.
  for (int t = count; t < kMaxThreads; t++) {
    if (thread_state[t].load(std::memory_order_acquire) != kThreadAbsent &&
        thread_work[t].load(std::memory_order_acquire) != kTerminateThread) {
      EndHelperThreads(count, kThreadEndWait);
      break;
    }
  }
  bool announced = false;
  for (int t = 1; t < count; t++) {
    if (thread_state[t].load(std::memory_order_acquire) != kThreadAbsent) {
      // A running helper keeps its slot.
      if (thread_work[t].load(std::memory_order_acquire) != kTerminateThread) continue;
      // One told to end may not be gone yet: a second thread must not serve
      // its slot. A helper that does not end in time leaves its slot marked,
      // and the search does without it.
      if (!WaitForHelperEnd(t, kThreadEndWait)) continue;
    }
    if (!announced) PrintMasked(128, "starting thread");
    announced = true;
    PrintMasked(128, " %d", t);
    thread_work[t].store(nullptr, std::memory_order_release);
    thread_state[t].store(kThreadStarting, std::memory_order_release);
    smp_lock.Lock();
    threads_started.fetch_add(1, std::memory_order_relaxed);
    smp_lock.Unlock();
    if (!LaunchHelperThread(t)) {
      smp_lock.Lock();
      threads_started.fetch_sub(1, std::memory_order_relaxed);
      smp_lock.Unlock();
      thread_work[t].store(kTerminateThread, std::memory_order_release);
      thread_state[t].store(kThreadAbsent, std::memory_order_release);
    }
  }
  if (announced) PrintMasked(128, " <done>\n");
  WaitForThreadsReady();
}

void WaitForThreadsReady() {
  const int count = ThreadsInUse();
  for (int t = 1; t < count; t++) {
    while (thread_work[t].load(std::memory_order_acquire) != kTerminateThread &&
           thread_state[t].load(std::memory_order_acquire) == kThreadStarting)
      SpinLock::Pause();
  }
}

int EndHelperThreads(int first_thread, int limit) {
  if (first_thread < 1) first_thread = 1;
  int staying = 0;
  for (int t = 1; t < first_thread && t < kMaxThreads; t++)
    if (thread_state[t].load(std::memory_order_acquire) != kThreadAbsent) staying++;
  for (int t = first_thread; t < kMaxThreads; t++)
    thread_work[t].store(kTerminateThread, std::memory_order_seq_cst);
  WakeIdleHelpers();
  const int start = ClockCentiseconds();
  for (int t = first_thread; t < kMaxThreads; t++) {
    while (thread_state[t].load(std::memory_order_acquire) != kThreadAbsent ||
           threads_started.load(std::memory_order_acquire) > staying) {
      if (ClockCentiseconds() - start >= limit) return 0;
      SpinLock::Pause();
    }
  }
  return 1;
}

void EndHelperThreadsAfterSearch() {
  if (!smp_nice || ponder_enabled || threads_started.load(std::memory_order_acquire) == 0) return;
  PrintMasked(128, "terminating SMP processes.\n");
  EndHelperThreads(1, kThreadEndWait);
}

uint64_t RootBlockNodes() {
  SearchBlock* root = search_blocks[0];
  root->lock.Lock();
  const uint64_t nodes = root->nodes;
  root->lock.Unlock();
  return nodes;
}

// The helpers' node counts change under this read; the figure is only
// shown, so a count a node old will do.
__attribute__((no_sanitize("thread"))) uint64_t SearchNodesSoFar() {
  uint64_t nodes = search_blocks[0]->nodes;
  const int last = kSplitBlocksPerThread * ThreadsInUse();
  for (int i = 1; i <= last; i++)
    if (search_blocks[i] && search_blocks[i]->used) nodes += search_blocks[i]->nodes;
  return nodes;
}

void ThreadIdleLoop(int thread, SearchBlock* waiting) {
  std::atomic<SearchBlock*>& slot = thread_work[thread];
  ThreadProfile& profile = thread_profiles[thread];
  for (;;) {
    smp_lock.Lock();
    threads_idle.fetch_add(1, std::memory_order_relaxed);
    smp_lock.Unlock();
    const uint64_t wait_start = waiting ? ProfileNow() : 0;
    uint64_t idle_since = 0;
    for (int spins = 0;; spins++) {
      SearchBlock* work = slot.load(std::memory_order_acquire);
      const bool children_done =
          waiting && waiting->child_count.load(std::memory_order_acquire) == 0;
      if (work && work != kTerminateThread) break;
      // An owner told to end still waits for the blocks it lent.
      if (work == kTerminateThread && (!waiting || children_done)) break;
      if (children_done) break;
      SpinLock::Pause();
      // An owner waits inside a search, for work of that search: it spins.
      // A helper without work spins while a search runs, so that a split
      // finds it at once, and for a moment after; then it sleeps.
      if (waiting || (spins & 255)) continue;
      if (searches_running.load(std::memory_order_relaxed) > 0) {
        idle_since = 0;
        continue;
      }
      const uint64_t now = ProfileNow();
      if (!idle_since) idle_since = now;
      if (now - idle_since >= kIdleSpinNanoseconds) {
        SleepUntilWoken(thread);
        idle_since = 0;
      }
    }
    if (waiting) ProfileAdd(profile.owner_wait_ns, ProfileNow() - wait_start);
    smp_lock.Lock();
    if (!slot.load(std::memory_order_relaxed)) slot.store(waiting, std::memory_order_relaxed);
    threads_idle.fetch_sub(1, std::memory_order_relaxed);
    SearchBlock* work = slot.load(std::memory_order_relaxed);
    smp_lock.Unlock();

    if (waiting && work == waiting) return;
    if (work == kTerminateThread) {
      if (!waiting || waiting->child_count.load(std::memory_order_acquire) == 0) return;
      continue;
    }
    const uint64_t work_start = waiting ? 0 : ProfileNow();
    const int value = SearchSplitPoint(work, work->alpha, work->beta, work->value, work->wtm,
                                       work->depth, work->ply);
    // Counted before the merge, which may end the search.
    ProfileAdd(profile.blocks, 1);
    if (!waiting) ProfileAdd(profile.work_ns, ProfileNow() - work_start);
    SearchBlock* parent = work->parent;
    smp_lock.Lock();
    parent->lock.Lock();
    MergeChildResults(parent, work, value);
    parent->children[thread] = nullptr;
    parent->child_count.fetch_sub(1, std::memory_order_acq_rel);
    parent->lock.Unlock();
    // A mark to end stays for the loop to find.
    SearchBlock* expected = work;
    slot.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    smp_lock.Unlock();
  }
}
