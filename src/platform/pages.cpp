#include "platform/pages.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>

void* CommitPages(size_t bytes, int* error) {
  // MAP_POPULATE commits the pages now, from the calling thread, so that a
  // thread pinned to a node gets memory of that node.
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory == MAP_FAILED) {
    if (error) *error = errno;
    return nullptr;
  }
  return memory;
}

PageSpan WholeLargePages(uintptr_t start, size_t bytes) {
  const uintptr_t first = (start + (kLargePageBytes - 1)) & ~uintptr_t{kLargePageBytes - 1};
  // Rounding up past the top of the address space wraps to a smaller
  // address: no whole page fits then.
  if (first < start || first - start >= bytes) return {first, 0};
  return {first, (bytes - (first - start)) & ~(kLargePageBytes - 1)};
}

void AdviseLargePages(void* start, size_t bytes) {
  const PageSpan span = WholeLargePages(reinterpret_cast<uintptr_t>(start), bytes);
  if (span.bytes == 0) return;
  // Refused only where the system has no large pages or the range is not
  // the process's own memory; either way the block keeps its small pages.
#ifdef MADV_HUGEPAGE
  madvise(reinterpret_cast<void*>(span.start), span.bytes, MADV_HUGEPAGE);
#endif
}

const char* SystemErrorText(int error) { return strerror(error); }
