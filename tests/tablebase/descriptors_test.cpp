/*
 * Checks the descriptor table by rules that tie its fields together: a table's number against its
 * name, its flags against its men, and its position counts against the number of file pieces.
 * Hand-picked rows and overall totals back the rules up, so a flag lost or gained in one row shows
 * even where no rule covers it. The tests only read the shared table and can run in any order.
 */
#include "tablebase/descriptors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TableDescriptorsTest, NumbersNamesAndMenCounts) {
  ASSERT_EQ(table_descriptors.size(), 441u);
  EXPECT_STREQ(table_descriptors[0].name, "kk");
  for (int n = 0; n < kTableCount; n++) {
    const TableDescriptor& d = table_descriptors[n];
    EXPECT_EQ(d.number, n);
    const std::string name = d.name;
    // The search starts at 1 to pass over the first king. In "kqrpkq" it gives 4, which parts the
    // men "qrp" from "q".
    const size_t second_king = name.find('k', 1);
    ASSERT_EQ(name[0], 'k') << n;
    ASSERT_NE(second_king, std::string::npos) << n;
    // The men count sets the table's number range.
    const int men = static_cast<int>(name.size());
    const int expected = n == 0                   ? 2
                         : n < kFirstFourMenTable ? 3
                         : n < kFirstFiveMenTable ? 4
                         : n < kFirstSixMenTable  ? 5
                                                  : 6;
    EXPECT_EQ(men, expected) << name;
    // Within a side the letters run q, r, b, n, p.
    for (size_t i = 1; i + 1 < name.size(); i++) {
      // Pairs that include the second king are skipped, since the order starts afresh after it.
      if (i == second_king || i + 1 == second_king) continue;
      // A letter's place in "qrbnp" is its rank: "rp" gives 1 and 4 and passes, "pr" would fail.
      // Equal neighbours, as in "kqqkqq", are allowed.
      EXPECT_LE(std::string("qrbnp").find(name[i]), std::string("qrbnp").find(name[i + 1])) << name;
    }
    for (int m = n + 1; m < kTableCount; m++) EXPECT_NE(name, table_descriptors[m].name);
  }
}

TEST(TableDescriptorsTest, Flags) {
  struct {
    const char* name;
    uint8_t flags;
  } cases[] = {
      {"kpk", 0},
      {"kpkp", 0},  // both its sides are stored
      {"krkr", kSymmetric},
      {"kqqkqq", kSymmetric},
      {"kppkpp", kSymmetric | kWide16},
      {"knpknp", kSymmetric | kSplit},
      {"krnknn", kWide16},
      {"krpkrp", kSymmetric | kSplit},
      {"kqrpkq", kWide16 | kSplit},
      {"kqqpkq", kSplit},
      {"kbnknn", 0},  // more than 2^31 entries, yet one file
  };
  for (const auto& c : cases) {
    bool found = false;
    for (const TableDescriptor& d : table_descriptors) {
      if (std::string(d.name) != c.name) continue;
      found = true;
      EXPECT_EQ(d.flags, c.flags) << c.name;
    }
    // Without this check a name that matches no descriptor would pass with its flags never
    // compared.
    EXPECT_TRUE(found) << c.name;
  }
  int symmetric = 0, wide = 0, split = 0;
  // Table 0, "kk", is left out: both its halves are empty, so the comparison of men below would
  // take it for symmetric.
  for (int n = 1; n < kTableCount; n++) {
    const TableDescriptor& d = table_descriptors[n];
    symmetric += (d.flags & kSymmetric) != 0;
    wide += (d.flags & kWide16) != 0;
    split += (d.flags & kSplit) != 0;
    // Symmetric tables have the same men on both sides and both counts equal.
    const std::string name = d.name;
    const size_t second_king = name.find('k', 1);
    const bool same_men = name.substr(1, second_king - 1) == name.substr(second_king + 1);
    EXPECT_EQ((d.flags & kSymmetric) != 0, same_men && name != "kpkp") << name;
    if (d.flags & kSymmetric) {
      EXPECT_EQ(d.positions[0], d.positions[1]) << name;
    }
    // Split sides are beyond one piece of 2^31 bytes and fit in 17; other
    // six-men sides may pass 2^31 bytes in one file.
    for (int side = 0; side < 2; side++) {
      const uint64_t bytes = d.positions[side] * EntryBytes(d);
      if (d.flags & kSplit) {
        EXPECT_LE(FilePieces(d, side), 17) << name;
        // The whole pieces plus one for the rest: a side of 2.5 pieces gives 2 + 1 = 3.
        EXPECT_EQ(FilePieces(d, side), static_cast<int>(bytes / kFilePieceBytes) + 1) << name;
      } else {
        EXPECT_EQ(FilePieces(d, side), 1) << name;
      }
    }
  }
  EXPECT_EQ(symmetric, 19);
  EXPECT_EQ(wide, 64);
  EXPECT_EQ(split, 153);
}

TEST(TableDescriptorsTest, CalculatorsAndRunTimeFields) {
  EXPECT_EQ(table_descriptors[0].index_fn[0], nullptr);
  EXPECT_EQ(table_descriptors[0].index_fn[1], nullptr);
  for (int n = 1; n < kTableCount; n++) {
    EXPECT_NE(table_descriptors[n].index_fn[0], nullptr) << n;
    EXPECT_NE(table_descriptors[n].index_fn[1], nullptr) << n;
    EXPECT_NE(table_descriptors[n].index_fn[0], table_descriptors[n].index_fn[1]) << n;
  }
  EXPECT_EQ(table_descriptors[4].positions[0], 27030u);
  // This count and the next are above 2^32, so they also fail if a count is ever cut to 32 bits.
  EXPECT_EQ(table_descriptors[440].positions[1], 8514011520u);
  EXPECT_EQ(table_descriptors[400].positions[1], 18096480000u);
}

}  // namespace
