// The index calculators of the six-men tables (numbers 146 to 440), one per
// table and side to move, as the table list's descriptors take them. Each is
// an instance of its family's formula, chosen by the men the table's name
// lists: two against two or three against one, with or without pawns.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "tablebase/indexer.h"
#include "tablebase/six_men/pawnless_three_against_one.h"
#include "tablebase/six_men/pawnless_two_against_two.h"
#include "tablebase/six_men/three_against_one_with_pawns.h"
#include "tablebase/six_men/two_against_two_with_pawns.h"
#include "tablebase/table_list.h"

namespace six_men {

constexpr int kSixMenTables = kTableCount - kFirstSixMenTable;

template <int table, int side>
constexpr TableIndexer CalculatorOf() {
  constexpr TableName<8> name(table_list[table].name);
  constexpr TableMen men = ReadTableMen(name.text);
  static_assert(men.valid, "every table from 146 on has six men");
  if constexpr (men.side[0].men == 2 && men.HasPawns())
    return &TwoAgainstTwoWithPawns<name, side>;
  else if constexpr (men.side[0].men == 2)
    return &PawnlessTwoAgainstTwo<name, side>;
  else if constexpr (men.HasPawns())
    return &ThreeAgainstOneWithPawns<name, side>;
  else
    return &PawnlessThreeAgainstOne<name, side>;
}

template <size_t... i>
constexpr std::array<std::array<TableIndexer, 2>, sizeof...(i)> MakeCalculators(
    std::index_sequence<i...>) {
  return {{{CalculatorOf<kFirstSixMenTable + static_cast<int>(i), 0>(),
            CalculatorOf<kFirstSixMenTable + static_cast<int>(i), 1>()}...}};
}

inline constexpr auto calculators = MakeCalculators(std::make_index_sequence<kSixMenTables>{});

}  // namespace six_men

// The calculator of six-men table `table` for `side` (0: the first-named
// side is to move), or null for a table of fewer men. Evaluated when the
// descriptor list is built, so it stays a constant expression.
constexpr TableIndexer SixMenIndexer(int table, int side) {
  if (table < kFirstSixMenTable || table >= kTableCount || side < 0 || side > 1) return nullptr;
  return six_men::calculators[table - kFirstSixMenTable][side];
}
