// One command line run on a full disk, as the writers' tests run each of
// theirs: the log set aside (it would be cut short too, and its own report
// of that is another test's), standard output into a pipe (GoogleTest's
// capture file would be cut short as well).
#pragma once

#include <cstdio>
#include <string>

#include "frontend/commands.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "support/full_disk.h"
#include "support/piped_stdout.h"

// What the command printed, with room on the disk for 16 bytes.
inline std::string RunOnAFullDisk(SearchBlock* block, const std::string& line) {
  snprintf(command_line, kCommandLineSize, "%s", line.c_str());
  FILE* log = log_file;
  log_file = nullptr;
  PipedStdout piped;
  {
    FullDisk full(16);
    ExecuteCommand(block);
  }
  const std::string out = piped.Finish();
  log_file = log;
  return out;
}
