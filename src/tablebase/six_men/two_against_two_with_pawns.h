// Two men against two, at least one of the four a pawn (tables 201 to 265).
//
// Orientation x puts the mover's king on files a-d and makes list a's pawns
// move up; a mover with a pawn on list b's side sees the board turned over
// once more, so that its own pawns move up when its men are numbered. The
// kings are numbered as a pawn-table pair, the mover's two men within the
// pair (g1), and the other side's men in orientation x (g2), pawns first:
//   plain index = g1 x M + g2.
// Where both sides have pawns, positions in which the mover can take en
// passant follow the plain region:
//   index = P + ((G x Ro + o) x Rq + q) x 14 + e.
#pragma once

#include "tablebase/six_men/numbering.h"

namespace six_men {

// The range of the other side's number: its men numbered kind by kind,
// pawns first and most significant. p is the mover's pawns.
constexpr uint64_t OtherSideRange(const SideMen& other, int p) {
  const uint64_t pawn_squares = 48 - p;
  if (other.Pawns() == 2) return Pairs(pawn_squares);
  if (other.Pawns() == 1) return pawn_squares * 59;
  return other.kinds[0] == other.kinds[1] ? 1770 : 3540;
}

template <TableName name, int side>
uint64_t TwoAgainstTwoWithPawns(const SquareList& a, const SquareList& b, int enpassant,
                                int invert) {
  constexpr TableMen table = ReadTableMen(name.text);
  static_assert(table.valid && table.HasPawns() && table.side[0].men == 2 &&
                table.side[1].men == 2);
  if constexpr (side == 1 && table.SameMen()) {
    // Both sides to move share side 0's data: with the colours exchanged
    // list b's side is the first-named one.
    return TwoAgainstTwoWithPawns<name, 0>(b, a, enpassant, invert == 0 ? 1 : 0);
  } else {
    constexpr SideMen mover = table.side[side], other = table.side[side ^ 1];
    constexpr int ka = mover.kinds[0], kb = mover.kinds[1];
    constexpr int p = mover.Pawns();
    constexpr uint64_t M = OtherSideRange(other, p);
    const SquareList& mine = side == 0 ? a : b;
    const SquareList& theirs = side == 0 ? b : a;

    // K1, K2, the mover's higher and lower man, the other side's higher and
    // lower man (a pawn is always the lower of two).
    const int king1 = mine.square[kKingSlot], king2 = theirs.square[kKingSlot];
    const int man0 = mine.square[ManSlot(mover, 0)], man1 = mine.square[ManSlot(mover, 1)];
    const int other0 = theirs.square[ManSlot(other, 0)], other1 = theirs.square[ManSlot(other, 1)];
    if (!OnSquaresOfTheirOwn(king1, king2, man0, man1, other0, other1) || !FitsItsKind(ka, man0) ||
        !FitsItsKind(kb, man1) || !FitsItsKind(other.kinds[0], other0) ||
        !FitsItsKind(other.kinds[1], other1))
      return kNoTableIndex;

    // Orientation x.
    const int x = PawnOrientation(king1, invert);
    const int k1 = king1 ^ x, k2 = king2 ^ x, m0 = man0 ^ x, m1 = man1 ^ x;
    const int o0 = other0 ^ x, o1 = other1 ^ x;

    // The mover's own orientation: its pawns move up.
    constexpr int turn = side == 1 && p > 0 ? 56 : 0;
    const int kp = pawn_king_pairs[k1 ^ turn][k2 ^ turn];
    if (kp == kNoKingPair) return kNoTableIndex;
    bool inside = true;

    if constexpr (table.PawnsOnBothSides()) {
      if (enpassant != kNoEnPassant) {
        // Every square in orientation x, for side 1 too. The pushed pawn
        // passed over t and stands on t - d; the mover's pawns move by d.
        constexpr int d = side == 0 ? 8 : -8;
        const int t = enpassant ^ x;
        const int pushed = t - d, start = t + d;
        // The other side's pawn is o1; with two pawns the pushed one may be o0.
        constexpr bool other_two_pawns = other.Pawns() == 2;
        const bool pushed_found = Rank(t) == (side == 0 ? 5 : 2) &&
                                  (o1 == pushed || (other_two_pawns && o0 == pushed)) &&
                                  BothEmpty(t, start, k1, k2, m0, m1, o0, o1);
        const int other_man = o1 == pushed ? o0 : o1;
        // The capturing pawn beside it; of two, the one on the lower file.
        const bool lower = File(pushed) > 0 && (m1 == pushed - 1 || (p == 2 && m0 == pushed - 1));
        const bool higher = File(pushed) < 7 && (m1 == pushed + 1 || (p == 2 && m0 == pushed + 1));
        if (pushed_found && (lower || higher)) {
          const int capturing = lower ? pushed - 1 : pushed + 1;
          const int e = lower ? File(pushed) + 6 : File(pushed);
          // The king pair in orientation x: valid as kp is, only not turned.
          const int kpa = pawn_king_pairs[k1][k2];
          uint64_t G, Rq = 1, q = 0;
          if constexpr (p == 2) {
            G = kpa;
            const int other_pawn = m1 == capturing ? m0 : m1;
            Rq = 44;
            q = other_pawn - 8 - CountBelow(other_pawn, pushed, t, start, capturing);
          } else {
            const RestrictedNumbering n(ka, k1, k2);
            const int number = n.Number(m0);
            inside &= n.Holds(number);
            G = single_offsets[ka][kpa] + number;
          }
          uint64_t Ro, o;
          if constexpr (other_two_pawns) {
            Ro = p == 2 ? 43 : 44;
            if constexpr (p == 2)
              o = other_man - 8 - CountBelow(other_man, pushed, t, start, m0, m1);
            else
              o = other_man - 8 - CountBelow(other_man, pushed, t, start, m1);
          } else {
            Ro = 57;
            o = other_man - CountBelow(other_man, k1, k2, m0, m1, pushed, t, start);
          }
          if (!inside) return kNoTableIndex;
          const uint64_t P = pair_totals[ka][kb] * M;
          return P + ((G * Ro + o) * Rq + q) * 14 + e;
        }
      }
    }

    const uint64_t g1 = pair_offsets[ka][kb][kp] +
                        PairNumber<ka, kb>(k1 ^ turn, k2 ^ turn, m0 ^ turn, m1 ^ turn, &inside);
    if (!inside) return kNoTableIndex;

    uint64_t g2;
    if constexpr (other.Pawns() > 0) {
      // Pawns are numbered among the pawn squares the mover's pawns leave.
      auto pawn_number = [&](int s) {
        if constexpr (p == 2)
          return s - 8 - CountBelow(s, m0, m1);
        else if constexpr (p == 1)
          return s - 8 - CountBelow(s, m1);
        else
          return s - 8;
      };
      if constexpr (other.Pawns() == 2) {
        g2 = LikeMen(pawn_number(o0), pawn_number(o1));
      } else {
        g2 = pawn_number(o1) * 59 + o0 - CountBelow(o0, k1, k2, m0, m1, o1);
      }
    } else if constexpr (other.kinds[0] == other.kinds[1]) {
      g2 = LikeMen(o0 - CountBelow(o0, k1, k2, m0, m1), o1 - CountBelow(o1, k1, k2, m0, m1));
    } else {
      // The lower piece is the more significant digit, among 60; the higher
      // one is numbered among 59, the lower one's square taken out too.
      g2 = (o1 - CountBelow(o1, k1, k2, m0, m1)) * 59 + o0 - CountBelow(o0, k1, k2, m0, m1, o1);
    }
    return g1 * M + g2;
  }
}

}  // namespace six_men
