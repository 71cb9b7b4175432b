// Two pieces against two, no pawns (tables 146 to 200).
//
// The board is reduced by its eight symmetries, the kings numbered as a
// pawnless pair, the mover's two pieces numbered within the pair among the
// squares from which they give no check from close by (g1), and the other
// side's two pieces among the 60 squares still free (g2):
//   index = g1 x M + g2, M = 1770 for two like pieces, 3540 for unlike ones.
#pragma once

#include "tablebase/six_men/numbering.h"

namespace six_men {

template <TableName name, int side>
uint64_t PawnlessTwoAgainstTwo(const SquareList& a, const SquareList& b, int, int) {
  constexpr TableMen table = ReadTableMen(name.text);
  static_assert(table.valid && !table.HasPawns() && table.side[0].men == 2);
  constexpr SideMen mover = table.side[side], other = table.side[side ^ 1];
  const SquareList& mine = side == 0 ? a : b;
  const SquareList& theirs = side == 0 ? b : a;

  // K1, K2, the mover's higher and lower piece, the other side's two.
  int squares[6] = {mine.square[kKingSlot],           theirs.square[kKingSlot],
                    mine.square[ManSlot(mover, 0)],   mine.square[ManSlot(mover, 1)],
                    theirs.square[ManSlot(other, 0)], theirs.square[ManSlot(other, 1)]};
  const int kp = PawnlessKingPair(squares);
  if (kp == kNoKingPair) return kNoTableIndex;
  const int k1 = squares[0], k2 = squares[1], m0 = squares[2], m1 = squares[3];
  const int o0 = squares[4], o1 = squares[5];

  bool inside = true;
  const uint64_t g1 = pair_offsets_pawnless[mover.kinds[0]][mover.kinds[1]][kp] +
                      PairNumber<mover.kinds[0], mover.kinds[1]>(k1, k2, m0, m1, &inside);
  if (!inside) return kNoTableIndex;

  const int u = o0 - CountBelow(o0, k1, k2, m0, m1);
  if constexpr (other.kinds[0] == other.kinds[1]) {
    const int v = o1 - CountBelow(o1, k1, k2, m0, m1);
    return g1 * 1770 + LikeMen(u, v);
  } else {
    // The higher piece is the more significant digit; the lower one is
    // numbered among 59, the higher one's square taken out too.
    const int v = o1 - CountBelow(o1, k1, k2, m0, m1, o0);
    return g1 * 3540 + u * 59 + v;
  }
}

}  // namespace six_men
