// The consistency audit of a position and its diagnostic printers.
#pragma once

#include "search/search_block.h"

// Compares every redundant field of the block's position with its
// recomputation. Returns when all agree; otherwise prints each fault and a
// diagnostic dump and ends the program with status 1. label names the caller
// in the dump; move is the move just played.
void AuditPosition(SearchBlock* block, int ply, Move move, const char* label);

// "<text>  piece=.., from=.., to=.., captured=.., promote=.." on every output
// class.
void PrintMoveFields(const char* text, Move move);

// Two bitboards side by side, rank 8 first, each rank from the h-file to the
// a-file; straight to standard output, not to the log.
void PrintBitboardPair(Bitboard a, Bitboard b);
