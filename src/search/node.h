// Small pieces every search node shares: the stop test, the principal
// variation bookkeeping of a node and the repetition test.
#pragma once

#include <algorithm>
#include <atomic>

#include "search/search_block.h"

// Scores beyond this magnitude are mate scores.
constexpr int kMateBound = 32468;

// A stop (move now, time up, input waiting, or a sibling's fail high at a
// split point) makes every node return 0 at once; callers test this before
// they use a value.
inline bool SearchStopped(const SearchBlock* block) {
  return abort_search.load(std::memory_order_relaxed) != 0 ||
         block->stop.load(std::memory_order_relaxed) != 0;
}

// A leaf at ply ends its parent's line with the move that led to it.
inline void WriteLineEnd(SearchBlock* block, int ply, int how_ended) {
  PVRecord& line = block->pv[ply - 1];
  line.path[ply - 1] = block->current_move[ply - 1];
  line.pathl = static_cast<uint8_t>(ply);
  line.pathh = static_cast<uint8_t>(how_ended);
  line.pathd = static_cast<uint8_t>(iteration_depth);
}

// A node at ply whose best line its child left in pv[ply] hands that line up
// to pv[ply - 1], behind the move that led here. Only the moves from ply on
// are copied: the entries before ply - 1 are never read from pv[ply - 1],
// every reader takes them from the records of the plies above.
inline void CopyLineUp(SearchBlock* block, int ply) {
  const PVRecord& from = block->pv[ply];
  PVRecord& to = block->pv[ply - 1];
  const int end = std::min<int>(from.pathl, kPlyArraySize);
  for (int p = ply; p < end; p++) to.path[p] = from.path[p];
  to.path[ply - 1] = block->current_move[ply - 1];
  to.pathl = from.pathl;
  to.pathh = from.pathh;
  to.pathd = from.pathd;
}

// Slot of the position at ply in rep_list[wtm]: the game's keys come first,
// then one key per two plies of the search path. The search trims the game
// part (TrimRepetitionLists) so that slots up to ply 127 stay in the list.
inline int RepetitionSlot(const SearchBlock* block, int ply, int wtm) {
  return block->rep_index[wtm] + (ply - 1) / 2;
}

// 1 when the position at ply is a fifty-move draw or stood before with the
// same side to move (in the game since its last capture or pawn move, or on
// the search path), else 0. Fewer than four reversible plies cannot repeat.
// Writes nothing; the fifty-move case is reported as 2 so that a node in
// check can tell it apart.
inline int RepetitionOrFifty(const SearchBlock* block, int ply, int wtm) {
  const int rule50 = block->status[ply].rule50;
  if (rule50 < 4) return 0;
  if (rule50 > 99) return 2;
  const u64 key = block->position.hash_key;
  // The slot two plies up cannot hold the same position: one move of each
  // side never restores it.
  const u64* list = block->rep_list[wtm];
  for (int i = std::min(RepetitionSlot(block, ply, wtm), kRepListSize) - 2; i >= 0; i--)
    if (list[i] == key) return 1;
  return 0;
}
