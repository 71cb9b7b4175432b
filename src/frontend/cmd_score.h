// Tools inside the interpreter: the evaluation of the game position term by
// term, the move generator's speed, and the perft path count. Each handler
// reads cmd_args and cmd_arg_count and returns an interpreter result
// (interpreter.h); the interpreter refuses them while a search runs.
#pragma once

#include "search/search_block.h"

int CommandScore(SearchBlock* block);  // "score": the evaluation breakdown
int CommandPerf(SearchBlock* block);   // "perf": generation and make/unmake speed
int CommandPerft(SearchBlock* block);  // "perft" depth

// The middlegame and endgame pair blended by phase (0 to 62 of non-pawn
// material), truncated toward zero.
int BlendByPhase(int mg, int eg, int phase);
