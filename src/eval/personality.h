// The personality term table and the tunable values it points at.
#pragma once

// Mobility weights per board ring (edge .. centre) or file group (a/h .. d/e);
// the start-up mobility tables are built from them.
extern int knight_mobility_weights[4];
extern int bishop_mobility_weights[4];
extern int rook_mobility_weights[4];
