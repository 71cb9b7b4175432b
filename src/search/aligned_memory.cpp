#include "search/aligned_memory.h"

#include <cstdint>
#include <cstdlib>

#include "frontend/exit.h"
#include "frontend/output.h"
#include "platform/pages.h"

AlignedBlock aligned_blocks[kAlignedBlockSlots];
int aligned_block_count = 0;

namespace {

// Fills a slot with a fresh block; both pointers stay null when the
// allocator fails, so a later AlignedRemalloc of the caller's null pointer
// finds this slot again.
void FillSlot(AlignedBlock& slot, size_t alignment, size_t size) {
  slot.raw = nullptr;
  slot.aligned = nullptr;
  if (size > SIZE_MAX - (alignment - 1)) return;
  slot.raw = std::malloc(size + alignment - 1);
  if (!slot.raw) return;
  uintptr_t address = reinterpret_cast<uintptr_t>(slot.raw);
  address = (address + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
  slot.aligned = reinterpret_cast<void*>(address);
  // Before the caller's first touch, which is when the system picks the
  // page size: the tables are probed at random.
  AdviseLargePages(slot.aligned, size);
}

}  // namespace

void AlignedMalloc(void** pointer, size_t alignment, size_t size) {
  if (aligned_block_count >= kAlignedBlockSlots) {
    *pointer = nullptr;
    return;
  }
  AlignedBlock& slot = aligned_blocks[aligned_block_count++];
  FillSlot(slot, alignment, size);
  *pointer = slot.aligned;
}

void AlignedRemalloc(void** pointer, size_t alignment, size_t size) {
  for (int i = 0; i < aligned_block_count; i++) {
    AlignedBlock& slot = aligned_blocks[i];
    if (slot.aligned != *pointer) continue;
    std::free(slot.raw);
    FillSlot(slot, alignment, size);
    *pointer = slot.aligned;
    return;
  }
  PrintMasked(4095, "ERROR  AlignedRemalloc() given an invalid pointer\n");
  StopThreadsAndExit(1);
}
