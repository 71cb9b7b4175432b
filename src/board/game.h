// Game-level services of the board: moves played in the game position, the
// repetition lists, the draw tests and the perft leaf count.
#pragma once

#include "board/legality.h"
#include "search/search_block.h"

// The game keeps at most this many keys per side in `rep_list`; the rest of
// the list is left to the search, which stores its path at
// rep_index + (ply - 1) / 2 for plies up to 127. 64 keys per side span 128
// half-moves, more than the fifty-move rule leaves reversible.
constexpr int kGameRepEntries = kRepListSize - kMaxPly / 2;

// Deepest perft: every ply's window of `move_list` must have room for the
// longest move list a position can have.
constexpr int kMaxPerftDepth = kMoveListSize / kMaxPositionMoves;

// Leaves counted by CountPerftNodes; reset by its caller.
extern u64 perft_count;

// Plays a legal move of wtm in the game position (ply 0): records the key
// before it, makes it, clears a castled status to 0, and empties both
// repetition lists after a capture or pawn move.
void MakeGameMove(SearchBlock* block, Move move, int wtm);

// 2 when the fifty-move rule holds, 1 when the position (wtm to move) stands
// for exactly the third time, else 0.
int CheckGameDraw(SearchBlock* block, int wtm);

// 1 when the fifty-move count at ply has run out or the present position
// already stood in the game with side to move, else 0.
int IsRepeatedPosition(SearchBlock* block, int ply, int side);

// Adds to perft_count the legal leaves at depth below the position at ply,
// wtm to move. The caller copies status[0] to status[ply] and sets
// move_list_end[ply - 1]; a depth outside 1..kMaxPerftDepth counts nothing.
void CountPerftNodes(SearchBlock* block, int ply, int depth, int wtm);
