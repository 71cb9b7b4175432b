/*
 * Checks ComputeLearnValue, which turns a search score, its depth and a rating difference into a
 * learning value, against a table with one labelled case per row.
 */
#include <gtest/gtest.h>

#include "book/book.h"

namespace {

TEST(LearnValueTest, ScoreScaledByDepthAndRatingDifference) {
  const struct {
    const char* name;
    int score;
    int depth;
    int rating_difference;
    int value;
  } cases[] = {
      {"a loss at depth 20, equal ratings", -300, 20, 0, -300},
      {"a good score for a much stronger engine", 100, 15, 400, 3},
      {"depth 10 or less learns nothing", 600, 10, 0, 0},
      {"scores beyond six pawns count as six", 5000, 20, 0, 150},
      {"depths beyond 29 count as 29", 100, 60, 0, 47},
      {"a weaker engine learns much from a good score", 200, 14, -2000, 200},
      {"a stronger engine learns much from a bad one", -200, 14, 2000, -280},
      {"the rating step truncates toward zero", 100, 20, -199, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument follows the sign of the score, 1 for a negative one and 0 otherwise. At
    // depth 20 and equal ratings a positive score counts a quarter: 600 / 4 = 150.
    EXPECT_EQ(ComputeLearnValue(c.score, c.depth, c.rating_difference, c.score < 0 ? 1 : 0),
              c.value);
  }
}

}  // namespace
