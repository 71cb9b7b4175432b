/*
 * Compares the longest win found in side 0 of each listed four-men table with a fixed length,
 * naming the table on a mismatch.
 */
#include <gtest/gtest.h>

#include "tablebase/generated_tables.h"

namespace {

TEST(TableGeneratorSlowTest, LongestWinsOfTheFourMenTables) {
  struct {
    const char* table;
    int longest_win;
  } cases[] = {
      {"kbbk", 19}, {"kbnk", 33}, {"kqkr", 35}, {"krkn", 40}, {"kqkq", 13},
  };
  for (const auto& c : cases) {
    const GeneratedTable& table = tablebase_test::Generated(c.table);
    EXPECT_EQ(LongestWin(table.entries[0]), c.longest_win) << c.table;
  }
}

}  // namespace
