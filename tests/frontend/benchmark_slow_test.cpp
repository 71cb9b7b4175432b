// The shortest benchmark run whole: what it prints and what it leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frontend/benchmark.h"
#include "frontend/tools_fixture.h"

namespace {

class BenchmarkRunTest : public tools_test::ToolsTest {};

TEST_F(BenchmarkRunTest, ShortestBenchmarkPrintsItsLinesAndPutsTheSettingsBack) {
  FILE* book = tmpfile();
  FILE* start_book = tmpfile();
  book_file = book;
  start_book_file = start_book;
  books_file = start_book;
  // Distinct values set before the run and compared after it, so a setting that the benchmark
  // changes and does not put back shows up.
  fixed_move_time = 500;
  search_depth_limit = 7;
  display_options = 128;
  const std::string output = Run("bench3");
  const size_t first = output.find("Running benchmark -3. . .\n");
  ASSERT_NE(first, std::string::npos) << output;
  const size_t dots = output.find("......\n", first);
  EXPECT_NE(dots, std::string::npos) << output;
  // Each search starts where the one before it matched, which also checks the order of the lines.
  // A failed find gives npos and a search from npos fails again, so asserting the last position
  // covers the numbers read below.
  const size_t nodes = output.find("Total nodes: ", dots);
  const size_t rate = output.find("Raw nodes per second: ", nodes);
  const size_t time = output.find("Total elapsed time: ", rate);
  ASSERT_NE(time, std::string::npos) << output;
  // The offsets 13, 22 and 20 are the lengths of the labels, so parsing starts right after each
  // one.
  const unsigned long long total = strtoull(output.c_str() + nodes + 13, nullptr, 10);
  const unsigned long long per_second = strtoull(output.c_str() + rate + 22, nullptr, 10);
  const double seconds = strtod(output.c_str() + time + 20, nullptr);
  EXPECT_GT(total, 100000u) << "six searches to depths 16 to 19";
  ASSERT_GT(seconds, 0.0);
  EXPECT_NEAR(static_cast<double>(per_second), total / seconds, total / seconds * 0.01 + 1);
  EXPECT_EQ(fixed_move_time, 500);
  EXPECT_EQ(search_depth_limit, 7);
  EXPECT_EQ(display_options, 128);
  EXPECT_EQ(book_file, book);
  EXPECT_EQ(start_book_file, start_book) << "the new game chooses the start book again";
  EXPECT_EQ(test_exit_count, 99);
  EXPECT_EQ(command_test::Placement(block_), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR");
  EXPECT_EQ(side_to_move, white);
  EXPECT_EQ(move_number, 1);
  // Two of these globals name the start book's stream; they are cleared before it is closed, and
  // it is closed once.
  book_file = start_book_file = books_file = nullptr;
  fclose(book);
  fclose(start_book);
}

}  // namespace
