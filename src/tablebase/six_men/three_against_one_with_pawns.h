// Three men against one, at least one of the four a pawn (tables 346 to 440).
//
// Orientation x puts the mover's king on files a-d and makes list a's pawns
// move up; a lone pawn to move sees the board turned over once more, so that
// it moves up when it is numbered. The kings are numbered as a pawn-table
// pair, the mover's men within the pair (g1) and the other side's men in
// orientation x (g2):
//   plain index = g1 x M + g2.
// With the three men's side to move the lone man is g2. With the lone man's
// side to move the three are numbered kind by kind, the pawns' digit least
// significant; unlike the pawnless tables, a pair above a single piece is
// numbered before it. Where both sides have pawns, positions in which the
// mover can take en passant follow the plain region.
#pragma once

#include "tablebase/six_men/numbering.h"

namespace six_men {

// The range of g2 with the three men's side to move: the lone man among the
// pawn squares the mover's pawns leave, or among the 59 squares left.
constexpr uint64_t LoneManRange(const TableMen& table) {
  return table.side[1].Pawns() ? 48 - table.side[0].Pawns() : 59;
}

// The range of g2 with the lone man's side to move; p is 1 when that man is
// a pawn. The digits, least significant first: pawns, then the pieces from
// the lowest kind.
constexpr uint64_t ThreeMenRange(const SideMen& three, int p) {
  const uint64_t pawn_squares = 48 - p;
  const int* k = three.kinds;
  switch (three.Pawns()) {
    case 3:
      return Triples(pawn_squares);
    case 2:
      return Pairs(pawn_squares) * 59;
    case 1:
      return pawn_squares * (k[0] == k[1] ? 1770 : 59 * 60);
    default:
      if (k[0] == k[2]) return 35990;                   // 61 x 60 x 59 / 6
      if (k[0] == k[1] || k[1] == k[2]) return 107970;  // 59 x 1830, 1770 x 61
      return 215940;                                    // 59 x 60 x 61
  }
}

template <TableName name, int side>
uint64_t ThreeAgainstOneWithPawns(const SquareList& a, const SquareList& b, int enpassant,
                                  int invert) {
  constexpr TableMen table = ReadTableMen(name.text);
  static_assert(table.valid && table.HasPawns() && table.side[0].men == 3);
  constexpr SideMen three = table.side[0];
  constexpr int kx = three.kinds[0], ky = three.kinds[1], kz = three.kinds[2];
  constexpr int kl = table.side[1].kinds[0];
  constexpr int pa = three.Pawns();          // list a's pawns: its last men
  constexpr int pb = table.side[1].Pawns();  // 1 when the lone man is a pawn
  const SquareList& mine = side == 0 ? a : b;
  const SquareList& theirs = side == 0 ? b : a;

  // K1, K2, list a's X, Y, Z and list b's lone man.
  const int king1 = mine.square[kKingSlot], king2 = theirs.square[kKingSlot];
  const int man_x = a.square[ManSlot(three, 0)], man_y = a.square[ManSlot(three, 1)];
  const int man_z = a.square[ManSlot(three, 2)], lone_man = b.square[ManSlot(table.side[1], 0)];
  if (!OnSquaresOfTheirOwn(king1, king2, man_x, man_y, man_z, lone_man) ||
      !FitsItsKind(kx, man_x) || !FitsItsKind(ky, man_y) || !FitsItsKind(kz, man_z) ||
      !FitsItsKind(kl, lone_man))
    return kNoTableIndex;

  // Orientation x.
  const int x = PawnOrientation(king1, invert);
  const int k1 = king1 ^ x, k2 = king2 ^ x;
  const int mx = man_x ^ x, my = man_y ^ x, mz = man_z ^ x, lone = lone_man ^ x;

  if constexpr (side == 0) {
    const int kp = pawn_king_pairs[k1][k2];
    if (kp == kNoKingPair) return kNoTableIndex;
    bool inside = true;
    constexpr uint64_t M = LoneManRange(table);

    if constexpr (table.PawnsOnBothSides()) {
      // list b's pawn has just passed over t; the capturing pawn stands
      // beside it, and of two there the one on the lower file takes.
      const int t = enpassant ^ x, pushed = t - 8, start = t + 8;
      auto pawn_at = [&](int s) {
        if constexpr (pa == 3)
          return mx == s || my == s || mz == s;
        else if constexpr (pa == 2)
          return my == s || mz == s;
        else
          return mz == s;
      };
      const bool passed = enpassant != kNoEnPassant && Rank(t) == 5 && lone == pushed &&
                          BothEmpty(t, start, k1, k2, mx, my, mz);
      const bool lower = passed && File(pushed) > 0 && pawn_at(pushed - 1);
      const bool higher = passed && File(pushed) < 7 && pawn_at(pushed + 1);
      if (lower || higher) {
        const int capturing = lower ? pushed - 1 : pushed + 1;
        const int e = lower ? File(pushed) + 6 : File(pushed);
        // The mover's pieces give G within the king pair.
        uint64_t G;
        if constexpr (pa == 3) {
          G = kp;
        } else if constexpr (pa == 2) {
          const RestrictedNumbering n(kx, k1, k2);
          const int number = n.Number(mx);
          inside &= n.Holds(number);
          G = single_offsets[kx][kp] + number;
        } else {
          G = pair_offsets[kx][ky][kp] + PairNumber<kx, ky>(k1, k2, mx, my, &inside);
        }
        if (!inside) return kNoTableIndex;
        // Its other pawns, among the 44 pawn squares left.
        auto number = [&](int s) { return s - 8 - CountBelow(s, pushed, t, start, capturing); };
        uint64_t Rq = 1, q = 0;
        if constexpr (pa == 2) {
          Rq = 44;
          q = number(my == capturing ? mz : my);
        } else if constexpr (pa == 3) {
          Rq = 946;
          q = LikeMenOtherThan(capturing, mx, my, mz, number);
        }
        const uint64_t P = triple_totals[kx][ky][kz] * M;
        return P + (G * Rq + q) * 14 + e;
      }
    }

    const uint64_t g1 =
        triple_offsets[kx][ky][kz][kp] + TripleNumber<kx, ky, kz>(k1, k2, mx, my, mz, &inside);
    if (!inside) return kNoTableIndex;
    uint64_t g2;
    if constexpr (pb == 1) {
      if constexpr (pa == 3)
        g2 = lone - 8 - CountBelow(lone, mx, my, mz);
      else if constexpr (pa == 2)
        g2 = lone - 8 - CountBelow(lone, my, mz);
      else if constexpr (pa == 1)
        g2 = lone - 8 - CountBelow(lone, mz);
      else
        g2 = lone - 8;
    } else {
      g2 = lone - CountBelow(lone, k1, k2, mx, my, mz);
    }
    return g1 * M + g2;
  } else {
    constexpr uint64_t M = ThreeMenRange(three, pb);
    // The lone pawn's own orientation: it moves up.
    constexpr int turn = pb ? 56 : 0;
    const int kp = pawn_king_pairs[k1 ^ turn][k2 ^ turn];
    if (kp == kNoKingPair) return kNoTableIndex;

    if constexpr (table.PawnsOnBothSides()) {
      // One of list a's pawns has just passed over t, moving up; the lone
      // pawn stands beside it. Every square in orientation x.
      const int t = enpassant ^ x, pushed = t + 8, start = t - 8;
      const bool passed =
          enpassant != kNoEnPassant && Rank(t) == 2 &&
          (mz == pushed || (pa >= 2 && my == pushed) || (pa == 3 && mx == pushed)) &&
          BothEmpty(t, start, k1, k2, mx, my, mz, lone);
      const bool lower = passed && File(pushed) > 0 && lone == pushed - 1;
      const bool higher = passed && File(pushed) < 7 && lone == pushed + 1;
      if (lower || higher) {
        const int capturing = lone;
        const int e = lower ? File(pushed) + 6 : File(pushed);
        // The king pair in orientation x: valid as kp is, only not turned.
        const uint64_t kpa = pawn_king_pairs[k1][k2];
        // List a's two other men, pawns in the least significant digit.
        auto pawn_number = [&](int s) {
          return s - 8 - CountBelow(s, capturing, pushed, t, start);
        };
        uint64_t Ro, o;
        if constexpr (pa == 3) {
          Ro = 946;
          o = LikeMenOtherThan(pushed, mx, my, mz, pawn_number);
        } else if constexpr (pa == 2) {
          Ro = 2508;
          const int other_pawn = my == pushed ? mz : my;
          o = pawn_number(other_pawn) +
              44 * (mx - CountBelow(mx, k1, k2, capturing, pushed, t, start, other_pawn));
        } else if constexpr (kx == ky) {
          Ro = 1653;
          o = LikeMen(mx - CountBelow(mx, k1, k2, capturing, pushed, t, start),
                      my - CountBelow(my, k1, k2, capturing, pushed, t, start));
        } else {
          Ro = 3306;
          o = my - CountBelow(my, k1, k2, capturing, pushed, t, start, mx) +
              57 * (mx - CountBelow(mx, k1, k2, capturing, pushed, t, start));
        }
        const uint64_t P = uint64_t{single_totals[kMoverPawn]} * M;
        return P + (kpa * Ro + o) * 14 + e;
      }
    }

    const RestrictedNumbering n(kl, k1 ^ turn, k2 ^ turn);
    const int number = n.Number(lone ^ turn);
    if (!n.Holds(number)) return kNoTableIndex;
    const uint64_t g1 = single_offsets[kl][kp] + number;

    // List a's pawns among the pawn squares a lone pawn leaves; its pieces
    // among the squares left by the kings, the lone man, its pawns and its
    // pieces of higher kinds.
    auto pawn_number = [&](int s) {
      if constexpr (pb == 1)
        return s - 8 - (lone < s);
      else
        return s - 8;
    };
    uint64_t g2;
    if constexpr (pa == 3) {
      g2 = LikeMen(pawn_number(mx), pawn_number(my), pawn_number(mz));
    } else if constexpr (pa == 2) {
      g2 = LikeMen(pawn_number(my), pawn_number(mz)) +
           Pairs(48 - pb) * (mx - CountBelow(mx, k1, k2, lone, my, mz));
    } else if constexpr (pa == 1 && kx == ky) {
      g2 = pawn_number(mz) + (48 - pb) * LikeMen(mx - CountBelow(mx, k1, k2, lone, mz),
                                                 my - CountBelow(my, k1, k2, lone, mz));
    } else if constexpr (pa == 1) {
      g2 = pawn_number(mz) + (48 - pb) * (my - CountBelow(my, k1, k2, lone, mz, mx) +
                                          59 * (mx - CountBelow(mx, k1, k2, lone, mz)));
    } else if constexpr (kx == kz) {
      g2 = LikeMen(mx - CountBelow(mx, k1, k2, lone), my - CountBelow(my, k1, k2, lone),
                   mz - CountBelow(mz, k1, k2, lone));
    } else if constexpr (kx == ky) {
      // The pair is numbered among 61, the single piece below it among 59.
      g2 = mz - CountBelow(mz, k1, k2, lone, mx, my) +
           59 * LikeMen(mx - CountBelow(mx, k1, k2, lone), my - CountBelow(my, k1, k2, lone));
    } else if constexpr (ky == kz) {
      g2 = LikeMen(my - CountBelow(my, k1, k2, lone, mx), mz - CountBelow(mz, k1, k2, lone, mx)) +
           1770 * (mx - CountBelow(mx, k1, k2, lone));
    } else {
      g2 = mz - CountBelow(mz, k1, k2, lone, mx, my) +
           59 * (my - CountBelow(my, k1, k2, lone, mx) + 60 * (mx - CountBelow(mx, k1, k2, lone)));
    }
    return g1 * M + g2;
  }
}

}  // namespace six_men
