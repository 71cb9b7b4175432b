// The NUMA nodes of the machine as the system lists them: one directory per
// node ("node0", "node1", ...) under /sys/devices/system/node, each with the
// list of its processors in "cpulist".
#pragma once

#include <cstdint>

constexpr int kMaxNumaNodes = 256;
inline constexpr const char* kSystemNodeDirectory = "/sys/devices/system/node";

// The processors of a list such as "0-3,8,10-11" as a mask of processors
// 0-63; processors above 63 are left out, malformed pieces ignored.
uint64_t ParseProcessorList(const char* text);

// Reads the node directories under directory: masks[n] becomes the mask of
// node n (0 for a node number with no directory or no processors below 64),
// for nodes 0-255. Returns the highest node number found, or -1 when the
// directory holds no node (or cannot be read).
int ReadNumaNodes(const char* directory, uint64_t masks[kMaxNumaNodes]);
