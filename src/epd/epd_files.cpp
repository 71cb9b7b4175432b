/*
 * Opens a named file, hands out its non-blank lines one at a time and tells whether two names
 * reach one file. Callers open, read until null, then close; the EGRecordFile carries the stream,
 * line count and refused flag between calls. Each line returned is the caller's to give to
 * EPDMemoryRelease.
 */
#include "epd/epd_files.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "epd/epd_hook.h"
#include "epd/kit/kit.h"
#include "epd/kit/kit_strings.h"
#include "frontend/named_files.h"

bool EGOpenRecordFile(EGRecordFile* input, const char* name, bool say_missing) {
  *input = EGRecordFile{};
  // Only the pointer is kept, so name must outlive input.
  input->name = name;
  bool missing = false;
  input->file = OpenFileToRead(name, "r", &missing);
  if (!input->file && missing && say_missing) EGPrint("Can't open %s for reading\n", name);
  return input->file != nullptr;
}

void EGCloseRecordFile(EGRecordFile* input) {
  if (input->file) fclose(input->file);
  input->file = nullptr;
}

char* EGReadRecordLine(EGRecordFile* input, long* number) {
  if (!input->file || input->refused) return nullptr;
  bool too_long = false;
  while (char* line = EPDReadLine(input->file, &too_long)) {
    input->lines++;
    if (!EPDIsBlankLine(line)) {
      if (number) ++*number;
      return line;
    }
    EPDMemoryRelease(line);
  }
  if (too_long) {
    // Not skipped: a line without end (a device) has no next line.
    input->refused = true;
    // The refused line was not counted, hence the + 1.
    EGPrint("ERROR.  %s line %ld: longer than %zu characters; the file is not read further\n",
            input->name, input->lines + 1, EPDMaxLineLength);
  }
  return nullptr;
}

bool EGSameFile(const char* a, const char* b) {
  if (!strcmp(a, b)) return true;
  std::error_code error;
  // An output not yet made gives false here, not a failure.
  return std::filesystem::equivalent(a, b, error) && !error;
}

bool EGRefuseSameFile(const char* input, const char* output) {
  if (!EGSameFile(input, output)) return false;
  EGPrint("Input and output are the same file: %s\n", output);
  return true;
}
