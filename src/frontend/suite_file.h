// The line reader of the tools that run over a file of positions (test
// suites and the evaluation symmetry test): bounded lines, every read
// checked, and problems reported with the file's name and the line number.
#pragma once

#include <cstdio>

#include "frontend/commands.h"

struct SuiteFile {
  FILE* file;
  const char* name;
  int line_number;
};

// Opens name for reading; on failure prints "file %s does not exist.\n" (or
// why it cannot be read, when it exists: the engine's own log, say) and
// returns 0.
int OpenSuiteFile(SuiteFile& input, const char* name);

// The next line into text (kCommandLineSize bytes), cut at its line feed,
// its first carriage return made a blank: 1 with a line, -1 for a line that
// was too long or held a zero byte (it is reported and skipped), 0 at the end
// of the file or after a read error (which is reported).
int ReadSuiteFileLine(SuiteFile& input, char* text);

void CloseSuiteFile(SuiteFile& input);

// Prints "ERROR.  <name> line <n>: <message>\n" for the line last read.
void ReportSuiteLine(const SuiteFile& input, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
