// The index calculators of the six-men tables (numbers 146 to 440), one per
// table and side to move, as the table list's descriptors take them.
#pragma once

#include "tablebase/indexer.h"

// The calculator of six-men table `table` for `side` (0: the first-named
// side is to move), or null while that table has none: the probe then finds
// no entry for its positions. Evaluated when the descriptor list is built,
// so it must stay a constant expression.
constexpr TableIndexer SixMenIndexer(int table, int side) {
  (void)table;
  (void)side;
  return nullptr;
}
