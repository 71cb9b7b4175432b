// Three pieces against one, no pawns (tables 266 to 345).
//
// The board is reduced by its eight symmetries and the kings numbered as a
// pawnless pair. With the three pieces' side to move they are numbered
// within the pair (g) and the lone piece among the 59 squares left:
//   index = g x 59 + lone.
// With the lone piece's side to move, the lone piece is numbered within the
// pair (m) and the three pieces over the squares left, the single piece of a
// mixed group before the pair:
//   index = m x (35990, 107970 or 215940) + their number.
#pragma once

#include "tablebase/six_men/numbering.h"

namespace six_men {

template <TableName name, int side>
uint64_t PawnlessThreeAgainstOne(const SquareList& a, const SquareList& b, int, int) {
  constexpr TableMen table = ReadTableMen(name.text);
  static_assert(table.valid && !table.HasPawns() && table.side[0].men == 3);
  constexpr int kx = table.side[0].kinds[0], ky = table.side[0].kinds[1];
  constexpr int kz = table.side[0].kinds[2], kl = table.side[1].kinds[0];
  const SquareList& mine = side == 0 ? a : b;
  const SquareList& theirs = side == 0 ? b : a;

  // K1, K2, then X, Y, Z of list a and the lone piece of list b.
  int squares[6] = {mine.square[kKingSlot],
                    theirs.square[kKingSlot],
                    a.square[ManSlot(table.side[0], 0)],
                    a.square[ManSlot(table.side[0], 1)],
                    a.square[ManSlot(table.side[0], 2)],
                    b.square[ManSlot(table.side[1], 0)]};
  const int kp = PawnlessKingPair(squares);
  if (kp == kNoKingPair) return kNoTableIndex;
  const int k1 = squares[0], k2 = squares[1], x = squares[2], y = squares[3], z = squares[4];
  const int lone = squares[5];

  if constexpr (side == 0) {
    bool inside = true;
    const uint64_t g = triple_offsets_pawnless[kx][ky][kz][kp] +
                       TripleNumber<kx, ky, kz>(k1, k2, x, y, z, &inside);
    if (!inside) return kNoTableIndex;
    return g * 59 + lone - CountBelow(lone, k1, k2, x, y, z);
  } else {
    const RestrictedNumbering n(kl, k1, k2);
    const int number = n.Number(lone);
    if (!n.Holds(number)) return kNoTableIndex;
    const uint64_t m = single_offsets_pawnless[kl][kp] + number;
    const int sx = x - CountBelow(x, k1, k2, lone);
    if constexpr (kx == ky && ky == kz) {
      const int sy = y - CountBelow(y, k1, k2, lone), sz = z - CountBelow(z, k1, k2, lone);
      return m * 35990 + LikeMen(sx, sy, sz);
    } else if constexpr (ky == kz) {
      const uint32_t t =
          LikeMen(y - CountBelow(y, k1, k2, lone, x), z - CountBelow(z, k1, k2, lone, x));
      return m * 107970 + sx * 1770 + t;
    } else if constexpr (kx == ky) {
      const int sz = z - CountBelow(z, k1, k2, lone);
      const uint32_t t =
          LikeMen(x - CountBelow(x, k1, k2, lone, z), y - CountBelow(y, k1, k2, lone, z));
      return m * 107970 + t * 61 + sz;
    } else {
      const int sy = y - CountBelow(y, k1, k2, lone, x);
      const int sz = z - CountBelow(z, k1, k2, lone, x, y);
      return m * 215940 + sx * 3540 + sy * 59 + sz;
    }
  }
}

}  // namespace six_men
