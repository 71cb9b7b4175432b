// Memory straight from the system, in whole pages.
#pragma once

#include <cstddef>
#include <cstdint>

// Committed, zero-filled read-write pages for at least bytes bytes, placed
// on the node of the calling thread (they are touched here, by it). Null
// when the system cannot give them, with its error number in *error.
void* CommitPages(size_t bytes, int* error);

// The system's large page, the one its page tables map in a single entry.
constexpr size_t kLargePageBytes = size_t{2} << 20;

// The whole large pages inside [start, start + bytes): the address of the
// first and their length in bytes (0 when none fits).
struct PageSpan {
  uintptr_t start;
  size_t bytes;
};
PageSpan WholeLargePages(uintptr_t start, size_t bytes);

// Asks the system to back the whole large pages of a block with large pages
// as they are first touched. A table probed at random misses the processor's
// address cache at almost every probe in small pages; in large ones its
// translations fit. Advice only: a system without large pages ignores it.
void AdviseLargePages(void* start, size_t bytes);

// The system's text for an error number.
const char* SystemErrorText(int error);
