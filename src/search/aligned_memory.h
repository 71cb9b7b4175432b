// Long-lived blocks aligned to a power of two (the main search block and the
// hash tables), with a registry of the pointers the allocator returned.
#pragma once

#include <cstddef>

struct AlignedBlock {
  void* raw;      // as the standard allocator returned it (freed through this)
  void* aligned;  // raw rounded up to the alignment, handed to the caller
};

// Four blocks are registered in the program; the rest is room for tests.
constexpr int kAlignedBlockSlots = 16;

extern AlignedBlock aligned_blocks[kAlignedBlockSlots];
extern int aligned_block_count;

// Allocates size bytes aligned to alignment (a power of two), uninitialised,
// registers the block in the next slot and stores the aligned pointer in
// *pointer; null when the allocator fails (the slot still counts as used) or
// when every slot is taken.
void AlignedMalloc(void** pointer, size_t alignment, size_t size);

// Frees the registered block that *pointer designates and allocates a new
// one of size bytes in the same slot, without copying the old contents. A
// null *pointer takes over the first slot left null by a failed allocation.
// A pointer that no slot holds ends the program with status 1.
void AlignedRemalloc(void** pointer, size_t alignment, size_t size);

// Typed forms for the callers' own pointers.
template <typename T>
void AlignedMalloc(T** pointer, size_t alignment, size_t size) {
  void* block = *pointer;
  AlignedMalloc(&block, alignment, size);
  *pointer = static_cast<T*>(block);
}

template <typename T>
void AlignedRemalloc(T** pointer, size_t alignment, size_t size) {
  void* block = *pointer;
  AlignedRemalloc(&block, alignment, size);
  *pointer = static_cast<T*>(block);
}
