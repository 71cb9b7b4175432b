// The one entry of the search: iterative deepening over the root with
// aspiration windows, from the book probe to the statistics.
#pragma once

#include "search/search_block.h"

// The deepest iteration.
constexpr int kMaxIterationDepth = 124;

// Searches the game position of block 0 for wtm and returns its value (side
// to move's view), leaving the best line in block 0's pv[0]. kind 1 is a
// search for a move, 2 the short search for a move to ponder, 4 an
// annotation search (it only reaches the time allocation). root_list_ready
// is 1 when the caller has filled root_moves itself. The caller copies the
// game position's status[0] to status[1] first.
int IterativeDeepening(int wtm, int kind, int root_list_ready);

// The iterations of the last search that ended inside their window, and
// those of them whose line held fewer than two playable moves although the
// position has a longer one (not a mate in one, not a single legal move).
struct IterationLines {
  int iterations;
  int short_lines;
};
extern IterationLines iteration_lines;

// True when best answers the current test position: one of test_solutions,
// or, with test_avoid set, none of them (so an empty avoid list takes any move).
bool IsTestAnswer(Move best);

// The first iteration: one past the depth of the previous line when it went
// deeper than 1, never past the deepest iteration.
int StartDepth(int previous_depth);

// Keeps the game part of both repetition lists short enough that the search
// path up to ply 127 still fits behind it: only the newest keys stay, and
// those dropped are further back than the fifty-move rule can reach.
void TrimRepetitionLists(SearchBlock* block);
