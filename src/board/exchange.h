// Static exchange evaluation: the material outcome of the captures on one
// square, simulated on bitboards without making any move.
#pragma once

#include "search/search_block.h"

// The expected gain, in exchange_values units, for wtm making move (not yet
// made). A promotion is valued as the pawn it was.
int ExchangeGain(const SearchBlock* block, Move move, int wtm);

// After wtm has made move: the expected gain of the opponent from capturing
// on the move's destination, 0 when the opponent has no capture there.
int ExchangeGainAfterMove(const SearchBlock* block, Move move, int wtm);
