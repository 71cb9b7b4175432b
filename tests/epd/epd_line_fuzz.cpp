// Any bytes as an EPD file: every line is read whole (a line past the kit's
// bound ends the reading) and decoded; a line that reads must encode to a
// canonical text that reads back to itself, and a line that does not read
// leaves nothing behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "epd/kit/epd_text.h"
#include "epd/kit/kit.h"
#include "epd/kit/kit_strings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEpdKit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  fwrite(data, 1, size, file);
  rewind(file);
  // Each line takes at least one byte, so there are no more lines than bytes.
  for (size_t lines = 0; char* line = EPDReadLine(file, nullptr); lines++) {
    if (lines > size) __builtin_trap();
    if (EPDRecord* record = EPDDecodeRecord(line)) {
      char* text = EPDEncode(record);
      EPDRecord* again = EPDDecodeRecord(text);
      if (!again) __builtin_trap();
      char* text_again = EPDEncode(again);
      if (strcmp(text, text_again) != 0) __builtin_trap();
      EPDMemoryRelease(text_again);
      EPDReleaseRecord(again);
      EPDMemoryRelease(text);
      EPDReleaseRecord(record);
    }
    EPDMemoryRelease(line);
  }
  fclose(file);
  return 0;
}
