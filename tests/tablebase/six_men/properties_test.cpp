// Properties every six-men calculator must have on positions of play: an
// index below its side's entry count, the same index for every image of a
// position that the table folds together, and distinct indices for distinct
// positions. Positions outside play give no index instead of a wrong read.
#include <gtest/gtest.h>

#include <string>

#include "tablebase/six_men/six_men_regions.h"

namespace six_men_test {
namespace {

using tablebase_test::IsLegal;
using tablebase_test::MenOfTable;
using tablebase_test::RandomLegalPosition;

class SixMenProperties : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitBoardTables();
    InitIndexTables();
  }
};

// What the other side's calculator is given for a table whose sides have
// the same men: the lists exchanged, and the colours with them.
Probe ListsExchanged(const Probe& probe) {
  Probe q = probe;
  std::swap(q.p.first, q.p.second);
  q.invert ^= 1;
  q.side ^= 1;
  return q;
}

TEST_F(SixMenProperties, RandomPositionsOfPlayIndexBelowCountAndAlikeForImages) {
  std::mt19937 random(0x5eed);
  Failures failures;
  for (int n = kFirstSixMenTable; n < kTableCount; n++) {
    const TableDescriptor& table = table_descriptors[n];
    const auto men = MenOfTable(table.name);
    for (int side = 0; side < 2; side++) {
      for (int sample = 0; sample < 300; sample++) {
        Probe probe;
        probe.side = side;
        probe.p = PawnsOnBothSides(men) && sample % 2 ? RandomEnPassantPosition(men, side, random)
                                                      : RandomLegalPosition(men, side, random);
        const uint64_t index = IndexOf(table, probe);
        failures.Check(index < table.positions[side], Describe(table, probe) + " index " +
                                                          std::to_string(index) + " not below " +
                                                          std::to_string(table.positions[side]));
        Probe shuffled = probe;
        ShuffleLikeMen(&shuffled.p, men, random);
        failures.Check(IndexOf(table, shuffled) == index,
                       Describe(table, shuffled) + ": like men listed in another order");
        // With both kings on a long diagonal only the half turn keeps the
        // index; the reflections in that diagonal have indices of their own.
        const bool half_turn_only = !HasPawns(men) && KingsOnALongDiagonal(probe.p);
        const std::vector<Probe> images = Images(men, probe);
        for (size_t g = 0; g < images.size(); g++) {
          if (half_turn_only && g != 3) continue;  // image 3 mirrors files and ranks
          failures.Check(IndexOf(table, images[g]) == index,
                         Describe(table, images[g]) + " is an image of " + Describe(table, probe));
        }
        if (SameMen(men))
          failures.Check(IndexOf(table, ListsExchanged(probe)) == index,
                         Describe(table, probe) + ": the other side's calculator differs");
      }
    }
  }
  EXPECT_EQ(failures.count, 0);
}

TEST_F(SixMenProperties, DistinctPositionsOfPlayGetDistinctIndices) {
  ExpectDistinctIndicesInRegions(2, 3, 4, 0xd157);
}

// Positions no table holds get no index, and no calculator reads outside
// its tables for them.
TEST_F(SixMenProperties, PositionsOutsidePlayGiveNoIndex) {
  std::mt19937 random(0xbad5);
  Failures failures;
  for (int n = kFirstSixMenTable; n < kTableCount; n++) {
    const TableDescriptor& table = table_descriptors[n];
    const auto men = MenOfTable(table.name);
    const std::vector<tablebase_test::ManSlot> slots = tablebase_test::ManSlots(men);
    for (int side = 0; side < 2; side++) {
      Probe probe;
      probe.side = side;
      probe.p = RandomLegalPosition(men, side, random);
      SquareList& mover = side == 0 ? probe.p.first : probe.p.second;
      SquareList& other = side == 0 ? probe.p.second : probe.p.first;
      const int k1 = mover.square[kKingSlot], k2 = other.square[kKingSlot];
      const uint64_t occupied = tablebase_test::Occupancy(probe.p, men);

      // The other king next to the mover's.
      for (Bitboard near = king_attacks[k1] & ~occupied; near; near &= near - 1) {
        Probe q = probe;
        (side == 0 ? q.p.second : q.p.first).square[kKingSlot] = LeastSignificantBit(near);
        failures.Check(IndexOf(table, q) == kNoTableIndex, Describe(table, q) + " kings touch");
      }
      // Any man on another's square, off the board, or a pawn on an edge rank.
      for (size_t i = 0; i < slots.size(); i++) {
        const bool pawn = slots[i].slot < FirstSlot(2);
        for (int bad : {tablebase_test::SlotOf(probe.p, slots[(i + 1) % slots.size()]), -1, 64,
                        pawn ? 3 : -9, pawn ? 60 : 99}) {
          Probe q = probe;
          tablebase_test::SlotOf(q.p, slots[i]) = bad;
          failures.Check(IndexOf(table, q) == kNoTableIndex,
                         Describe(table, q) + " has a man where none can stand");
        }
      }
      // A man of the mover giving check from close by: a knight's jump, a
      // neighbouring square, a pawn's capture.
      for (int type = 1; type <= 5; type++) {
        if (!men[side].count[type]) continue;
        Bitboard close;
        switch (type) {
          case 1:
            close = pawn_attacks[side == 0 ? black : white][k2];
            break;
          case 2:
            close = knight_attacks[k2];
            break;
          case 3:
            close = king_attacks[k2] & BishopAttacks(k2, 0);
            break;
          case 4:
            close = king_attacks[k2] & RookAttacks(k2, 0);
            break;
          default:
            close = king_attacks[k2];
            break;
        }
        if (type == 1) close &= ~(rank_mask[0] | rank_mask[7]);
        for (Bitboard free = close & ~occupied; free; free &= free - 1) {
          Probe q = probe;
          (side == 0 ? q.p.first : q.p.second).square[FirstSlot(type)] = LeastSignificantBit(free);
          failures.Check(IndexOf(table, q) == kNoTableIndex,
                         Describe(table, q) + " gives check from close by");
        }
      }

      // An en-passant square that no pawn can have passed, as a stale one
      // left over from another position: the index of the position itself.
      const uint64_t plain = IndexOf(table, probe);
      const std::vector<int> genuine = EnPassantSquares(probe.p, men, side);
      for (int e = 0; e < 64; e++) {
        if (std::find(genuine.begin(), genuine.end(), e) != genuine.end()) continue;
        Probe q = probe;
        q.p.enpassant = e;
        failures.Check(IndexOf(table, q) == plain, Describe(table, q) + " stale en passant");
      }

      if (!PawnsOnBothSides(men)) continue;
      // A man on the square the pushed pawn passed over or on its start
      // square, and a pawn beyond the board's edge (the pushed pawn on the
      // h-file with the mover's on the a-file a rank up, or the reverse):
      // no pawn can have just advanced two squares past a pawn that takes,
      // and the index is that of the position without an en-passant square.
      int blocked = 0, wrapped = 0, shifted = 0;
      for (int attempt = 0; attempt < 50 && (blocked == 0 || wrapped == 0 || shifted == 0);
           attempt++) {
        const TablePosition e = RandomEnPassantPosition(men, side, random);
        const int up = side == 0 ? -8 : 8;  // the pusher's step
        const int passed = e.enpassant, pushed = passed + up, start = passed - up;
        auto expect_plain = [&](const TablePosition& q, const char* what, int* count) {
          TablePosition without = q;
          without.enpassant = kNoEnPassant;
          // Another pawn of the mover may still take: then the square is genuine.
          if (!IsLegal(without, men, side) || IsLegal(q, men, side)) return;
          Probe with_ep{q, side, 0}, plain_probe{without, side, 0};
          (*count)++;
          failures.Check(IndexOf(table, with_ep) == IndexOf(table, plain_probe),
                         Describe(table, with_ep) + what);
        };
        for (int square : {passed, start})
          for (const tablebase_test::ManSlot& man : slots) {
            TablePosition q = e;
            const int s = tablebase_test::SlotOf(q, man);
            if (s == pushed || s == pushed - 1 || s == pushed + 1) continue;
            tablebase_test::SlotOf(q, man) = square;
            expect_plain(q, " en passant over an occupied square", &blocked);
          }
        for (int edge : {0, 7}) {
          TablePosition q = e;
          SquareList& pusher = side == 0 ? q.second : q.first;
          SquareList& taker = side == 0 ? q.first : q.second;
          const int target = (pushed & ~7) | edge;
          pusher.square[FirstSlot(1)] = target;
          taker.square[FirstSlot(1)] = edge == 7 ? target + 1 : target - 1;
          q.enpassant = target - up;
          expect_plain(q, " en passant across the board's edge", &wrapped);
        }
        // The same two pawns and square a rank nearer the middle, where no
        // pawn arrives by a two-step advance.
        {
          TablePosition q = e;
          SquareList& pusher = side == 0 ? q.second : q.first;
          SquareList& taker = side == 0 ? q.first : q.second;
          pusher.square[FirstSlot(1)] -= up;
          taker.square[FirstSlot(1)] -= up;
          q.enpassant -= up;
          expect_plain(q, " en passant on the wrong rank", &shifted);
        }
      }
      failures.Check(blocked > 0 && wrapped > 0 && shifted > 0,
                     std::string(table.name) + ": no blocked, edge or shifted case placed");
    }
  }
  EXPECT_EQ(failures.count, 0);
}

}  // namespace
}  // namespace six_men_test
