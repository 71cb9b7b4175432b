#include "search/root.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/notation.h"
#include "book/book.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/move_order.h"
#include "search/node.h"
#include "search/output.h"
#include "search/quiescence.h"
#include "search/threads.h"
#include "search/time.h"
#include "tablebase/probe.h"

namespace {

// Neither side may still castle: the tables know nothing of castling.
bool NoCastlingRights(const SearchBlock* block, int ply) {
  return block->status[ply].castle[black] <= 0 && block->status[ply].castle[white] <= 0;
}

// The side to move is ahead in material.
bool AheadInMaterial(const SearchBlock* block, int wtm) {
  const int material = block->position.material;
  return wtm ? material > 0 : material < 0;
}

int CountPickedRootMoves() {
  int picked = 0;
  for (int i = 0; i < root_move_count; i++)
    if (root_moves[i].status & kRootPicked) picked++;
  return picked;
}

// With several threads at the root a helper may report a value below the
// best another has found: the root's value only rises. (Alone at the root,
// a value that beats alpha beats root_value, which holds alpha.)
void RaiseRootValue(int value) {
  if (value > root_value.load(std::memory_order_relaxed))
    root_value.store(value, std::memory_order_relaxed);
}

// The one-move line of the root move being searched.
void SetOneMoveLine(SearchBlock* block) {
  PVRecord& line = block->pv[1];
  line.path[1] = block->current_move[1];
  line.pathl = 2;
  line.pathh = 0;
  line.pathd = static_cast<uint8_t>(iteration_depth);
}

}  // namespace

bool MoveRootMoveToFront(Move move) {
  int index = 0;
  while (index < root_move_count && root_moves[index].move != move) index++;
  if (index == root_move_count) return false;
  const RootMoveEntry entry = root_moves[index];
  for (; index > 0; index--) root_moves[index] = root_moves[index - 1];
  root_moves[0] = entry;
  return true;
}

void BuildRootMoveList(int wtm) {
  SearchBlock* block = search_blocks[0];
  const int other = Flip(wtm);
  block->move_list_end[1] = block->move_list_end[0];
  tb_swindle = 0;
  int root_win = 0;
  const bool no_castling = NoCastlingRights(block, 1);
  if (egtb_max_men > 0 && block->position.TotalAllPieces <= egtb_max_men && no_castling) {
    int value;
    if (ProbeTablebase(block, 1, wtm, &value)) {
      if (swindle_mode && value == draw_score[wtm] && AheadInMaterial(block, wtm)) tb_swindle = 1;
      if (value > kMateBound) root_win = -value - 1;
    }
  }

  // Room for the longest move list any position can have; the root list
  // then keeps at most kMaxRootMoves of the legal ones.
  Move moves[kMaxPositionMoves];
  int scores[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 1, wtm, moves);
  end = ListQuietMoves(block, 1, wtm, end);
  const int count = static_cast<int>(end - moves);

  for (int i = 0; i < count; i++) {
    const Move move = moves[i];
    ApplyMove(block, 1, move, wtm);
    block->nodes++;
    if (SquareAttacked(block, block->position.king_square[wtm], other)) {
      scores[i] = kExcludedRootMove;
    } else {
      block->current_move[1] = move;
      bool excluded = false;
      if (block->position.TotalAllPieces <= egtb_max_men && no_castling) {
        int value;
        // In a drawn table position only the moves that keep the draw stay;
        // in a won one only those that keep the shortest mate.
        if (tb_swindle && ProbeTablebase(block, 2, other, &value) && value != draw_score[other])
          excluded = true;
        if (root_win && ProbeTablebase(block, 2, other, &value) && value > root_win)
          excluded = true;
      }
      if (excluded) {
        scores[i] = kExcludedRootMove;
      } else {
        scores[i] = -CaptureSearch(block, -kMate, kMate, other, 2, 0);
        if (move == last_pv.path[1]) scores[i] += kPreviousBestBonus;
        if (Promote(move) && Promote(move) != queen) scores[i] -= kUnderPromotionPenalty;
      }
    }
    RetractMove(block, 1, move, wtm);
  }

  // Bubble sort that swaps only strictly smaller scores: equal scores keep
  // generation order, captures before quiet moves.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < count; i++) {
      if (scores[i] < scores[i + 1]) {
        std::swap(scores[i], scores[i + 1]);
        std::swap(moves[i], moves[i + 1]);
        swapped = true;
      }
    }
  }
  int kept = count;
  while (kept > 0 && scores[kept - 1] <= -3000000) kept--;
  if (kept > kMaxRootMoves) kept = kMaxRootMoves;
  if (kept > 0 && scores[0] > 1000000) scores[0] -= kPreviousBestBonus;

  if (display_options & 512) {
    PrintMasked(512, "%d moves at root\n", kept);
    PrintMasked(512, "        move   score\n");
    for (int i = 0; i < kept; i++) {
      PrintMasked(512, "%12s", MoveToSan(block, moves[i], 1, wtm));
      PrintMasked(512, "%8d\n", scores[i]);
    }
  }

  tb_win_unconfirmed = 0;
  if (root_win) {
    // A won root whose moves lead to no table position with a result cannot
    // be trusted to the tables: the search must find the win itself.
    tb_win_unconfirmed = 1;
    for (int i = 0; i < kept && tb_win_unconfirmed; i++) {
      ApplyMove(block, 1, moves[i], wtm);
      int value;
      if (no_castling && block->position.TotalAllPieces <= egtb_max_men &&
          ProbeTablebase(block, 2, other, &value) && value != draw_score[other])
        tb_win_unconfirmed = 0;
      RetractMove(block, 1, moves[i], wtm);
    }
  }

  root_move_count = kept;
  for (int i = 0; i < kept; i++) root_moves[i] = {moves[i], kRootDoNotReduce, 0};
  if (kept > 0) root_moves[0].status = 0;
}

int PickNextRootMove(SearchBlock* block, SearchBlock* own_block, int wtm) {
  if (!annotate_mode && !pondering && !book_search_active && root_move_count == 1 &&
      iteration_depth > 4) {
    abort_search.store(1, std::memory_order_relaxed);
    return kNoMoveLeft;
  }
  // Only the first move searched and it failed low: end the node so that the
  // driver widens the window at once.
  if (CountPickedRootMoves() == 1 && (root_moves[0].status & kRootPicked) &&
      root_value.load(std::memory_order_relaxed) == root_alpha.load(std::memory_order_relaxed) &&
      !(root_moves[0].status & kRootFailedHigh))
    return kNoMoveLeft;

  int index = 0;
  for (; index < root_move_count; index++) {
    RootMoveEntry& entry = root_moves[index];
    if (entry.status & kRootPicked) continue;
    // The "search" command restricts the root to one move.
    if (search_move && entry.move != search_move) {
      entry.status |= kRootPicked;
      continue;
    }
    break;
  }
  if (index == root_move_count) return kNoMoveLeft;

  RootMoveEntry& entry = root_moves[index];
  block->current_move[1] = entry.move;
  block->root_move_index = index;
  entry.status |= kRootPicked;

  if (block->nodes > static_cast<u64>(noise_level) && (display_options & 32)) {
    snprintf(own_block->root_move_number_text, sizeof own_block->root_move_number_text, "%d/%d",
             index + 1, root_move_count);
    search_clock = ClockCentiseconds();
    const int elapsed = search_clock - search_start_time;
    const u64 nodes = SearchNodesSoFar();
    nodes_per_second = static_cast<int>(nodes * 100 / static_cast<u64>(elapsed > 1 ? elapsed : 1));
    PrintLiveStatusLine(own_block, wtm, elapsed, entry.move);
  }
  return (entry.status & (kRootDoNotPrune | kRootDoNotReduce)) ? kHashMovePhase : kOtherMovePhase;
}

int UnpickedRootMoves() {
  root_lock.Lock();
  const int unpicked = root_move_count - CountPickedRootMoves();
  root_lock.Unlock();
  return unpicked;
}

void RecordRootBestMove(SearchBlock* block, int value, int beta) {
  // Once set it stays set for the search; only a store of 1 is needed.
  if (block->nodes > static_cast<u64>(noise_level))
    noise_passed.store(1, std::memory_order_relaxed);
  if (abort_search.load(std::memory_order_relaxed)) return;
  root_best_depth = iteration_depth;
  const Move move = block->current_move[1];
  MoveRootMoveToFront(move);
  root_moves[0].age = 4;
  search_clock = ClockCentiseconds();
  if (value < beta) {
    // The line is printed from the root, so the root move (still made) is
    // taken back around it.
    RetractMove(block, 1, move, root_wtm);
    PrintVariation(block, 6, root_wtm, search_clock - search_start_time, value, block->pv[1]);
    ApplyMove(block, 1, move, root_wtm);
  } else if (block->pv[1].path[1] != move) {
    SetOneMoveLine(block);
  }
  block->pv[0] = block->pv[1];
  search_blocks[0]->pv[0] = block->pv[1];
}

void ReportRootFailHigh(SearchBlock* block, int wtm, int value) {
  root_lock.Lock();
  const Move move = block->current_move[1];
  MoveRootMoveToFront(move);
  root_moves[0].age = 4;
  const u64 noise = static_cast<u64>(noise_level);
  bool shown = block->nodes > noise;
  if (!shown && block->parent) {
    // The root block's count grows as the other root helpers merge into it.
    block->parent->lock.Lock();
    shown = block->parent->nodes > noise;
    block->parent->lock.Unlock();
  }
  if (shown) {
    RetractMove(block, 1, move, wtm);
    RaiseRootValue(value);
    PrintRootFailHigh(block, wtm, search_clock - search_start_time, move, value, value);
    ApplyMove(block, 1, move, wtm);
  }
  SetOneMoveLine(block);
  block->pv[0] = block->pv[1];
  search_blocks[0]->pv[0] = block->pv[1];
  if (search_blocks[1]) search_blocks[1]->pv[0] = block->pv[1];
  RaiseRootValue(value);
  root_lock.Unlock();
}

void CompleteRootFailHighLine(SearchBlock* block, int wtm) {
  ContinueLineFromTable(block, 1, wtm);
  const PVRecord& line = block->pv[1];
  root_lock.Lock();
  // Another thread may have found a better move meanwhile: only the line of
  // the move that still stands as the best is completed.
  SearchBlock* root = search_blocks[0];
  if (root->pv[0].pathl <= 2 && root->pv[0].path[1] == line.path[1]) {
    block->pv[0] = line;
    root->pv[0] = line;
    if (search_blocks[1]) search_blocks[1]->pv[0] = line;
  }
  root_lock.Unlock();
}
