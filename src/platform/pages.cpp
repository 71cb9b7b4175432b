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

const char* SystemErrorText(int error) { return strerror(error); }
