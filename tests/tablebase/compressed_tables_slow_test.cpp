#include <gtest/gtest.h>

#include "tablebase/compressed_tables.h"

namespace {

// Four-men tables of several kinds: two pieces against the king, a piece
// against a piece, and a symmetric table stored once. (Tables with pawns
// need every table their promotions lead to; the three-men test has a pawn
// table.)
TEST(CompressedTablesSlowTest, FourMenTablesReadBackAsGenerated) {
  tablebase_test::ExpectCompressedRoundTrips({"kbnk", "kqkr", "krkn", "knkn"});
}

}  // namespace
