/*
 * Reads a file one byte at a time into the caller's buffer, with the SuiteFile carrying the stream
 * and line count from call to call. Callers open, read until 0, then close; after -1 they can read
 * on.
 */
#include "frontend/suite_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "frontend/named_files.h"
#include "frontend/output.h"

int OpenSuiteFile(SuiteFile& input, const char* name) {
  // Only the pointer to name is kept, so the string must outlive input.
  input = SuiteFile{nullptr, name, 0};
  bool missing = false;
  input.file = OpenFileToRead(name, "rb", &missing);
  if (input.file) return 1;
  if (missing) printf("file %s does not exist.\n", name);
  fflush(stdout);
  return 0;
}

int ReadSuiteFileLine(SuiteFile& input, char* text) {
  if (!input.file) return 0;
  int length = 0;
  bool too_long = false;
  bool zero_byte = false;
  int c = 0;
  bool any = false;
  while ((c = getc(input.file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c == 0) zero_byte = true;
    // Excess bytes are still consumed, so the next call starts on a fresh line.
    if (length < kCommandLineSize - 1)
      text[length++] = static_cast<char>(c);
    else
      too_long = true;
  }
  text[length] = 0;
  // Tested before any, so a partly read line is dropped uncounted.
  if (ferror(input.file)) {
    PrintMasked(4095, "ERROR.  reading %s failed after line %d: %s\n", input.name,
                input.line_number, strerror(errno));
    return 0;
  }
  // A last line without a line feed still counts.
  if (!any) return 0;
  input.line_number++;
  if (char* cr = strchr(text, '\r')) *cr = ' ';
  if (too_long) {
    ReportSuiteLine(input, "longer than %d characters; line skipped", kCommandLineSize - 1);
    return -1;
  }
  if (zero_byte) {
    ReportSuiteLine(input, "holds a zero byte; line skipped");
    return -1;
  }
  return 1;
}

void CloseSuiteFile(SuiteFile& input) {
  if (input.file) fclose(input.file);
  // Makes a second close harmless.
  input.file = nullptr;
}

void ReportSuiteLine(const SuiteFile& input, const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  PrintMasked(4095, "ERROR.  %s line %d: %s\n", input.name, input.line_number, message);
}
