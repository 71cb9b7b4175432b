/*
 * Checks the precomputed tables used to number tablebase positions, all filled by one
 * InitIndexTables call that the tests share. The tables build on each other: a king pair gets a
 * number, each kind of man gets a numbering of the squares it may take against a given king, and
 * offsets add up the placements over the king pairs until they reach the totals. The tests follow
 * that order, mixing single entries with sweeps that look for gaps, duplicates and falling
 * offsets. Tables with pawns allow only the left-right mirror, pawnless ones every symmetry of the
 * board.
 */
#include "tablebase/index_tables.h"

#include <gtest/gtest.h>

namespace {

// Expects a lower-case file and a rank digit and does not check them: e5 is 4 + 8 * 4 = 36.
int Square(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

class IndexTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitIndexTables(); }
};

TEST_F(IndexTablesTest, KingPairNumbers) {
  struct {
    const char* name;
    // A reference, so the cases read the global 64 by 64 table itself and not a copy.
    const std::array<std::array<int16_t, 64>, 64>& pairs;
    const char* k1;
    const char* k2;
    // Numbers run through K1's squares and, for each, through the K2 squares that do not touch it.
    // Ka1 leaves 64 - 4 = 60, so b1 starts at 60; of the 56 squares before a8, six are b1 or touch
    // it, which gives 60 + 50. In the pawnless table a K1 on the diagonal also keeps K2 on or
    // below it: 36 - 3 = 33 for a1, where b1 starts.
    int number;
  } cases[] = {
      {"pawn a1/c1 first", pawn_king_pairs, "a1", "c1", 0},
      {"pawn d8/h8 last", pawn_king_pairs, "d8", "h8", 1805},
      {"pawn b1/a8 a pair", pawn_king_pairs, "b1", "a8", 60 + 50},
      {"pawn e1: K1 off files a-d", pawn_king_pairs, "e1", "a8", kNoKingPair},
      {"pawn adjacent kings", pawn_king_pairs, "a1", "b2", kNoKingPair},
      {"pawn same square", pawn_king_pairs, "c4", "c4", kNoKingPair},
      {"pawnless a1/c1 first", pawnless_king_pairs, "a1", "c1", 0},
      {"pawnless a1/d1", pawnless_king_pairs, "a1", "d1", 1},
      {"pawnless d4/h8 last", pawnless_king_pairs, "d4", "h8", 461},
      {"pawnless a1/a3 above the diagonal", pawnless_king_pairs, "a1", "a3", kNoKingPair},
      {"pawnless b1/a3 K1 off the diagonal", pawnless_king_pairs, "b1", "a3", 33 + 10},
      {"pawnless e1 outside the triangle", pawnless_king_pairs, "e1", "a8", kNoKingPair},
      {"pawnless a2 outside the triangle", pawnless_king_pairs, "a2", "h8", kNoKingPair},
  };
  for (const auto& c : cases) EXPECT_EQ(c.pairs[Square(c.k1)][Square(c.k2)], c.number) << c.name;
}

TEST_F(IndexTablesTest, KingPairNumberingIsDense) {
  // Every number below the count is given to exactly one placement.
  struct {
    const char* name;
    const std::array<std::array<int16_t, 64>, 64>& pairs;
    // With pawns, K1 has files a to d: 2 corners leave K2 60 squares, 12 edge squares 58 and 18
    // inner ones 55, so 120 + 696 + 990 = 1806. Pawnless, the ten squares of the triangle give 33
    // + 3 * 30 + 3 * 58 + 3 * 55 = 462.
    int count;
  } cases[] = {{"pawn", pawn_king_pairs, kPawnKingPairs},
               {"pawnless", pawnless_king_pairs, kPawnlessKingPairs}};
  for (const auto& c : cases) {
    std::vector<int> seen(c.count, 0);
    for (int k1 = 0; k1 < 64; k1++) {
      for (int k2 = 0; k2 < 64; k2++) {
        const int number = c.pairs[k1][k2];
        if (number == kNoKingPair) continue;
        // Both bounds are asserted before the number is used as an index into seen.
        ASSERT_GE(number, 0) << c.name;
        ASSERT_LT(number, c.count) << c.name;
        seen[number]++;
      }
    }
    for (int number = 0; number < c.count; number++)
      EXPECT_EQ(seen[number], 1) << c.name << " number " << number;
  }
}

TEST_F(IndexTablesTest, SymmetryTables) {
  struct {
    const char* square;
    int mirror;
    // This and mirror are values to xor with a square: 7 reverses the files, 56 the ranks, 63
    // both. So e1 = 4 becomes 4 ^ 7 = 3, which is d1, and g6 = 46 becomes 46 ^ 63 = 17, which is
    // b3.
    int symmetry;
    int triangle;
    int off_diag;
    // 1 when the rank number is not above the file number: e4 (file 5, rank 4) counts, d5 does
    // not.
    int below;
    // Swaps file and rank. The xor can leave a square above the diagonal, as with b3 from g6;
    // transposing b3 gives c2, inside the triangle a1-d1-d4.
    const char* transposed;
  } cases[] = {
      {"a1", 0, 0, 1, 0, 1, "a1"},  {"d1", 0, 0, 1, 1, 1, "a4"},  {"e1", 7, 7, 0, 1, 1, "a5"},
      {"a2", 0, 0, 0, 1, 0, "b1"},  {"d4", 0, 0, 1, 0, 1, "d4"},  {"e4", 7, 7, 0, 1, 1, "d5"},
      {"d5", 0, 56, 0, 1, 0, "e4"}, {"h8", 7, 63, 0, 0, 1, "h8"}, {"c3", 0, 0, 1, 0, 1, "c3"},
      {"b2", 0, 0, 1, 0, 1, "b2"},  {"c2", 0, 0, 1, 1, 1, "b3"},  {"g6", 7, 63, 0, 1, 1, "f7"},
  };
  for (const auto& c : cases) {
    const int s = Square(c.square);
    EXPECT_EQ(pawn_mirror[s], c.mirror) << c.square;
    EXPECT_EQ(pawnless_symmetry[s], c.symmetry) << c.square;
    EXPECT_EQ(triangle_squares[s], c.triangle) << c.square;
    EXPECT_EQ(off_diagonal[s], c.off_diag) << c.square;
    EXPECT_EQ(on_or_below_diagonal[s], c.below) << c.square;
    EXPECT_EQ(transpose[s], Square(c.transposed)) << c.square;
  }
  // The invert flag is the index: 0 changes nothing, and 56 turns the board upside down, so that
  // a2 = 8 becomes a7 = 48.
  EXPECT_EQ(invert_xor[0], 0);
  EXPECT_EQ(invert_xor[1], 56);
}

TEST_F(IndexTablesTest, SquareTables) {
  struct {
    const char* name;
    // Bishops, rooks and queens are barred only from neighbouring squares that attack the king,
    // since no man can stand between there. From farther off the line may be blocked, so a bishop
    // on c3 is allowed against Ka1 and one on b2 is not.
    int kind;
    const char* king;
    const char* square;
    // A square's own number less the barred squares before it. For a knight against Ke5, e6 = 44
    // follows d3, f3, c4, g4, e5 and c6, giving 38. Pawns also lose rank 1. A pawn on h2 = 15 is
    // nine short of a4 = 24, the distance of a capture, but that step would cross the board's
    // edge, so h2 stays allowed as 15 - 8 = 7.
    int number;
  } cases[] = {
      {"pawn to move on d4 attacks e5", kMoverPawn, "e5", "d4", kSquareNotAllowed},
      {"pawn to move on f4 attacks e5", kMoverPawn, "e5", "f4", kSquareNotAllowed},
      {"free pawn on d4 beside e5", kFreePawn, "e5", "d4", 27 - 8},
      {"free pawn on the king", kFreePawn, "e5", "e5", kSquareNotAllowed},
      {"free pawn on rank 1", kFreePawn, "e5", "e1", kSquareNotAllowed},
      {"free pawn a2 first", kFreePawn, "h8", "a2", 0},
      {"free pawn h7 last", kFreePawn, "a1", "h7", 47},
      {"h-file pawn cannot attack a king on a-file", kMoverPawn, "a4", "h2", 7},
      {"knight a jump away", kKnightKind, "e5", "f7", kSquareNotAllowed},
      {"knight beside the king", kKnightKind, "e5", "e6", 44 - 6},
      {"bishop diagonal neighbour", kBishopKind, "e5", "d6", kSquareNotAllowed},
      {"bishop two steps away", kBishopKind, "a1", "c3", 18 - 2},
      {"rook orthogonal neighbour", kRookKind, "a1", "a2", kSquareNotAllowed},
      {"rook diagonal neighbour", kRookKind, "a1", "b2", 9 - 3},
      {"queen any neighbour", kQueenKind, "a1", "b2", kSquareNotAllowed},
      {"queen a knight's jump away", kQueenKind, "a1", "b3", 17 - 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(square_tables[c.kind][Square(c.king)][Square(c.square)], c.number) << c.name;
}

TEST_F(IndexTablesTest, SquareCountsMatchTheirTables) {
  for (int kind = 0; kind < kPlacementKinds; kind++) {
    int fewest = 64, most = 0;
    for (int k = 0; k < 64; k++) {
      // Both the count so far and the number the next allowed square must carry, so a gap or a
      // wrong order shows at the first square affected.
      int allowed = 0;
      for (int s = 0; s < 64; s++) {
        if (square_tables[kind][k][s] == kSquareNotAllowed) continue;
        EXPECT_EQ(square_tables[kind][k][s], allowed) << kind << " " << k << " " << s;
        allowed++;
      }
      EXPECT_EQ(square_counts[kind][k], allowed) << kind << " " << k;
      fewest = std::min(fewest, allowed);
      most = std::max(most, allowed);
    }
    // A queen loses the king's square and up to eight neighbours, 64 - 9 = 55, but only three
    // neighbours in a corner, which leaves 60. Pawns have the 48 squares of ranks 2 to 7: a free
    // pawn loses at most the king's square, a pawn to move also the two it would attack from,
    // hence 47 and 45.
    const int expected_fewest[] = {47, 45, 55, 59, 59, 55};
    const int expected_most[] = {48, 48, 61, 62, 61, 60};
    EXPECT_EQ(fewest, expected_fewest[kind]) << kind;
    EXPECT_EQ(most, expected_most[kind]) << kind;
  }
}

TEST_F(IndexTablesTest, OffsetTotals) {
  // The totals fix the sizes of the tables (the three-, four- and five-men
  // tables of a group, times the other men's radices).
  struct {
    const char* name;
    // The cases name the kinds from the highest down. Like men count once in either order: kind 2
    // averages 102748 / 1806, about 57 squares a king pair, and pair 22 about 1592, close to 57 *
    // 56 / 2 = 1596. Pawnless totals run over 462 king pairs and not 1806, hence 26282 for the
    // same kind.
    uint32_t total;
    uint32_t expected;
  } cases[] = {
      {"pair 11", pair_totals[1][1], 1806671},
      {"pair 21", pair_totals[2][1], 4648581},
      {"pair 22", pair_totals[2][2], 2874826},
      {"pair 31", pair_totals[3][1], 4817128},
      {"pair 32", pair_totals[3][2], 6062284},
      {"pair 33", pair_totals[3][3], 3087990},
      {"pair 41", pair_totals[4][1], 4779624},
      {"pair 42", pair_totals[4][2], 6014436},
      {"pair 43", pair_totals[4][3], 6233400},
      {"pair 44", pair_totals[4][4], 3039726},
      {"pair 51", pair_totals[5][1], 4533584},
      {"pair 52", pair_totals[5][2], 5706344},
      {"pair 53", pair_totals[5][3], 5912880},
      {"pair 54", pair_totals[5][4], 5866128},
      {"pair 55", pair_totals[5][5], 2732826},
      {"triple 111", triple_totals[1][1][1], 26061704},
      {"triple 211", triple_totals[2][1][1], 102898651},
      {"triple 221", triple_totals[2][2][1], 130135501},
      {"triple 222", triple_totals[2][2][2], 52729628},
      {"triple 311", triple_totals[3][1][1], 106602156},
      {"triple 321", triple_totals[3][2][1], 274352986},
      {"triple 322", triple_totals[3][2][2], 169710844},
      {"triple 331", triple_totals[3][3][1], 139715040},
      {"triple 332", triple_totals[3][3][2], 175872900},
      {"triple 333", triple_totals[3][3][3], 58683360},
      {"triple 411", triple_totals[4][1][1], 105758668},
      {"triple 421", triple_totals[4][2][1], 272153675},
      {"triple 422", triple_totals[4][2][2], 168331696},
      {"triple 431", triple_totals[4][3][1], 281991360},
      {"triple 432", triple_totals[4][3][2], 354930000},
      {"triple 433", triple_totals[4][3][3], 180774540},
      {"triple 441", triple_totals[4][4][1], 137496696},
      {"triple 442", triple_totals[4][4][2], 173042664},
      {"triple 443", triple_totals[4][4][3], 179323020},
      {"triple 444", triple_totals[4][4][4], 57280104},
      {"triple 511", triple_totals[5][1][1], 100347222},
      {"triple 521", triple_totals[5][2][1], 258294639},
      {"triple 522", triple_totals[5][2][2], 159803328},
      {"triple 531", triple_totals[5][3][1], 267576632},
      {"triple 532", triple_totals[5][3][2], 336876476},
      {"triple 533", triple_totals[5][3][3], 171545220},
      {"triple 541", triple_totals[5][4][1], 265427688},
      {"triple 542", triple_totals[5][4][2], 334134732},
      {"triple 543", triple_totals[5][4][3], 346191120},
      {"triple 544", triple_totals[5][4][4], 168779772},
      {"triple 551", triple_totals[5][5][1], 123694264},
      {"triple 552", triple_totals[5][5][2], 155755768},
      {"triple 553", triple_totals[5][5][3], 161341500},
      {"triple 554", triple_totals[5][5][4], 160025364},
      {"triple 555", triple_totals[5][5][5], 48822000},
      {"single 1", single_totals[1], 81664},
      {"single 2", single_totals[2], 102748},
      {"single 3", single_totals[3], 106500},
      {"single 4", single_totals[4], 105684},
      {"single 5", single_totals[5], 100212},
      {"single free pawn", single_totals[kFreePawn], 84012},
      {"pair free pawns", pair_totals[kFreePawn][kFreePawn], 1912372},
      {"pawnless single 2", single_totals_pawnless[2], 26282},
      {"pawnless single 3", single_totals_pawnless[3], 27243},
      {"pawnless single 4", single_totals_pawnless[4], 27036},
      {"pawnless single 5", single_totals_pawnless[5], 25635},
      {"pawnless pair N+N", pair_totals_pawnless[2][2], 735304},
      {"pawnless pair B+N", pair_totals_pawnless[3][2], 1550621},
      {"pawnless pair B+B", pair_totals_pawnless[3][3], 789885},
      {"pawnless pair R+N", pair_totals_pawnless[4][2], 1538479},
      {"pawnless pair R+B", pair_totals_pawnless[4][3], 1594560},
      {"pawnless pair R+R", pair_totals_pawnless[4][4], 777639},
      {"pawnless pair Q+N", pair_totals_pawnless[5][2], 1459616},
      {"pawnless pair Q+B", pair_totals_pawnless[5][3], 1512507},
      {"pawnless pair Q+R", pair_totals_pawnless[5][4], 1500642},
      {"pawnless pair Q+Q", pair_totals_pawnless[5][5], 699072},
      {"pawnless triple RBN", triple_totals_pawnless[4][3][2], 90787360},
  };
  for (const auto& c : cases) EXPECT_EQ(c.total, c.expected) << c.name;
}

TEST_F(IndexTablesTest, OffsetsRiseByEachPairsPlacements) {
  // Entry kp + 1 less entry kp is the placements of king pair kp, so the
  // offsets never fall and end below the total.
  for (int kp = 1; kp < kPawnKingPairs; kp++) {
    // Equal neighbours pass, since they would only mean a king pair with no placements.
    ASSERT_GE(single_offsets[kMoverPawn][kp], single_offsets[kMoverPawn][kp - 1]) << kp;
    ASSERT_GE(triple_offsets[kQueenKind][kRookKind][kMoverPawn][kp],
              triple_offsets[kQueenKind][kRookKind][kMoverPawn][kp - 1])
        << kp;
  }
  EXPECT_EQ(single_offsets[kMoverPawn][0], 0);
  // The cast makes the comparison unsigned, so a negative offset would turn into a huge value and
  // fail as well.
  EXPECT_LT(static_cast<uint32_t>(single_offsets[kMoverPawn][kPawnKingPairs - 1]),
            single_totals[kMoverPawn]);
  // The first pawnless pair (a1/c1): a knight may take every square but the
  // two kings' and the four a jump from c1 (a2, e2, b3, d3).
  EXPECT_EQ(single_offsets_pawnless[kKnightKind][1], 64 - 2 - 4);
}

}  // namespace
