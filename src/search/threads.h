// Search threads: the settings and counters of the helper threads, the locks
// of the search, the start and end of the helpers, the split test's split
// and the node countdowns that trigger the time checks.
//
// The main thread (0) owns the game and the input; helpers 1 to 63 wait in
// ThreadIdleLoop for a split block in their thread_work slot, search it and
// merge the result into the block it was split from (search/split.h).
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

// Helpers running, threads past their set-up (the main thread included; a
// helper leaves the count again when it ends), and threads waiting for work.
extern std::atomic<int> threads_started;
extern std::atomic<int> threads_initialized;
extern std::atomic<int> threads_idle;

// Per thread: null when idle, the block it works on, or kTerminateThread.
extern std::atomic<SearchBlock*> thread_work[kMaxThreads];
inline SearchBlock* const kTerminateThread = reinterpret_cast<SearchBlock*>(~uintptr_t{0});

// Searches under way (a book search may run inside another). While none
// runs, an idle helper spins for a moment and then sleeps: an engine that
// waits uses no processor.
extern std::atomic<int> searches_running;
// Per helper: 1 while it sleeps, waiting to be woken.
extern std::atomic<int> helper_asleep[kMaxThreads];
// How long an idle helper spins after the last search before it sleeps, in
// nanoseconds: long enough that a ponder search started right after the
// engine's move finds it awake.
constexpr uint64_t kIdleSpinNanoseconds = 20000000;

// Marks a search as running and wakes the sleeping helpers; and marks its
// end. Called by the search driver around every search.
void BeginSearchActivity();
void EndSearchActivity();

// Wakes every sleeping helper, so that it looks at its work slot and at the
// running searches again.
void WakeIdleHelpers();

// Per helper: where it is in its life. A slot is served by one thread only:
// a helper is started only while its state is kThreadAbsent, and a helper
// sets that state as the very last thing it does.
enum ThreadState : int { kThreadAbsent = 0, kThreadStarting = 1, kThreadReady = 2 };
extern std::atomic<int> thread_state[kMaxThreads];

// Split statistics of the current search, and the run's count of threads that
// found none of their own split blocks free.
extern int smp_splits;
extern int smp_aborts;
extern int smp_max_blocks_used;
extern int smp_block_failures;

// smp_lock guards the thread counters, thread_work and the lending and
// merging of split blocks; root_lock the root move list, the root best move,
// root_value and the root lines (taken with no other lock held); a block's
// lock its picker, children and stop; output_lock the output lines
// (search/output.h). When more than one is held they were taken in this
// order: smp_lock or root_lock, a parent block's lock, its children's locks,
// output_lock.
extern SpinLock smp_lock;
extern SpinLock root_lock;

// How long the end of the helpers waits for them, in centiseconds.
constexpr int kThreadEndWait = 500;

// Threads in use: max_threads within 1 to 64 ("mt 0" means one).
inline int ThreadsInUse() {
  return max_threads < 1 ? 1 : (max_threads > kMaxThreads ? kMaxThreads : max_threads);
}

// The node countdown of each thread: thread 0 lowers time_check_countdown
// (its quiescence nodes too), every helper a counter of its own on a cache
// line of its own. One counter shared by all threads would bounce its line
// between the processors at every node.
struct alignas(64) ThreadCountdown {
  std::atomic<int> nodes{0};
};
extern ThreadCountdown helper_countdowns[kMaxThreads];
inline std::atomic<int>& TimeCheckCountdown(int thread) {
  return thread == 0 ? time_check_countdown : helper_countdowns[thread].nodes;
}
// What a countdown is reloaded with: the interval shared out among the
// threads, so that the time is still checked about as often as the interval
// asks for while all of them search.
inline int TimeCheckReload() {
  const int share = time_check_interval / ThreadsInUse();
  return share > 0 ? share : 1;
}

// Clears the search's locks and block 0's; at start-up.
void ResetLocks();

// Gives thread t its 64 split blocks (search_blocks 1 + 64t .. 64 + 64t),
// free and unlocked, committing those it does not have yet (on its NUMA
// node). Ends the program with status 1 when the memory cannot be had.
void AllocateThreadBlocks(int thread);

// The search driver's thread start: ends helpers at or above the thread
// count that still run, waits (bounded) for helpers told to end before their
// slots are served again, starts every missing helper below the count and
// waits until all of them are set up.
void StartHelperThreads();

// Spins until every helper below the thread count whose slot is not marked
// to end is past its set-up.
void WaitForThreadsReady();

// Tells the helpers first_thread to 63 to end ("mt" those at and above the
// new count, "new" and the exit all of them) and waits until they have
// ended, at most limit centiseconds. 1 when they all ended in time.
int EndHelperThreads(int first_thread, int limit);

// After a search with "smpnice" on and pondering off: ends the running
// helpers and waits (bounded) until none runs.
void EndHelperThreadsAfterSearch();

// Block 0's node count: the main thread's nodes and those the helpers have
// merged into it, read under the block's lock, which every merge holds.
uint64_t RootBlockNodes();

// The nodes searched so far in this search: block 0's and those of every
// split block in use (for the speed shown on the status line).
uint64_t SearchNodesSoFar();

// 1 when a split at the root may be made now: not while the next root move
// to be searched is one that must not be pruned, and only when the root is
// holding its value or a third of its moves is done.
int RootSplitAllowed();

// Hands the rest of block's node (its split fields filled) to idle threads;
// 1 when the split was made and is finished, its result in block's value and
// best_move; 0 when no split was made.
int SplitSearch(SearchBlock* block);

// The split-block listing of the "." status request: block 0's plies from
// first_ply (1) to last_ply, then one ply of every block lent at its split
// point, indented under it. Printed directly.
void PrintSplitBlockTree(SearchBlock* block, int first_ply, int indent, int last_ply);
