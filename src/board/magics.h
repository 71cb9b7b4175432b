// Magic multipliers and index shifts of the rook and bishop attack tables,
// indexed by square. The data in magics.cpp is printed by tools/find_magics.cpp.
#pragma once

#include "board/types.h"

// The index of an occupancy is ((occupied & mask) * multiplier) >> shift. The
// rook on a8, b8, c8 and h8 uses one index bit less than its mask has squares.
extern const u64 rook_multipliers[64];
extern const u64 bishop_multipliers[64];
extern const int rook_shifts[64];
extern const int bishop_shifts[64];
