/*
 * Drives ProbeTablebase with positions whose score is known by hand, by symmetry or from the moves
 * they allow, and with positions or files that must yield no score. A test puts a position into
 * block 0, probes it at ply 1 and compares the result, with 12345 standing for no score. Which
 * files are registered and what a draw is worth are global state: SetUp sets both before each
 * test, some tests register another directory over that, and TearDown registers none.
 */
#include "tablebase/probe.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/setup.h"
#include "support/board_fixture.h"
#include "tablebase/cache.h"
#include "tablebase/generated_tables.h"
#include "tablebase/table_files.h"
#include "tablebase/table_positions.h"

namespace {

using tablebase_test::RegisterTables;
using tablebase_test::TablePosition;

// Scores count down from kMate by two for each move to the mate: kMate - 2 wins in one, 2 - kMate
// loses in one, and a side already mated has zero moves left, hence -kMate.
constexpr int kMatedNow = -kMate;

class ProbeTest : public tablebase_test::ThreeMenTablesTest {
 protected:
  // The draw scores are globals that DrawsScoreTheSideToMovesDrawScore changes without putting
  // back, so they are zeroed here; the tests that expect 0 for a draw depend on it.
  void SetUp() override {
    block_ = FixtureBlock();
    ASSERT_EQ(RegisterTables(Directory()), 3);
    draw_score[0] = draw_score[1] = 0;
  }
  void TearDown() override { RegisterTables(""); }

  // Sets block 0 to fen; returns the side to move.
  int Set(const char* fen) {
    const int wtm = LoadFixturePosition(block_, fen);
    block_->status[1] = block_->status[0];
    return wtm;
  }
  // The probe's score of block 0's position, or 12345 when it finds none.
  int Probe(int wtm) {
    int score = 12345;
    return ProbeTablebase(block_, 1, wtm, &score) ? score : 12345;
  }

  SearchBlock* block_ = nullptr;
};

TEST_F(ProbeTest, ScoresOfPositions) {
  // In the rook case with Black to move, the king's only move is to b8, after which Rh8 mates: one
  // move of the winner, hence 2 - kMate. The stalemated king has no move but is not attacked,
  // which separates 0 from kMatedNow.
  struct {
    const char* name;
    const char* fen;
    int score;
  } cases[] = {
      {"mated now", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", kMatedNow},
      {"mate in one", "k7/8/1K6/8/8/8/7Q/8 w - - 0 1", kMate - 2},
      {"stalemate", "k7/8/1QK5/8/8/8/8/8 b - - 0 1", 0},
      {"rook mates in one", "k7/8/1K6/8/8/8/8/7R w - - 0 1", kMate - 2},
      {"lone king to move, mated in one", "k7/8/1K6/8/8/8/8/7R b - - 0 1", 2 - kMate},
      {"pawn that cannot win", "8/8/8/8/8/4k3/4P3/4K3 w - - 0 1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Probe(Set(c.fen)), c.score) << c.name;
}

TEST_F(ProbeTest, WhatTheTablesDoNotHold) {
  struct {
    const char* name;
    const char* fen;
  } cases[] = {
      {"material without a table", "k7/8/1K6/8/8/8/8/6QQ w - - 0 1"},
      {"only the kings", "k7/8/1K6/8/8/8/8/8 w - - 0 1"},
      {"a five-men position", "k7/8/1K6/8/8/8/8/3RRRR1 w - - 0 1"},
      {"kings side by side", "8/8/8/3kK3/8/8/8/7Q w - - 0 1"},
      {"the side not to move in check", "k7/8/8/8/8/8/8/K6Q w - - 0 1"},
  };
  for (const auto& c : cases) {
    const int wtm = Set(c.fen);
    int score = 4711;
    // Probe would hide the output, so the function is called directly: a failed probe must return
    // 0 and leave the caller's score unwritten. The last two cases have kqk material, so it is the
    // placement that is refused and not a missing table.
    EXPECT_EQ(ProbeTablebase(block_, 1, wtm, &score), 0) << c.name;
    EXPECT_EQ(score, 4711) << c.name;
  }
}

TEST_F(ProbeTest, DrawsScoreTheSideToMovesDrawScore) {
  draw_score[white] = 13;
  draw_score[black] = -13;
  EXPECT_EQ(Probe(Set("8/8/8/8/8/4k3/4P3/4K3 w - - 0 1")), 13);
  EXPECT_EQ(Probe(Set("8/8/8/8/8/4k3/4P3/4K3 b - - 0 1")), -13);
  EXPECT_EQ(Probe(Set("k7/8/1QK5/8/8/8/8/8 b - - 0 1")), -13);
}

// The same position with the colours exchanged (and the board turned
// upside down), or mirrored, or turned, probes to the same score.
TEST_F(ProbeTest, ImagesOfAPositionProbeAlike) {
  std::mt19937 random(9);
  for (const char* name : {"kqk", "krk", "kpk"}) {
    const auto men = tablebase_test::MenOfTable(name);
    // Type 1 is the pawn. Pawns have a direction, so only the left-right mirror (image 1) keeps a
    // pawn position's score; without pawns images 1 to 7, the combinations of the three image
    // bits, keep it too.
    const bool pawns = men[0].count[1] > 0;
    for (int sample = 0; sample < 200; sample++) {
      const int side = sample % 2;
      const TablePosition p = tablebase_test::RandomLegalPosition(men, side, random);
      auto place = [&](int image, bool exchange) {
        for (int8_t& square : block_->position.board) square = 0;
        for (int list = 0; list < 2; list++) {
          const SquareList& l = list == 0 ? p.first : p.second;
          const int colour = (list == 0) != exchange ? white : black;
          for (int slot = 0; slot < 16; slot++) {
            int s = l.square[slot];
            if (s < 0) continue;
            if (exchange) s ^= 56;
            // Bit 1 mirrors the files, bit 2 the ranks, and bit 4 swaps file and rank: b1, square
            // 1, becomes 6 (g1), 57 (b8) or 8 (a2).
            if (image & 1) s ^= 7;
            if (image & 2) s ^= 56;
            if (image & 4) s = 8 * (s & 7) + (s >> 3);
            const int type = slot == kKingSlot ? king : slot / 3 + 1;
            block_->position.board[s] = static_cast<int8_t>(colour == white ? type : -type);
          }
        }
        block_->status[0] = PlyStatus{};
        block_->status[1] = PlyStatus{};
        SetBitboardsFromBoard(block_);
        const int wtm = (side == 0) != exchange ? white : black;
        return Probe(wtm);
      };
      const int score = place(0, false);
      // Without this, an image that finds nothing would match a base position that finds nothing.
      ASSERT_NE(score, 12345) << name << " sample " << sample;
      EXPECT_EQ(place(0, true), score) << name << " colours exchanged, sample " << sample;
      for (int image = 1; image < (pawns ? 2 : 8); image++) {
        EXPECT_EQ(place(image, false), score) << name << " image " << image << " sample " << sample;
        EXPECT_EQ(place(image, true), score) << name << " image " << image << " exchanged";
      }
    }
  }
}

TEST_F(ProbeTest, ASideWithoutItsFileFindsNothing) {
  const std::string directory = tablebase_test::FreshDirectory("one-side");
  // kqk.nbw serves side 0, the queen's side to move; without kqk.nbb the lone king's positions
  // have no file, though the table still counts as three men.
  std::filesystem::copy_file(Directory() + "/kqk.nbw", directory + "/kqk.nbw");
  ASSERT_EQ(RegisterTables(directory), 3);
  EXPECT_EQ(Probe(Set("k7/8/1K6/8/8/8/7Q/8 w - - 0 1")), kMate - 2);
  EXPECT_EQ(Probe(Set("k7/8/2K5/8/8/8/7Q/8 b - - 0 1")), 12345);
  // With the colours exchanged the queen's side is still side 0.
  EXPECT_EQ(Probe(Set("8/7q/8/8/8/1k6/8/K7 b - - 0 1")), kMate - 2);
  EXPECT_EQ(Probe(Set("8/7q/8/8/8/2k5/8/K7 w - - 0 1")), 12345);
}

TEST_F(ProbeTest, StoredNoValueAndUnreadableBlocksFindNothing) {
  const std::string directory = tablebase_test::FreshDirectory("no-value");
  // Every entry 127: no value.
  FILE* file = fopen((directory + "/kqk.nbw").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // The size has to be exactly that of kqk's side 0, or registration would refuse the file and the
  // stored values would not be read.
  const std::vector<char> bytes(25629, 127);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  ASSERT_EQ(RegisterTables(directory), 3);
  EXPECT_EQ(Probe(Set("k7/8/1K6/8/8/8/7Q/8 w - - 0 1")), 12345);
  // A cache without blocks reads nothing.
  ASSERT_EQ(RegisterTables(Directory(), kCachedBlockBytes - 1), 3);
  EXPECT_EQ(Probe(Set("k7/8/1K6/8/8/8/7Q/8 w - - 0 1")), 12345);
  ASSERT_EQ(RegisterTables(Directory(), kCachedBlockBytes), 3);
  EXPECT_EQ(Probe(Set("k7/8/1K6/8/8/8/7Q/8 w - - 0 1")), kMate - 2);
}

// A position that is no position of play, such as an en-passant square no
// pawn can take on (left by "flop" or a set-up), is refused instead of being
// read at a wrong place.
TEST_F(ProbeTest, AnEnPassantSquareNoCaptureFitsFindsNothing) {
  const std::string directory = tablebase_test::FreshDirectory("kpkp");
  tablebase_test::WriteTableFile(directory + "/kpkp.nbw", 3863492, false);
  tablebase_test::WriteTableFile(directory + "/kpkp.nbb", 3863492, false);
  ASSERT_EQ(RegisterTables(directory), 4);
  struct {
    const char* fen;
    bool found;
  } cases[] = {
      {"7k/8/8/3pP3/8/8/8/K7 w - - 0 1", true},    {"7k/8/8/3pP3/8/8/8/K7 w - d6 0 1", true},
      {"7k/8/8/3p4/8/8/4P3/K7 w - d6 0 1", false},  // no pawn beside it
      {"7k/8/8/4P3/3p4/8/8/K7 w - d6 0 1", false},  // no pawn that stepped
      {"7k/8/8/3pP3/8/8/8/K7 w - e6 0 1", false},   // the square of no step
  };
  for (const auto& c : cases) EXPECT_EQ(Probe(Set(c.fen)) != 12345, c.found) << c.fen;
}

// The entries agree with the moves: each position's score is the best of
// its moves' scores (a win one move longer), mates and stalemates scored as
// such, captures into two bare kings as draws, promotions through the
// tables promoted into.
TEST_F(ProbeTest, EveryEntryAgreesWithTheEntriesItsMovesReach) {
  // kbk and knk are not sampled, but a pawn can promote to a bishop or knight, and the probe after
  // such a move has to find a table for the result.
  ASSERT_EQ(RegisterTables(tablebase_test::GenerateTables({"kqk", "krk", "kpk", "kbk", "knk"})), 3);
  std::mt19937 random(1);
  for (const char* name : {"kqk", "krk", "kpk"}) {
    const auto men = tablebase_test::MenOfTable(name);
    for (int sample = 0; sample < 1500; sample++) {
      const int side = sample % 2;
      const TablePosition p = tablebase_test::RandomLegalPosition(men, side, random);
      for (int8_t& square : block_->position.board) square = 0;
      for (int list = 0; list < 2; list++) {
        const SquareList& l = list == 0 ? p.first : p.second;
        for (int slot = 0; slot < 16; slot++) {
          if (l.square[slot] < 0) continue;
          const int type = slot == kKingSlot ? king : slot / 3 + 1;
          block_->position.board[l.square[slot]] = static_cast<int8_t>(list == 0 ? type : -type);
        }
      }
      block_->status[0] = block_->status[1] = PlyStatus{};
      SetBitboardsFromBoard(block_);
      const int wtm = side == 0 ? white : black;
      const int stored = Probe(wtm);
      ASSERT_NE(stored, 12345) << name << " sample " << sample;

      Move moves[kMaxPositionMoves];
      Move* end = ListCaptureMoves(block_, 1, wtm, moves);
      // Quiet moves are appended where the captures end. Moves that leave the mover's own king
      // attacked are filtered out in the loop below.
      end = ListQuietMoves(block_, 1, wtm, end);
      int best = kMatedNow - 1, legal = 0;
      for (Move* move = moves; move < end; move++) {
        ApplyMove(block_, 1, *move, wtm);
        if (!SquareAttacked(block_, block_->position.king_square[wtm], Flip(wtm))) {
          legal++;
          int child = 0;
          // With only the kings left no table applies, so child stays 0, equal to the zeroed draw
          // score.
          if (block_->position.TotalAllPieces > 2) {
            ASSERT_TRUE(ProbeTablebase(block_, 2, Flip(wtm), &child))
                << name << " sample " << sample;
          }
          // The child's loss is a win here, one move further off.
          const int score = -child > 0 ? -child - 2 : -child;
          // A child that is mated (-kMate) gives kMate - 2, a win in one. A child that wins in one
          // (kMate - 2) gives 2 - kMate with no further step, since losses are counted in the
          // winner's moves.
          best = std::max(best, score);
        }
        // Illegal moves are taken back too, so the next move, and the mate test after the loop,
        // start from the sampled position.
        RetractMove(block_, 1, *move, wtm);
      }
      if (!legal)
        best = SquareAttacked(block_, block_->position.king_square[wtm], Flip(wtm)) ? kMatedNow : 0;
      EXPECT_EQ(stored, best) << name << " sample " << sample;
    }
  }
}

}  // namespace
