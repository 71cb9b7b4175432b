/*
 * Checks the functions that turn a placement of men, the side to move and an en-passant square
 * into a table index. Each test reaches a calculator through its table's descriptor, by side, and
 * compares the result with a fixed value, with kNoTableIndex where the position must be refused,
 * with that side's count, or with the index of an equivalent position. The random and exhaustive
 * positions come from the tablebase_test helpers. The suite fills the global tables once, before
 * its first test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "board/tables.h"
#include "tablebase/descriptors.h"
#include "tablebase/index_tables.h"
#include "tablebase/table_positions.h"

namespace {

using tablebase_test::IsLegal;
using tablebase_test::ListOf;
using tablebase_test::MenOfTable;
using tablebase_test::RandomLegalPosition;
using tablebase_test::TablePosition;

class IndexCalculatorTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once for the suite, not before each test, so the tests share the filled
  // tables and must leave them unchanged.
  static void SetUpTestSuite() {
    InitBoardTables();
    InitIndexTables();
  }
};

// Compares the text of the names, so the spelling must be exact. The search starts at 1, which
// leaves 0 free to mean that no table has the name.
int TableNumber(const char* name) {
  for (int n = 1; n < kTableCount; n++)
    if (std::string(table_descriptors[n].name) == name) return n;
  return 0;
}

// The first list holds the men before the second k of the table's name and the second list the
// rest, whichever side moves: in krkn with side 1 to move, the rook is still in the first list.
uint64_t Index(const char* table, int side, const char* first, const char* second,
               int enpassant = kNoEnPassant, int invert = 0) {
  const TableDescriptor& d = table_descriptors[TableNumber(table)];
  return d.index_fn[side](ListOf(first), ListOf(second), enpassant, invert);
}

TEST_F(IndexCalculatorTest, WorkedExamples) {
  struct {
    const char* name;
    const char* table;
    int side;
    const char* first;
    const char* second;
    // Squares count from a1 = 0 along the ranks, so 43 is d6, the square a pawn passes on d7-d5.
    // The same men index at 128384 without it and at 3839037 with it: en-passant positions have
    // numbers of their own.
    int enpassant;
    // The two queen cases with side 0 are one position turned by half a circle: a1 = 0 goes to h8
    // = 63, and d5 = 35 to e4 = 63 - 35 = 28. Both must therefore give 1800. With the lone king to
    // move the first of them gives 2011, as each side has its own numbering.
    uint64_t index;
  } cases[] = {
      {"pawn ahead of its king", "kpk", 0, "Ke1 Pe2", "Ke8", kNoEnPassant, 10487},
      {"the same, the lone king to move", "kpk", 1, "Ke1 Pe2", "Ke8", kNoEnPassant, 10854},
      {"queen in the centre", "kqk", 0, "Ka1 Qd5", "Kh8", kNoEnPassant, 1800},
      {"its image in the other corner", "kqk", 0, "Kh8 Qe4", "Ka1", kNoEnPassant, 1800},
      {"queen in the centre, lone king to move", "kqk", 1, "Ka1 Qd5", "Kh8", kNoEnPassant, 2011},
      {"pawns side by side", "kpkp", 0, "Ka1 Pe5", "Kh8 Pd5", kNoEnPassant, 128384},
      {"pawns side by side after d7-d5", "kpkp", 0, "Ka1 Pe5", "Kh8 Pd5", 43, 3838208 + 829},
      {"rook against knight, knight to move", "krkn", 1, "Kc3 Ra7", "Kf6 Ng2", kNoEnPassant,
       1287725},
      {"bishop and knight against the cornered king", "kbnk", 0, "Kb3 Bc4 Nf1", "Ka1", kNoEnPassant,
       792747},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Index(c.table, c.side, c.first, c.second, c.enpassant), c.index) << c.name;
}

TEST_F(IndexCalculatorTest, PositionsNoTableHolds) {
  struct {
    const char* name;
    const char* table;
    // Side 0 means that the first list moves. An attack on a king rules a position out only when
    // the attacker's side is to move: Qe4 beside Ke5 with side 1 to move would be an ordinary
    // check.
    int side;
    const char* first;
    const char* second;
    // Square 43 (d6) needs an enemy pawn on d5 that has just stepped, d6 and d7 empty, and a pawn
    // of the side to move beside d5, as on e5. Most en-passant cases break one of these; 35 is d5
    // itself and 40 is a6.
    int enpassant;
  } cases[] = {
      {"kings side by side", "kqk", 0, "Kd4 Qa8", "Ke5", kNoEnPassant},
      {"kings on one square", "krk", 1, "Kd4 Ra8", "Kd4", kNoEnPassant},
      {"pawn on the last rank", "kpk", 0, "Ke1 Pe8", "Ka8", kNoEnPassant},
      {"pawn on the first rank", "kpk", 1, "Ke1 Pe1", "Ka8", kNoEnPassant},
      {"the other side's pawn on rank 8", "kqkp", 0, "Ke1 Qd1", "Ka8 Pb8", kNoEnPassant},
      {"queen touching the king not to move", "kqk", 0, "Ka1 Qe4", "Ke5", kNoEnPassant},
      {"knight checking the king not to move", "knk", 0, "Ka1 Nf3", "Ke5", kNoEnPassant},
      {"pawn checking the king not to move", "kpk", 0, "Ka1 Pd4", "Ke5", kNoEnPassant},
      {"two men on one square", "kbnk", 0, "Kb3 Bc4 Nc4", "Ka1", kNoEnPassant},
      {"a man on a king", "krkn", 0, "Kc3 Rf6", "Kf6 Ng2", kNoEnPassant},
      {"en passant with no pawn that stepped", "kpkp", 0, "Ka1 Pe5", "Kh8 Pa3", 43},
      {"en passant with no pawn to take", "kpkp", 0, "Ka1 Pb5", "Kh8 Pd5", 43},
      {"en passant square on the wrong rank", "kpkp", 0, "Ka1 Pe5", "Kh8 Pd5", 35},
      {"en passant square taken", "kppkp", 0, "Ka1 Pe5 Pd6", "Kh8 Pd5", 43},
      {"en passant over a man", "kppkp", 0, "Ka1 Pe5 Pd7", "Kh8 Pd5", 43},
      {"en passant square off the board", "kpkp", 0, "Ka1 Pe5", "Kh8 Pd5", 200},
      {"en passant across the board's edge", "kpkp", 0, "Ka1 Ph5", "Kh8 Pa5", 40},
      {"en passant, the wrong side stepped", "kpkp", 1, "Ka1 Pe5", "Kh8 Pd5", 43},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Index(c.table, c.side, c.first, c.second, c.enpassant), kNoTableIndex) << c.name;
}

TEST_F(IndexCalculatorTest, SquaresOffTheBoard) {
  // Slots a probe never fills wrongly, but a calculator must not read its
  // tables with them.
  const TableDescriptor& kbnk = table_descriptors[TableNumber("kbnk")];
  // -1 and 64 lie just outside the valid range of 0 to 63; the larger values would land far
  // outside a table if used as an index.
  const int bad_squares[] = {-1, 64, 127, 1 << 30, -(1 << 30)};
  for (int bad : bad_squares) {
    for (int slot : {kKingSlot, FirstSlot(3), FirstSlot(2)}) {
      SquareList first = ListOf("Kb3 Bc4 Nf1");
      SquareList second = ListOf("Ka1");
      first.square[slot] = bad;
      EXPECT_EQ(kbnk.index_fn[0](first, second, kNoEnPassant, 0), kNoTableIndex)
          << bad << " in slot " << slot;
      second.square[kKingSlot] = bad;
      // The first list is rebuilt because its bad square alone would bring a refusal, and the
      // second king's square would then go untested.
      first = ListOf("Kb3 Bc4 Nf1");
      EXPECT_EQ(kbnk.index_fn[1](first, second, kNoEnPassant, 0), kNoTableIndex) << bad;
    }
  }
}

// Every calculator of tables 1-145, on random legal positions of its table.
TEST_F(IndexCalculatorTest, LegalPositionsIndexBelowTheirCount) {
  std::mt19937 random(145);
  for (int n = 1; n < kFirstSixMenTable; n++) {
    const TableDescriptor& d = table_descriptors[n];
    const auto men = MenOfTable(d.name);
    // En passant needs a pawn on both sides, one to step and one to take.
    const bool en_passant = men[0].count[1] && men[1].count[1];
    for (int side = 0; side < 2; side++) {
      for (int sample = 0; sample < 300; sample++) {
        TablePosition p = RandomLegalPosition(men, side, random);
        // Odd samples take the first square from a3 (16) to h6 (47) that keeps the position legal.
        // If there is none, the drawn position is used as it is.
        if (en_passant && sample % 2) {
          for (int e = 16; e < 48; e++) {
            TablePosition q = p;
            q.enpassant = e;
            if (IsLegal(q, men, side)) {
              p = q;
              break;
            }
          }
        }
        const uint64_t index = d.index_fn[side](p.first, p.second, p.enpassant, 0);
        ASSERT_LT(index, d.positions[side]) << d.name << " side " << side << " sample " << sample;
      }
    }
  }
}

// The colours of a pawn table matter to its calculators only through the
// invert flag: black men named first with the flag set index as the
// position turned upside down with the colours exchanged.
TEST_F(IndexCalculatorTest, InvertFlagFollowsTheColours) {
  std::mt19937 random(56);
  const char* tables[] = {"kpk",   "kpkp",  "knkp",  "kppk", "knpk",
                          "kppkp", "knpkp", "kbpkn", "knppk"};
  for (const char* name : tables) {
    const TableDescriptor& d = table_descriptors[TableNumber(name)];
    const auto men = MenOfTable(d.name);
    for (int side = 0; side < 2; side++) {
      for (int sample = 0; sample < 100; sample++) {
        const TablePosition p = RandomLegalPosition(men, side, random);
        TablePosition flipped = p;
        // Xor with 56 flips the rank and keeps the file: e2 = 12 becomes e7 = 52. Negative entries
        // hold no man and stay as they are. Neither the lists nor the side are exchanged, so the
        // flag alone must make up for the turn.
        for (int& s : flipped.first.square)
          if (s >= 0) s ^= 56;
        for (int& s : flipped.second.square)
          if (s >= 0) s ^= 56;
        EXPECT_EQ(d.index_fn[side](flipped.first, flipped.second, kNoEnPassant, 1),
                  d.index_fn[side](p.first, p.second, kNoEnPassant, 0))
            << name << " side " << side << " sample " << sample;
      }
    }
  }
}

TEST_F(IndexCalculatorTest, LikeMenInAnyOrder) {
  std::mt19937 random(3);
  const char* tables[] = {"kppk",  "knnk",  "kbbk",  "kqqk",  "kppkp", "kppkn", "knnkp",
                          "kpppk", "knnnk", "kbbnk", "kbnnk", "knppk", "kqqpk"};
  for (const char* name : tables) {
    const TableDescriptor& d = table_descriptors[TableNumber(name)];
    const auto men = MenOfTable(d.name);
    for (int side = 0; side < 2; side++) {
      for (int sample = 0; sample < 100; sample++) {
        TablePosition p = RandomLegalPosition(men, side, random);
        const uint64_t index = d.index_fn[side](p.first, p.second, kNoEnPassant, 0);
        for (int list = 0; list < 2; list++) {
          SquareList& l = list == 0 ? p.first : p.second;
          for (int type = 1; type <= 5; type++) {
            // Like men fill consecutive slots from FirstSlot(type). Reversing the run swaps a
            // pair, or the outer two of three; a run of one or none stays as it is.
            const int count = men[list].count[type];
            std::reverse(l.square + FirstSlot(type), l.square + FirstSlot(type) + count);
          }
        }
        EXPECT_EQ(d.index_fn[side](p.first, p.second, kNoEnPassant, 0), index)
            << name << " side " << side << " sample " << sample;
      }
    }
  }
}

// Exhaustively over the three-men tables: every legal position indexes below
// the side's count, the largest index is the count less one, and positions
// share an index only when they are images of each other under the board's
// symmetries.
TEST_F(IndexCalculatorTest, ThreeMenTablesAreNumberedWithoutGapsAtTheEnd) {
  for (int n = 1; n < kFirstFourMenTable; n++) {
    const TableDescriptor& d = table_descriptors[n];
    const auto men = MenOfTable(d.name);
    for (int side = 0; side < 2; side++) {
      uint64_t largest = 0;
      // Holds the symmetry class that first took each index. Classes are stored plus one so that 0
      // can mark an index not yet used.
      std::vector<uint64_t> classes(d.positions[side], 0);
      int clashes = 0;
      tablebase_test::ForEachPlacement(men, [&](const TablePosition& p) {
        if (!IsLegal(p, men, side)) return;
        const uint64_t index = d.index_fn[side](p.first, p.second, kNoEnPassant, 0);
        // A failed ASSERT leaves only this lambda, so the remaining placements are still visited;
        // it also keeps an index past the end away from classes.
        ASSERT_LT(index, d.positions[side]) << d.name;
        largest = std::max(largest, index);
        const uint64_t symmetry_class = tablebase_test::SymmetryClass(p, men) + 1;
        if (!classes[index]) classes[index] = symmetry_class;
        if (classes[index] != symmetry_class) clashes++;
      });
      // Ties the count to the last index in use. Numbers in between may stay unused without
      // failing the test.
      EXPECT_EQ(largest + 1, d.positions[side]) << d.name << " side " << side;
      EXPECT_EQ(clashes, 0) << d.name << " side " << side;
    }
  }
}

}  // namespace
