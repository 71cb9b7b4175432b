// The distinct-index check of the six-men calculators: every combination of
// a few squares for each man, kings included, and two positions of play of
// the region with one index must be images of each other.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_map>

#include "board/tables.h"
#include "tablebase/index_tables.h"
#include "tablebase/six_men/six_men_positions.h"

namespace six_men_test {

inline std::string Describe(const TableDescriptor& table, const Probe& probe) {
  const auto men = tablebase_test::MenOfTable(table.name);
  std::ostringstream text;
  text << table.name << " side " << probe.side << " invert " << probe.invert << ":";
  for (int list = 0; list < 2; list++) {
    const SquareList& l = list == 0 ? probe.p.first : probe.p.second;
    text << (list ? " /" : "") << " K" << l.square[kKingSlot];
    for (int type = 1; type <= 5; type++)
      for (int m = 0; m < men[list].count[type]; m++)
        text << " "
             << "PNBRQ"[type - 1] << l.square[FirstSlot(type) + m];
  }
  if (probe.p.enpassant != kNoEnPassant) text << " ep " << probe.p.enpassant;
  return text.str();
}

// Collects failures and reports the first few of them.
struct Failures {
  int count = 0;
  void Check(bool ok, const std::string& what) {
    if (!ok && count++ < 8) ADD_FAILURE() << what;
  }
};

// Regions of king_squares x king_squares x man_squares^4 placements: the
// kings on runs of squares, so that neighbouring king pairs meet, the men on
// squares at both ends of their range and between. Every other region of a
// table with pawns on both sides puts a pawn of each side on the rank where
// the side not to move's pawn stands after a two-step advance, so that en
// passant comes up.
inline void ExpectDistinctIndicesInRegions(int regions, int king_squares, int man_squares,
                                           unsigned seed) {
  InitBoardTables();
  InitIndexTables();
  std::mt19937 random(seed);
  Failures failures;
  for (int n = kFirstSixMenTable; n < kTableCount; n++) {
    const TableDescriptor& table = table_descriptors[n];
    const auto men = tablebase_test::MenOfTable(table.name);
    const std::vector<tablebase_test::ManSlot> slots = tablebase_test::ManSlots(men);
    for (int side = 0; side < 2; side++) {
      int passing_positions = 0;
      for (int region = 0; region < regions; region++) {
        const bool passing = PawnsOnBothSides(men) && region % 2 == 1;
        const int push_rank = side == 0 ? 4 : 3;
        std::vector<std::vector<int>> candidates(slots.size());
        for (size_t i = 0; i < slots.size(); i++) {
          const tablebase_test::ManSlot& man = slots[i];
          if (man.slot == kKingSlot) {
            const int start = static_cast<int>(random() % (64 - king_squares));
            for (int k = 0; k < king_squares; k++) candidates[i].push_back(start + k);
            continue;
          }
          const bool pawn = man.slot < FirstSlot(2);
          if (passing && man.slot == FirstSlot(1)) {
            const int file = static_cast<int>(random() % (9 - man_squares));
            for (int k = 0; k < man_squares; k++) candidates[i].push_back(8 * push_rank + file + k);
            continue;
          }
          const int low = pawn ? 8 : 0, span = pawn ? 48 : 64;
          candidates[i].push_back(low + static_cast<int>(random() % 3));
          candidates[i].push_back(low + span - 1 - static_cast<int>(random() % 3));
          while (static_cast<int>(candidates[i].size()) < man_squares)
            candidates[i].push_back(low + static_cast<int>(random() % span));
        }

        std::unordered_map<uint64_t, uint64_t> classes;
        auto record = [&](const Probe& probe) {
          const uint64_t index = IndexOf(table, probe);
          failures.Check(index < table.positions[side], Describe(table, probe) + " index " +
                                                            std::to_string(index) + " not below " +
                                                            std::to_string(table.positions[side]));
          const uint64_t symmetry_class = tablebase_test::SymmetryClass(probe.p, men);
          const auto [it, fresh] = classes.emplace(index, symmetry_class);
          failures.Check(fresh || it->second == symmetry_class,
                         Describe(table, probe) + " shares index " + std::to_string(index) +
                             " with a position that is no image of it");
        };
        std::vector<size_t> choice(slots.size(), 0);
        for (;;) {
          Probe probe;
          probe.side = side;
          probe.p.first = tablebase_test::ListOf("");
          probe.p.second = tablebase_test::ListOf("");
          for (size_t i = 0; i < slots.size(); i++)
            tablebase_test::SlotOf(probe.p, slots[i]) = candidates[i][choice[i]];
          if (tablebase_test::IsLegal(probe.p, men, side)) {
            record(probe);
            if (PawnsOnBothSides(men)) {
              for (int e : EnPassantSquares(probe.p, men, side)) {
                Probe q = probe;
                q.p.enpassant = e;
                record(q);
                passing_positions++;
              }
            }
          }
          size_t d = 0;
          while (d < slots.size() && ++choice[d] == candidates[d].size()) choice[d++] = 0;
          if (d == slots.size()) break;
        }
      }
      if (PawnsOnBothSides(men) && regions > 1)
        failures.Check(passing_positions > 0, std::string(table.name) + " side " +
                                                  std::to_string(side) +
                                                  ": no region reached en passant");
    }
  }
  EXPECT_EQ(failures.count, 0);
}

}  // namespace six_men_test
