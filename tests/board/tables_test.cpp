/*
 * Checks the precomputed board tables against hand-written square sets and against slow reference
 * code that shares none of the tables' shortcuts. The fixture fills the global tables once for the
 * suite, and the tests then read them without changing them, so they can run in any order. Small
 * tables are compared case by case. The magic slider lookups are instead run over every subset of
 * every mask, with the reference functions below supplying the expected mask and attack set.
 * Squares are numbered 0 to 63 from a1 along the ranks, so e4 is 28, and 64 stands for no square.
 */
#include "board/tables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>

#include "board/magics.h"

namespace {

// Builds an expected set from square numbers, which must lie in 0..63 because a 64-bit shift by 64
// or more is undefined. Order and repeats make no difference, since the bits are ORed together.
Bitboard Squares(std::initializer_list<int> squares) {
  Bitboard set = 0;
  for (int square : squares) set |= Bitboard{1} << square;
  return set;
}

// A slider's attacks found square by square, independent of the ray tables.
Bitboard SlowSliderAttacks(int square, Bitboard occupied, bool rook) {
  // Each step is {file change, rank change}. The pairs are applied to file and rank separately
  // rather than as one square offset, so a ray cannot run off the h-file and reappear on the
  // a-file.
  static constexpr int rook_steps[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
  static constexpr int bishop_steps[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  const auto& steps = rook ? rook_steps : bishop_steps;
  Bitboard attacks = 0;
  for (const auto& step : steps) {
    // The walk starts one step away, so the slider's own square is not part of its attacks, and a
    // bit set for it in occupied has no effect.
    int file = square % 8 + step[0], rank = square / 8 + step[1];
    while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
      const Bitboard bit = Bitboard{1} << (rank * 8 + file);
      attacks |= bit;
      // The test comes after the square is added, so the first man met is itself attacked,
      // whatever its colour, and the squares behind it are not.
      if (occupied & bit) break;
      file += step[0];
      rank += step[1];
    }
  }
  return attacks;
}

// The squares whose occupancy matters: the empty-board attacks without the
// last square of each ray.
Bitboard SlowRelevanceMask(int square, bool rook) {
  const Bitboard attacks = SlowSliderAttacks(square, 0, rook);
  Bitboard mask = 0;
  // rest &= rest - 1 clears the lowest set bit, so each attacked square is taken once and the loop
  // ends when the set is empty.
  for (Bitboard rest = attacks; rest; rest &= rest - 1) {
    const int target = LeastSignificantBit(rest);
    // A square is the end of its ray when the slider seen from the far
    // side of it would step off the board.
    const int df = (target % 8 > square % 8) - (target % 8 < square % 8);
    // df and dr are each -1, 0 or 1, the direction from the slider to the target. For a rook on a1
    // and target a8 they are 0 and 1, the next rank is 8, and a8 is dropped. For target a7 the
    // next square is a8, so a7 stays. That leaves a2..a7 and b1..g1, 12 squares.
    const int dr = (target / 8 > square / 8) - (target / 8 < square / 8);
    const int file = target % 8 + df, rank = target / 8 + dr;
    if (file >= 0 && file < 8 && rank >= 0 && rank < 8) mask |= Bitboard{1} << target;
  }
  return mask;
}

// The tests share global tables, so the set-up is done once for the suite and not before each
// test. A test that changed a table would affect the ones after it.
class TablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitBoardTables(); }
};

// Both bit scans return 64 for an empty set, and entry 64 of the masks and rays is empty. Code can
// therefore index these tables with the result of a scan without first testing for zero. Every
// table listed here needs 65 entries for that.
TEST_F(TablesTest, NoSquareEntriesAreEmpty) {
  EXPECT_EQ(MostSignificantBit(0), 64);
  EXPECT_EQ(LeastSignificantBit(0), 64);
  EXPECT_EQ(set_mask[64], 0u);
  EXPECT_EQ(clear_mask[64], 0u);
  const struct {
    const char* name;
    const Bitboard* ray;
  } rays[] = {{"north", ray_north},         {"south", ray_south},
              {"east", ray_east},           {"west", ray_west},
              {"northeast", ray_northeast}, {"northwest", ray_northwest},
              {"southeast", ray_southeast}, {"southwest", ray_southwest}};
  // The name is printed on failure, since the loop makes every ray table fail on the same line.
  for (const auto& r : rays) EXPECT_EQ(r.ray[64], 0u) << r.name;
}

// Rays leave out their starting square and run to the edge of the board, so a ray that starts on
// the edge it points to is empty. The knight, king and pawn cases near the a- and h-files catch
// steps that wrap to the other side: a white pawn on h7 attacks g8 alone. Pawns on their last rank
// attack nothing.
TEST_F(TablesTest, MasksAndRays) {
  const struct {
    const char* name;
    Bitboard got;
    Bitboard want;
  } cases[] = {
      {"set_mask e4", set_mask[E4], Bitboard{1} << 28},
      {"clear_mask e4", clear_mask[E4], ~(Bitboard{1} << 28)},
      {"rank_mask 1", rank_mask[0], 0xFFull},
      {"file_mask h", file_mask[7], 0x8080808080808080ull},
      {"ray_north d4", ray_north[D4], Squares({D5, D6, D7, D8})},
      {"ray_south d4", ray_south[D4], Squares({D3, D2, D1})},
      {"ray_east d4", ray_east[D4], Squares({E4, F4, G4, H4})},
      {"ray_west d4", ray_west[D4], Squares({C4, B4, A4})},
      {"ray_northeast d4", ray_northeast[D4], Squares({E5, F6, G7, H8})},
      {"ray_northwest d4", ray_northwest[D4], Squares({C5, B6, A7})},
      {"ray_southeast d4", ray_southeast[D4], Squares({E3, F2, G1})},
      {"ray_southwest d4", ray_southwest[D4], Squares({C3, B2, A1})},
      {"ray_east h4", ray_east[H4], 0},
      {"ray_north a8", ray_north[A8], 0},
      {"rook_lines a1", rook_lines[A1], rank_mask[0] | file_mask[0]},
      {"bishop_lines a1", bishop_lines[A1], Squares({B2, C3, D4, E5, F6, G7, H8})},
      {"knight a1", knight_attacks[A1], Squares({B3, C2})},
      {"knight g7", knight_attacks[G7], Squares({E8, E6, F5, H5})},
      {"king h8", king_attacks[H8], Squares({G8, G7, H7})},
      {"king e4", king_attacks[E4], Squares({D3, E3, F3, D4, F4, D5, E5, F5})},
      {"white pawn e4", pawn_attacks[white][E4], Squares({D5, F5})},
      {"white pawn a2", pawn_attacks[white][A2], Squares({B3})},
      {"white pawn h7", pawn_attacks[white][H7], Squares({G8})},
      {"white pawn e8", pawn_attacks[white][E8], 0},
      {"black pawn e5", pawn_attacks[black][E5], Squares({D4, F4})},
      {"black pawn h2", pawn_attacks[black][H2], Squares({G1})},
      {"black pawn e1", pawn_attacks[black][E1], 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // The two line tables differ on the square itself. rook_lines is a whole rank joined with a
  // whole file, so it contains d4: 8 + 8 - 1 = 15. bishop_lines leaves d4 out: 7 other squares on
  // a1-h8 and 6 on a7-g1 make 13.
  EXPECT_EQ(PopCount(rook_lines[D4]), 15);
  EXPECT_EQ(rook_lines[D4] & set_mask[D4], set_mask[D4]);
  EXPECT_EQ(PopCount(bishop_lines[D4]), 13);
  EXPECT_EQ(bishop_lines[D4] & set_mask[D4], 0u);
}

// between_squares excludes both ends, and line_direction is the square step that leads from the
// first square towards the second, so swapping the squares changes its sign but not the set
// between. An empty set does not mean the squares are unaligned: e4 and e5 have nothing between
// them but a direction of 8. Direction 0 is what marks unaligned or equal squares. h3 and a4 are
// numbers 23 and 24, yet get 0 because they lie on different ranks.
TEST_F(TablesTest, BetweenSquaresAndLineDirection) {
  const struct {
    const char* name;
    int from, to;
    Bitboard between;
    int direction;
  } cases[] = {
      {"a1-h8 diagonal", A1, H8, Squares({B2, C3, D4, E5, F6, G7}), 9},
      {"h8-a1 diagonal", H8, A1, Squares({B2, C3, D4, E5, F6, G7}), -9},
      {"h1-a8 diagonal", H1, A8, Squares({G2, F3, E4, D5, C6, B7}), 7},
      {"a8-h1 diagonal", A8, H1, Squares({G2, F3, E4, D5, C6, B7}), -7},
      {"a1-a8 file", A1, A8, file_mask[0] & ~Squares({A1, A8}), 8},
      {"e5-e2 file", E5, E2, Squares({E4, E3}), -8},
      {"b3-f3 rank", B3, F3, Squares({C3, D3, E3}), 1},
      {"f3-b3 rank", F3, B3, Squares({C3, D3, E3}), -1},
      {"neighbours e4-e5", E4, E5, 0, 8},
      {"knight step a1-b3", A1, B3, 0, 0},
      {"no line h1-a7", H1, A7, 0, 0},
      {"same square", D4, D4, 0, 0},
      {"no wrap h3-a4", H3, A4, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(between_squares[c.from][c.to], c.between) << c.name;
    EXPECT_EQ(line_direction[c.from][c.to], c.direction) << c.name;
  }
}

// Covers blockers on some, none and both of the rays' sides, including men that must be ignored:
// the d4 case sets the rook's own square, and the h8 case has a man on a1, off both of its lines.
// Blocking men are part of the expected set.
TEST_F(TablesTest, RookAttackCases) {
  const struct {
    const char* name;
    int square;
    Bitboard occupied;
    Bitboard want;
  } cases[] = {
      {"a8 empty board", A8, 0, Squares({A1, A2, A3, A4, A5, A6, A7, B8, C8, D8, E8, F8, G8, H8})},
      {"d4 men on d6 f4", D4, Squares({D4, D6, F4}),
       Squares({D1, D2, D3, D5, D6, A4, B4, C4, E4, F4})},
      {"h8 blocked h7 g8", H8, Squares({H7, G8, A1}), Squares({H7, G8})},
      {"c8 men on a8 c1 e8", C8, Squares({A8, C1, E8}),
       Squares({B8, A8, D8, E8, C7, C6, C5, C4, C3, C2, C1})},
  };
  for (const auto& c : cases) EXPECT_EQ(RookAttacks(c.square, c.occupied), c.want) << c.name;
  // The a8 rook's mask has 12 squares but its index has 11 bits.
  EXPECT_EQ(PopCount(rook_magics[A8].mask), 12);
  // The index has 64 - 53 = 11 bits, so 4096 occupancies share at most 2048 slots. That works only
  // while occupancies that meet in a slot have the same attack set, which the next test checks for
  // every one of them.
  EXPECT_EQ(rook_magics[A8].shift, 53);
  // f6 blocks only the diagonal and d6 and f4 only the straight lines, so each half of the queen's
  // attacks can be worked out with its own blockers alone.
  EXPECT_EQ(QueenAttacks(D4, Squares({D6, F4, F6})),
            RookAttacks(D4, Squares({D6, F4})) | BishopAttacks(D4, Squares({F6})));
}

// Every multiplier must map every occupancy of its mask to a slot holding that
// occupancy's own attack set, and its index must stay inside the subtable.
TEST_F(TablesTest, EveryOccupancyLooksUpItsOwnAttackSet) {
  for (int rook = 0; rook <= 1; rook++) {
    for (int square = 0; square < 64; square++) {
      const MagicEntry& m = rook ? rook_magics[square] : bishop_magics[square];
      const char* kind = rook ? "rook" : "bishop";
      // The mask is asserted first because the loop below enumerates its subsets, and a wrong mask
      // would make every later comparison meaningless.
      ASSERT_EQ(m.mask, SlowRelevanceMask(square, rook)) << kind << " " << square;
      const int bits = PopCount(m.mask);
      Bitboard subset = 0;
      // The loop tests at the bottom because the first subset, the empty board, is 0, which is
      // also the value that ends the enumeration.
      do {
        const int index = MagicIndex(m, subset);
        // Two limits are checked because they differ for some squares. The shift bounds what the
        // index can express, while 2^bits is the room the subtable has. For the a8 rook these are
        // 2048 and 4096.
        ASSERT_LT(index, 1 << (64 - m.shift)) << kind << " " << square;
        ASSERT_LT(index, 1 << bits) << kind << " " << square;
        // Men off the mask must not change the answer.
        const Bitboard noise = ~m.mask & 0x5A3CC3A55AC33CA5ull & ~set_mask[square];
        ASSERT_EQ(
            rook ? RookAttacks(square, subset | noise) : BishopAttacks(square, subset | noise),
            SlowSliderAttacks(square, subset | noise, rook))
            << kind << " " << square << " occupancy " << std::hex << subset;
        // Steps through every subset of the mask in ascending order and returns to 0 after the
        // full mask. With mask 101 in binary, 0 gives (0 - 5) & 5 = 1, then 4, then 5, then (5 -
        // 5) & 5 = 0, which ends the loop.
        subset = (subset - m.mask) & m.mask;
      } while (subset);
    }
  }
}

// A shift is normally 64 less the number of mask squares, which gives every occupancy its own
// index value. The rook on a8, b8, c8 and h8 uses one bit less. A multiplier and its shift belong
// together, so changing one of them means running the exhaustive lookup test again.
TEST_F(TablesTest, ShiftsAndGivenMultipliers) {
  for (int square = 0; square < 64; square++) {
    const bool reduced = square == A8 || square == B8 || square == C8 || square == H8;
    EXPECT_EQ(rook_shifts[square], 64 - PopCount(rook_magics[square].mask) + (reduced ? 1 : 0))
        << "rook " << square;
    EXPECT_EQ(bishop_shifts[square], 64 - PopCount(bishop_magics[square].mask))
        << "bishop " << square;
    EXPECT_EQ(rook_magics[square].shift, rook_shifts[square]);
    EXPECT_EQ(bishop_magics[square].shift, bishop_shifts[square]);
  }
  // Literal values guard against the rule and the masks going wrong together. b8 and e4 both have
  // 54 for different reasons: b8 has 11 mask squares and saves a bit (64 - 11 + 1), e4 has 10 and
  // saves none.
  const struct {
    const char* name;
    int shift;
    int want;
  } shifts[] = {{"rook a1", rook_shifts[A1], 52},     {"rook h1", rook_shifts[H1], 52},
                {"rook a8", rook_shifts[A8], 53},     {"rook b8", rook_shifts[B8], 54},
                {"rook c8", rook_shifts[C8], 54},     {"rook d8", rook_shifts[D8], 53},
                {"rook h8", rook_shifts[H8], 53},     {"rook a4", rook_shifts[A4], 53},
                {"rook e4", rook_shifts[E4], 54},     {"bishop a1", bishop_shifts[A1], 58},
                {"bishop h8", bishop_shifts[H8], 58}, {"bishop c3", bishop_shifts[C3], 57},
                {"bishop f5", bishop_shifts[F5], 57}, {"bishop d4", bishop_shifts[D4], 55},
                {"bishop e5", bishop_shifts[E5], 55}, {"bishop b2", bishop_shifts[B2], 59},
                {"bishop e1", bishop_shifts[E1], 59}};
  for (const auto& s : shifts) EXPECT_EQ(s.shift, s.want) << s.name;
  EXPECT_EQ(rook_multipliers[A1], 0x0080001020400080ull);
  EXPECT_EQ(rook_multipliers[A8], 0x00FFFCDDFCED714Aull);
  EXPECT_EQ(rook_multipliers[B8], 0x007FFCDDFCED714Aull);
  EXPECT_EQ(rook_multipliers[C8], 0x003FFFCDFFD88096ull);
  EXPECT_EQ(rook_multipliers[H8], 0x0001FFFAABFAD1A2ull);
  EXPECT_EQ(bishop_multipliers[A1], 0x0002020202020200ull);
}

// Subtables must not overlap: each square's slots are its own.
TEST_F(TablesTest, SubtablesAreDisjoint) {
  for (int rook = 0; rook <= 1; rook++) {
    const MagicEntry* entries = rook ? rook_magics : bishop_magics;
    // The loop stops at square 62 because each size is measured as the distance to the next
    // square's subtable. The distance is 2 to the number of mask squares, even for rooks with a
    // shortened index, so an a8 rook still takes up 4096 slots. The mobility tables follow the
    // same layout, which lets one index serve both.
    for (int square = 0; square + 1 < 64; square++) {
      EXPECT_EQ(entries[square + 1].attacks - entries[square].attacks,
                Bitboard{1} << PopCount(entries[square].mask))
          << (rook ? "rook " : "bishop ") << square;
      EXPECT_EQ(entries[square + 1].mobility - entries[square].mobility,
                Bitboard{1} << PopCount(entries[square].mask))
          << (rook ? "rook mobility " : "bishop mobility ") << square;
    }
  }
  // One block for both kinds: the bishops follow the last rook subtable.
  EXPECT_EQ(bishop_magics[A1].attacks - rook_magics[H8].attacks, 4096);
}

TEST_F(TablesTest, MobilityValues) {
  // The starting bounds lie far outside the possible values, so the first value seen replaces
  // both.
  int bishop_low = 1000, bishop_high = -1000, rook_low = 1000, rook_high = -1000;
  for (int square = 0; square < 64; square++) {
    for (int rook = 0; rook <= 1; rook++) {
      const MagicEntry& m = rook ? rook_magics[square] : bishop_magics[square];
      Bitboard subset = 0;
      // Walks all subsets of the mask as the lookup test does, so the bounds compared below are
      // the true extremes over every occupancy and not those of a sample.
      do {
        const int value = rook ? RookMobility(square, subset) : BishopMobility(square, subset);
        // The references pick the pair of bounds for the current kind, so one body updates either
        // the rook's or the bishop's.
        int& low = rook ? rook_low : bishop_low;
        int& high = rook ? rook_high : bishop_high;
        low = value < low ? value : low;
        high = value > high ? value : high;
        subset = (subset - m.mask) & m.mask;
      } while (subset);
    }
  }
  EXPECT_EQ(bishop_low, -14);
  EXPECT_EQ(bishop_high, 22);
  // k runs from 3 (a cornered rook hemmed in) to 47 (d4 on an empty board).
  EXPECT_EQ(rook_low, -19);
  EXPECT_EQ(rook_high, 32);

  const struct {
    const char* name;
    int got;
    int want;
  } cases[] = {
      // Edge a1 (1) + b2 (2) = 3, -10 + 3 = -7, doubled.
      {"bishop a1 hemmed by b2", BishopMobility(A1, Squares({B2})), -14},
      {"bishop d4 empty board", BishopMobility(D4, 0), 22},
      // a1..a8 count 1 each, b1..h1 count 2+3+4+4+3+2+1: k = 26.
      {"rook a1 empty board", RookMobility(A1, 0), 11},
      // a1, a2 (1 each) and b1 (2): k = 3.
      {"rook a1 hemmed by a2 b1", RookMobility(A1, Squares({A2, B1})), -19},
      {"rook d4 empty board", RookMobility(D4, 0), 32},
      {"knight a1", knight_mobility[A1], -12},
      {"knight h8", knight_mobility[H8], -12},
      {"knight d4", knight_mobility[D4], 4},
      {"knight e5", knight_mobility[E5], 4},
      // b1 reaches a3 (1), c3 (3), d2 (2): -16 + 6.
      {"knight b1", knight_mobility[B1], -10},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // Knights need no occupancy, so 64 entries cover everything. Counted as for b1 above, d4 reaches
  // b3, b5, c2 and e2 (2 each) and c6, e6, f3 and f5 (3 each), so -16 + 20 = 4, the highest value.
  // A corner reaches two squares worth 2 each: -16 + 4 = -12, the lowest.
  int knight_low = 1000, knight_high = -1000;
  for (int square = 0; square < 64; square++) {
    knight_low = knight_mobility[square] < knight_low ? knight_mobility[square] : knight_low;
    knight_high = knight_mobility[square] > knight_high ? knight_mobility[square] : knight_high;
  }
  EXPECT_EQ(knight_low, -12);
  EXPECT_EQ(knight_high, 4);
}

// An empty byte gives 8, one past the highest bit number, just as the 64-bit scans give 64. For
// 0x12 bits 1 and 4 are set, so the scans give 1 and 4.
TEST_F(TablesTest, EightBitScans) {
  const struct {
    int value, lsb, msb;
  } cases[] = {{0, 8, 8}, {1, 0, 0}, {0x80, 7, 7}, {0x12, 1, 4}, {0xFF, 0, 7}, {0x60, 5, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(lsb_8bit[c.value], c.lsb) << c.value;
    EXPECT_EQ(msb_8bit[c.value], c.msb) << c.value;
  }
}

// The colour index does not mean the same in every table. passed_mask looks ahead of a pawn of
// that colour, on its own and the adjacent files. pawn_attack_zone looks the other way: it holds
// the squares from which pawns of that colour could advance to attack the square, so black's zone
// for e4 lies above it. In the pair masks left is towards the a-file for both colours, and files
// beyond the edge are dropped.
TEST_F(TablesTest, PawnStructureMasks) {
  const struct {
    const char* name;
    Bitboard got;
    Bitboard want;
  } cases[] = {
      {"passed white e4", passed_mask[white][E4],
       Squares({D5, E5, F5, D6, E6, F6, D7, E7, F7, D8, E8, F8})},
      {"passed black e4", passed_mask[black][E4], Squares({D3, E3, F3, D2, E2, F2, D1, E1, F1})},
      {"passed white a7", passed_mask[white][A7], Squares({A8, B8})},
      {"passed black h2", passed_mask[black][H2], Squares({G1, H1})},
      {"attack zone black e4", pawn_attack_zone[black][E4],
       Squares({D5, D6, D7, D8, F5, F6, F7, F8})},
      {"attack zone white e4", pawn_attack_zone[white][E4], Squares({D1, D2, D3, F1, F2, F3})},
      {"attack zone white e8", pawn_attack_zone[white][E8], 0},
      {"attack zone black a1", pawn_attack_zone[black][A1], 0},
      {"adjacent files a4", adjacent_files[A4], file_mask[1]},
      {"adjacent files e1", adjacent_files[E1], file_mask[3] | file_mask[5]},
      {"neighbours e4", pawn_neighbours[E4], Squares({D3, D4, D5, F3, F4, F5})},
      {"neighbours h2", pawn_neighbours[H2], Squares({G1, G2, G3})},
      {"neighbours e1", pawn_neighbours[E1], 0},
      {"neighbours e8", pawn_neighbours[E8], 0},
      {"ep neighbours e4", ep_neighbours[E4], Squares({D4, F4})},
      {"ep neighbours a5", ep_neighbours[A5], Squares({B5})},
      {"ep neighbours h4", ep_neighbours[H4], Squares({G4})},
      {"ep neighbours e3", ep_neighbours[E3], 0},
      {"ep neighbours e6", ep_neighbours[E6], 0},
      {"left pair black c", left_pair_mask[black][2], Squares({A2, B2, A3, B3})},
      {"left pair black b", left_pair_mask[black][1], Squares({A2, A3})},
      {"left pair black a", left_pair_mask[black][0], 0},
      {"right pair black a", right_pair_mask[black][0], Squares({B2, C2, B3, C3})},
      {"right pair white g", right_pair_mask[white][6], Squares({H6, H7})},
      {"left pair white e", left_pair_mask[white][4], Squares({C6, D6, C7, D7})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// The first index picks side and size: 3 is white with d, 2 is white with d+1, 0 is black with d
// and 1 is black with d+1. d is the number of ranks left to the last rank, and the square reaches
// d files to either side, clipped at the edge. For white on h7, d = 1 gives files g and h on ranks
// 7 and 8, and d+1 = 2 adds the f-file and rank 6.
TEST_F(TablesTest, PawnSquares) {
  const struct {
    const char* name;
    Bitboard got;
    Bitboard want;
  } cases[] = {
      // d = 4: files a..h (e +- 4, clipped), ranks 4..8.
      {"white e4 d", pawn_square[3][E4],
       rank_mask[3] | rank_mask[4] | rank_mask[5] | rank_mask[6] | rank_mask[7]},
      // From its second rank a pawn counts as on its third: d = 5.
      {"white a2 d", pawn_square[3][A2],
       (rank_mask[2] | rank_mask[3] | rank_mask[4] | rank_mask[5] | rank_mask[6] | rank_mask[7]) &
           (file_mask[0] | file_mask[1] | file_mask[2] | file_mask[3] | file_mask[4] |
            file_mask[5])},
      {"white h7 d", pawn_square[3][H7], Squares({G7, H7, G8, H8})},
      {"white h7 d+1", pawn_square[2][H7], Squares({F6, G6, H6, F7, G7, H7, F8, G8, H8})},
      {"black h7 d", pawn_square[0][H7],
       (rank_mask[0] | rank_mask[1] | rank_mask[2] | rank_mask[3] | rank_mask[4] | rank_mask[5]) &
           (file_mask[2] | file_mask[3] | file_mask[4] | file_mask[5] | file_mask[6] |
            file_mask[7])},
      {"black b2 d", pawn_square[0][B2], Squares({A1, B1, C1, A2, B2, C2})},
      {"black b2 d+1", pawn_square[1][B2],
       Squares({A1, B1, C1, D1, A2, B2, C2, D2, A3, B3, C3, D3})},
      {"white pawn on rank 1", pawn_square[3][E1], 0},
      {"black pawn on rank 8", pawn_square[0][E8], 0},
      {"white pawn on rank 8", pawn_square[2][E8], 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// Both indexes are file sets of 8 bits, with bit 0 for the a-file. The cases count an outermost
// file of l when at least one file separates it from the nearest file of m. Against b..f (0x3E), h
// counts because g lies between, but a touches b and does not, so the result is 1.
TEST_F(TablesTest, OutsideFiles) {
  // With m empty nothing limits l, so both of its outermost files count. A single file is leftmost
  // and rightmost at once but is counted once. l = 0 is left to the next loop, where the answer is
  // 0 for every m.
  for (int l = 1; l < 256; l++) {
    EXPECT_EQ(outside_files[l][0], PopCount(l) > 1 ? 2 : 1) << "l " << l;
  }
  for (int m = 0; m < 256; m++) EXPECT_EQ(outside_files[0][m], 0) << "m " << m;
  const struct {
    const char* name;
    int l, m, want;
  } cases[] = {
      {"a+h against c..f", 0x81, 0x3C, 2}, {"a+h against b..g", 0x81, 0x7E, 0},
      {"a+h against b..f", 0x81, 0x3E, 1}, {"a against c", 0x01, 0x04, 1},
      {"a against b", 0x01, 0x02, 0},      {"a+b against d", 0x03, 0x08, 1},
      {"h against a", 0x80, 0x01, 1},      {"e single file against a+h", 0x10, 0x81, 0},
      {"a+e against c+h", 0x11, 0x84, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(outside_files[c.l][c.m], c.want) << c.name;
}

// Fixed samples reveal a change in how the keys are generated or in which order they are handed
// out, which the layout test below would accept. The index order differs between tables: colour
// comes first in piece_square_keys but second in castle_keys.
TEST_F(TablesTest, HashKeySamples) {
  const struct {
    const char* name;
    u64 got;
    u64 want;
  } cases[] = {
      {"black pawn a2", piece_square_keys[black][pawn][A2], 0xD1FC122DD721044Cull},
      {"black knight a1", piece_square_keys[black][knight][A1], 0x2009A159D9509CB5ull},
      {"white pawn a2", piece_square_keys[white][pawn][A2], 0x6B90680243C4B54Cull},
      {"black king-side castle", castle_keys[0][black], 0x557723689550B69Bull},
      {"en passant a3", enpassant_keys[A3], 0xF2C1412F44C13C98ull},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// Zero keys are part of the layout. A zero changes nothing when XORed into a hash, so an empty
// square needs no special case. Pawns have zero keys on the two ranks where they cannot stand.
TEST_F(TablesTest, HashKeyLayout) {
  std::set<u64> distinct;
  int nonzero = 0;
  for (int colour = black; colour <= white; colour++) {
    for (int square = 0; square < 64; square++) {
      EXPECT_EQ(piece_square_keys[colour][none][square], 0u) << colour << " none " << square;
      const bool pawn_rank = Rank(square) == 0 || Rank(square) == 7;
      EXPECT_EQ(piece_square_keys[colour][pawn][square] == 0, pawn_rank)
          << colour << " pawn " << square;
    }
    for (int type = pawn; type <= king; type++) {
      for (int square = 0; square < 64; square++) {
        const u64 key = piece_square_keys[colour][type][square];
        if (key) {
          nonzero++;
          distinct.insert(key);
        }
      }
    }
    for (int right = 0; right < 2; right++) {
      EXPECT_NE(castle_keys[right][colour], 0u);
      // The castling and en passant keys go into the same set as the piece keys, so a value
      // repeated between tables is found as well as one repeated within a table.
      distinct.insert(castle_keys[right][colour]);
    }
  }
  // 2 colours x 6 types x 64 squares, less 2 x 16 pawn keys on ranks 1 and 8.
  EXPECT_EQ(nonzero, 736);
  for (int square = 0; square < 64; square++) {
    const bool ep_rank = Rank(square) == 2 || Rank(square) == 5;
    EXPECT_EQ(enpassant_keys[square] != 0, ep_rank) << "en passant " << square;
    if (ep_rank) distinct.insert(enpassant_keys[square]);
  }
  // 4 castling keys are 2 rights for 2 colours, and 16 en passant keys are 8 files on ranks 3 and
  // 6. Any duplicate would make the set smaller than 756.
  EXPECT_EQ(distinct.size(), 736u + 4u + 16u);
}

// The type is the first index and the colour the second. Black's values are negative, so adding up
// the values of the men on a board gives the balance from white's side.
TEST_F(TablesTest, PieceValueDefaults) {
  const int want[7] = {0, 100, 325, 325, 500, 1050, 40000};
  for (int type = 0; type < 7; type++) {
    EXPECT_EQ(piece_values[type][white], want[type]) << type;
    EXPECT_EQ(piece_values[type][black], -want[type]) << type;
  }
}

}  // namespace
