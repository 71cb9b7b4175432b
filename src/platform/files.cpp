/*
 * Wraps POSIX calls for file identity, kind, paths and offsets, and replaces files through a
 * temporary. Identity checks compare the device and inode numbers that stat or fstat reports. A
 * replacement starts in BeginReplacement, is written through its stream, and ends in
 * FinishReplacement or AbandonReplacement. The two share the ReplacementFile, whose empty
 * temporary name marks a target written in place, with nothing to rename or unlink.
 */
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

int SameFile(int descriptor_a, int descriptor_b) {
  struct stat a, b;
  if (descriptor_a < 0 || descriptor_b < 0) return 0;
  if (fstat(descriptor_a, &a) != 0 || fstat(descriptor_b, &b) != 0) return 0;
  // Inode numbers are unique only within one file system, so the device has to match as well.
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

int FirstReadError(int descriptor) {
  char first;
  // pread takes its own offset and leaves the descriptor's alone; an empty file gives 0 bytes,
  // which is no error.
  return pread(descriptor, &first, 1, 0) < 0 ? errno : 0;
}

uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 for an unknown value, which the casts below would turn into a huge count.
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
  // Listing a directory needs read permission, reaching the files in it needs execute permission.
  return stat(name, &status) == 0 && S_ISDIR(status.st_mode) && access(name, R_OK | X_OK) == 0;
}

bool PathExists(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0;
}

bool MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  // The stat below may overwrite errno, so mkdir's own reason is kept and put back for the caller.
  const int error = errno;
  struct stat status {};
  if (error == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return true;
  errno = error;
  return false;
}

std::string DirectoryOfPath(const char* path) {
  const char* slash = strrchr(path, '/');
  if (!slash) return "";
  // For "/a" the slash is the first character, and the general case would return an empty string,
  // which means the working directory; "x/a" gives "x".
  if (slash == path) return "/";
  return std::string(path, slash - path);
}

int64_t FileLength(FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  return static_cast<int64_t>(ftello(file));
}

bool SeekFile(FILE* file, uint64_t offset) {
  // off_t is signed, so a larger offset would turn negative in the cast.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

int SameExistingFile(const char* first, const char* second) {
  struct stat a, b;
  if (stat(first, &a) != 0 || stat(second, &b) != 0) return 0;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

int NameLeadsToOpenFile(const char* name, int descriptor) {
  struct stat named, open;
  if (descriptor < 0 || stat(name, &named) != 0 || fstat(descriptor, &open) != 0) return 0;
  return S_ISREG(open.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino ? 1
                                                                                             : 0;
}

namespace {

// The file a name leads to: a link is followed, so that replacing writes
// the file it points at and keeps the link.
std::string ResolvedTarget(const char* target) {
  char resolved[PATH_MAX];
  struct stat status {};
  if (lstat(target, &status) == 0 && S_ISLNK(status.st_mode) && realpath(target, resolved))
    return resolved;
  return target;
}

}  // namespace

ReplacementFile BeginReplacement(const char* target, const char* mode) {
  ReplacementFile replacement;
  replacement.target = ResolvedTarget(target);
  struct stat status {};
  // When stat fails, status keeps its zeroed mode, which the permission choice below takes as a
  // new file.
  if (stat(replacement.target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    replacement.file = fopen(replacement.target.c_str(), mode);
    return replacement;
  }
  // A unique name beside the target keeps the rename on one file system.
  std::string pattern = replacement.target + ".XXXXXX";
  // mkstemp writes the chosen name over the X's, so pattern then holds the real file name.
  const int descriptor = mkstemp(pattern.data());
  if (descriptor < 0) return replacement;
  // mkstemp creates the file for its owner alone; a replaced file keeps the
  // permissions it had, a new one gets those the user's mask gives.
  mode_t permissions = status.st_mode & 07777;
  if (!S_ISREG(status.st_mode)) {
    // umask can be read only by setting it, hence the second call that restores it. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    permissions = 0666 & ~mask;
  }
  fchmod(descriptor, permissions);
  replacement.file = fdopen(descriptor, strchr(mode, '+') ? "w+" : "w");
  if (!replacement.file) {
    const int error = errno;
    close(descriptor);
    unlink(pattern.c_str());
    errno = error;
    return replacement;
  }
  replacement.temporary = pattern;
  return replacement;
}

bool FinishReplacement(ReplacementFile* replacement) {
  if (!replacement->file) return false;
  bool written = fflush(replacement->file) == 0 && !ferror(replacement->file);
  int error = written ? 0 : errno;
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (written && !replacement->temporary.empty() && fsync(fileno(replacement->file)) != 0) {
    written = false;
    error = errno;
  }
  // The stream is closed even after a failed write, but the first error is the one reported.
  if (fclose(replacement->file) != 0 && written) {
    written = false;
    error = errno;
  }
  // A second finish now returns false, and a later abandon does not close the stream twice.
  replacement->file = nullptr;
  if (replacement->temporary.empty()) {
    errno = error;
    return written;
  }
  if (written && rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) unlink(replacement->temporary.c_str());
  replacement->temporary.clear();
  // A write that failed without saying why (a short write) is a full disk.
  errno = written ? 0 : (error ? error : ENOSPC);
  return written;
}

// Does nothing after FinishReplacement, which clears both fields. For a target written in place it
// only closes the stream, and what was already written stays.
void AbandonReplacement(ReplacementFile* replacement) {
  if (replacement->file) fclose(replacement->file);
  replacement->file = nullptr;
  if (!replacement->temporary.empty()) unlink(replacement->temporary.c_str());
  replacement->temporary.clear();
}
