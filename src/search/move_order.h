// Staged move picking for the full-width search: the hash move, the captures
// that do not lose material, the killers, then every other move; and the
// picker for a side in check, which generates and orders all evasions at once.
#pragma once

#include "board/legality.h"
#include "search/search_block.h"

// Phase codes the pickers return and the node keeps in move_phase[ply].
enum MovePhase : int {
  kNoMoveLeft = 0,
  kNullMovePhase = 1,
  kHashMovePhase = 2,
  kCapturePhase = 4,
  kKillerPhase = 5,  // 5 and 6 this ply's killers, 7 and 8 those two plies up
  kOtherMovePhase = 10,
};

// Key of a move holding the hash move's place in a sorted window: below every
// real key, so that it sorts to the end and is never taken.
constexpr int kHashMoveKey = -999999;

// A node generates into move_list only while its window can take the longest
// move list any position can have; short of that room it ends as a leaf on
// its static value. Checked at node entry, before anything is generated.
inline bool MoveListHasRoom(const SearchBlock* block, int ply) {
  return block->move_list + kMoveListSize - block->move_list_end[ply - 1] >= kMaxPositionMoves;
}

// Victim first, cheapest attacker first.
int CaptureKey(Move move);

// Sorts moves[0 .. count) by keys, highest first, keeping the generation
// order of equal keys. At most kSortListSize entries are sorted: a longer
// list (no legal position has one) leaves its tail unsorted behind them.
void SortMovesByKey(Move* moves, int* keys, int count);

// The next move of the node at ply in current_move[ply]; returns its phase
// code, 0 when none is left. The node sets next_status[ply].phase to 2 first.
int PickNextMove(SearchBlock* block, int ply, int wtm);

// The same for a side in check: the hash move, then every evasion in key
// order (phase 2 or 10).
int PickNextEscape(SearchBlock* block, int ply, int wtm);
