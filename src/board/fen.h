// Setting the game position from the words of a FEN record.
#pragma once

#include "search/search_block.h"

// Sets block's game position (ply 0 status, `side_to_move`) from args[0]
// placement, args[1] side to move, args[2] castling and args[3] en-passant
// square (the last two only when count reaches them); the half-move clock and
// move number are ignored. Every fault is reported and the standard initial
// array taken instead (never the stored start, which may be the very position
// the words were to replace); then, unless from_stored is 1 (the words come
// from `initial_fen`), the stored start is emptied as well.
void SetBoardFromFEN(SearchBlock* block, int count, char args[][128], int from_stored);

// The same, returning 1 when the words were taken and 0 when a fault sent the
// position back to the start (for callers that must refuse a bad record).
int TrySetBoardFromFEN(SearchBlock* block, int count, char args[][128], int from_stored);
