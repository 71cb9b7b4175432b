// Where the search threads and their split blocks go on a machine with
// several NUMA nodes: the one-time discovery of the nodes and the commit of
// a thread's split blocks on its node.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/numa.h"
#include "search/spin_lock.h"

extern std::atomic<int> numa_initialized;
extern SpinLock numa_lock;  // the one-time discovery's
extern int numa_enabled;
extern int numa_highest_node;                   // 0-255
extern uint64_t node_cpu_masks[kMaxNumaNodes];  // [0] is the main thread's node
extern int numa_next_node;                      // the node the last helper was placed on

// Finds the nodes once ("System is SMP, not NUMA." on a machine with one)
// and makes node 0 the node of the processor the calling thread runs on.
// Safe to call from any thread; later calls return at once.
void DiscoverNumaNodes();

// The node to exchange with node 0 so that node 0 holds processor cpu: the
// first node from 1 up whose mask has it; 0 when node 0 has it already, when
// no node has it, or when cpu is no processor number below 64.
int NumaNodeToExchange(const uint64_t* masks, int highest_node, int cpu);

// The node thread t runs on and keeps its split blocks on.
inline int NumaNodeOfThread(int thread) { return thread % (numa_highest_node + 1); }

// Commits the memory of one split block: the system's pages, replaceable so
// that a test can make the commit fail.
extern void* (*commit_block_memory)(size_t bytes, int* error);

// The end of the program when split-block memory cannot be committed: the
// system's reason and exit status 1.
[[noreturn]] void FailSplitBlockCommit(size_t bytes, int error);
