// The benchmark: six fixed positions, each searched to its own depth plus an
// offset, with the node total, the raw node rate and the total time: the
// program's own measure of its search speed on the machine it runs on.
#pragma once

#include <cstdint>

#include "search/search_block.h"

struct BenchmarkRow {
  const char* placement;
  const char* side;
  const char* castling;  // null when the row gives no castling field
  int depth;             // before the offset
};

constexpr int kBenchmarkRows = 6;
extern const BenchmarkRow benchmark_rows[kBenchmarkRows];

// Searches the six rows at their depths plus offset (-3 to +3) with a fixed
// 900 seconds a search, no book and only the move and time lines shown;
// prints the three result lines; puts the settings back and starts a new
// game.
void RunBenchmark(int offset);

// The node rate of the result lines: nodes over the elapsed seconds,
// truncated; an elapsed time under one centisecond counts as one.
uint64_t BenchmarkNodeRate(uint64_t nodes, int centiseconds);

// The ten bench words: "bench" 0, "bench1" and "bench-1" -1, "bench2" and
// "bench-2" -2, "bench3" and "bench-3" -3, "bench+1" .. "bench+3".
int CommandBench(SearchBlock* block);
int CommandBenchLess1(SearchBlock* block);
int CommandBenchLess2(SearchBlock* block);
int CommandBenchLess3(SearchBlock* block);
int CommandBenchMore1(SearchBlock* block);
int CommandBenchMore2(SearchBlock* block);
int CommandBenchMore3(SearchBlock* block);
