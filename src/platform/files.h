// What the system knows about open files, directories and the machine's
// memory: file identity and kind, the path separator, and 64-bit positions
// in open files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// 1 when both descriptors are open on the same file (the same device and
// file number, whatever names they were opened under), else 0.
int SameFile(int descriptor_a, int descriptor_b);

// 1 when the descriptor is open on a plain file (not a terminal, pipe or
// device).
int IsRegularFile(int descriptor);

// 1 when the descriptor is open on a directory (which opens, but cannot be
// read as text).
int IsDirectory(int descriptor);

// 0 when the first byte of the plain file open on descriptor can be read
// (or it has none), else the system's error number. The file's position and
// what a stream holds of it stay as they were.
int FirstReadError(int descriptor);

// The machine's physical memory in bytes, 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

// Joins a directory and a file name with the system's separator; an empty
// directory is the working directory, and a directory that already ends in
// the separator gets none more.
std::string JoinPath(const std::string& directory, const char* name);

// Whether path names a directory the program may read (the working
// directory when path is empty).
bool DirectoryReadable(const std::string& path);

// Whether anything is at path: a file, a directory, or a link, even one that
// leads nowhere (writing to it would make a file at its far end).
bool PathExists(const std::string& path);

// Makes the directory path, whose parent must exist; true when it was made or
// a directory is there already, else false with errno saying why.
bool MakeDirectory(const std::string& path);

// The directory part of a file's path, empty for a bare name, so that
// JoinPath(DirectoryOfPath(p), name) names a file beside p.
std::string DirectoryOfPath(const char* path);

// The length of an open file in bytes, or -1 when the system cannot tell.
// Leaves the file position undefined.
int64_t FileLength(FILE* file);

// Moves to byte offset of an open file, which may lie beyond 4 GB; false on
// failure.
bool SeekFile(FILE* file, uint64_t offset);

// 1 when both names lead to one existing file (the same name, a link, or
// another path to it), so that writing one would destroy the other; 0 when
// either does not exist or they are different files.
int SameExistingFile(const char* first, const char* second);

// 1 when name leads to the plain file open on descriptor (by any path or
// link), so that writing the name would overwrite what the descriptor writes.
int NameLeadsToOpenFile(const char* name, int descriptor);

// A file written under a new name beside its target, so that the target is
// replaced only by a complete file: a full disk or a failed write leaves the
// old file as it was. A target that exists and is no plain file (a terminal,
// a pipe, a device) cannot be replaced by a rename; it is written in place.
struct ReplacementFile {
  FILE* file = nullptr;   // write here; null when it could not be opened
  std::string target;     // the file to replace (a link's own file, when a link)
  std::string temporary;  // the new file's name until it is put in place; empty when in place
};

// Opens the new file (mode "w" or "wb", with "+" for reading back) in the
// target's directory. On failure file is null and errno says why.
ReplacementFile BeginReplacement(const char* target, const char* mode);

// Flushes and closes the new file and puts it in the target's place; false
// when a write, the close or the rename failed, with errno saying why: the
// new file is then removed and the target left as it was.
bool FinishReplacement(ReplacementFile* replacement);

// Closes and removes the new file; the target stays as it was.
void AbandonReplacement(ReplacementFile* replacement);
