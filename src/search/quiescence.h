// The quiescence search below the full-width tree: stand pat or try the
// captures worth trying, at its first ply also the quiet checks, and answer a
// check given there with every evasion.
#pragma once

#include "search/search_block.h"

// Value of the position at ply for wtm within (alpha, beta). checks is 1 at
// the first quiescence ply (from the full-width search), 0 deeper: with 0
// moves are not tested for legality, a position whose side to move can take
// the enemy king returns beta and so refutes the illegal move above it.
int CaptureSearch(SearchBlock* block, int alpha, int beta, int wtm, int ply, int checks);

// A node whose window in move_list has no room for the longest move list
// ends as a leaf: its static value, the line ending there.
int StaticLeafValue(SearchBlock* block, int alpha, int beta, int wtm, int ply);

// Value of a position at ply whose side to move is in check: every evasion is
// searched, none means mate (or, not in check after all, stalemate).
int EscapeSearch(SearchBlock* block, int alpha, int beta, int wtm, int ply);
