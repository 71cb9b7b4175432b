// The pieces every six-men calculator is built from: the check that a
// placement can be a position at all, the board frames, the numbering of a
// man among the squares left to it, and the combination numbers of like men.
// Everything here is inline: an instance of a calculator is a short run of
// table look-ups and comparisons.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "board/types.h"
#include "tablebase/index_tables.h"
#include "tablebase/six_men/material.h"

namespace six_men {

// Every square on the board and no two alike. The probe builds its lists
// from bitboards, but a position that breaks this has no index, and a square
// off the board would index outside every table.
template <typename... Squares>
bool OnSquaresOfTheirOwn(Squares... squares) {
  if (!((static_cast<unsigned>(squares) < 64u) && ...)) return false;
  const uint64_t occupied = ((uint64_t{1} << squares) | ...);
  return std::popcount(occupied) == static_cast<int>(sizeof...(squares));
}

// A pawn never stands on the first or the last rank.
constexpr bool FitsItsKind(int kind, int square) {
  return kind != kMoverPawn || (square >= 8 && square < 56);
}

// How many of the given squares lie below s: the number of s among the
// squares the others leave free is s minus this.
template <typename... Squares>
constexpr int CountBelow(int s, Squares... squares) {
  return ((squares < s) + ... + 0);
}

// True when none of the given squares is s or t: a pawn that has just
// advanced two squares left the square it passed over and its start empty.
template <typename... Squares>
constexpr bool BothEmpty(int s, int t, Squares... squares) {
  return ((squares != s && squares != t) && ...);
}

constexpr uint64_t Pairs(uint64_t n) { return n * (n - 1) / 2; }
constexpr uint64_t Triples(uint64_t n) { return n * (n - 1) * (n - 2) / 6; }

// Like men have one number for the set of their squares, whatever order the
// lists give them in: u0 + C(u1, 2) (+ C(u2, 3)) over their ascending numbers.
inline uint32_t LikeMen(int u, int v) {
  if (u > v) std::swap(u, v);
  return u + v * (v - 1) / 2;
}
inline uint32_t LikeMen(int u, int v, int w) {
  if (u > v) std::swap(u, v);
  if (v > w) std::swap(v, w);
  if (u > v) std::swap(u, v);
  return u + v * (v - 1) / 2 + w * (w - 1) * (w - 2) / 6;
}

// The combination number of the two of three like men u, v, w that do not
// stand on left_out, each numbered by number(square).
template <typename Number>
uint32_t LikeMenOtherThan(int left_out, int u, int v, int w, Number number) {
  if (u == left_out) return LikeMen(number(v), number(w));
  if (v == left_out) return LikeMen(number(u), number(w));
  return LikeMen(number(u), number(v));
}

// A man of the side to move is numbered among the squares its kind may hold
// against the other king (none from which it would give check from close
// by), less the square of its own king when that is one of them.
struct RestrictedNumbering {
  const uint8_t* numbers;  // square_tables[kind][K2]
  int own_king;
  int own;    // 1 when K1's square is among the numbered ones
  int count;  // squares left

  RestrictedNumbering(int kind, int k1, int k2)
      : numbers(square_tables[kind][k2]),
        own_king(k1),
        own(numbers[k1] != kSquareNotAllowed),
        count(square_counts[kind][k2] - own) {}

  // A square the kind may not hold numbers 254 or 255, at or above count, so
  // one comparison tells the caller that no table has the position.
  int Number(int s) const { return numbers[s] - (own & (own_king < s)); }
  bool Holds(int number) const { return number < count; }
};

// The number of the mover's two men within their king pair: like men by
// their combination number, a higher man a and a lower man b as
// n(a) x avail(b) + n(b). *inside turns false when a man stands where no
// position of play has it.
template <int kind_a, int kind_b>
uint32_t PairNumber(int k1, int k2, int square_a, int square_b, bool* inside) {
  if constexpr (kind_a == kind_b) {
    const RestrictedNumbering n(kind_a, k1, k2);
    const int u = n.Number(square_a), v = n.Number(square_b);
    *inside = *inside && n.Holds(u) && n.Holds(v);
    return LikeMen(u, v);
  } else {
    const RestrictedNumbering na(kind_a, k1, k2), nb(kind_b, k1, k2);
    const int u = na.Number(square_a), v = nb.Number(square_b);
    *inside = *inside && na.Holds(u) && nb.Holds(v);
    return u * nb.count + v;
  }
}

// The number of the mover's three men X, Y, Z (kinds not rising) within
// their king pair. A pair is the more significant digit and the single man
// the low one; three different men read X, Y, Z from the most significant
// digit.
template <int kind_x, int kind_y, int kind_z>
uint32_t TripleNumber(int k1, int k2, int square_x, int square_y, int square_z, bool* inside) {
  static_assert(kind_x >= kind_y && kind_y >= kind_z);
  const RestrictedNumbering nx(kind_x, k1, k2), ny(kind_y, k1, k2), nz(kind_z, k1, k2);
  const int x = nx.Number(square_x), y = ny.Number(square_y), z = nz.Number(square_z);
  *inside = *inside && nx.Holds(x) && ny.Holds(y) && nz.Holds(z);
  if constexpr (kind_x == kind_y && kind_y == kind_z) {
    return LikeMen(x, y, z);
  } else if constexpr (kind_x == kind_y) {
    return z + nz.count * LikeMen(x, y);
  } else if constexpr (kind_y == kind_z) {
    return x + nx.count * LikeMen(y, z);
  } else {
    return z + nz.count * (y + ny.count * x);
  }
}

// Pawnless tables: the board's eight symmetries bring the mover's king into
// the triangle a1-d1-d4 and, with it on the long diagonal, the other king on
// or below that diagonal. squares[0] is K1, squares[1] K2, the four men
// follow. When both kings end on the diagonal the men do not choose between
// a position and its reflection: both keep their own index. Returns the
// king pair, or kNoKingPair when no table holds the placement (a man off the
// board or on another's square, the kings touching).
inline int PawnlessKingPair(int (&squares)[6]) {
  if (!OnSquaresOfTheirOwn(squares[0], squares[1], squares[2], squares[3], squares[4], squares[5]))
    return kNoKingPair;
  const int x = pawnless_symmetry[squares[0]];
  for (int& s : squares) s ^= x;
  const int k1 = squares[0], k2 = squares[1];
  if (!(triangle_squares[k1] && (off_diagonal[k1] || on_or_below_diagonal[k2])))
    for (int& s : squares) s = transpose[s];
  return pawnless_king_pairs[squares[0]][squares[1]];
}

// Tables with pawns: the mover's king goes to files a-d, and the board turns
// over when list a's men are black, so that list a's pawns move up.
inline int PawnOrientation(int mover_king, int invert) {
  return pawn_mirror[mover_king] ^ invert_xor[invert != 0];
}

}  // namespace six_men
