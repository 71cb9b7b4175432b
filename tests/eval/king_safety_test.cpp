#include "eval/king_safety.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "eval/eval_setup.h"
#include "eval/evaluate.h"
#include "eval/personality.h"

namespace {

using eval_test::SetUpPosition;

// Keeps the two vectors and the open-file term, and restores the vectors (the
// open-file term is set back through the personality setter by its test, so
// that cached pawn records follow it).
class KingSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::copy(std::begin(king_safety_pawn_shield), std::end(king_safety_pawn_shield), shield_);
    std::copy(std::begin(king_safety_tropism), std::end(king_safety_tropism), tropism_);
    std::copy(std::begin(king_safe_open_file), std::end(king_safe_open_file), open_file_);
    draw_score[black] = draw_score[white] = 0;
  }
  void TearDown() override {
    std::copy(std::begin(shield_), std::end(shield_), king_safety_pawn_shield);
    std::copy(std::begin(tropism_), std::end(tropism_), king_safety_tropism);
    BuildKingSafetyTable();
  }

  // The king term of colour alone, after a full evaluation has filled the
  // tropism and the pawn record (as the "score" command runs it).
  static void KingTerm(SearchBlock* block, int colour, int* mg, int* eg) {
    block->score_mg = block->score_eg = 0;
    ScoreKingSafety(block, colour, 1);
    *mg = block->score_mg;
    *eg = block->score_eg;
  }

  int shield_[16];
  int tropism_[16];
  int open_file_[8];
};

TEST_F(KingSafetyTest, DefaultTableRows) {
  BuildKingSafetyTable();
  const int row0[16] = {0, 1, 3, 5, 7, 9, 19, 36, 57, 84, 117, 154, 198, 246, 300, 360};
  const int row15[16] = {189, 192, 196, 199, 203, 207, 228, 262,
                         306, 361, 428, 505, 594, 693, 804, 927};
  for (int b = 0; b < 16; b++) {
    EXPECT_EQ(king_safety_table[0][b], row0[b]) << "row 0 column " << b;
    EXPECT_EQ(king_safety_table[15][b], row15[b]) << "row 15 column " << b;
  }
}

// Any vectors a user sets give table values inside the mate bound: the
// arithmetic neither wraps nor runs past a mate score.
TEST_F(KingSafetyTest, TableStaysBoundedForExtremeTerms) {
  struct Case {
    const char* name;
    int shield;
    int tropism;
  } cases[] = {
      {"huge both", 2000000000, 2000000000},
      {"huge negative shield", -2000000000, 7},
      {"huge negative tropism", 50, -2000000000},
      {"zero", 0, 0},
  };
  for (const Case& c : cases) {
    std::fill(std::begin(king_safety_pawn_shield), std::end(king_safety_pawn_shield), c.shield);
    std::fill(std::begin(king_safety_tropism), std::end(king_safety_tropism), c.tropism);
    BuildKingSafetyTable();
    for (int a = 0; a < 16; a++) {
      for (int b = 0; b < 16; b++) {
        EXPECT_LE(king_safety_table[a][b], kMate) << c.name;
        EXPECT_GE(king_safety_table[a][b], -kMate) << c.name;
      }
    }
  }
  std::fill(std::begin(king_safety_pawn_shield), std::end(king_safety_pawn_shield), 0);
  std::fill(std::begin(king_safety_tropism), std::end(king_safety_tropism), 0);
  BuildKingSafetyTable();
  EXPECT_EQ(king_safety_table[7][9], 0) << "zero vectors give a zero table";
}

TEST_F(KingSafetyTest, PersonalityChangeRebuildsTable) {
  int values[16];
  std::fill(std::begin(values), std::end(values), 10);
  ASSERT_EQ(SetPersonalityTerm(95, values, 16), SetTermResult::ok);
  // A = 0, B = 10: 10 x 180 / 100.
  EXPECT_EQ(king_safety_table[0][0], 18);
  EXPECT_EQ(king_safety_table[0][15], 18);
  ASSERT_EQ(SetPersonalityTerm(95, tropism_, 16), SetTermResult::ok);
  EXPECT_EQ(king_safety_table[0][15], 360);
  // No shield weight: every row reads as row 0.
  std::fill(std::begin(values), std::end(values), 0);
  ASSERT_EQ(SetPersonalityTerm(94, values, 16), SetTermResult::ok);
  EXPECT_EQ(king_safety_table[15][15], 360);
  EXPECT_EQ(king_safety_table[15][0], 0);
  ASSERT_EQ(SetPersonalityTerm(94, shield_, 16), SetTermResult::ok);
  EXPECT_EQ(king_safety_table[15][15], 927);
}

// The endgame placement table goes by where the pawns are: a king on b3 is
// worth 20 with queen-side pawns only, -40 with king-side pawns only, -10 of
// the normal table with both, and nothing without pawns.
TEST_F(KingSafetyTest, PlacementByPawnWings) {
  struct Case {
    const char* name;
    const char* fen;
    int eg;
  } cases[] = {
      {"queen-side pawns", "7k/p7/8/8/8/1K6/8/8 w - - 0 1", 20},
      {"king-side pawns", "7k/7p/8/8/8/1K6/8/8 w - - 0 1", -40},
      {"d- and e-pawns", "7k/8/8/8/3P4/1K2p3/8/8 w - - 0 1", -10},
      {"no pawns", "7k/8/8/8/8/1K6/8/8 w - - 0 1", 0},
  };
  for (const Case& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    SetCanAttackKing(block);
    int mg, eg;
    KingTerm(block, white, &mg, &eg);
    EXPECT_EQ(mg, 0) << c.name;
    EXPECT_EQ(eg, c.eg) << c.name;
  }
}

// The initial position: both kings may castle behind perfect shelters, so
// each counts 3 defects; the enemy's tropism is 4 (two rooks at distance 7
// count 1 each, the queen at distance 7 counts 2). Entry [3][4] = 45. The
// endgame placement is e1's -40 of the normal table.
TEST_F(KingSafetyTest, UncastledKingCountsThreeDefects) {
  SearchBlock* block = SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  eval_test::Evaluate(block);
  EXPECT_EQ(block->king_tropism[black], 4);
  int mg, eg;
  KingTerm(block, white, &mg, &eg);
  EXPECT_EQ(mg, -45);
  EXPECT_EQ(eg, -40);
  KingTerm(block, black, &mg, &eg);
  EXPECT_EQ(mg, 45);
  EXPECT_EQ(eg, 40);
}

// Castled kings read their own file group; kings that may still castle the
// best reachable group, raised to 3. Tropism is set by hand to 5 here.
TEST_F(KingSafetyTest, ShelterByCastlingStatus) {
  struct Case {
    const char* name;
    const char* fen;
    int defects;
  } cases[] = {
      {"castled, intact", "r2q1rk1/5ppp/8/8/8/8/5PPP/3Q1RK1 w - - 0 1", 0},
      {"castled, black g-pawn on g4", "r2q1rk1/5p1p/8/8/6p1/8/5PPP/3Q1RK1 w - - 0 1", 2},
      {"king side right only", "r2q1rk1/5ppp/8/8/8/8/5PPP/3QK2R w K - 0 1", 3},
      // Queen side only: the a-c group (2 + 2 + 1 for the half-open storm
      // parts) beats the e group (4 + 4 + 3) and stays above 3.
      {"queen side right only", "r2q1rk1/5ppp/8/8/8/8/PPP5/R2QK3 w Q - 0 1", 5},
      // With d2, e2, f2 the e group (1 + 1 + 0) is the better one for either
      // single right, and is raised to 3.
      {"queen side right, e group better", "r2q1rk1/5ppp/8/8/8/8/3PPP2/R2QK3 w Q - 0 1", 3},
      {"king side right, e group better", "r2q1rk1/5ppp/8/8/8/8/3PPP2/3QK2R w K - 0 1", 3},
  };
  for (const Case& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    eval_test::Evaluate(block);
    block->king_tropism[black] = 5;
    int mg, eg;
    KingTerm(block, white, &mg, &eg);
    EXPECT_EQ(mg, -king_safety_table[c.defects][5]) << c.name;
  }
}

// Without a queen (or two rooks) the enemy cannot attack: no safety term.
TEST_F(KingSafetyTest, NoAttackNoSafetyTerm) {
  SearchBlock* block = SetUpPosition("r5k1/5ppp/8/8/8/8/8/6K1 w - - 0 1");
  eval_test::Evaluate(block);
  block->king_tropism[black] = 9;
  int mg, eg;
  KingTerm(block, white, &mg, &eg);
  EXPECT_EQ(mg, 0);
  EXPECT_EQ(block->king_tropism[black], 9) << "tropism left alone when not read";
}

// Tropism and defects index the 16 x 16 table whatever the terms and the
// pieces make of them; the clamped tropism is stored back.
TEST_F(KingSafetyTest, IndexesStayInTable) {
  struct Case {
    const char* name;
    int tropism;
    int stored;
  } cases[] = {
      {"above range", 40, 15},
      {"below range", -7, 0},
      {"in range", 6, 6},
  };
  const char* fen = "r2q1rk1/5ppp/8/8/8/8/5PPP/3Q1RK1 w - - 0 1";
  for (const Case& c : cases) {
    SearchBlock* block = SetUpPosition(fen);
    eval_test::Evaluate(block);
    block->king_tropism[black] = c.tropism;
    int mg, eg;
    KingTerm(block, white, &mg, &eg);
    EXPECT_EQ(block->king_tropism[black], c.stored) << c.name;
    EXPECT_EQ(mg, -king_safety_table[0][c.stored]) << c.name;
  }
  // Open files worth far more than a byte of defects: the row is the last.
  int open_file[8];
  std::fill(std::begin(open_file), std::end(open_file), 100);
  ASSERT_EQ(SetPersonalityTerm(96, open_file, 8), SetTermResult::ok);
  SearchBlock* block = SetUpPosition("r2q1rk1/p7/8/8/8/8/P7/3Q1RK1 w - - 0 1");
  eval_test::Evaluate(block);
  block->king_tropism[black] = 2;
  int mg, eg;
  KingTerm(block, white, &mg, &eg);
  EXPECT_EQ(mg, -king_safety_table[15][2]);
  ASSERT_EQ(SetPersonalityTerm(96, open_file_, 8), SetTermResult::ok);
}

}  // namespace
