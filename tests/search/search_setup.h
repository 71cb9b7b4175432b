// Shared set-up of the search tests: the engine's tables once, a quiet fresh
// state before every test, positions from FEN text on search block 0, and a
// fixed-depth search of them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "board/fen.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/setup.h"
#include "board/tables.h"
#include "book/book.h"
#include "eval/king_safety.h"
#include "eval/personality.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/iterate.h"
#include "search/search_block.h"
#include "search/threads.h"

namespace search_test {

// Runs work and gives it limit seconds: a search that never ends would
// otherwise hold up the whole run until the test program's timeout.
template <class Work>
void WithinSeconds(int limit, const char* what, Work work) {
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int tenth = 0; tenth < limit * 10 && !done.load(); tenth++)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done.load()) {
      std::fprintf(stderr, "%s did not finish within %d s\n", what, limit);
      std::abort();
    }
  });
  work();
  done.store(true);
  watchdog.join();
}


inline SearchBlock* Engine() {
  static bool ready = false;
  if (!ready) {
    InitBoardTables();
    BuildKingSafetyTable();
    AllocateMainSearchBlock();
    AllocateHashTables();
    ResizeTransRef(uint64_t{16} << 20);
    AllocateThreadBlocks(0);
    ready = true;
  }
  return search_blocks[0];
}

// Every setting a search reads, at the values a quiet fixed-depth search
// from a fresh state needs: no output, no previous line, no limits but the
// depth, a time target no test comes near.
inline void ResetSearchState() {
  Engine();
  batch_mode = 1;  // whatever stdin holds, the tests' searches never read it
  display_options = 0;
  noise_level = 200000;
  fixed_move_time = 360000;
  search_depth_limit = 0;
  search_node_limit = 0;
  search_move = 0;
  test_solution_count = 0;
  test_avoid = 0;
  test_exit_count = 99;
  last_pv = PVRecord{};
  last_search_value = 0;
  last_mate_score = 0;
  pondering = puzzling = analyze_mode = annotate_mode = 0;
  book_search_active = 0;
  abs_draw_score = 1;
  prune_depth = 5;
  time_check_interval = 1000000;
  nodes_per_second = 1000000;
}

// Sets block 0 to fen (placement, side, castling, en passant) with empty
// tables, killers and repetition lists; returns the side to move.
inline int SetPosition(const char* fen) {
  SearchBlock* block = Engine();
  static char args[kMaxArgs][kArgSize];
  const int count = SplitArguments(fen, args, " ");
  SetBoardFromFEN(block, count, args, 0);
  ClearKillersAndRepetition();
  ClearHashTables();
  block->status[1] = block->status[0];
  return side_to_move;
}

inline int SearchToDepth(int depth) {
  search_depth_limit = depth;
  Engine()->status[1] = Engine()->status[0];
  return IterativeDeepening(side_to_move, 1, 0);
}

// Coordinate text of a move: "e2e4", "e7e8q".
inline std::string MoveText(Move move) {
  if (!move) return "none";
  std::string text;
  for (int square : {From(move), To(move)}) {
    text += static_cast<char>('a' + File(square));
    text += static_cast<char>('1' + Rank(square));
  }
  if (Promote(move)) text += " pnbrqk"[Promote(move)];
  return text;
}

// The best move the last search left in the root line.
inline std::string BestMove() {
  const PVRecord& line = Engine()->pv[0];
  return line.pathl > 1 ? MoveText(line.path[1]) : "none";
}

// The move of wtm whose coordinate text is text, among the pseudo-legal
// moves of the position at ply; 0 when none is.
inline Move FindMove(SearchBlock* block, int ply, int wtm, const std::string& text) {
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, ply, wtm, moves);
  end = ListQuietMoves(block, ply, wtm, end);
  for (Move* move = moves; move < end; move++)
    if (MoveText(*move) == text) return *move;
  return 0;
}

}  // namespace search_test
