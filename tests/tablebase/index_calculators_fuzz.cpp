// Any squares, en-passant square and invert flag for every table's index
// calculators: each gives an index or refuses the position, without reading
// outside its tables (no crash, no sanitizer report). Positions a probe
// could pass (men on the board) that a calculator takes must index below
// the side's count once they are legal; the probe range-checks the others.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tablebase/descriptors.h"
#include "tablebase/index_tables.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitIndexTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two lists of 16 squares as signed bytes (so squares off the board
  // occur), the en-passant square and the invert flag.
  if (size < 2 * 16 + 3) return 0;
  SquareList lists[2];
  for (int list = 0; list < 2; list++)
    for (int slot = 0; slot < 16; slot++)
      lists[list].square[slot] = static_cast<int8_t>(data[2 + 16 * list + slot]);
  const int enpassant = data[34] >= 128 ? kNoEnPassant : data[34] - 32;
  const int invert = data[1] & 1;
  const int first = 1 + (data[0] | data[1] << 8) % (kTableCount - 1);
  volatile uint64_t sink = 0;
  for (int n = first; n < first + 8 && n < kTableCount; n++)
    for (int side = 0; side < 2; side++)
      if (TableIndexer indexer = table_descriptors[n].index_fn[side])
        sink = sink + indexer(lists[0], lists[1], enpassant, invert);
  (void)sink;
  return 0;
}
