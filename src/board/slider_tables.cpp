#include "board/magics.h"
#include "board/tables.h"
#include "eval/personality.h"

MagicEntry rook_magics[64];
MagicEntry bishop_magics[64];

namespace {

// Every square's subtable has the full 2^(mask squares) entries, also where
// its index is a bit shorter: 4 corners x 4096 + 24 edges x 2048 + 36 inner
// squares x 1024 for rooks, and 5248 in all for bishops.
constexpr int kRookEntries = 102400;
constexpr int kBishopEntries = 5248;

// All subtables in one array each, rooks first, so that a lookup is one
// multiply, one shift and one load from a single block of memory.
alignas(64) Bitboard slider_attacks[kRookEntries + kBishopEntries];
alignas(64) int16_t slider_mobility[kRookEntries + kBishopEntries];

// Rook mobility by weighted square count k (0..47): a rook that reaches
// little is penalised steeply, beyond k = 15 every point counts one.
constexpr int16_t rook_mobility_curve[48] = {-27, -23, -21, -19, -15, -10, -9, -8, -7, -6, -5, -4,
                                             -3,  -2,  -1,  0,   1,   2,   3,  4,  5,  6,  7,  8,
                                             9,   10,  11,  12,  13,  14,  15, 16, 17, 18, 19, 20,
                                             21,  22,  23,  24,  25,  26,  27, 28, 29, 30, 31, 32};

// File group 0 is files a and h, 3 is files d and e.
int FileGroup(int square) { return File(square) < 4 ? File(square) : 7 - File(square); }

int BishopMobilityValue(Bitboard reach) {
  int value = -10;
  for (; reach; reach &= reach - 1)
    value += bishop_mobility_weights[BoardRing(LeastSignificantBit(reach))];
  return value < 0 ? 2 * value : value;
}

int RookMobilityValue(Bitboard reach) {
  int k = -1;
  for (; reach; reach &= reach - 1)
    k += rook_mobility_weights[FileGroup(LeastSignificantBit(reach))];
  // The curve covers every k the default weights can give (3..47); other
  // weights must not read past it.
  if (k < 0) k = 0;
  if (k > 47) k = 47;
  return rook_mobility_curve[k];
}

// A ray's attacks stop at its first occupied square, which is included.
// Rays that run toward higher squares meet it at their lowest set bit.
Bitboard RayAttacks(const Bitboard* ray, bool upward, int square, Bitboard occupied) {
  const Bitboard blockers = ray[square] & occupied;
  if (!blockers) return ray[square];
  const int first = upward ? LeastSignificantBit(blockers) : MostSignificantBit(blockers);
  return ray[square] & ~ray[first];
}

Bitboard WalkRookAttacks(int square, Bitboard occupied) {
  return RayAttacks(ray_north, true, square, occupied) |
         RayAttacks(ray_east, true, square, occupied) |
         RayAttacks(ray_south, false, square, occupied) |
         RayAttacks(ray_west, false, square, occupied);
}

Bitboard WalkBishopAttacks(int square, Bitboard occupied) {
  return RayAttacks(ray_northeast, true, square, occupied) |
         RayAttacks(ray_northwest, true, square, occupied) |
         RayAttacks(ray_southeast, false, square, occupied) |
         RayAttacks(ray_southwest, false, square, occupied);
}

// Fills one square's subtables starting at offset; returns the offset after.
int FillSquare(MagicEntry* entry, int square, Bitboard mask, u64 multiplier, int shift, int offset,
               Bitboard (*walk)(int, Bitboard), int (*mobility)(Bitboard)) {
  int squares[12];
  int count = 0;
  for (Bitboard rest = mask; rest; rest &= rest - 1) squares[count++] = LeastSignificantBit(rest);
  entry->mask = mask;
  entry->multiplier = multiplier;
  entry->shift = shift;
  entry->attacks = slider_attacks + offset;
  entry->mobility = slider_mobility + offset;
  for (int index = 0; index < (1 << count); index++) {
    const Bitboard occupied = OccupancyFromIndex(squares, count, index);
    const Bitboard attacks = walk(square, occupied);
    const int slot = MagicIndex(*entry, occupied);
    entry->attacks[slot] = attacks;
    entry->mobility[slot] = static_cast<int16_t>(mobility(attacks | set_mask[square]));
  }
  return offset + (1 << count);
}

}  // namespace

Bitboard OccupancyFromIndex(const int* squares, int count, int index) {
  Bitboard occupied = 0;
  for (int n = 0; n < count; n++) {
    if (index & (1 << n)) occupied |= set_mask[squares[n]];
  }
  return occupied;
}

void BuildSliderTables() {
  const Bitboard edge = rank_mask[0] | rank_mask[7] | file_mask[0] | file_mask[7];
  int offset = 0;
  for (int square = 0; square < 64; square++) {
    // A man on the last square of a ray blocks nothing beyond it.
    const Bitboard mask = (ray_north[square] & ~rank_mask[7]) |
                          (ray_south[square] & ~rank_mask[0]) | (ray_east[square] & ~file_mask[7]) |
                          (ray_west[square] & ~file_mask[0]);
    offset = FillSquare(&rook_magics[square], square, mask, rook_multipliers[square],
                        rook_shifts[square], offset, WalkRookAttacks, RookMobilityValue);
  }
  for (int square = 0; square < 64; square++) {
    const Bitboard mask = bishop_lines[square] & ~edge;
    offset = FillSquare(&bishop_magics[square], square, mask, bishop_multipliers[square],
                        bishop_shifts[square], offset, WalkBishopAttacks, BishopMobilityValue);
  }
}
