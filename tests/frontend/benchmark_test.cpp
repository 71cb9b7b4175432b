/*
 * Checks the benchmark's tables and arithmetic without running a search. The first two tests
 * compare benchmark_rows and command_table with fixed expectations, the second by looking words up
 * as the interpreter would; the third calls BenchmarkNodeRate directly.
 */
#include "frontend/benchmark.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frontend/command_table.h"

namespace {

TEST(BenchmarkTest, RowsAndDepthsPerOffset) {
  const int base[kBenchmarkRows] = {19, 19, 22, 19, 20, 19};
  const char* sides = "wwwbbb";
  for (int row = 0; row < kBenchmarkRows; row++) {
    EXPECT_EQ(benchmark_rows[row].depth, base[row]) << row;
    EXPECT_EQ(benchmark_rows[row].side[0], sides[row]) << row;
    EXPECT_EQ(strlen(benchmark_rows[row].side), 1u) << row;
  }
  EXPECT_STREQ(benchmark_rows[1].castling, "KQkq");
  EXPECT_STREQ(benchmark_rows[5].castling, "kq");
  // These rows hold null rather than an empty string, so a reader of the field must test the
  // pointer first.
  for (int row : {0, 2, 3, 4}) EXPECT_EQ(benchmark_rows[row].castling, nullptr) << row;
  EXPECT_STREQ(benchmark_rows[2].placement, "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8");
}

TEST(BenchmarkTest, EachWordSelectsItsOffset) {
  struct {
    const char* word;
    CommandHandler handler;
  } cases[] = {
      {"bench", CommandBench},          {"ben", CommandBench},
      {"bench1", CommandBenchLess1},    {"bench-1", CommandBenchLess1},
      {"bench2", CommandBenchLess2},    {"bench-2", CommandBenchLess2},
      {"bench3", CommandBenchLess3},    {"bench-3", CommandBenchLess3},
      {"bench+1", CommandBenchMore1},   {"bench+2", CommandBenchMore2},
      {"bench+3", CommandBenchMore3},
  };
  for (const auto& c : cases) {
    const int row = FindCommandRow(c.word, nullptr, 1);
    // A negative row means no match; the assertion stops the test before it is used as an index.
    ASSERT_GE(row, 0) << c.word;
    EXPECT_EQ(command_table[row].handler, c.handler) << c.word;
    EXPECT_EQ(command_table[row].busy, WhileBusy::kRefuse) << c.word;
  }
}

// The rate is nodes times 100 over centiseconds: 123456700 / 250 is 493826.8, cut to 493826. Zero
// centiseconds divides by 1, and the last result does not fit 32 bits.
TEST(BenchmarkTest, NodeRateIsNodesOverSecondsTruncated) {
  struct {
    const char* name;
    uint64_t nodes;
    int centiseconds;
    uint64_t rate;
  } cases[] = {
      {"truncated", 1234567, 250, 493826},
      {"one second", 1000, 100, 1000},
      {"no time counts as a centisecond", 1000, 0, 100000},
      {"past an int", 100000000000ull, 1000, 10000000000ull},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BenchmarkNodeRate(c.nodes, c.centiseconds), c.rate) << c.name;
}

}  // namespace
