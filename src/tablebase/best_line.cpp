#include "tablebase/best_line.h"

#include <cstdio>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/notation.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "tablebase/probe.h"
#include "tablebase/registration.h"

namespace {

constexpr int kMaxLineSteps = 1023;
constexpr int kMoveNumberClass = 64;

// What taking back one move of the line needs: the move and its side, and
// the keys and status of the position it was played from. The status too,
// since an en-passant capture is recognised by the square it records.
struct LineStep {
  u64 key;
  u64 pawn_key;
  PlyStatus status;
  Move move;
  int wtm;
};

// The legal move of wtm at ply 1 whose position the tables rate best, or 0
// when the tables rate none. *legal counts the legal moves, *unique tells
// whether no other move rates as well.
Move BestTableMove(SearchBlock* block, int wtm, int* legal, bool* unique) {
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 1, wtm, moves);
  end = ListQuietMoves(block, 1, wtm, end);
  Move best = 0;
  int best_score = -kMate - 1;
  *legal = 0;
  *unique = false;
  for (const Move* move = moves; move < end; move++) {
    ApplyMove(block, 1, *move, wtm);
    if (SquareAttacked(block, block->position.king_square[wtm], Flip(wtm))) {
      RetractMove(block, 1, *move, wtm);
      continue;
    }
    ++*legal;
    int score;
    if (block->position.TotalAllPieces == 2) {
      score = draw_score[wtm];
    } else if (ProbeTablebase(block, 2, Flip(wtm), &score)) {
      score = -score;
    } else {
      RetractMove(block, 1, *move, wtm);
      continue;
    }
    RetractMove(block, 1, *move, wtm);
    if (score > best_score) {
      best_score = score;
      best = *move;
      *unique = true;
    } else if (score == best_score) {
      *unique = false;
    }
  }
  return best;
}

// Prints text wrapped at line_length: each line cut at its first blank
// between characters 64 and 79 (or at character 80 when none is).
void PrintWrapped(const std::string& text) {
  size_t start = 0;
  while (text.size() - start > static_cast<size_t>(line_length > 0 ? line_length : 0)) {
    size_t cut = text.find(' ', start + 64);
    const bool blank = cut != std::string::npos && cut < start + 80;
    if (!blank) cut = start + 80;
    if (cut >= text.size()) break;
    printf("%s\n", text.substr(start, cut - start).c_str());
    start = blank ? cut + 1 : cut;
  }
  printf("%s\n", text.substr(start).c_str());
}

}  // namespace

void ShowTablebaseLine(SearchBlock* block, int wtm) {
  if (!egtb_initialized) return;
  block->status[1] = block->status[0];
  for (int colour = 0; colour < 2; colour++)
    if (block->status[1].castle[colour] > 0) return;
  int score;
  if (!ProbeTablebase(block, 1, wtm, &score)) return;

  std::string text;
  if (display_options & kMoveNumberClass) {
    text = std::to_string(move_number) + ".";
    if (!wtm) text += " ...";
  }
  std::vector<LineStep> steps;
  steps.reserve(kMaxLineSteps);
  int played = 0;
  int number = move_number;
  for (int side = wtm; played < kMaxLineSteps; side = Flip(side)) {
    const u64 key = block->position.hash_key;
    int legal;
    bool unique;
    const Move best = BestTableMove(block, side, &legal, &unique);
    if (!best) break;
    // Appended piece by piece: gcc takes " " + std::string for an
    // overlapping copy and warns where there is none.
    if ((display_options & kMoveNumberClass) && played > 0 && side == white) {
      text += ' ';
      text += std::to_string(number);
      text += '.';
    }
    text += " ";
    text += MoveToSan(block, best, 1, side);
    // No mark after a mate, the one move of a forced reply, or a move that
    // others match.
    if (text.find('#') == std::string::npos && legal > 1 && unique) text += "!";
    steps.push_back(LineStep{key, block->position.pawn_hash_key, block->status[1], best, side});
    ApplyMove(block, 1, best, side);
    block->status[1] = block->status[2];
    played++;
    bool repeated = false;
    for (int earlier = played - 3; earlier >= 0 && !repeated; earlier -= 2)
      repeated = steps[earlier].key == key;
    if (repeated || text.find('#') != std::string::npos) break;
    if (side == black) number++;
  }
  for (int step = played - 1; step >= 0; step--) {
    block->saved_hash_key[1] = steps[step].key;
    block->saved_pawn_hash_key[1] = steps[step].pawn_key;
    block->status[1] = steps[step].status;
    RetractMove(block, 1, steps[step].move, steps[step].wtm);
  }
  if (played) PrintWrapped(text);
}
