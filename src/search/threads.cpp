#include "search/threads.h"

#include <new>

#include "frontend/game_state.h"
#include "frontend/output.h"
#include "search/output.h"

int max_threads = 1;
int smp_min_split_nodes = 2000;
int smp_split_at_root = 1;
int smp_group = 4;
int smp_nice = 1;

std::atomic<int> threads_started{0};
// The main thread is set up from the start.
std::atomic<int> threads_initialized{1};
std::atomic<int> threads_idle{0};
std::atomic<SearchBlock*> thread_work[kMaxThreads];

int smp_splits = 0;
int smp_aborts = 0;
int smp_max_blocks_used = 0;
int smp_block_failures = 0;

SpinLock smp_lock;
SpinLock root_lock;

void ResetLocks() {
  smp_lock.Unlock();
  output_lock.Unlock();
  root_lock.Unlock();
  if (search_blocks[0]) search_blocks[0]->lock.store(0, std::memory_order_relaxed);
}

void AllocateThreadBlocks(int thread) {
  for (int i = 1; i <= kSplitBlocksPerThread; i++) {
    SearchBlock*& block = search_blocks[thread * kSplitBlocksPerThread + i];
    if (!block) block = new (std::align_val_t(128)) SearchBlock{};
    block->used = 0;
    block->parent = nullptr;
    block->lock.store(0, std::memory_order_relaxed);
  }
}

void WaitForThreadsReady() {
  while (threads_initialized.load(std::memory_order_acquire) < max_threads) SpinLock::Pause();
}

void StartHelperThreads() {
  // No helper thread can be started yet, and a count of threads that never
  // arrive would make the wait below spin for ever.
  if (max_threads > 1) max_threads = 1;
  WaitForThreadsReady();
}

void EndHelperThreadsAfterSearch() {
  if (!smp_nice || ponder_enabled || threads_started.load(std::memory_order_acquire) == 0) return;
  PrintMasked(128, "terminating SMP processes.\n");
  for (int t = 1; t < kMaxThreads; t++) thread_work[t].store(kTerminateThread);
  while (threads_started.load(std::memory_order_acquire) > 0) SpinLock::Pause();
  threads_idle.store(0);
}

int RootSplitAllowed() {
  int first_unpicked = 0;
  while (first_unpicked < root_move_count && (root_moves[first_unpicked].status & kRootPicked))
    first_unpicked++;
  if (first_unpicked < root_move_count && (root_moves[first_unpicked].status & kRootDoNotPrune))
    return 0;
  if (last_iteration_value - 33 <= root_value.load(std::memory_order_relaxed)) return 1;
  return first_unpicked > root_move_count / 3 ? 1 : 0;
}

// Without helper threads no thread is ever idle, so the search never asks;
// were it to ask, no split is made and the node goes on alone.
int SplitSearch(SearchBlock*) { return 0; }
