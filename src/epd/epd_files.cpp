/*
 * Reads EPD files past their blank lines and detects when two names lead to one file, so that
 * callers can refuse to overwrite their own input.
 */
#include "epd/epd_files.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "epd/epd_hook.h"
#include "epd/kit/kit.h"
#include "epd/kit/kit_strings.h"

char* EGReadRecordLine(FILE* file, long* number) {
  while (char* line = EPDReadLine(file)) {
    if (!EPDIsBlankLine(line)) {
      if (number) ++*number;
      return line;
    }
    EPDMemoryRelease(line);
  }
  return nullptr;
}

// Equal names match even if no such file exists. An error from equivalent, as for two missing
// files, counts as different.
bool EGSameFile(const char* a, const char* b) {
  if (!strcmp(a, b)) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

bool EGRefuseSameFile(const char* input, const char* output) {
  if (!EGSameFile(input, output)) return false;
  EGPrint("Input and output are the same file: %s\n", output);
  return true;
}
