// Positions of the six-men tables for the calculators' tests and fuzzer,
// on top of the shared table positions: a position with its colours and
// side to move, en-passant positions, and the images of a position that a
// table folds together.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tablebase/descriptors.h"
#include "tablebase/table_positions.h"

namespace six_men_test {

using tablebase_test::SideMen;
using tablebase_test::TablePosition;

// A position as a calculator is called with it: first holds the
// first-named side's men, which are black when invert is 1.
struct Probe {
  TablePosition p;
  int side = 0;
  int invert = 0;
};

inline int TableNumber(const std::string& name) {
  for (int n = kFirstSixMenTable; n < kTableCount; n++)
    if (name == table_descriptors[n].name) return n;
  return 0;
}

inline uint64_t IndexOf(const TableDescriptor& table, const Probe& probe) {
  return table.index_fn[probe.side](probe.p.first, probe.p.second, probe.p.enpassant, probe.invert);
}

inline bool HasPawns(const std::array<SideMen, 2>& men) {
  return men[0].count[1] + men[1].count[1] > 0;
}
inline bool PawnsOnBothSides(const std::array<SideMen, 2>& men) {
  return men[0].count[1] > 0 && men[1].count[1] > 0;
}
inline bool SameMen(const std::array<SideMen, 2>& men) {
  return std::equal(std::begin(men[0].count), std::end(men[0].count), std::begin(men[1].count));
}

// The position under a map of squares, applied to every man and to the
// en-passant square.
template <typename Map>
Probe Mapped(const Probe& probe, Map map) {
  Probe q = probe;
  for (SquareList* list : {&q.p.first, &q.p.second})
    for (int& s : list->square)
      if (s >= 0) s = map(s);
  if (q.p.enpassant != kNoEnPassant) q.p.enpassant = map(q.p.enpassant);
  return q;
}

inline int MirrorFiles(int s) { return s ^ 7; }
inline int TurnOver(int s) { return s ^ 56; }
inline int Transposed(int s) { return 8 * (s & 7) + (s >> 3); }

// The images of a position that stand for the same position of play: with
// pawns, the file mirror and the colours exchanged (the board turned over
// and the invert flag changed); without, the eight symmetries of the board.
inline std::vector<Probe> Images(const std::array<SideMen, 2>& men, const Probe& probe) {
  std::vector<Probe> images;
  if (HasPawns(men)) {
    for (int turn = 0; turn < 2; turn++) {
      Probe q = turn ? Mapped(probe, TurnOver) : probe;
      q.invert = probe.invert ^ turn;
      images.push_back(q);
      images.push_back(Mapped(q, MirrorFiles));
    }
  } else {
    for (int g = 0; g < 8; g++)
      images.push_back(Mapped(probe, [g](int s) {
        if (g & 1) s = MirrorFiles(s);
        if (g & 2) s = TurnOver(s);
        if (g & 4) s = Transposed(s);
        return s;
      }));
  }
  return images;
}

// Both kings on one long diagonal: the pawnless numbering keeps such a
// position and its reflection in that diagonal apart.
inline bool KingsOnALongDiagonal(const TablePosition& p) {
  const int a = p.first.square[kKingSlot], b = p.second.square[kKingSlot];
  auto main_diagonal = [](int s) { return File(s) == Rank(s); };
  auto other_diagonal = [](int s) { return File(s) + Rank(s) == 7; };
  return (main_diagonal(a) && main_diagonal(b)) || (other_diagonal(a) && other_diagonal(b));
}

// The en-passant squares a position could carry with `side` to move (the
// first-named side white).
inline std::vector<int> EnPassantSquares(const TablePosition& p, const std::array<SideMen, 2>& men,
                                         int side) {
  std::vector<int> squares;
  for (int e = 16; e < 48; e++) {
    TablePosition q = p;
    q.enpassant = e;
    if (tablebase_test::IsLegal(q, men, side)) squares.push_back(e);
  }
  return squares;
}

// A random legal position in which the side to move can take en passant: a
// pawn of the other side has just stepped two squares beside one of its own.
inline TablePosition RandomEnPassantPosition(const std::array<SideMen, 2>& men, int side,
                                             std::mt19937& random) {
  for (;;) {
    TablePosition p = tablebase_test::RandomLegalPosition(men, side, random);
    SquareList& mover = side == 0 ? p.first : p.second;
    SquareList& pusher = side == 0 ? p.second : p.first;
    // White (the first side) steps up to the fourth rank, Black down to the
    // fifth.
    const int rank = side == 0 ? 4 : 3;
    const int file = static_cast<int>(random() % 8);
    const int beside = file == 0 ? 1 : file == 7 ? 6 : file + ((random() & 1) ? 1 : -1);
    pusher.square[FirstSlot(1)] = 8 * rank + file;
    mover.square[FirstSlot(1)] = 8 * rank + beside;
    p.enpassant = side == 0 ? 8 * (rank + 1) + file : 8 * (rank - 1) + file;
    if (tablebase_test::IsLegal(p, men, side)) return p;
  }
}

// Like men of each kind listed in a random order, as the probe may give them.
inline void ShuffleLikeMen(TablePosition* p, const std::array<SideMen, 2>& men,
                           std::mt19937& random) {
  for (int list = 0; list < 2; list++) {
    SquareList& l = list == 0 ? p->first : p->second;
    for (int type = 1; type <= 5; type++)
      std::shuffle(l.square + FirstSlot(type), l.square + FirstSlot(type) + men[list].count[type],
                   random);
  }
}

}  // namespace six_men_test
