/*
 * Maps processors to NUMA nodes once per run, and ends the program when split-block memory cannot
 * be committed. Discovery fills a local array, copies it to the shared masks and reorders those
 * under the lock. Other threads may read the results only after seeing numa_initialized set.
 */
#include "search/numa.h"

#include <cstdio>
#include <utility>

#include "frontend/exit.h"
#include "frontend/output.h"
#include "platform/pages.h"
#include "platform/threads.h"

std::atomic<int> numa_initialized{0};
SpinLock numa_lock;
int numa_enabled = 0;
// Stays 0 without several nodes, so NumaNodeOfThread puts every thread on node 0.
int numa_highest_node = 0;
uint64_t node_cpu_masks[kMaxNumaNodes];
int numa_next_node = 0;

void* (*commit_block_memory)(size_t bytes, int* error) = CommitPages;

int NumaNodeToExchange(const uint64_t* masks, int highest_node, int cpu) {
  // A shift by a negative count or by 64 and more would be undefined.
  if (cpu < 0 || cpu >= 64) return 0;
  const uint64_t bit = uint64_t{1} << cpu;
  if (masks[0] & bit) return 0;
  for (int node = 1; node <= highest_node; node++)
    if (masks[node] & bit) return node;
  return 0;
}

void DiscoverNumaNodes() {
  if (numa_initialized.load(std::memory_order_acquire)) return;
  numa_lock.Lock();
  // Another thread may have finished the discovery while this one waited for the lock.
  if (numa_initialized.load(std::memory_order_relaxed)) {
    numa_lock.Unlock();
    return;
  }
  printf("\nInitializing multiple threads.\n");
  uint64_t masks[kMaxNumaNodes];
  const int highest = ReadNumaNodes(kSystemNodeDirectory, masks);
  if (highest > 0) {
    // Keeps the loop below inside both mask arrays.
    numa_highest_node = highest < kMaxNumaNodes ? highest : kMaxNumaNodes - 1;
    numa_enabled = 1;
    printf("System is NUMA. %d nodes reported by the system\n", numa_highest_node + 1);
    for (int node = 0; node <= numa_highest_node; node++) {
      printf("Node %d CPUs: ", node);
      node_cpu_masks[node] = masks[node];
      for (int cpu = 0; cpu < 64; cpu++)
        if (masks[node] & (uint64_t{1} << cpu)) printf("%d ", cpu);
      // A node without processors cannot take a thread: no placement at all.
      if (!masks[node]) numa_enabled = 0;
      printf("\n");
    }
    const int cpu = CurrentProcessor();
    printf("Current ideal CPU is %u\n", static_cast<unsigned>(cpu));
    // With masks 0x0F and 0xF0 and cpu 5, node 1 is returned and the masks become 0xF0 and 0x0F;
    // indices then differ from the system's node numbers.
    if (const int node = NumaNodeToExchange(node_cpu_masks, numa_highest_node, cpu)) {
      printf("Exchanging nodes 0 and %d\n", node);
      std::swap(node_cpu_masks[0], node_cpu_masks[node]);
    }
  } else {
    printf("System is SMP, not NUMA.\n");
  }
  fflush(stdout);
  // Set last: a thread that finds it set reads the masks without the lock.
  numa_initialized.store(1, std::memory_order_release);
  numa_lock.Unlock();
}

void FailSplitBlockCommit(size_t bytes, int error) {
  PrintMasked(4095, "ERROR.  unable to commit %zu bytes for a split block: %s\n", bytes,
              SystemErrorText(error));
  // Must not return, as this function is declared noreturn.
  StopThreadsAndExit(1);
}
