// The full-width principal-variation search of one node, with the node
// countdown that triggers the time check.
#pragma once

#include <algorithm>

#include "eval/personality.h"
#include "search/search_block.h"

// Value of the position at ply for wtm within (alpha, beta), searched depth
// plies deep (at least 1). do_null is 0 at the root and below a null move.
// After a stop the 0 it returns means nothing: callers test the stop first.
int AlphaBetaSearch(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply,
                    int do_null);

// Futility margin by remaining depth. The table has eight entries while
// "prune depth" may be set higher, so deeper nodes take the last one.
inline int FutilityMargin(int depth) {
  constexpr int kLast = static_cast<int>(sizeof prune_margin / sizeof prune_margin[0]) - 1;
  return prune_margin[std::clamp(depth, 0, kLast)];
}

// The check run by the thread whose node ran the shared countdown out: the
// live status line, the stop rules of time and of a single legal move, and
// (on the main thread) waiting input. Returns 1 when the search must stop.
int CheckTimeAndInput(SearchBlock* block, int ply);
