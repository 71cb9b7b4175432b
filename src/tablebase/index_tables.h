// The tables with which the index calculators turn squares into a table
// index: fixed tables (king-pair numbers, the symmetry folds) that are data
// of the program, and the square-numbering and offset tables that
// InitIndexTables builds once. All are read-only once built, so every search
// thread reads them without a lock.
#pragma once

#include <array>
#include <cstdint>

// Placement kinds of the square tables: a pawn of the side not to move, then
// the men of the side to move, each kept off the squares from which it would
// attack the other king by a single step, a knight's jump or a pawn capture.
enum PlacementKind : int {
  kFreePawn = 0,
  kMoverPawn = 1,
  kKnightKind = 2,
  kBishopKind = 3,
  kRookKind = 4,
  kQueenKind = 5,
};
constexpr int kPlacementKinds = 6;

constexpr int16_t kNoKingPair = 4000;
constexpr int kPawnKingPairs = 1806;
constexpr int kPawnlessKingPairs = 462;
constexpr uint8_t kSquareNotAllowed = 255;

namespace index_tables_detail {

constexpr bool KingsTouch(int a, int b) {
  const int file_gap = (a & 7) - (b & 7), rank_gap = (a >> 3) - (b >> 3);
  return file_gap >= -1 && file_gap <= 1 && rank_gap >= -1 && rank_gap <= 1;
}

constexpr bool InKingTriangle(int square) {
  const int file = square & 7, rank = square >> 3;
  return rank <= file && file <= 3;
}

// Numbers the placements that `allowed` accepts, K1 then K2 ascending.
template <typename Allowed>
constexpr std::array<std::array<int16_t, 64>, 64> NumberKingPairs(Allowed allowed) {
  std::array<std::array<int16_t, 64>, 64> pairs{};
  int16_t next = 0;
  for (int k1 = 0; k1 < 64; k1++)
    for (int k2 = 0; k2 < 64; k2++) pairs[k1][k2] = allowed(k1, k2) ? next++ : kNoKingPair;
  return pairs;
}

}  // namespace index_tables_detail

// [K1][K2], K1 the king of the side to move: the king placements of tables
// with pawns, K1 on files a-d (a pawn table is symmetric only in its files).
inline constexpr auto pawn_king_pairs = index_tables_detail::NumberKingPairs(
    [](int k1, int k2) { return (k1 & 7) <= 3 && !index_tables_detail::KingsTouch(k1, k2); });

// [K1][K2] of pawnless tables, which have all eight board symmetries: K1 in
// the triangle a1 b1 c1 d1 b2 c2 d2 c3 d3 d4, and K2 on or below the a1-h8
// diagonal while K1 stands on it.
inline constexpr auto pawnless_king_pairs =
    index_tables_detail::NumberKingPairs([](int k1, int k2) {
      if (!index_tables_detail::InKingTriangle(k1) || index_tables_detail::KingsTouch(k1, k2))
        return false;
      return (k1 & 7) != (k1 >> 3) || (k2 & 7) >= (k2 >> 3);
    });

// Exclusive-or that mirrors the files e-h onto a-d.
inline constexpr auto pawn_mirror = [] {
  std::array<int32_t, 64> xor_of{};
  for (int s = 0; s < 64; s++) xor_of[s] = (s & 7) >= 4 ? 7 : 0;
  return xor_of;
}();

// Exclusive-or that brings a square into the quarter a1-d4.
inline constexpr auto pawnless_symmetry = [] {
  std::array<int32_t, 64> xor_of{};
  for (int s = 0; s < 64; s++) xor_of[s] = ((s & 7) >= 4 ? 7 : 0) | ((s >> 3) >= 4 ? 56 : 0);
  return xor_of;
}();

inline constexpr auto triangle_squares = [] {
  std::array<uint8_t, 64> in{};
  for (int s = 0; s < 64; s++) in[s] = index_tables_detail::InKingTriangle(s);
  return in;
}();

inline constexpr auto off_diagonal = [] {
  std::array<uint8_t, 64> off{};
  for (int s = 0; s < 64; s++) off[s] = (s & 7) != (s >> 3);
  return off;
}();

inline constexpr auto on_or_below_diagonal = [] {
  std::array<uint8_t, 64> below{};
  for (int s = 0; s < 64; s++) below[s] = (s & 7) >= (s >> 3);
  return below;
}();

// The square with file and rank exchanged (the reflection in a1-h8).
inline constexpr auto transpose = [] {
  std::array<int32_t, 64> image{};
  for (int s = 0; s < 64; s++) image[s] = 8 * (s & 7) + (s >> 3);
  return image;
}();

// By the invert flag: turns a pawn table's position upside down, so that the
// first-named side's pawns always move up the board.
inline constexpr int32_t invert_xor[2] = {0, 56};

// Built by InitIndexTables. square_tables[kind][K][s], K the king of the side
// not to move: the number of s among the squares allowed to that kind,
// counted from 0 upward, or kSquareNotAllowed. square_counts[kind][K]: how
// many squares are allowed.
extern uint8_t square_tables[kPlacementKinds][64][64];
extern uint8_t square_counts[kPlacementKinds][64];

// Offset tables: for a group of men of the side to move (kinds given in
// non-increasing order), entry kp is the number of placements of the group
// over all king pairs numbered before kp; the total counts them over all
// pairs. Pawn tables number king pairs by pawn_king_pairs, pawnless tables
// by pawnless_king_pairs (kinds 2-5 only).
extern int32_t single_offsets[kPlacementKinds][kPawnKingPairs];
extern uint32_t single_totals[kPlacementKinds];
extern int32_t pair_offsets[kPlacementKinds][kPlacementKinds][kPawnKingPairs];
extern uint32_t pair_totals[kPlacementKinds][kPlacementKinds];
extern int32_t triple_offsets[kPlacementKinds][kPlacementKinds][kPlacementKinds][kPawnKingPairs];
extern uint32_t triple_totals[kPlacementKinds][kPlacementKinds][kPlacementKinds];
extern int32_t single_offsets_pawnless[kPlacementKinds][kPawnlessKingPairs];
extern uint32_t single_totals_pawnless[kPlacementKinds];
extern int32_t pair_offsets_pawnless[kPlacementKinds][kPlacementKinds][kPawnlessKingPairs];
extern uint32_t pair_totals_pawnless[kPlacementKinds][kPlacementKinds];
extern int32_t triple_offsets_pawnless[kPlacementKinds][kPlacementKinds][kPlacementKinds]
                                      [kPawnlessKingPairs];
extern uint32_t triple_totals_pawnless[kPlacementKinds][kPlacementKinds][kPlacementKinds];

// Builds the square tables, their counts and every offset table with its
// total, on its first call only; safe to call from any thread.
void InitIndexTables();

// Fill one offset table from a king-pair numbering (pawn_king_pairs or
// pawnless_king_pairs) and the kinds of the group's men; the placements of
// one king pair are the ways to put the group on the squares its kinds allow
// with both kings placed. Return the total.
uint32_t FillSingleOffsets(int32_t* offsets, const std::array<std::array<int16_t, 64>, 64>& pairs,
                           int a);
uint32_t FillPairOffsets(int32_t* offsets, const std::array<std::array<int16_t, 64>, 64>& pairs,
                         int a, int b);
uint32_t FillTripleOffsets(int32_t* offsets, const std::array<std::array<int16_t, 64>, 64>& pairs,
                           int a, int b, int c);
