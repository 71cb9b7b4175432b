/*
 * Builds a 64-bit processor mask for each NUMA node from the kernel's text files. ReadNumaNodes
 * walks the directory, takes the node number from each entry's name, and stores the parsed cpulist
 * in the slot of that number. The order of the entries does not matter, since the name alone picks
 * the slot.
 */
#include "platform/numa.h"

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A node directory's number: "node12" is 12; -1 for any other name.
int NodeNumber(const char* name) {
  // The digit test keeps strtol from taking a sign or blanks after the prefix.
  if (strncmp(name, "node", 4) != 0 || name[4] < '0' || name[4] > '9') return -1;
  char* end = nullptr;
  const long number = strtol(name + 4, &end, 10);
  if (*end || number < 0 || number >= kMaxNumaNodes) return -1;
  return static_cast<int>(number);
}

uint64_t ReadNodeProcessors(const char* directory, int node) {
  char path[512];
  snprintf(path, sizeof path, "%s/node%d/cpulist", directory, node);
  FILE* file = fopen(path, "r");
  if (!file) return 0;
  char text[4096];
  const size_t length = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  text[length] = 0;
  return ParseProcessorList(text);
}

}  // namespace

uint64_t ParseProcessorList(const char* text) {
  uint64_t mask = 0;
  const char* p = text;
  while (*p) {
    char* end = nullptr;
    const long first = strtol(p, &end, 10);
    // No number starts here, as at a comma: stepping one character on keeps the loop moving.
    if (end == p) {
      p++;
      continue;
    }
    long last = first;
    p = end;
    if (*p == '-') {
      const long upper = strtol(p + 1, &end, 10);
      if (end != p + 1) last = upper;
      p = end;
    }
    // For "0-3,8" the two passes set bits 0 to 3 and bit 8, giving 0x10F; stopping at 64 keeps the
    // shift defined.
    for (long cpu = first < 0 ? 0 : first; cpu <= last && cpu < 64; cpu++)
      mask |= uint64_t{1} << cpu;
  }
  return mask;
}

int ReadNumaNodes(const char* directory, uint64_t masks[kMaxNumaNodes]) {
  for (int n = 0; n < kMaxNumaNodes; n++) masks[n] = 0;
  DIR* dir = opendir(directory);
  if (!dir) return -1;
  int highest = -1;
  while (const dirent* entry = readdir(dir)) {
    const int node = NodeNumber(entry->d_name);
    if (node < 0) continue;
    masks[node] = ReadNodeProcessors(directory, node);
    if (node > highest) highest = node;
  }
  closedir(dir);
  return highest;
}
