// What a six-men table holds, read from its name when a calculator is
// instantiated: each calculator is one instance of its family's formula,
// fixed at build time to its table's men and side to move.
#pragma once

#include <cstddef>

#include "tablebase/index_tables.h"
#include "tablebase/indexer.h"

namespace six_men {

// A table name as a template argument: the calculators are instantiated as
// Calculator<"kbnknn", side>.
template <size_t N>
struct TableName {
  char text[N];
  constexpr TableName(const char (&name)[N]) {
    for (size_t i = 0; i < N; i++) text[i] = name[i];
  }
};

// One side's men besides its king by placement kind (1 pawn, 2 knight ..
// 5 queen, equal to the piece type), highest kind first as the name gives
// them.
struct SideMen {
  int kinds[3] = {0, 0, 0};
  int men = 0;
  int count[6] = {0, 0, 0, 0, 0, 0};
  constexpr int Pawns() const { return count[kMoverPawn]; }
};

// side[0] is the first-named side (list a), side[1] the second (list b).
struct TableMen {
  SideMen side[2];
  bool valid = true;
  constexpr bool HasPawns() const { return side[0].Pawns() + side[1].Pawns() > 0; }
  constexpr bool PawnsOnBothSides() const { return side[0].Pawns() > 0 && side[1].Pawns() > 0; }
  constexpr bool SameMen() const {
    for (int kind = kMoverPawn; kind <= kQueenKind; kind++)
      if (side[0].count[kind] != side[1].count[kind]) return false;
    return true;
  }
};

constexpr int KindOfLetter(char letter) {
  switch (letter) {
    case 'p':
      return kMoverPawn;
    case 'n':
      return kKnightKind;
    case 'b':
      return kBishopKind;
    case 'r':
      return kRookKind;
    case 'q':
      return kQueenKind;
    default:
      return 0;
  }
}

// "k", list a's men, "k", list b's men, four men in all; within a side the
// letters run q, r, b, n, p. Anything else leaves valid false, which the
// calculators assert.
constexpr TableMen ReadTableMen(const char* name) {
  TableMen table;
  if (name[0] != 'k') table.valid = false;
  int side = 0;
  for (const char* letter = name + 1; *letter != 0; letter++) {
    if (*letter == 'k') {
      if (side == 1) table.valid = false;
      side = 1;
      continue;
    }
    const int kind = KindOfLetter(*letter);
    SideMen& men = table.side[side];
    if (kind == 0 || men.men == 3 || (men.men > 0 && men.kinds[men.men - 1] < kind)) {
      table.valid = false;
      break;
    }
    men.kinds[men.men++] = kind;
    men.count[kind]++;
  }
  if (side != 1 || table.side[0].men + table.side[1].men != 4) table.valid = false;
  return table;
}

// The list slot of a side's n-th man (0 its highest): like men fill their
// kind's slots from the first.
constexpr int ManSlot(const SideMen& men, int n) {
  int before = 0;
  for (int i = 0; i < n; i++) before += men.kinds[i] == men.kinds[n];
  return FirstSlot(men.kinds[n]) + before;
}

}  // namespace six_men
