// The line of best play the tablebases give for the game position.
#pragma once

#include "search/search_block.h"

// Prints the game position's best line in SAN, wrapped at line_length, when
// the tablebases are registered and cover the position with wtm to move and
// neither side may castle any more; prints nothing otherwise. block is the
// game's block, left as it was found.
void ShowTablebaseLine(SearchBlock* block, int wtm);
