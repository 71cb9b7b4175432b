// The six-men index calculators on any placement of a table's men: every
// placement must be answered without a read outside the index tables, and a
// legal position must get an index below its side's entry count.
//
// Input: the table (two bytes, taken modulo the 295 six-men tables), the
// side to move and the colours, the six squares (a byte each; a square off
// the board must be refused), and the en-passant square (a byte above 63 is
// none).
#include <cstddef>
#include <cstdint>

#include "board/tables.h"
#include "tablebase/index_tables.h"
#include "tablebase/six_men/six_men_positions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitBoardTables();
  InitIndexTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  const int number =
      kFirstSixMenTable + (data[0] | data[1] << 8) % (kTableCount - kFirstSixMenTable);
  const TableDescriptor& table = table_descriptors[number];
  const auto men = tablebase_test::MenOfTable(table.name);
  six_men_test::Probe probe;
  probe.side = data[2] & 1;
  probe.invert = data[2] >> 1 & 1;
  probe.p.first = tablebase_test::ListOf("");
  probe.p.second = tablebase_test::ListOf("");
  const auto slots = tablebase_test::ManSlots(men);
  for (size_t i = 0; i < slots.size(); i++)
    tablebase_test::SlotOf(probe.p, slots[i]) = static_cast<int8_t>(data[3 + i]);
  probe.p.enpassant = data[9] < 64 ? data[9] : kNoEnPassant;

  const uint64_t index = six_men_test::IndexOf(table, probe);
  // The legality test reads the board tables, so only squares on the board
  // go to it; with the colours as given, a legal position is one with
  // invert 0 (the first-named side white).
  bool on_board = true;
  for (const auto& slot : slots)
    on_board &= static_cast<unsigned>(tablebase_test::SlotOf(probe.p, slot)) < 64u;
  if (on_board && probe.invert == 0 && tablebase_test::IsLegal(probe.p, men, probe.side) &&
      index >= table.positions[probe.side])
    __builtin_trap();
  return 0;
}
