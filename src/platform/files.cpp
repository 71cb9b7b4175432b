/*
 * Answers questions about files, directories and memory with POSIX calls, folding a failed call
 * into a return value of 0, false or -1.
 */
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

int SameFile(int descriptor_a, int descriptor_b) {
  struct stat a, b;
  if (descriptor_a < 0 || descriptor_b < 0) return 0;
  if (fstat(descriptor_a, &a) != 0 || fstat(descriptor_b, &b) != 0) return 0;
  // Inode numbers are unique only within one device, so both fields must match.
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
  // sysconf gives -1 for a value it does not know, which the casts below would turn into a huge
  // size.
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

std::string JoinPath(const std::string& directory, const char* name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + '/' + name;
}

bool DirectoryReadable(const std::string& path) {
  const char* name = path.empty() ? "." : path.c_str();
  struct stat status {};
  // Listing a directory takes read permission and reaching the files in it takes search
  // permission, hence both bits.
  return stat(name, &status) == 0 && S_ISDIR(status.st_mode) && access(name, R_OK | X_OK) == 0;
}

int64_t FileLength(FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  return static_cast<int64_t>(ftello(file));
}

bool SeekFile(FILE* file, uint64_t offset) {
  // A larger offset would turn negative in the signed off_t.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int SameExistingFile(const char* first, const char* second) {
  struct stat a, b;
  // stat follows symbolic links, so a link compares equal to its target.
  if (stat(first, &a) != 0 || stat(second, &b) != 0) return 0;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}
