#include "frontend/named_files.h"

#include <cerrno>
#include <cstring>

#include "frontend/output.h"
#include "platform/console.h"

FILE* OpenFileToRead(const char* name, const char* mode, bool* missing) {
  *missing = false;
  FILE* file = fopen(name, mode);
  if (!file) {
    if (errno == ENOENT || errno == ENOTDIR) {
      *missing = true;
    } else {
      PrintMasked(4095, "ERROR.  %s cannot be read: %s\n", name, strerror(errno));
    }
    return nullptr;
  }
  const int descriptor = StreamDescriptor(file);
  const char* refusal = FileIsBeingWritten(file)  ? "is written by the engine itself"
                        : IsDirectory(descriptor) ? "is a directory"
                                                  : nullptr;
  if (refusal) {
    fclose(file);
    PrintMasked(4095, "ERROR.  %s %s; it cannot be read\n", name, refusal);
    return nullptr;
  }
  // A plain file that opens may still fail its first read (a damaged disk,
  // a system file that refuses reading); said now, before the command has
  // changed anything or opened its output. Pipes and terminals are not
  // tried: a try would wait for their writer. The try takes nothing from
  // the stream: "input" reads its descriptor directly.
  if (const int error = IsRegularFile(descriptor) ? FirstReadError(descriptor) : 0) {
    fclose(file);
    PrintMasked(4095, "ERROR.  %s cannot be read: %s\n", name, strerror(error));
    return nullptr;
  }
  return file;
}

int RefuseEngineFileAsOutput(const char* name) {
  if (!NameIsBeingWritten(name)) return 0;
  PrintMasked(4095, "ERROR.  %s is written by the engine itself; nothing written\n", name);
  return 1;
}

int RefuseInputAsOutput(const char* input, const char* output) {
  if (!SameExistingFile(input, output)) return 0;
  PrintMasked(4095, "ERROR.  %s is the input file itself; nothing written\n", output);
  return 1;
}

namespace {

// Copies the whole of from into to; false with errno set when a read or a
// write failed.
bool CopyContents(FILE* from, FILE* to) {
  char buffer[8192];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, from)) > 0) {
    if (fwrite(buffer, 1, got, to) != got) return false;
  }
  return !ferror(from);
}

}  // namespace

ReplacementFile BeginFileReplacement(const char* name, const char* mode, bool* refused) {
  *refused = RefuseEngineFileAsOutput(name) != 0;
  if (*refused) return ReplacementFile{};
  const bool append = mode[0] == 'a';
  ReplacementFile replacement = BeginReplacement(name, strchr(mode, 'b') ? "wb" : "w");
  // A file written in place (a terminal, a device) has no old contents to
  // keep.
  if (!append || !replacement.file || replacement.temporary.empty()) return replacement;
  FILE* old = fopen(replacement.target.c_str(), "rb");
  if (!old && errno == ENOENT) return replacement;
  const bool copied = old && CopyContents(old, replacement.file);
  const int error = errno;
  if (old) fclose(old);
  if (!copied) {
    AbandonReplacement(&replacement);
    errno = error ? error : EIO;
  }
  return replacement;
}

bool FinishFileReplacement(ReplacementFile* replacement, const char* name) {
  if (FinishReplacement(replacement)) return true;
  PrintMasked(4095, "ERROR.  unable to write %s: %s\n", name, strerror(errno));
  return false;
}
