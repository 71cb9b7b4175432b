/*
 * Settles captures and checks at the leaves so that the static evaluation is taken in a quieter
 * position. CaptureSearch tries captures, and quiet checks when checks is set; a checking move
 * found then goes to EscapeSearch, whose replies return to CaptureSearch with checks off, so the
 * chain of checks ends there. Values are from the side to move's view and negated between plies.
 * All plies share the block's board, move list and lines, so each move made is retracted before
 * its value is used.
 */
#include "search/quiescence.h"

#include "board/attacks.h"
#include "board/exchange.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "search/move_order.h"
#include "search/node.h"

namespace {

// The draw a repeated or fifty-move position scores, ending the line here
// when the parent can use it.
int DrawValue(SearchBlock* block, int beta, int wtm, int ply) {
  const int value = draw_score[wtm];
  if (value < beta) WriteLineEnd(block, ply, 0);
  return value;
}

// wtm names the side whose king is tested, so after a move by wtm a true result means the move was
// illegal.
inline bool KingAttacked(const SearchBlock* block, int wtm) {
  return SquareAttacked(block, block->position.king_square[wtm], Flip(wtm));
}

}  // namespace

int StaticLeafValue(SearchBlock* block, int alpha, int beta, int wtm, int ply) {
  const int value = ScorePosition(block, ply, wtm, alpha, beta);
  // Only a value inside the window can become part of the best line, so no other writes one.
  if (value > alpha && value < beta) WriteLineEnd(block, ply, 0);
  return value;
}

int CaptureSearch(SearchBlock* block, int alpha, int beta, int wtm, int ply, int checks) {
  // The parent negates this to its own alpha, so the move neither improves nor cuts there. It must
  // come before anything indexed by ply.
  if (ply >= kMaxPly) return beta;
  if (!MoveListHasRoom(block, ply)) return StaticLeafValue(block, alpha, beta, wtm, ply);
  // Lost decrements between threads only delay a time check, so a plain
  // load and store will do; only the main thread counts its quiescence nodes.
  if (block->thread_id == 0)
    time_check_countdown.store(time_check_countdown.load(std::memory_order_relaxed) - 1,
                               std::memory_order_relaxed);
  if (checks && RepetitionOrFifty(block, ply, wtm)) return DrawValue(block, beta, wtm, ply);

  const int entry_alpha = alpha;
  const int stand_pat = ScorePosition(block, ply, wtm, alpha, beta);
  // The side to move may decline every capture. With a window of 20 to 60, a static value of 70
  // returns at once and 35 becomes the new alpha.
  if (stand_pat > alpha) {
    if (stand_pat >= beta) return stand_pat;
    alpha = stand_pat;
    PVRecord& line = block->pv[ply];
    // A length equal to ply means that no move is played from here.
    line.pathl = static_cast<uint8_t>(ply);
    line.pathh = 0;
    line.pathd = static_cast<uint8_t>(iteration_depth);
  }

  // Lists lie end to end: this ply's moves start where the parent's stop, so the new end must be
  // stored before going deeper.
  Move* start = block->move_list_end[ply - 1];
  Move* end = ListCaptureMoves(block, ply, wtm, start);
  block->move_list_end[ply] = end;
  const int count = static_cast<int>(end - start);
  int* keys = block->sort_value;
  for (int i = 0; i < count; i++) {
    // The move above left its king en prise: refute it.
    if (Captured(start[i]) == king) return beta;
    if (i < kSortListSize) keys[i] = CaptureKey(start[i]);
  }
  // With checks set the search must go on even without captures, as the quiet checks are still to
  // come.
  if (!checks && count == 0) {
    if (stand_pat > entry_alpha) CopyLineUp(block, ply);
    return stand_pat;
  }
  SortMovesByKey(start, keys, count);

  const int other = Flip(wtm);
  const Position& position = block->position;
  for (int i = 0; i < count; i++) {
    const Move move = start[i];
    block->current_move[ply] = move;
    // A capture that hands back more than it wins is not worth a node, unless
    // it takes the opponent's last piece (the ending may then be won).
    if (exchange_values[Piece(move)] > exchange_values[Captured(move)] &&
        position.counts[other][0] - piece_weights[Captured(move)] > 0 &&
        ExchangeGain(block, move, wtm) < 0)
      continue;
    ApplyMove(block, ply, move, wtm);
    block->nodes++;
    int value;
    // Only the first ply tests legality itself; deeper, an illegal capture is refuted by the king
    // test in the next call.
    if (checks) {
      if (KingAttacked(block, wtm)) {
        RetractMove(block, ply, move, wtm);
        continue;
      }
      if (KingAttacked(block, other)) {
        block->qchecks_done++;
        // The window is negated and swapped: 35 to 60 becomes -60 to -35 below, and a reply of -50
        // comes back as 50.
        value = -EscapeSearch(block, -beta, -alpha, other, ply + 1);
      } else {
        value = -CaptureSearch(block, -beta, -alpha, other, ply + 1, 0);
      }
    } else {
      value = -CaptureSearch(block, -beta, -alpha, other, ply + 1, 0);
    }
    RetractMove(block, ply, move, wtm);
    // Tested after the retraction so that the board is restored while unwinding. The 0 is no
    // score; the callers here make the same test before using it.
    if (SearchStopped(block)) return 0;
    if (value > alpha) {
      if (value >= beta) return value;
      alpha = value;
    }
  }

  if (checks) {
    // The quiet checks reuse the window of the captures.
    end = ListCheckingMoves(block, wtm, start);
    block->move_list_end[ply] = end;
    for (Move* entry = start; entry < end; entry++) {
      const Move move = *entry;
      block->current_move[ply] = move;
      // Checks that lose material are dropped before being made, which saves a node.
      if (ExchangeGain(block, move, wtm) < 0) continue;
      ApplyMove(block, ply, move, wtm);
      block->nodes++;
      if (KingAttacked(block, wtm)) {
        RetractMove(block, ply, move, wtm);
        continue;
      }
      block->qchecks_done++;
      const int value = -EscapeSearch(block, -beta, -alpha, other, ply + 1);
      RetractMove(block, ply, move, wtm);
      if (SearchStopped(block)) return 0;
      if (value > alpha) {
        if (value >= beta) return value;
        alpha = value;
      }
    }
  }

  // Only a raised alpha, from standing pat or from a move, gives the parent a line.
  if (alpha != entry_alpha) CopyLineUp(block, ply);
  return alpha;
}

int EscapeSearch(SearchBlock* block, int alpha, int beta, int wtm, int ply) {
  if (ply >= kMaxPly) return beta;
  if (!MoveListHasRoom(block, ply)) return StaticLeafValue(block, alpha, beta, wtm, ply);
  if (RepetitionOrFifty(block, ply, wtm)) return DrawValue(block, beta, wtm, ply);

  block->hash_move[ply] = 0;
  // No hash move is tried here, and the picker's state must be set before its first call.
  block->next_status[ply].phase = 2;
  const int entry_alpha = alpha;
  const int other = Flip(wtm);
  bool any_move = false;
  // The picker leaves its move in current_move and returns 0 when none is left.
  while (const int phase = PickNextEscape(block, ply, wtm)) {
    block->move_phase[ply] = static_cast<uint8_t>(phase);
    const Move move = block->current_move[ply];
    ApplyMove(block, ply, move, wtm);
    block->nodes++;
    const int value = -CaptureSearch(block, -beta, -alpha, other, ply + 1, 0);
    RetractMove(block, ply, move, wtm);
    if (SearchStopped(block)) return 0;
    // Set without a legality test, so finding mate below relies on the picker giving legal moves
    // only.
    any_move = true;
    if (value > alpha) {
      if (value >= beta) return value;
      alpha = value;
    }
  }

  if (!any_move) {
    // Adding ply makes nearer mates score higher for the winner: mated at ply 3 the parent sees
    // kMate - 3, at ply 5 only kMate - 5.
    const int value = KingAttacked(block, wtm) ? ply - kMate : draw_score[wtm];
    if (value < alpha || value >= beta) return value;
    WriteLineEnd(block, ply, 0);
    return value;
  }
  if (alpha != entry_alpha) CopyLineUp(block, ply);
  return alpha;
}
