#include "eval/personality.h"

int knight_mobility_weights[4] = {1, 2, 3, 4};
int bishop_mobility_weights[4] = {1, 2, 3, 4};
int rook_mobility_weights[4] = {1, 2, 3, 4};
