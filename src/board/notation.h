// Move text: moves written as SAN or the long coordinate form, and move text
// read in SAN, coordinate and castling spellings.
#pragma once

#include "search/search_block.h"

// The move as SAN with the shortest disambiguation and a "+" or "#" mark, or,
// with `output_long` set, in the long form (Ng1f3, e4xd5, e7e8=Q, O-O) without
// a mark; "null" for move 0. wtm must be to play move in the position at ply.
// The text lives in a buffer of the calling thread, overwritten by its next
// call. Uses the scratch plies 129 and 130.
const char* MoveToSan(SearchBlock* block, Move move, int ply, int wtm);

// The one legal move of wtm at ply that text names, else 0 (with "Illegal
// move: %s" or "Illegal move (ambiguous): %s" unless silent). Cuts text in
// place at its first "!" and its first "?". With from_ponder_list set the
// candidates are `ponder_move_list`, taken as legal without a test.
Move ParseMoveText(SearchBlock* block, char* text, int ply, int wtm, int silent,
                   int from_ponder_list);

// The same for pure coordinate text (e2e4, e7e8q, e7e8=Q); ParseMoveText
// hands such text on to it.
Move ParseCoordinateMove(SearchBlock* block, char* text, int ply, int wtm, int silent,
                         int from_ponder_list);
