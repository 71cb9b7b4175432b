// The board editor: a position built square by square in the protocol that
// graphical interfaces use for setting up positions ("#" empties the board,
// "Ke1" puts a man of the editor's colour on a square, "c" switches the
// colour, "." ends).
#pragma once

#include "search/search_block.h"

// Reads editor lines until "end", "." or the end of input and makes the
// edited board block's game position: castling rights from the men on their
// home squares, no en-passant target, fresh counters. An impossible position
// is replaced by the standard initial position. The side to move is not
// changed.
void EditBoard(SearchBlock* block);

// "edit" (refused by the interpreter while a search runs): the editor, then
// the game starts afresh at the edited position.
int CommandEdit(SearchBlock* block);
