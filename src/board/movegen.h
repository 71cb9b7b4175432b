// Move generation. Each generator appends the moves of one side in the
// block's position to `out` and returns the new end of the list; the caller
// owns the array and its room.
//
// The order of appending is fixed: White's men and targets are taken from
// h8 downward and Black's from a1 upward, and the search tries equally
// ranked moves in exactly that order. Captures and quiet moves together are
// every pseudo-legal move once; moves that leave the own king in check are
// weeded out by the callers.
#pragma once

#include "board/types.h"
#include "search/search_block.h"

// Captures (an en-prise enemy king too), queen promotions, and en-passant
// captures onto status[ply]'s square (captured = 1).
Move* ListCaptureMoves(SearchBlock* block, int ply, int wtm, Move* out);

// Castling by status[ply]'s rights, moves to empty squares, rook, bishop and
// knight promotions, and the under-promoting captures.
Move* ListQuietMoves(SearchBlock* block, int ply, int wtm, Move* out);

// Non-capturing moves that give check, for the quiescence search: direct
// checks, and only the discovered checks of the knights, rooks and pawns on
// the enemy king's diagonals and of the knights, bishops and king-rank pawns
// on its lines. No castling, no double step, no king move.
Move* ListCheckingMoves(SearchBlock* block, int wtm, Move* out);

// Replies to a check; only for a side in check. Promotions here are to queen
// and knight only; en passant only takes a checking pawn that has just
// stepped two squares.
Move* ListEscapeMoves(SearchBlock* block, int ply, int wtm, Move* out);
