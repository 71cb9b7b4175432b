// What the system knows about open files and the machine's memory.
#pragma once

#include <cstdint>

// 1 when both descriptors are open on the same file (the same device and
// file number, whatever names they were opened under), else 0.
int SameFile(int descriptor_a, int descriptor_b);

// 1 when the descriptor is open on a plain file (not a terminal, pipe or
// device).
int IsRegularFile(int descriptor);

// 1 when the descriptor is open on a directory (which opens, but cannot be
// read as text).
int IsDirectory(int descriptor);

// The machine's physical memory in bytes, 0 when the system does not say.
uint64_t PhysicalMemoryBytes();
