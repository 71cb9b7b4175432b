// Test suites: a file of positions, each searched as for the engine's own
// move, the chosen move judged against the solution the file gives, then a
// summary. Two forms are read: EPD lines with a "bm" (moves to find) or "am"
// (moves to avoid) operation and an optional "id", and scripts of commands
// with "title", "solution" and "end" lines.
#pragma once

#include <cstdint>

#include "search/search_block.h"

// What a run adds up over the positions it judged.
struct SuiteTally {
  int right;
  int wrong;
  uint64_t nodes;
  int centiseconds;
  float depth_sum;  // iteration depths reached
};

// The "test" command's runner: a file whose first line holds "title" is a
// script, any other an EPD suite (RunEpdTestSuite). The opening books are
// set aside while it runs and are back afterwards.
void RunTestSuite(const char* file_name);
void RunEpdTestSuite(const char* file_name);

// The summary lines of a run that judged at least one position.
void PrintSuiteSummary(const SuiteTally& tally);

// Clears the solution list and the avoid flag and puts the exit count back
// to 99, so that no later search judges itself against a finished suite.
void ClearTestState();

// "test" file [exitcnt] and "evtest" file.
int CommandTest(SearchBlock* block);
int CommandEvtest(SearchBlock* block);
