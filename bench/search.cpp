// Search benchmark: a fixed set of positions, each searched on one thread to
// a fixed depth from a fresh state (empty tables, no killers, no previous
// line). Prints per position the best move, value, depth, nodes and the
// length of the final line, then the total, the speed, a signature of the
// node counts, which stays the same from run to run as long as the search is
// unchanged, and how long the principal variations were.
//
//   brenok-search [trans/ref megabytes (default 64)] [depth offset (default 0)]

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_positions.h"
#include "board/fen.h"
#include "board/notation.h"
#include "board/setup.h"
#include "board/tables.h"
#include "eval/king_safety.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "platform/clock.h"
#include "search/hash.h"
#include "search/iterate.h"
#include "search/output.h"
#include "search/search_block.h"

namespace {

// FNV-1a over the words given, so that any change of a node count, a move
// or a value changes the signature.
uint64_t Mix(uint64_t signature, uint64_t word) {
  for (int i = 0; i < 8; i++) {
    signature ^= (word >> (8 * i)) & 0xff;
    signature *= 0x100000001b3ULL;
  }
  return signature;
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 64;
  const int depth_offset = argc > 2 ? std::atoi(argv[2]) : 0;

  InitBoardTables();
  BuildKingSafetyTable();
  SearchBlock* block = AllocateMainSearchBlock();
  AllocateHashTables();
  ResizeTransRef(static_cast<uint64_t>(megabytes) << 20);
  if (!trans_ref_entries) {
    std::fprintf(stderr, "no trans/ref table of %ld MB\n", megabytes);
    return 1;
  }

  // Quiet: no lines, no status line, no server or thinking lines; a time
  // target no position comes near, so only the depth ends a search.
  display_options = 0;
  fixed_move_time = 360000;
  batch_mode = 1;  // no input is read during the searches

  std::printf("trans/ref table: %" PRIu64 " entries (%ld MB)\n\n", trans_ref_entries, megabytes);
  std::printf("%-32s %5s %-8s %9s %12s %6s\n", "position", "depth", "move", "score", "nodes",
              "line");

  uint64_t total_nodes = 0;
  uint64_t signature = 0xcbf29ce484222325ULL;
  double total_seconds = 0;
  uint64_t cpu_milliseconds = 0;
  int line_moves = 0;
  int iterations = 0;
  int short_lines = 0;
  for (const BenchPosition& position : kPositions) {
    static char args[kMaxArgs][kArgSize];
    const int count = SplitArguments(position.fen, args, " ");
    SetBoardFromFEN(block, count, args, 0);
    ClearKillersAndRepetition();
    ClearHashTables();
    block->status[1] = block->status[0];
    last_pv = PVRecord{};
    last_search_value = 0;
    search_depth_limit = position.depth + depth_offset;

    const uint64_t cpu_start = ProcessCpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const int value = IterativeDeepening(side_to_move, 1, 0);
    const auto stop = std::chrono::steady_clock::now();
    cpu_milliseconds += ProcessCpuMilliseconds() - cpu_start;
    total_seconds += std::chrono::duration<double>(stop - start).count();

    const Move best = block->pv[0].pathl > 1 ? block->pv[0].path[1] : 0;
    char san[32];
    std::snprintf(san, sizeof san, "%s", MoveToSan(block, best, 1, side_to_move));
    const int moves = PlayableLineLength(block, side_to_move, block->pv[0]);
    std::printf("%-32s %5d %-8s %9s %12" PRIu64 " %6d\n", position.name, iteration_depth, san,
                FormatScore(value, side_to_move), block->nodes, moves);
    line_moves += moves;
    iterations += iteration_lines.iterations;
    short_lines += iteration_lines.short_lines;
    total_nodes += block->nodes;
    signature = Mix(Mix(Mix(signature, block->nodes), static_cast<uint64_t>(best)),
                    static_cast<uint64_t>(value));
  }

  // Processor time as well: on a busy machine the wall clock also counts
  // the time other programs took the core.
  const double cpu_seconds = cpu_milliseconds / 1000.0;
  std::printf("\ntotal nodes %" PRIu64 "\n", total_nodes);
  std::printf("time        %.2f s, processor %.2f s\n", total_seconds, cpu_seconds);
  std::printf("nodes/s     %.0f (processor %.0f)\n",
              total_seconds > 0 ? total_nodes / total_seconds : 0.0,
              cpu_seconds > 0 ? total_nodes / cpu_seconds : 0.0);
  std::printf("signature   %016" PRIx64 "\n", signature);
  // The principal variations: the final lines' average length in moves, and
  // the iterations whose line ended after fewer than two moves where the
  // position has a longer one.
  constexpr int kPositionCount = static_cast<int>(sizeof kPositions / sizeof kPositions[0]);
  std::printf("lines       %.1f moves on average; %d of %d iterations shorter than 2 moves\n",
              static_cast<double>(line_moves) / kPositionCount, short_lines, iterations);
  return 0;
}
