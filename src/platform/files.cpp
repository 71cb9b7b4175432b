#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

int SameFile(int descriptor_a, int descriptor_b) {
  struct stat a, b;
  if (descriptor_a < 0 || descriptor_b < 0) return 0;
  if (fstat(descriptor_a, &a) != 0 || fstat(descriptor_b, &b) != 0) return 0;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

int IsRegularFile(int descriptor) {
  struct stat s;
  return descriptor >= 0 && fstat(descriptor, &s) == 0 && S_ISREG(s.st_mode) ? 1 : 0;
}

int IsDirectory(int descriptor) {
  struct stat s;
  return descriptor >= 0 && fstat(descriptor, &s) == 0 && S_ISDIR(s.st_mode) ? 1 : 0;
}

uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}
