/*
 * Measures search speed by running a fixed set of positions through the normal search and adding
 * up nodes and time. Each row is loaded through the shared command arguments, searched from
 * cleared hash tables to its depth plus the offset, and counted. The run borrows global settings
 * and the main search block, so it saves the settings first, restores them afterwards and ends
 * with a new game; the game in progress is lost.
 */
#include "frontend/benchmark.h"

#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "book/book_files.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/new_game.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "frontend/test_suite.h"
#include "search/hash.h"
#include "search/iterate.h"

// Node totals can be compared between runs only while these positions and depths stay the same.
const BenchmarkRow benchmark_rows[kBenchmarkRows] = {
    {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5", "w", nullptr, 19},
    {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R", "w", "KQkq", 19},
    {"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8", "w", nullptr, 22},
    {"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1", "b", nullptr, 19},
    {"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1", "b", nullptr, 20},
    {"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1", "b", "kq", 19},
};

namespace {

constexpr int kBenchmarkMoveTime = 90000;  // 900 seconds: the depth ends each search

// The settings the benchmark overrides, put back when it ends.
struct SavedSettings {
  int fixed_move_time;
  int display_options;
  FILE* start_book_file;
  FILE* book_file;
  int search_depth_limit;
};

// Overwrites the typed command's arguments with the row's fields, so nothing may read the original
// arguments afterwards. The count is 2 without castling rights and 3 with them.
void SetUpRow(const BenchmarkRow& row) {
  snprintf(cmd_args[0], kArgSize, "%s", row.placement);
  snprintf(cmd_args[1], kArgSize, "%s", row.side);
  int count = 2;
  if (row.castling) snprintf(cmd_args[count++], kArgSize, "%s", row.castling);
  cmd_arg_count = count;
  SetBoardFromFEN(search_blocks[0], count, cmd_args, 0);
}

}  // namespace

uint64_t BenchmarkNodeRate(uint64_t nodes, int centiseconds) {
  // The floor of one centisecond prevents a division by zero. For example, 5000000 nodes in 250
  // centiseconds is 2.5 seconds and gives 2000000.
  const double seconds = (centiseconds > 0 ? centiseconds : 1) / 100.0;
  return static_cast<uint64_t>(static_cast<double>(nodes) / seconds);
}

void RunBenchmark(int offset) {
  SearchBlock* block = search_blocks[0];
  // Must be filled before the first override below, or the benchmark's own values would be put
  // back.
  const SavedSettings saved{fixed_move_time, display_options, start_book_file, book_file,
                            search_depth_limit};
  fixed_move_time = kBenchmarkMoveTime;
  display_options = 1;
  // The books stay open; with both handles empty the probe finds no book.
  start_book_file = nullptr;
  book_file = nullptr;
  if (offset == 0)
    PrintMasked(4095, "Running benchmark. . .\n");
  else
    PrintMasked(4095, "Running benchmark %d. . .\n", offset);
  uint64_t nodes = 0;
  int centiseconds = 0;
  for (const BenchmarkRow& row : benchmark_rows) {
    printf(".");
    // No newline follows the dot, so without the flush progress might not show until later.
    fflush(stdout);
    SetUpRow(row);
    // A row of depth 22 is searched to 19 with offset -3 and to 25 with +3.
    search_depth_limit = row.depth + offset;
    // Entries left by an earlier search would change the node count, so each row starts with empty
    // tables.
    ClearHashTables();
    // Copied after the row is set up, so that ply 1 does not keep the state of the previous
    // position.
    block->status[1] = block->status[0];
    // Drops the depth of the line left by the previous row.
    last_pv.pathd = 0;
    thinking = 1;
    IterativeDeepening(side_to_move, 1, 0);
    thinking = 0;
    centiseconds += move_end_time - move_start_time;
    nodes += block->nodes;
  }
  printf("\n");
  fflush(stdout);
  PrintMasked(4095, "Total nodes: %llu\n", static_cast<unsigned long long>(nodes));
  // Shown whole: on many cores the rate passes the range of an int.
  PrintMasked(4095, "Raw nodes per second: %llu\n",
              static_cast<unsigned long long>(BenchmarkNodeRate(nodes, centiseconds)));
  PrintMasked(4095, "Total elapsed time: %.2f\n", centiseconds / 100.0);
  ReturnInputToStandard();
  ClearTestState();
  // Settings return before the reset, so the new game starts under the user's own values.
  display_options = saved.display_options;
  fixed_move_time = saved.fixed_move_time;
  search_depth_limit = saved.search_depth_limit;
  start_book_file = saved.start_book_file;
  book_file = saved.book_file;
  ResetForNewGame();
}

// The block passed in is ignored, here and in the variants below: the run uses the first search
// block.
int CommandBench(SearchBlock*) {
  RunBenchmark(0);
  return kCommandDone;
}
int CommandBenchLess1(SearchBlock*) {
  RunBenchmark(-1);
  return kCommandDone;
}
int CommandBenchLess2(SearchBlock*) {
  RunBenchmark(-2);
  return kCommandDone;
}
int CommandBenchLess3(SearchBlock*) {
  RunBenchmark(-3);
  return kCommandDone;
}
int CommandBenchMore1(SearchBlock*) {
  RunBenchmark(1);
  return kCommandDone;
}
int CommandBenchMore2(SearchBlock*) {
  RunBenchmark(2);
  return kCommandDone;
}
int CommandBenchMore3(SearchBlock*) {
  RunBenchmark(3);
  return kCommandDone;
}
