// The index calculators of the six-men tables (numbers 146 to 440), one per
// table and side to move, as the table list's descriptors take them (the
// files of tablebase/indexers/ make them). Each is an instance of its
// family's formula, chosen by the men the table's name lists: two against
// two or three against one, with or without pawns.
#pragma once

#include "tablebase/indexer.h"
#include "tablebase/six_men/pawnless_three_against_one.h"
#include "tablebase/six_men/pawnless_two_against_two.h"
#include "tablebase/six_men/three_against_one_with_pawns.h"
#include "tablebase/six_men/two_against_two_with_pawns.h"
#include "tablebase/table_list.h"

namespace six_men {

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

}  // namespace six_men
