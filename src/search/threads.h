// Search threads: the settings and counters of the helper threads, the
// split-block memory of each thread, the locks of the search, and the split
// test and thread start that the search calls.
//
// The helper threads and the split-point search are not built yet: a search
// runs on the main thread alone, no thread is ever idle, so the split test
// never splits and the thread start starts nothing. The split-point fields of
// SearchBlock and the thread's split blocks are in place for them.
#pragma once

#include <atomic>
#include <cstdint>

#include "search/search_block.h"
#include "search/spin_lock.h"

// Settings ("mt", "smpsn", "smproot", "smpgroup", "smpnice").
extern int max_threads;          // threads in use, the main thread included (1-64)
extern int smp_min_split_nodes;  // nodes a node must have searched before it splits
extern int smp_split_at_root;
extern int smp_group;  // most threads taking part in one split below the root
extern int smp_nice;   // end the helpers after each search while pondering is off

// Helpers running, threads past their set-up (the main thread included), and
// threads waiting for work.
extern std::atomic<int> threads_started;
extern std::atomic<int> threads_initialized;
extern std::atomic<int> threads_idle;

// Per thread: null when idle, the block it must search, or kTerminateThread.
extern std::atomic<SearchBlock*> thread_work[kMaxThreads];
inline SearchBlock* const kTerminateThread = reinterpret_cast<SearchBlock*>(~uintptr_t{0});

// Split statistics of the current search, and the run's count of threads that
// found none of their own split blocks free.
extern int smp_splits;
extern int smp_aborts;
extern int smp_max_blocks_used;
extern int smp_block_failures;

// smp_lock guards the thread counters, thread_work and the split
// bookkeeping (taken before a block's lock); root_lock the root best move
// and root_value (taken with no other lock held). output_lock is the output
// lines' (search/output.h).
extern SpinLock smp_lock;
extern SpinLock root_lock;

// Clears the search's locks and block 0's; at start-up.
void ResetLocks();

// Gives thread t its 64 split blocks (search_blocks 1 + 64t .. 64 + 64t),
// zeroed and free, allocating those it does not have yet.
void AllocateThreadBlocks(int thread);

// Spins until every thread in use is past its set-up.
void WaitForThreadsReady();

// The search driver's start of missing helper threads, then the wait for
// them. Until helper threads exist the count in use is held at one.
void StartHelperThreads();

// After a search with "smpnice" on and pondering off: ends the running
// helpers and waits until none runs.
void EndHelperThreadsAfterSearch();

// 1 when a split at the root may be made now: not while the next root move
// to be searched is one that must not be pruned, and only when the root is
// holding its value or a third of its moves is done.
int RootSplitAllowed();

// Hands the rest of block's node (its split fields filled) to idle threads;
// 1 when the split was made and is finished, its result in block's value and
// best_move; 0 when no split was made.
int SplitSearch(SearchBlock* block);
