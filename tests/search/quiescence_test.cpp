// The quiescence and check-evasion searches on their own: stand pat, the
// captures worth a node, checks at the first quiescence ply, and mate and
// stalemate in the evasion search.

#include "search/quiescence.h"

#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "search/node.h"
#include "search_setup.h"

using namespace search_test;

namespace {

class QuiescenceTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSearchState(); }

  // The position of fen at ply 2 (a quiescence node below the root).
  int Prepare(const char* fen) {
    const int wtm = SetPosition(fen);
    block_ = Engine();
    block_->status[2] = block_->status[0];
    block_->move_list_end[1] = block_->move_list;
    block_->current_move[1] = 0;
    return wtm;
  }

  SearchBlock* block_ = nullptr;
};

TEST_F(QuiescenceTest, QuietPositionReturnsItsStaticValueBelowAlpha) {
  const int wtm = Prepare("4k3/pppp4/8/8/8/8/PPPP4/1N2K3 w - -");
  const int alpha = 5000;
  const int value = CaptureSearch(block_, alpha, alpha + 1, wtm, 2, 0);
  EXPECT_EQ(value, ScorePosition(block_, 2, wtm, alpha, alpha + 1));
  EXPECT_LT(value, alpha);
}

TEST_F(QuiescenceTest, CapturesThatRaiseNothingReturnAlpha) {
  // Bxa6 wins a pawn but the position stays far below the window.
  const int wtm = Prepare("4k3/8/p7/8/8/8/8/4KB2 w - -");
  EXPECT_EQ(CaptureSearch(block_, 3000, 3001, wtm, 2, 0), 3000);
}

TEST_F(QuiescenceTest, CheckingCaptureAtTheFirstPlyIsAnsweredByEvasions) {
  // Rxd8 is mate: only the evasion search, reached at the first quiescence
  // ply, sees that Black has no reply.
  const int wtm = Prepare("3r2k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -");
  const int with_checks = CaptureSearch(block_, -kMate, kMate, wtm, 2, 1);
  EXPECT_EQ(with_checks, kMate - 3);
  ResetSearchState();
  Prepare("3r2k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -");
  const int without_checks = CaptureSearch(block_, -kMate, kMate, wtm, 2, 0);
  EXPECT_LT(without_checks, 2000);
  EXPECT_GT(without_checks, 300);
}

TEST_F(QuiescenceTest, QuietCheckThatLosesTheCheckerIsNotSearched) {
  // Rb8+ is White's one quiet check; the rook on d8 takes it for nothing.
  struct {
    const char* name;
    const char* fen;
    int checks_searched;
  } cases[] = {
      {"the checking rook would be lost", "3r3k/6pp/8/8/8/8/8/KR6 w - -", 0},
      {"the check is safe (and mates)", "7k/6pp/8/8/8/8/8/KR6 w - -", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = Prepare(c.fen);
    block_->qchecks_done = 0;
    CaptureSearch(block_, -kMate, kMate, wtm, 2, 1);
    EXPECT_EQ(block_->qchecks_done, c.checks_searched);
  }
}

TEST_F(QuiescenceTest, LosingCaptureIsSkippedUnlessItTakesTheLastPiece) {
  struct {
    const char* name;
    const char* fen;
    bool searched;
  } cases[] = {
      {"Qxd5 while Black keeps a knight", "4k2n/8/2p5/3p4/8/8/3Q4/4K3 w - -", false},
      {"Qxd5 against pawns only", "4k3/8/2p5/3p4/8/8/3Q4/4K3 w - -", true},
      {"Qxh8 takes the last piece, whatever it costs", "6kn/8/8/8/8/8/8/4K2Q w - -", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = Prepare(c.fen);
    block_->nodes = 0;
    CaptureSearch(block_, -kMate, kMate, wtm, 2, 0);
    EXPECT_EQ(block_->nodes > 0, c.searched);
  }
}

TEST_F(QuiescenceTest, EvasionSearchScoresMateAndStalemate) {
  struct {
    const char* name;
    const char* fen;
    int value;
  } cases[] = {
      {"mated at ply 2", "7k/6Q1/6K1/8/8/8/8/8 b - -", 2 - kMate},
      {"not in check after all: stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - -", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = Prepare(c.fen);
    draw_score[wtm] = -1;
    EXPECT_EQ(EscapeSearch(block_, -kMate, kMate, wtm, 2), c.value);
  }
}

TEST_F(QuiescenceTest, EvasionSearchTriesEveryEvasion) {
  // The rook on a8 checks along the back rank: Kd7, Ke7 and Kf7 are the
  // evasions, and each is searched.
  const int wtm = Prepare("R3k3/8/8/8/8/8/8/4K3 b - -");
  block_->nodes = 0;
  const int value = EscapeSearch(block_, -kMate, kMate, wtm, 2);
  EXPECT_EQ(block_->nodes, 3u);
  EXPECT_LT(value, -300);
  EXPECT_GT(value, -kMateBound);
}

}  // namespace
