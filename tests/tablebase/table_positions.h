// Test-only helpers for the tablebase tests: men lists from text, the legal
// positions of a table (all of them, or a random sample), and the symmetry
// class of a position, each built from the board's attack tables alone so
// that they check the calculators from outside.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "board/tables.h"
#include "tablebase/descriptors.h"
#include "tablebase/index_tables.h"

namespace tablebase_test {

// The men of a table side by type: [pawn 1 .. queen 5].
struct SideMen {
  int count[6] = {};
};

inline int TypeOfLetter(char letter) {
  switch (letter) {
    case 'P':
    case 'p':
      return 1;
    case 'N':
    case 'n':
      return 2;
    case 'B':
    case 'b':
      return 3;
    case 'R':
    case 'r':
      return 4;
    case 'Q':
    case 'q':
      return 5;
    default:
      return 6;
  }
}

// The two sides of a table name: "kbnk" -> {B, N}, {}.
inline std::array<SideMen, 2> MenOfTable(const char* name) {
  std::array<SideMen, 2> men{};
  int side = -1;
  for (const char* c = name; *c; c++) {
    if (*c == 'k') {
      side++;
      continue;
    }
    men[side].count[TypeOfLetter(*c)]++;
  }
  return men;
}

// One side's men from text such as "Ke1 Pe2 Pf2": unused slots hold -1.
inline SquareList ListOf(const std::string& text) {
  SquareList list;
  std::fill(std::begin(list.square), std::end(list.square), -1);
  int used[7] = {};
  for (size_t i = 0; i + 2 < text.size() + 1; i += 4) {
    const int type = TypeOfLetter(text[i]);
    const int square = (text[i + 1] - 'a') + 8 * (text[i + 2] - '1');
    list.square[type == 6 ? kKingSlot : FirstSlot(type) + used[type]++] = square;
  }
  return list;
}

// A position of a table: the first-named side's men (White here) and the
// second's, with the side to move given by the table side.
struct TablePosition {
  SquareList first;
  SquareList second;
  int enpassant = kNoEnPassant;
};

inline uint64_t SquareBit(int square) { return uint64_t{1} << square; }

// Whether the men of `list` (White when white is 1) attack square.
inline bool Attacks(const SquareList& list, const SideMen& men, int white, int square,
                    uint64_t occupied) {
  if (king_attacks[list.square[kKingSlot]] & SquareBit(square)) return true;
  for (int type = 1; type <= 5; type++) {
    for (int m = 0; m < men.count[type]; m++) {
      const int from = list.square[FirstSlot(type) + m];
      Bitboard attacks = 0;
      switch (type) {
        case 1:
          attacks = pawn_attacks[white][from];
          break;
        case 2:
          attacks = knight_attacks[from];
          break;
        case 3:
          attacks = BishopAttacks(from, occupied);
          break;
        case 4:
          attacks = RookAttacks(from, occupied);
          break;
        default:
          attacks = QueenAttacks(from, occupied);
          break;
      }
      if (attacks & SquareBit(square)) return true;
    }
  }
  return false;
}

// Squares of every man of both lists; 0 when two share a square.
inline uint64_t Occupancy(const TablePosition& p, const std::array<SideMen, 2>& men) {
  uint64_t occupied = 0;
  int count = 0;
  for (int side = 0; side < 2; side++) {
    const SquareList& list = side == 0 ? p.first : p.second;
    occupied |= SquareBit(list.square[kKingSlot]);
    count++;
    for (int type = 1; type <= 5; type++) {
      for (int m = 0; m < men[side].count[type]; m++) {
        occupied |= SquareBit(list.square[FirstSlot(type) + m]);
        count++;
      }
    }
  }
  return std::popcount(occupied) == count ? occupied : 0;
}

// A legal position of the table with `side` to move (White is the first
// side): men on distinct squares, pawns on ranks 2-7, the side not to move
// not in check; with an en-passant square, a pawn of the side not to move
// has just stepped two squares past it and a pawn of the side to move can
// take it.
inline bool IsLegal(const TablePosition& p, const std::array<SideMen, 2>& men, int side) {
  const uint64_t occupied = Occupancy(p, men);
  if (!occupied) return false;
  for (int s = 0; s < 2; s++) {
    const SquareList& list = s == 0 ? p.first : p.second;
    for (int m = 0; m < men[s].count[1]; m++) {
      const int square = list.square[FirstSlot(1) + m];
      if (square < 8 || square >= 56) return false;
    }
  }
  const SquareList& mover = side == 0 ? p.first : p.second;
  const SquareList& other = side == 0 ? p.second : p.first;
  const int mover_white = side == 0;
  if (Attacks(mover, men[side], mover_white, other.square[kKingSlot], occupied)) return false;
  if (p.enpassant == kNoEnPassant) return true;
  // White moves up: with White to move, Black's pawn stepped from e + 8 to
  // e - 8.
  const int e = p.enpassant;
  const int d = mover_white ? e - 8 : e + 8;
  const int o = mover_white ? e + 8 : e - 8;
  if (Rank(e) != (mover_white ? 5 : 2) || (occupied & (SquareBit(e) | SquareBit(o)))) return false;
  bool stepped = false;
  for (int m = 0; m < men[side ^ 1].count[1]; m++) stepped |= other.square[FirstSlot(1) + m] == d;
  bool can_take = false;
  for (int m = 0; m < men[side].count[1]; m++)
    can_take |= (pawn_attacks[mover_white][mover.square[FirstSlot(1) + m]] & SquareBit(e)) != 0;
  return stepped && can_take;
}

// The men of a table in a fixed order: the first side's king, its pieces
// and pawns by type, then the second side's.
struct ManSlot {
  int side;
  int slot;
};

inline std::vector<ManSlot> ManSlots(const std::array<SideMen, 2>& men) {
  std::vector<ManSlot> slots;
  for (int side = 0; side < 2; side++) {
    slots.push_back({side, kKingSlot});
    for (int type = 1; type <= 5; type++)
      for (int m = 0; m < men[side].count[type]; m++) slots.push_back({side, FirstSlot(type) + m});
  }
  return slots;
}

inline int& SlotOf(TablePosition& p, const ManSlot& man) {
  return (man.side == 0 ? p.first : p.second).square[man.slot];
}

// Calls visit(position) for every placement of the table's men on distinct
// squares, the en-passant square left empty.
template <typename Visit>
void ForEachPlacement(const std::array<SideMen, 2>& men, Visit visit) {
  const std::vector<ManSlot> slots = ManSlots(men);
  TablePosition p;
  p.first = ListOf("");
  p.second = ListOf("");
  std::vector<int> squares(slots.size(), 0);
  const size_t n = slots.size();
  uint64_t used = 0;
  // Depth-first over the men, each on a square no earlier man took.
  std::vector<int> next(n, 0);
  size_t depth = 0;
  while (true) {
    if (next[depth] == 64) {
      if (depth == 0) return;
      next[depth] = 0;
      depth--;
      used &= ~SquareBit(squares[depth]);
      next[depth]++;
      continue;
    }
    const int square = next[depth];
    if (used & SquareBit(square)) {
      next[depth]++;
      continue;
    }
    squares[depth] = square;
    SlotOf(p, slots[depth]) = square;
    if (depth + 1 == n) {
      visit(p);
      next[depth]++;
      continue;
    }
    used |= SquareBit(square);
    depth++;
  }
}

// A random legal position of the table with `side` to move.
inline TablePosition RandomLegalPosition(const std::array<SideMen, 2>& men, int side,
                                         std::mt19937& random) {
  const std::vector<ManSlot> slots = ManSlots(men);
  std::uniform_int_distribution<int> square(0, 63);
  TablePosition p;
  p.first = ListOf("");
  p.second = ListOf("");
  do {
    for (const ManSlot& man : slots) SlotOf(p, man) = square(random);
  } while (!IsLegal(p, men, side));
  return p;
}

// The position's squares as a key that all its symmetric images share: the
// least over the board symmetries the table has (file mirror only with
// pawns) of the men's squares packed seven bits each, like men sorted.
inline uint64_t SymmetryClass(const TablePosition& p, const std::array<SideMen, 2>& men) {
  const bool pawns = men[0].count[1] + men[1].count[1] > 0;
  uint64_t best = ~uint64_t{0};
  for (int image = 0; image < (pawns ? 2 : 8); image++) {
    auto map = [image](int s) {
      if (image & 1) s ^= 7;
      if (image & 2) s ^= 56;
      if (image & 4) s = 8 * (s & 7) + (s >> 3);
      return s;
    };
    uint64_t key = p.enpassant == kNoEnPassant ? 127 : static_cast<uint64_t>(map(p.enpassant));
    for (int side = 0; side < 2; side++) {
      const SquareList& list = side == 0 ? p.first : p.second;
      key = key << 7 | static_cast<uint64_t>(map(list.square[kKingSlot]));
      for (int type = 1; type <= 5; type++) {
        int squares[3];
        const int count = men[side].count[type];
        for (int m = 0; m < count; m++) {
          // Insertion: at most three men of a kind.
          int k = m;
          const int square = map(list.square[FirstSlot(type) + m]);
          for (; k > 0 && squares[k - 1] > square; k--) squares[k] = squares[k - 1];
          squares[k] = square;
        }
        for (int m = 0; m < count; m++) key = key << 7 | static_cast<uint64_t>(squares[m]);
      }
    }
    best = std::min(best, key);
  }
  return best;
}

}  // namespace tablebase_test
