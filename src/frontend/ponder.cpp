#include "frontend/ponder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/notation.h"
#include "book/book.h"
#include "frontend/game_loop.h"
#include "frontend/game_state.h"
#include "frontend/game_view.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/iterate.h"
#include "search/output.h"
#include "search/time.h"

int ponder_result = kNoPonderResult;
int ponder_value = 0;
PVRecord ponder_line;

namespace {

constexpr Move kMoveFields = 0x1fffff;  // from, to, piece, captured, promote
constexpr int kPonderListSize =
    static_cast<int>(sizeof ponder_move_list / sizeof ponder_move_list[0]);

bool SameMove(Move a, Move b) { return (a & kMoveFields) == (b & kMoveFields); }

void ClearKillers(SearchBlock* block) {
  for (int ply = 0; ply < kPlyArraySize; ply++) block->killers[ply][0] = block->killers[ply][1] = 0;
}

// The short search for a move to ponder when neither the predicted reply nor
// the trans/ref table has one. 1 with ponder_move set.
int PuzzleOverPonderMove(SearchBlock* block, int wtm) {
  AllocateSearchTime(2);
  if (time_limit.load(std::memory_order_relaxed) < 20) return 0;
  puzzling = 1;
  block->status[1] = block->status[0];
  PrintMasked(128, "              puzzling over a move to ponder.\n");
  last_pv.pathl = 0;
  last_pv.pathd = 0;
  ClearKillers(block);
  IterativeDeepening(wtm, 2, 0);
  ClearKillers(block);
  puzzling = 0;
  const PVRecord& line = block->pv[0];
  // An empty line leaves what the book probe may have put there.
  if (line.pathl > 1) ponder_move = line.path[1];
  if (!ponder_move) return 0;
  // The rest of the line starts with the engine's answer to the ponder
  // move, which the ponder search then follows first.
  const int length = std::max(static_cast<int>(line.pathl) - 1, 0);
  for (int i = 1; i < length; i++) last_pv.path[i] = line.path[i + 1];
  last_pv.pathl = static_cast<uint8_t>(length);
  last_pv.pathd = 0;
  if (!VerifyLegalMove(block, 0, wtm, ponder_move)) {
    ponder_move = 0;
    PrintMasked(4095, "ERROR.  ponder_move is illegal (3).\n");
    PrintMasked(4095, "ERROR.  PV pathl=%d\n", last_pv.pathl);
    return 0;
  }
  return 1;
}

}  // namespace

int ChoosePonderMove(SearchBlock* block) {
  const int wtm = side_to_move;
  if (ponder_move) {
    if (VerifyLegalMove(block, 0, wtm, ponder_move)) return 1;
    PrintMasked(4095, "ERROR.  ponder_move is illegal (1).\n");
    PrintMasked(4095, "ERROR.  PV pathl=%d\n", last_pv.pathl);
    PrintMasked(4095, "ERROR.  move=%d  %x\n", ponder_move, ponder_move);
    ponder_move = 0;
  }
  int value = 0;
  ProbeTransposition(block, 0, 0, wtm, -999999, 999999, &value);
  if (block->hash_move[0]) {
    ponder_move = block->hash_move[0];
    if (VerifyLegalMove(block, 0, wtm, ponder_move)) return 1;
    PrintMasked(4095, "ERROR.  ponder_move is illegal (2).\n");
    PrintMasked(4095, "ERROR.  move=%d  %x\n", ponder_move, ponder_move);
    ponder_move = 0;
  }
  return PuzzleOverPonderMove(block, wtm);
}

void ListPonderMoves(SearchBlock* block) {
  const int wtm = side_to_move;
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 0, wtm, moves);
  end = ListQuietMoves(block, 0, wtm, end);
  const int count = static_cast<int>(end - moves);
  // Only set-up positions with many queens have more pseudo-legal moves than
  // the list holds; no position has more legal ones, so such a list keeps
  // only the legal moves.
  const bool compact = count > kPonderListSize;
  ponder_move_count = 0;
  for (int i = 0; i < count; i++) {
    ApplyMove(block, 0, moves[i], wtm);
    const bool legal = !SquareAttacked(block, block->position.king_square[wtm], Flip(wtm));
    RetractMove(block, 0, moves[i], wtm);
    if (compact && !legal) continue;
    if (ponder_move_count >= kPonderListSize) break;
    ponder_move_list[ponder_move_count++] = legal ? moves[i] : 0;
  }
}

PonderExit Ponder(SearchBlock* block) {
  snprintf(hint_text, sizeof hint_text, "none");
  if (!ChoosePonderMove(block)) return PonderExit::kReadLine;
  const int wtm = side_to_move;
  const Move move = ponder_move;
  char text[kMoveTextSize];
  snprintf(text, sizeof text, "%s", MoveToSan(block, move, 0, wtm));
  PrintMasked(128, wtm ? "White(%d): %s [pondering]\n" : "Black(%d): %s [pondering]\n", move_number,
              text);
  snprintf(hint_text, sizeof hint_text, "%s", text);
  if (post) {
    printf("Hint: %s\n", hint_text);
    fflush(stdout);
  }
  ListPonderMoves(block);
  // The game position stays the one before the predicted move, also after
  // a ponder hit: the move enters the game once the search has ended.
  const GameViewHold hold(block);
  // Not a game move: no history slot, no repetition entry.
  ApplyMove(block, 0, move, wtm);
  if (kibitz_level) snprintf(kibitz_text, kKibitzTextSize, "n/a");
  thinking = 0;
  pondering = 1;
  const int saved_move_number = move_number;
  if (!wtm) move_number++;
  const int value = IterativeDeepening(Flip(wtm), 1, 0);
  // A ponder hit turns the search into the engine's own and sets thinking;
  // nothing else does during a ponder search.
  const bool hit = thinking != 0;
  ponder_value = value;
  ponder_line = block->pv[0];
  move_number = saved_move_number;
  pondering = 0;
  thinking = 0;
  RetractMove(block, 0, move, wtm);
  if (input_status == 1) {
    ponder_result = kPonderHit;
    return PonderExit::kPlayPredicted;
  }
  if (input_status == 2) {
    if (hit) {
      // The opponent's move was made before the line came: it must still be
      // entered, whatever the line does.
      ponder_result = kPonderHit;
      return PonderExit::kPlayPredictedThenRunLine;
    }
    ponder_result = kPonderStopped;
    return PonderExit::kRunWaitingLine;
  }
  ponder_result = kPonderFinished;
  return PonderExit::kReadLine;
}

int UsePonderResult(Move opponent_move, int* value) {
  int kept = 0;
  if (ponder_result == kPonderFinished) {
    if (opponent_move && SameMove(opponent_move, ponder_move)) {
      ponder_result = kPonderHit;
      if (!move_from_book) predicted_moves++;
      kept = 1;
    } else {
      ponder_result = kNoPonderResult;
    }
  } else if (ponder_result == kPonderHit) {
    kept = 1;
  }
  // A line cut short before it held a move is no answer while moves exist.
  if (kept && ponder_line.pathl < 2 && HasLegalMove(search_blocks[0], side_to_move)) {
    ponder_result = kNoPonderResult;
    kept = 0;
  }
  if (kept) *value = ponder_value;
  ponder_move = 0;
  return kept;
}

void TakePredictedReply(SearchBlock* block) {
  const int length = last_pv.pathl;
  if (length >= 3 && last_pv.path[2] && VerifyLegalMove(block, 0, side_to_move, last_pv.path[2])) {
    ponder_move = last_pv.path[2];
    for (int i = 1; i <= length - 3; i++) last_pv.path[i] = last_pv.path[i + 2];
    const int shifted = length - 2;
    last_pv.pathl = static_cast<uint8_t>(shifted);
    // A book line has depth 0: the depth never goes below it.
    last_pv.pathd = static_cast<uint8_t>(
        shifted ? std::clamp(static_cast<int>(last_pv.pathd) - 2, 0, shifted) : 0);
    return;
  }
  last_pv.pathl = 0;
  last_pv.pathd = 0;
  ponder_move = 0;
}
