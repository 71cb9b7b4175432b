// Random legal positions of a table, for checking tables against their
// moves and for measuring probes.
#pragma once

#include <random>

#include "search/search_block.h"
#include "tablebase/descriptors.h"

// Sets block's position (board, ply-0 and ply-1 status, no castling, no
// en-passant square) to a random placement of the table's men, White the
// first-named side, that is legal with wtm to move: distinct squares, pawns
// off the edge ranks, the side not to move not in check. False when
// `attempts` placements found none.
bool PlaceRandomTablePosition(SearchBlock* block, const TableDescriptor& table, int wtm,
                              std::mt19937* random, int attempts = 2000);
