// The table generator against chess facts and against the calculators'
// numbering.
#include "tools/tablebase/table_generator.h"

#include <gtest/gtest.h>

#include "board/tables.h"
#include "tablebase/descriptors.h"
#include "tablebase/generated_tables.h"
#include "tablebase/table_positions.h"

namespace {

using tablebase_test::Generated;

TEST(TableGeneratorTest, LongestWinsOfTheThreeMenTables) {
  struct {
    const char* table;
    int longest_win;   // with the stronger side to move
    int longest_loss;  // with the lone king to move
  } cases[] = {
      {"kqk", 10, 10},
      {"krk", 16, 16},
      {"kpk", 28, 28},
      // A lone minor piece cannot mate: every position is a draw.
      {"knk", 0, -1},
      {"kbk", 0, -1},
  };
  for (const auto& c : cases) {
    const GeneratedTable& table = Generated(c.table);
    EXPECT_EQ(LongestWin(table.entries[0]), c.longest_win) << c.table;
    EXPECT_EQ(LongestLoss(table.entries[1]), c.longest_loss) << c.table;
    // The lone king never wins.
    EXPECT_EQ(LongestWin(table.entries[1]), 0) << c.table;
  }
}

TEST(TableGeneratorTest, TwoKnightsForceNoMate) {
  // Only a mate in one can be had, when the defender has walked into it.
  const GeneratedTable& knnk = Generated("knnk");
  EXPECT_EQ(LongestWin(knnk.entries[0]), 1);
  EXPECT_EQ(LongestLoss(knnk.entries[1]), 0);
  int draws = 0, wins = 0;
  for (int8_t entry : knnk.entries[0]) {
    draws += entry == 0;
    wins += entry > 0 && entry < 127;
  }
  EXPECT_GT(draws, 100 * wins);
}

// Every legal position of a three-men table has a value; every index no
// legal position reaches holds 127.
TEST(TableGeneratorTest, EntriesOfUnreachedIndicesAreNoValue) {
  InitBoardTables();
  for (const char* name : {"kpk", "kqk", "knk"}) {
    const GeneratedTable& table = Generated(name);
    const TableDescriptor& d = table_descriptors[table.table];
    const auto men = tablebase_test::MenOfTable(name);
    for (int side = 0; side < 2; side++) {
      std::vector<bool> reached(d.positions[side], false);
      tablebase_test::ForEachPlacement(men, [&](const tablebase_test::TablePosition& p) {
        if (!tablebase_test::IsLegal(p, men, side)) return;
        reached[d.index_fn[side](p.first, p.second, kNoEnPassant, 0)] = true;
      });
      int wrong = 0;
      for (uint64_t i = 0; i < d.positions[side]; i++)
        wrong += reached[i] == (table.entries[side][i] == 127);
      EXPECT_EQ(wrong, 0) << name << " side " << side;
    }
  }
}

}  // namespace
