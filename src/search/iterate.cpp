#include "search/iterate.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/moves.h"
#include "board/notation.h"
#include "book/book.h"
#include "eval/personality.h"
#include "frontend/exit.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/alpha_beta.h"
#include "search/hash.h"
#include "search/node.h"
#include "search/output.h"
#include "search/root.h"
#include "search/thread_profile.h"
#include "search/threads.h"
#include "search/time.h"
#include "tablebase/probe.h"

IterationLines iteration_lines;

namespace {

constexpr int kInfiniteWindow = 32769;
constexpr int kAspirationStep = 16;

// The aspiration step doubles after every fail; past 1000 the window opens
// all the way.
int NextStep(int step) { return step * 2 > 1000 ? 99999 : step * 2; }

int Elapsed() { return search_clock - search_start_time; }

// Plays the previous line on the block and stores its moves in the trans/ref
// table, so that the first iteration follows it; a move that is not legal
// ends the line there.
void InstallPreviousLine(SearchBlock* block, int wtm) {
  const PVRecord& line = block->pv[0];
  const int length = std::min<int>(line.pathl, kMaxPly);
  int side = wtm;
  int made = 1;
  Move moves[kPlyArraySize];
  for (; made < length; made++) {
    const Move move = line.path[made];
    if (!VerifyLegalMove(block, made, side, move)) {
      PrintMasked(4095, "ERROR, not installing bogus pv info at ply=%d\n", made);
      PrintMasked(4095, "not installing from=%d  to=%d  piece=%d\n", From(move), To(move),
                  Piece(move));
      PrintMasked(4095, "pathlen=%d\n", line.pathl);
      break;
    }
    if (trans_ref && trans_ref_entries) StorePVMove(block, side, move);
    ApplyMove(block, made, move, side);
    moves[made] = move;
    side = Flip(side);
  }
  for (int ply = made - 1; ply >= 1; ply--) {
    side = Flip(side);
    RetractMove(block, ply, moves[ply], side);
  }
}

// Nodes between two time checks for the coming iteration.
void SetTimeCheckInterval(const SearchBlock* block) {
  if (block->nodes) {
    int interval = nodes_per_second / 10;
    if (analyze_mode) interval = std::min(nodes_per_second, 100000);
    const int limit = time_limit.load(std::memory_order_relaxed);
    if (limit <= 300) interval = limit > 50 ? nodes_per_second / 100 : nodes_per_second / 1000;
    if (skill_level > 50) interval = std::max(interval, 10000);
    if (search_node_limit) {
      const int64_t left =
          static_cast<int64_t>(search_node_limit) - static_cast<int64_t>(block->nodes);
      interval = static_cast<int>(std::clamp<int64_t>(left, 1, 1000000));
    }
    interval = std::clamp(interval, 1, 1000000);
    time_check_interval = interval;
  }
  time_check_countdown.store(TimeCheckReload(), std::memory_order_relaxed);
}

// After an iteration: the best move first, every status cleared, the moves
// that were best lately kept from pruning and reduction.
void ReorderRootMoves(Move best) {
  MoveRootMoveToFront(best);
  for (int i = 0; i < root_move_count; i++) root_moves[i].status = 0;
  if (root_move_count > 0) root_moves[0].status = kRootDoNotPrune | kRootDoNotReduce;
  for (int i = 0; i < root_move_count; i++) {
    if (root_moves[i].age > 0 && --root_moves[i].age > 0)
      root_moves[i].status |= kRootDoNotPrune | kRootDoNotReduce;
  }
}

void ListRootMoves(SearchBlock* block, int wtm) {
  PrintMasked(128, "       move  age  R/P\n");
  for (int i = 0; i < root_move_count; i++) {
    const RootMoveEntry& entry = root_moves[i];
    PrintMasked(128, " %10s   %d   %d %d\n", MoveToSan(block, entry.move, 1, wtm), entry.age,
                (entry.status & kRootDoNotReduce) ? 0 : 1,
                (entry.status & kRootDoNotPrune) ? 0 : 1);
  }
  PrintMasked(256, "      total  %10" PRIu64 "\n", uint64_t{0});
}

// More time when the best move keeps changing, less while it stands.
void AdjustDifficulty() {
  int new_best = 0;
  for (int i = 0; i < root_move_count; i++)
    if (root_moves[i].age == 3) new_best++;
  if (new_best > 1)
    difficulty = std::max(difficulty, 100) + 20 * new_best;
  else
    difficulty = difficulty * 90 / 100;
  difficulty = std::clamp(difficulty, 60, 200);
}

// The stop rule of time between iterations.
bool IterationTimeIsUp(int elapsed) {
  const int limit = time_limit.load(std::memory_order_relaxed);
  if (fixed_move_time) return elapsed >= limit;
  if (elapsed < static_cast<int64_t>(limit) * difficulty / 100) return false;
  if (elapsed > absolute_time_limit.load(std::memory_order_relaxed)) return true;
  if (root_value.load(std::memory_order_relaxed) >= last_iteration_value &&
      !(root_moves[0].status & kRootFailedLow))
    return true;
  return elapsed > 6 * limit || elapsed + 300 > tc_time_remaining[root_wtm];
}

// A search under way for the helpers: they stay awake while it runs.
struct SearchActivity {
  SearchActivity() { BeginSearchActivity(); }
  ~SearchActivity() { EndSearchActivity(); }
  SearchActivity(const SearchActivity&) = delete;
  SearchActivity& operator=(const SearchActivity&) = delete;
};

// The side to move attacks the other king.
bool KingCanBeTaken(const SearchBlock* block, int wtm) {
  const int king = block->position.king_square[Flip(wtm)];
  return king < 64 && SquareAttacked(block, king, wtm);
}

// A search stopped before its first iteration gave a line (move now, the
// time limit in a first iteration that does not end) still has a move to
// play: the first of the root list, the best by the list's own search.
void KeepAMove(SearchBlock* block) {
  PVRecord& line = block->pv[0];
  if (line.pathl >= 2 || root_move_count == 0) return;
  line.path[1] = root_moves[0].move;
  line.pathl = 2;
  line.pathh = 0;
  line.pathd = static_cast<uint8_t>(iteration_depth);
}

// Counts the line of an iteration that ended inside its window. A line of
// one move is the whole line of a one-ply iteration, of a mate in one and of
// a root with one legal move.
void CountIterationLine(SearchBlock* block, int wtm, int value) {
  iteration_lines.iterations++;
  const bool one_move_enough = iteration_depth < 2 || value == kMate - 2 || root_move_count < 2;
  if (!one_move_enough && PlayableLineLength(block, wtm, block->pv[0]) < 2)
    iteration_lines.short_lines++;
}

// The end of a search, also after a book move or a stop before the first
// iteration.
int FinishSearch() {
  EndHelperThreadsAfterSearch();
  move_end_time = ClockCentiseconds();
  search_move = 0;
  if (quit_requested) StopThreadsAndExit(0);
  return last_iteration_value;
}

}  // namespace

bool IsTestAnswer(Move best) {
  bool listed = false;
  for (int i = 0; i < test_solution_count && i < kMaxTestSolutions; i++)
    if (test_solutions[i] == best) listed = true;
  return test_avoid ? !listed : listed;
}

int StartDepth(int previous_depth) {
  return previous_depth > 1 ? std::min(previous_depth + 1, kMaxIterationDepth) : 1;
}

void TrimRepetitionLists(SearchBlock* block) {
  constexpr int kGameKeys = kRepListSize - kMaxPly / 2;
  for (int side = 0; side < 2; side++) {
    int& count = block->rep_index[side];
    count = std::clamp(count, 0, kRepListSize);
    if (count <= kGameKeys) continue;
    u64* list = block->rep_list[side];
    std::memmove(list, list + count - kGameKeys, kGameKeys * sizeof list[0]);
    count = kGameKeys;
  }
}

int IterativeDeepening(int wtm, int kind, int root_list_ready) {
  SearchBlock* block = search_blocks[0];
  const int other = Flip(wtm);
  own_profile = &thread_profiles[0];
  const SearchActivity activity;
  // Block 1 takes a copy of the root line at a root fail high.
  if (!search_blocks[1]) AllocateThreadBlocks(0);
  TrimRepetitionLists(block);
  block->move_list_end[1] = block->move_list_end[0];

  block->current_move[0] = 0;
  draw_score[wtm] = abs_draw_score;
  draw_score[other] = -abs_draw_score;
  abort_search.store(0, std::memory_order_relaxed);
  move_from_book = 0;
  move_start_time = search_start_time = search_begin_time = ClockCentiseconds();
  root_wtm = wtm;
  root_best_depth = 0;
  block->nodes = 0;
  block->fail_highs = 0;
  block->fail_high_number = 0;
  smp_splits = smp_aborts = smp_max_blocks_used = 0;
  iteration_lines = {};

  if (KingCanBeTaken(block, wtm)) {
    // No position of a game lets the side to move take the king; searching
    // one gives values past every mate and re-searches without end.
    PrintMasked(4095, "ERROR.  illegal position: %s can capture the king\n",
                wtm ? "White" : "Black");
    move_end_time = ClockCentiseconds();
    block->pv[0].pathl = 0;
    block->pv[0].pathd = 0;
    root_move_count = 0;
    return 0;
  }
  // The probe leaves its move in the root line, or the line of its own
  // search among the book moves.
  if (!book_search_active && ProbeBook(block, wtm, root_list_ready)) {
    last_iteration_value = 0;
    root_value.store(0, std::memory_order_relaxed);
    move_from_book = 1;
    if (analyze_mode) KibitzLine(4, wtm, 0, 0, 0, 0, 0, kibitz_text);
    return FinishSearch();
  }
  if (abort_search.load(std::memory_order_relaxed)) return FinishSearch();

  if (!root_list_ready) BuildRootMoveList(wtm);
  tb_men_limit = egtb_max_men;
  if (tb_swindle && !puzzling && swindle_mode) {
    tb_men_limit = 0;
    if (egtb_max_men) PrintMasked(128, "Drawn at root, trying for swindle.\n");
  }
  trans_ref_age.store((trans_ref_age.load(std::memory_order_relaxed) + 1) % kTransRefAges,
                      std::memory_order_relaxed);
  next_status_time = 1500;
  time_check_countdown.store(TimeCheckReload(), std::memory_order_relaxed);
  block->evals = 0;
  block->egtb_probes = block->egtb_hits = 0;
  block->extensions_done = block->qchecks_done = 0;
  block->reductions_done = block->moves_pruned = 0;

  if (root_move_count == 0) {
    move_end_time = ClockCentiseconds();
    block->pv[0].pathl = 0;
    block->pv[0].pathd = 0;
    const int value =
        SquareAttacked(block, block->position.king_square[wtm], other) ? -32767 : draw_score[wtm];
    root_value.store(value, std::memory_order_relaxed);
    PrintMasked(6, "        depth     time       score   variation\n");
    PrintMasked(6, "                                     (no moves)\n");
    block->nodes = 1;
    if (!puzzling) last_iteration_value = value;
    return value;
  }

  AllocateSearchTime(kind);
  const int start_depth = StartDepth(last_pv.pathd);
  iteration_depth = start_depth;
  difficulty = 100;
  PrintMasked(6, "        depth     time       score   variation (%d)\n", start_depth);
  abort_search.store(0, std::memory_order_relaxed);
  block->pv[0] = last_pv;
  if (start_depth == 1) {
    root_alpha.store(-kInfiniteWindow, std::memory_order_relaxed);
    root_beta.store(kInfiniteWindow, std::memory_order_relaxed);
  } else {
    root_alpha.store(last_search_value - kAspirationStep, std::memory_order_relaxed);
    root_beta.store(last_search_value + kAspirationStep, std::memory_order_relaxed);
  }
  root_value.store(root_alpha.load(std::memory_order_relaxed), std::memory_order_relaxed);
  StartHelperThreads();
  noise_passed.store(0, std::memory_order_relaxed);
  if (search_node_limit)
    time_check_interval = static_cast<int>(std::min<u64>(search_node_limit, 1000000000));

  // A line that ended an iteration below the noise level, shown at the end.
  PVRecord unshown_line;
  int unshown_value = 0;
  bool line_unshown = false;
  int correct_answers = 0;

  for (; iteration_depth <= kMaxIterationDepth; iteration_depth++) {
    int step = kAspirationStep;
    InstallPreviousLine(block, wtm);
    if (trace_level) {
      printf("==================================\n");
      printf("=      search iteration %2d       =\n", iteration_depth);
      printf("==================================\n");
    }
    SetTimeCheckInterval(block);

    int value;
    for (;;) {
      thread_work[0].store(block, std::memory_order_relaxed);
      block->in_check[1] = SquareAttacked(block, block->position.king_square[wtm], other);
      value =
          AlphaBetaSearch(block, root_alpha.load(std::memory_order_relaxed),
                          root_beta.load(std::memory_order_relaxed), wtm, iteration_depth, 1, 0);
      search_clock = ClockCentiseconds();
      noise_passed.store(block->nodes > static_cast<u64>(noise_level), std::memory_order_relaxed);
      if (abort_search.load(std::memory_order_relaxed)) break;

      const int alpha = root_alpha.load(std::memory_order_relaxed);
      const int beta = root_beta.load(std::memory_order_relaxed);
      // A bound at the mate value cannot be widened: a value beyond it is
      // taken as it is instead of searching the same window again.
      if (value >= beta && beta < kMate) {
        root_beta.store(std::min(beta + step, kMate), std::memory_order_relaxed);
        step = NextStep(step);
        root_value.store(alpha, std::memory_order_relaxed);
        root_moves[0].status = (root_moves[0].status | kRootFailedHigh) & ~kRootPicked;
        // The root node stopped at the move that failed high. The root's line
        // may not hold it: a first move that fails high leaves no line, and
        // at the first iteration the line may still be the last search's.
        if (noise_passed.load(std::memory_order_relaxed))
          PrintRootFailHigh(block, wtm, Elapsed(), block->current_move[1], beta, value);
        continue;
      }
      if (value <= alpha && alpha > -kMate) {
        difficulty = std::max(difficulty, 100);
        // A move that failed high in this iteration stands even though its
        // re-search fell back.
        if (root_moves[0].status & kRootFailedHigh) break;
        root_alpha.store(std::max(alpha - step, -kMate), std::memory_order_relaxed);
        step = NextStep(step);
        root_value.store(root_alpha.load(std::memory_order_relaxed), std::memory_order_relaxed);
        root_moves[0].status = (root_moves[0].status | kRootFailedLow) & ~kRootPicked;
        if (noise_passed.load(std::memory_order_relaxed))
          PrintRootFailLow(block, wtm, Elapsed(), root_moves[0].move, alpha);
        continue;
      }
      break;
    }

    const bool stopped = abort_search.load(std::memory_order_relaxed) != 0;
    const int best_value = root_value.load(std::memory_order_relaxed);
    if (best_value > root_alpha.load(std::memory_order_relaxed) &&
        best_value < root_beta.load(std::memory_order_relaxed))
      last_iteration_value = best_value;
    const Move best = block->pv[0].path[1];
    if (test_solution_count > 0) correct_answers = IsTestAnswer(best) ? correct_answers + 1 : 0;
    ReorderRootMoves(best);
    if (display_options & 256) ListRootMoves(block, wtm);
    AdjustDifficulty();
    nodes_per_second = Elapsed() > 10 ? static_cast<int>(block->nodes * 100 / Elapsed()) : 1000000;
    if (!stopped) CountIterationLine(block, wtm, value);
    if (!stopped && value != -32767) {
      if (noise_passed.load(std::memory_order_relaxed)) {
        PrintVariation(block, 5, wtm, Elapsed(), value, block->pv[0]);
        line_unshown = false;
      } else {
        unshown_line = block->pv[0];
        unshown_value = value;
        line_unshown = true;
      }
    }
    root_alpha.store(value - kAspirationStep, std::memory_order_relaxed);
    root_beta.store(value + kAspirationStep, std::memory_order_relaxed);
    root_value.store(value - kAspirationStep, std::memory_order_relaxed);

    // Stop tests.
    if (iteration_depth > 3 && value > kMateBound && value >= 32767 - iteration_depth &&
        value > last_mate_score)
      break;
    if (search_depth_limit && iteration_depth >= search_depth_limit) break;
    if (stopped) break;
    search_clock = ClockCentiseconds();
    const int elapsed = Elapsed();
    if (block->nodes > static_cast<u64>(noise_level) && (display_options & 32) &&
        elapsed > next_status_time) {
      PrintLiveStatusLine(block, wtm, elapsed, 0);
      next_status_time = (elapsed / 1500) * 1500 + 1500;
    }
    if (root_move_count == 1 && !book_search_active && !annotate_mode && !pondering &&
        iteration_depth > 1)
      break;
    if (!pondering && !analyze_mode) {
      if (iteration_depth > 2 && IterationTimeIsUp(elapsed)) break;
      // The first iterations are not timed, but none may pass the limit.
      if (elapsed > absolute_time_limit.load(std::memory_order_relaxed)) break;
    }
    if (correct_answers >= test_exit_count) break;
    if (iteration_depth > 10 && block->position.TotalAllPieces <= egtb_max_men && tb_men_limit &&
        !tb_win_unconfirmed) {
      int table_value;
      if (ProbeTablebase(block, 1, wtm, &table_value)) break;
    }
    if (search_node_limit && block->nodes >= search_node_limit) break;
  }

  KeepAMove(block);
  search_clock = ClockCentiseconds();
  const int total_time = search_clock - search_begin_time;
  if (total_time > 10) nodes_per_second = static_cast<int>(block->nodes * 100 / total_time);
  if (abort_search.load(std::memory_order_relaxed) != 2 && !puzzling) {
    if (line_unshown) {
      noise_passed.store(1, std::memory_order_relaxed);
      PrintVariation(block, 5, wtm, Elapsed(), unshown_value, unshown_line);
    }
    PrintSearchStatistics(block, Elapsed(), predicted_moves, smp_splits, smp_aborts,
                          smp_max_blocks_used);
  }
  return FinishSearch();
}
