// The endgame tablebases' interface to the search. Registration and the
// probe are built with the tablebases; until then no table is registered and
// every probe misses.
#pragma once

#include "search/search_block.h"

// Largest number of men of a registered table (0: none registered).
extern int egtb_max_men;

// 1 and the score (centipawns, side to move's view, mate scores in the mate
// range) in *score when a table holds block's position with wtm to move and
// status[ply]'s en-passant square; 0 and *score untouched otherwise.
int ProbeTablebase(SearchBlock* block, int ply, int wtm, int* score);
