/*
 * Starts detached threads and reads or sets processor affinity, translating between 64-bit masks
 * and cpu_set_t. The entry function and its argument reach the new thread in a heap block, which
 * StartDetachedThread allocates and RunThread frees. When no thread could be created, the starter
 * frees it instead.
 */
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <new>

namespace {

// Room for the search's recursion, which a helper can nest once for every
// split point it is lent a block of while it waits at its own.
constexpr size_t kThreadStackBytes = size_t{16} << 20;

struct ThreadStart {
  void (*entry)(int);
  int argument;
};

void* RunThread(void* start) {
  // Copied and freed before the entry function runs, so the block is released even if that
  // function never returns.
  const ThreadStart copy = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  copy.entry(copy.argument);
  return nullptr;
}

cpu_set_t ProcessorSet(uint64_t mask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 64; cpu++)
    if (mask & (uint64_t{1} << cpu)) CPU_SET(cpu, &set);
  return set;
}

}  // namespace

int StartDetachedThread(void (*entry)(int), int argument, uint64_t processor_mask) {
  ThreadStart* start = new (std::nothrow) ThreadStart{entry, argument};
  if (!start) return ENOMEM;
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error) {
    delete start;
    return error;
  }
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, kThreadStackBytes);
  if (processor_mask) {
    const cpu_set_t set = ProcessorSet(processor_mask);
    error = pthread_attr_setaffinity_np(&attributes, sizeof set, &set);
  }
  pthread_t thread;
  if (!error) error = pthread_create(&thread, &attributes, RunThread, start);
  pthread_attr_destroy(&attributes);
  // After a successful start the block belongs to the new thread, which may already have freed it.
  if (error) delete start;
  return error;
}

uint64_t CurrentThreadAffinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (pthread_getaffinity_np(pthread_self(), sizeof set, &set)) return 0;
  uint64_t mask = 0;
  // Processors from 64 up are dropped, so a thread allowed only on those yields 0, just as a
  // failed query does.
  for (int cpu = 0; cpu < 64; cpu++)
    if (CPU_ISSET(cpu, &set)) mask |= uint64_t{1} << cpu;
  return mask;
}

bool SetCurrentThreadAffinity(uint64_t mask) {
  // CurrentThreadAffinity gives 0 for unknown; passing that back here leaves the thread's affinity
  // as it is.
  if (!mask) return false;
  const cpu_set_t set = ProcessorSet(mask);
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

int CurrentProcessor() { return sched_getcpu(); }
