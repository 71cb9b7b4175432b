#include "eval/evaluate.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "eval/eval_setup.h"
#include "eval/personality.h"
#include "search/hash.h"

namespace {

using eval_test::BlendOf;
using eval_test::Evaluate;
using eval_test::FlipFen;
using eval_test::SetUpPosition;

class EvaluateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    draw_score[black] = draw_score[white] = 0;
    skill_level = 100;
  }
  void TearDown() override {
    draw_score[black] = draw_score[white] = 0;
    skill_level = 100;
  }
  static void SetDrawScore(int white_value) {
    draw_score[white] = white_value;
    draw_score[black] = -white_value;
  }
};

// Worked out by hand with the default terms (White to move unless noted):
// - initial position: everything cancels but the side-to-move bonus, and the
//   phase of 62 takes the middlegame value 5 alone; with Black to move the
//   bonus is Black's, so Black sees +5 too;
// - pawnless endings return the endgame accumulator: material, imbalance
//   (row 5 or column 6: 104 or 126), the endgame bonus 8 (-8 for Black to
//   move) and the lone-king term.
TEST_F(EvaluateTest, GoldenValues) {
  struct Case {
    const char* name;
    const char* fen;
    int score;
  } cases[] = {
      {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5},
      {"initial position, Black to move",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 5},
      // Edge 200 in the corner, kings 7 apart: 200 - 4 x 10.
      {"KRK, lone king in the corner", "7k/8/8/8/8/8/8/R3K3 w - - 0 1", 500 + 104 + 8 + 160},
      {"KRK, Black to move", "7k/8/8/8/8/8/8/R3K3 b - - 0 1", -(500 + 104 - 8 + 160)},
      {"KRK, kings close", "7k/8/5K2/8/8/8/8/R7 w - - 0 1", 500 + 104 + 8 + 210},
      {"KRK, lone king in the centre", "8/8/8/3k4/8/8/8/R3K3 w - - 0 1", 500 + 104 + 8 + 90},
      // Bishop and knight: the light bishop's corner a8 is 99, a1 is 30.
      {"KBNK light bishop, king a8", "k7/8/1K6/8/2B1N3/8/8/8 w - - 0 1", 650 + 126 + 8 + 99},
      {"KBNK light bishop, king a1", "8/8/8/8/2B1N3/2K5/8/k7 w - - 0 1", 650 + 126 + 8 + 30},
      {"KBNK light bishop, king h1", "8/8/8/8/2B1N3/8/5K2/7k w - - 0 1", 650 + 126 + 8 + 99},
      {"KBNK dark bishop, king a8", "k7/8/1K6/8/3BN3/8/8/8 w - - 0 1", 650 + 126 + 8 + 30},
      // Two bishops on one colour cannot mate: the bishop pair's 56 counts,
      // and then the whole is divided by 4.
      {"KBBK same colour", "7k/8/8/3B4/2B5/8/8/4K3 w - - 0 1", (650 + 126 + 56 + 8 + 160) / 4},
      // Rook against bishop without pawns: the defending king on the edge
      // lets the rook side win by material, but the exchange up with no pawn
      // does not: material 175, imbalance [5][3] 42, bonus 8, e8 on the edge
      // 140 less 4 x 10 for the kings' distance 7, all divided by 4.
      {"KRKB, no pawns", "4k3/8/8/8/8/8/2b5/R3K3 w - - 0 1", (175 + 42 + 8 + 100) / 4},
  };
  for (const auto& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    EXPECT_EQ(Evaluate(block), c.score) << c.name;
  }
}

// Colour-flipped twins give the same score to the side to move. Left out on
// purpose: a non-zero draw score (the scaling rules pull toward White's draw
// score for both colours), skill below 100 (noise), and left-right mirrors
// (the queen's-pawn development pattern is tied to the c- and e-files).
TEST_F(EvaluateTest, ColourFlippedTwinsScoreAlike) {
  struct Case {
    const char* name;
    const char* fen;
  } cases[] = {
      {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"open game", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"},
      {"castled middlegame", "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10"},
      {"busy middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
      {"partial castling rights", "r3k2r/ppp2ppp/2n1bn2/3qp3/3P4/2N1BN2/PPP1QPPP/R3K2R w Kq - 0 1"},
      {"pawn chains", "r1b2rk1/pp1n1ppp/2p1p3/q2pP3/2PP4/P1N2N2/1P3PPP/R2QKB1R w KQ - 0 1"},
      {"en passant possible", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
      {"thematic d4 Nc3", "rnbqkbnr/ppp1pppp/8/3p4/3P4/2N5/PPP1PPPP/R1BQKBNR b KQkq - 1 2"},
      {"queen near the king", "r4rk1/ppp2ppp/8/3q4/8/2N5/PPP2PPP/R2Q1RK1 w - - 0 1"},
      {"rook on the 7th", "6k1/1R3ppp/8/8/8/8/5PPP/6K1 b - - 0 1"},
      {"trapped rook", "6k1/5ppp/8/8/8/8/PP3PPP/RK6 w - - 0 1"},
      {"trapped bishop", "6k1/B4ppp/1p6/8/8/8/5PPP/6K1 w - - 0 1"},
      {"knight outpost", "6k1/5ppp/8/3N4/4P3/8/5PPP/6K1 b - - 0 1"},
      {"exchange ending", "6k1/7p/8/8/8/8/2b5/3R2K1 w - - 0 1"},
      {"opposite bishops", "8/4k3/3b2p1/1p2P3/1P5P/8/4BK2/8 w - - 0 1"},
      {"king and pawn", "8/5k2/8/2P5/8/8/5K2/8 w - - 0 1"},
      {"pawn race", "8/p7/8/8/8/8/7P/k6K w - - 0 1"},
      {"passed pawns with rooks", "8/1k6/1p4R1/1P3p2/5P2/8/r5PK/8 b - - 0 1"},
      {"KRK", "8/8/8/3k4/8/8/8/R3K3 w - - 0 1"},
      {"KBNK", "k7/8/1K6/8/2B1N3/8/8/8 w - - 0 1"},
      {"bishop against knight", "8/pp3k2/2n5/8/8/2B5/PP3K2/8 w - - 0 1"},
  };
  for (const auto& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    const int score = Evaluate(block);
    const std::string twin = FlipFen(c.fen);
    block = SetUpPosition(twin);
    EXPECT_EQ(Evaluate(block), score) << c.name << " / twin " << twin;
  }
}

// The lone bishops of opposite colours with 3 against 2 pawns: the score is
// halved and White's draw score added.
TEST_F(EvaluateTest, OppositeBishopsHalveTheScore) {
  const char* fen = "8/4k3/3b2p1/1p2P3/1P5P/8/4BK2/8 w - - 0 1";
  for (int draw : {0, 10}) {
    SetDrawScore(draw);
    SearchBlock* block = SetUpPosition(fen);
    const int score = Evaluate(block);
    EXPECT_EQ(score, BlendOf(block) / 2 + draw) << "draw " << draw;
  }
}

// Material, imbalance, bishop pair, bishop against knight and the bonus of
// the side to move, White's view, worked out by hand.
TEST_F(EvaluateTest, MaterialTerms) {
  struct Case {
    const char* name;
    const char* fen;
    int mg, eg;
  } cases[] = {
      {"equal, White to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 8},
      {"equal, Black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", -5, -8},
      // Only White keeps both bishops: 38/56 for the pair.
      {"bishop pair", "1nb1k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 5 + 38, 8 + 56},
      // Bishop against knight with 5 pawns on the board: table value 24.
      {"bishop against knight", "1n2k3/pp4p1/8/8/8/8/PP6/2B1K3 w - - 0 1", -100 + 5 + 24,
       -100 + 8 + 24},
      // Black's bishop against White's knight with 2 pawns: 40 for Black.
      {"black bishop against knight", "2b1k3/p7/8/8/8/8/P7/1N2K3 b - - 0 1", -5 - 40, -8 - 40},
      // Rook against two minors: row 5, column 2 of the imbalance table.
      {"rook against two minors", "1nb1k3/8/8/8/8/8/8/R3K3 w - - 0 1", -150 - 42 + 5,
       -150 - 42 + 8},
      // The exchange for a knight: row 5, column 3.
      {"rook against knight", "1n2k3/8/8/8/8/8/8/R3K3 w - - 0 1", 175 + 42 + 5, 175 + 42 + 8},
      // Six majors more clamp to the last row.
      {"three queens", "4k3/8/8/8/8/8/8/QQQ1K3 w - - 0 1", 3150 + 126 + 5, 3150 + 126 + 8},
  };
  for (const auto& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    block->score_mg = block->score_eg = 0;
    ScoreMaterial(block, side_to_move);
    EXPECT_EQ(block->score_mg, c.mg) << c.name;
    EXPECT_EQ(block->score_eg, c.eg) << c.name;
  }
}

// Bishops of opposite colours without other pieces but with many pawns, or
// with equal other pieces, keep three quarters; unequal other pieces keep all.
TEST_F(EvaluateTest, OppositeBishopsWithMoreMaterial) {
  struct Case {
    const char* name;
    const char* fen;
    int numerator;  // of 4
  } cases[] = {
      {"bishops alone, 5 against 3 pawns", "4k3/p6p/1p1b4/8/2P5/1P5P/P3B1P1/4K3 w - - 0 1", 3},
      {"a rook each", "r3k3/p6p/1p1b4/8/2P5/1P5P/P3B1P1/R3K3 w - - 0 1", 3},
      {"a rook for White only", "4k3/p6p/1p1b4/8/2P5/1P5P/P3B1P1/R3K3 w - - 0 1", 4},
  };
  for (const auto& c : cases) {
    for (int draw : {0, 10}) {
      SetDrawScore(draw);
      SearchBlock* block = SetUpPosition(c.fen);
      const int score = Evaluate(block);
      const int s = BlendOf(block);
      EXPECT_EQ(score, c.numerator == 4 ? s : s * c.numerator / 4 + draw)
          << c.name << ", draw " << draw;
    }
  }
}

// Rook against bishop with no White pawn: White cannot win, so its advantage
// is cut to a quarter. The colour-flipped twin pulls Black's advantage the
// same way, both toward White's draw score.
TEST_F(EvaluateTest, ExchangeWithoutPawnsCannotWin) {
  const char* fen = "6k1/7p/8/8/8/8/2b5/3R2K1 w - - 0 1";
  for (int draw : {0, 10}) {
    SetDrawScore(draw);
    SearchBlock* block = SetUpPosition(fen);
    int score = Evaluate(block);
    int s = BlendOf(block);
    ASSERT_GT(s, draw);
    EXPECT_EQ(score, draw + s / 4) << "draw " << draw;

    block = SetUpPosition(FlipFen(fen));
    score = Evaluate(block);
    s = BlendOf(block);
    ASSERT_LT(s, draw);
    EXPECT_EQ(score, -(draw + s / 4)) << "twin, draw " << draw;
  }
}

// The advantage fades from half-move 81 on and is gone at 101; it stays gone
// later instead of turning to the other side.
TEST_F(EvaluateTest, FiftyMoveScaling) {
  const char* fen = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
  SearchBlock* block = SetUpPosition(fen);
  const int s = Evaluate(block);
  ASSERT_GT(s, 100);
  struct Case {
    int rule50;
    int score;
  } cases[] = {
      {80, s}, {81, s}, {90, s * 11 / 20}, {100, s / 20}, {101, 0}, {102, 0}, {130, 0}, {255, 0},
  };
  for (const auto& c : cases) {
    block = SetUpPosition(fen);
    block->status[1].rule50 = static_cast<uint8_t>(c.rule50);
    EXPECT_EQ(Evaluate(block), c.score) << "rule50 " << c.rule50;
  }
  SetDrawScore(7);
  struct DrawCase {
    int rule50;
    int score;
  } draw_cases[] = {{80, s}, {81, s + 7}, {100, s / 20 + 7}, {120, 7}};
  for (const auto& c : draw_cases) {
    block = SetUpPosition(fen);
    block->status[1].rule50 = static_cast<uint8_t>(c.rule50);
    EXPECT_EQ(Evaluate(block), c.score) << "draw score 7, rule50 " << c.rule50;
  }
}

// A side can attack the king with a queen and 10 points of pieces, or with
// two rooks and 16.
TEST_F(EvaluateTest, CanAttackKing) {
  struct Case {
    const char* name;
    const char* fen;
    int white_can;
  } cases[] = {
      {"queen alone", "4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 0},
      {"queen and knight", "4k3/8/8/8/8/8/8/1N1QK3 w - - 0 1", 1},
      {"two rooks and a knight", "4k3/8/8/8/8/8/8/RN2K2R w - - 0 1", 0},
      {"two rooks and two minors", "4k3/8/8/8/8/8/8/RNB1K2R w - - 0 1", 1},
      {"three rooks", "4k3/8/8/8/8/8/8/R1R1K2R w - - 0 1", 0},
      {"one rook and four minors", "4k3/8/8/8/8/8/8/RNB1KBN1 w - - 0 1", 0},
  };
  for (const auto& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    SetCanAttackKing(block);
    EXPECT_EQ(block->can_attack_king[white], c.white_can) << c.name;
    EXPECT_EQ(block->can_attack_king[black], 0) << c.name;
  }
}

// Two rooks up against no pieces: outside any window by more than 500, the
// plain material comes back without an evaluation.
TEST_F(EvaluateTest, FirstLazyExit) {
  SearchBlock* block = SetUpPosition("6k1/5ppp/8/8/8/8/5PPP/RR4K1 w - - 0 1");
  block->evals = 0;
  EXPECT_EQ(ScorePosition(block, 1, white, 300, 400), 1000);
  EXPECT_EQ(ScorePosition(block, 1, black, -400, -300), -1000);
  EXPECT_EQ(block->evals, 0u);
  EXPECT_NE(ScorePosition(block, 1, white, 300, 600), 1000);
  EXPECT_EQ(block->evals, 1u);
}

// The first exit's margin is 325 when both sides keep pieces and 500 when
// one has none; the window's own bound does not exit.
TEST_F(EvaluateTest, FirstLazyExitMargins) {
  struct Case {
    const char* name;
    const char* fen;
    int wtm, alpha, beta;
    bool exits;
  } cases[] = {
      // Material 175 for White, a knight for Black: 175 + 325 = 500.
      {"below alpha by 325", "1n4k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", white, 501, 600, true},
      {"at alpha less 325", "1n4k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", white, 500, 600, false},
      {"above beta by 325", "1n4k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", white, -300, -151, true},
      {"at beta plus 325", "1n4k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", white, -300, -150, false},
      // Black to move sees -175.
      {"Black below alpha", "1n4k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1", black, 151, 300, true},
      {"Black at alpha", "1n4k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1", black, 150, 300, false},
      // A rook up against no pieces: 500.
      {"above beta by 500", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", white, -100, -1, true},
      {"at beta plus 500", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", white, -100, 0, false},
  };
  for (const auto& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    block->evals = 0;
    const int score = ScorePosition(block, 1, c.wtm, c.alpha, c.beta);
    EXPECT_EQ(block->evals, c.exits ? 0u : 1u) << c.name;
    if (c.exits) {
      EXPECT_EQ(score, c.wtm ? block->position.material : -block->position.material) << c.name;
    }
  }
}

// The second exit's margin is 102 while neither side can attack the king and
// phase + 114 otherwise, measured from the side to move's score before the
// pieces; the pieces run only strictly inside it.
TEST_F(EvaluateTest, SecondLazyExitMargins) {
  struct Case {
    const char* name;
    const char* fen;
    int margin;
  } cases[] = {
      {"no attack possible", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 102},
      {"no attack possible, Black to move", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1", 102},
      {"queens on, phase 62", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 176},
      {"queens on, Black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 176},
      // A queen and a rook each: phase 28.
      {"queen and rook each", "3qr1k1/5ppp/8/8/8/8/5PPP/3QR1K1 w - - 0 1", 28 + 114},
  };
  for (const auto& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    const int wtm = side_to_move;
    // A window at the edge of the first exit's reach: the evaluation runs,
    // the pieces are skipped, and the accumulators hold the score the second
    // exit is measured from.
    const Position& p = block->position;
    const int material = wtm ? p.material : -p.material;
    const int alpha = material + (p.counts[white][0] && p.counts[black][0] ? 325 : 500);
    block->evals = 0;
    block->king_tropism[white] = 77;
    ScorePosition(block, 1, wtm, alpha, alpha + 1);
    ASSERT_EQ(block->evals, 1u) << c.name;
    ASSERT_EQ(block->king_tropism[white], 77) << c.name;
    const int lazy = wtm ? BlendOf(block) : -BlendOf(block);
    struct Window {
      int alpha, beta;
      bool pieces;
    } windows[] = {
        {lazy + c.margin, lazy + c.margin + 50, false},
        {lazy + c.margin - 1, lazy + c.margin + 50, true},
        {lazy - c.margin - 50, lazy - c.margin, false},
        {lazy - c.margin - 50, lazy - c.margin + 1, true},
    };
    for (const Window& w : windows) {
      block = SetUpPosition(c.fen);
      block->evals = 0;
      block->king_tropism[white] = 77;
      ScorePosition(block, 1, wtm, w.alpha, w.beta);
      ASSERT_EQ(block->evals, 1u) << c.name;
      EXPECT_EQ(block->king_tropism[white] != 77, w.pieces)
          << c.name << ", window " << w.alpha << " " << w.beta;
    }
  }
}

// A window beyond the reach of the pieces skips them: the king tropism is
// left as it was and the result is the blend without piece terms, which
// differs from the full score.
TEST_F(EvaluateTest, SecondLazyExitSkipsThePieces) {
  const char* fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
  SearchBlock* block = SetUpPosition(fen);
  const int full = Evaluate(block);
  block->king_tropism[black] = block->king_tropism[white] = 77;
  const int lazy = ScorePosition(block, 1, black, 200, 300);
  EXPECT_EQ(block->king_tropism[white], 77) << "pieces skipped";
  EXPECT_EQ(lazy, -BlendOf(block));
  EXPECT_NE(lazy, full);
  EXPECT_LT(lazy, 200);
}

// After the second lazy exit the draw rules still apply: the opposite
// bishops' halving pulls the lazy score toward the draw as well.
TEST_F(EvaluateTest, ScalingFollowsTheSecondLazyExit) {
  SearchBlock* block = SetUpPosition("8/4k3/3b2p1/1p2P3/1P5P/8/4BK2/8 w - - 0 1");
  block->king_tropism[white] = 77;
  const int lazy = ScorePosition(block, 1, white, 400, 410);
  ASSERT_EQ(block->king_tropism[white], 77) << "the lazy exit was taken";
  EXPECT_EQ(lazy, BlendOf(block) / 2);
}

const char* const kPawnPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10",
    "8/1k6/1p4R1/1P3p2/5P2/8/r5PK/8 b - - 0 1",
    "8/5k2/8/2P5/8/8/5K2/8 w - - 0 1",
    "r1b2rk1/pp1n1ppp/2p1p3/q2pP3/2PP4/P1N2N2/1P3PPP/R2QKB1R w KQ - 0 1",
};

// A fresh, empty pawn hash table of the default size (the first call sets up
// the tables as start-up does).
void FreshPawnHash() {
  if (!pawn_hash) AllocateHashTables();
  ResizePawnHash(16384 * sizeof(PawnHashEntry));
}

std::vector<int> ScoresOf(const char* const* fens, int count) {
  std::vector<int> scores;
  for (int i = 0; i < count; i++) scores.push_back(Evaluate(SetUpPosition(fens[i])));
  return scores;
}

// A pawn record found in the shared table scores like one just computed.
TEST_F(EvaluateTest, PawnHashHitEqualsComputation) {
  FreshPawnHash();
  ASSERT_NE(pawn_hash, nullptr);
  const int count = static_cast<int>(std::size(kPawnPositions));
  const std::vector<int> computed = ScoresOf(kPawnPositions, count);
  for (int i = 0; i < count; i++) {
    SearchBlock* block = SetUpPosition(kPawnPositions[i]);
    PawnHashEntry entry;
    ASSERT_TRUE(ProbePawnHash(block->position.pawn_hash_key, &entry)) << kPawnPositions[i];
    EXPECT_EQ(Evaluate(block), computed[i]) << kPawnPositions[i];
  }
}

// With no pawn hash table (its allocation failed) the table is never read or
// written: the block's own record carries the evaluation alone, and the
// scores are those with a table.
TEST_F(EvaluateTest, AbsentPawnHashIsNeverTouched) {
  FreshPawnHash();
  ASSERT_NE(pawn_hash, nullptr);
  const int count = static_cast<int>(std::size(kPawnPositions));
  const std::vector<int> with_table = ScoresOf(kPawnPositions, count);
  PawnHashSlot* const table = pawn_hash;
  const uint64_t entries = pawn_hash_entries, mask = pawn_hash_mask;
  // First the table's memory still in place but its size 0, every slot
  // poisoned with a record that would match each position's pawns at index
  // 0 with absurd scores; then no memory at all.
  for (PawnHashSlot* memory : {table, static_cast<PawnHashSlot*>(nullptr)}) {
    pawn_hash = memory;
    pawn_hash_entries = 0;
    pawn_hash_mask = 0;
    for (int round = 0; round < 2; round++) {
      for (int i = 0; i < count; i++) {
        SearchBlock* block = SetUpPosition(kPawnPositions[i]);
        if (memory) {
          const uint64_t key = block->position.pawn_hash_key;
          const uint64_t scores = 5000u | (uint64_t{5000} << 32);
          memory[0].words[0].store(key ^ scores);
          memory[0].words[1].store(scores);
          memory[0].words[2].store(0);
          memory[0].words[3].store(0);
        }
        EXPECT_EQ(Evaluate(block), with_table[i]) << kPawnPositions[i];
        EXPECT_EQ(block->pawn_score.key, block->position.pawn_hash_key);
        // Kept in the block: the same pawns again need no table either.
        EXPECT_EQ(Evaluate(block), with_table[i]) << kPawnPositions[i];
      }
    }
  }
  pawn_hash = table;
  pawn_hash_entries = entries;
  pawn_hash_mask = mask;
  FreshPawnHash();
}

TEST_F(EvaluateTest, EvaluationCountIsSixtyFourBits) {
  SearchBlock* block = SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  static_assert(sizeof(block->evals) == 8, "a long analysis passes 2^32 evaluations");
  block->evals = 0xFFFFFFFFu;
  Evaluate(block);
  EXPECT_EQ(block->evals, 0x100000000ull);
}

#ifdef BRENOK_FULL
// Below 100 the score shrinks to skill% and gains noise in [0, 100 - skill).
// A level set through the personality slot outside 0..99 is taken as its
// nearest end, so a negative level neither indexes before the slow-down
// table nor turns the score round.
TEST_F(EvaluateTest, SkillLevels) {
  const char* fen = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
  const int s = Evaluate(SetUpPosition(fen));
  ASSERT_GT(s, 300);
  struct Case {
    const char* name;
    int level;
    int low;
    int high;  // exclusive
  } cases[] = {
      {"level 50", 50, s * 50 / 100, s * 50 / 100 + 50},
      {"level 99", 99, s * 99 / 100, s * 99 / 100 + 1},
      {"level 0", 0, 0, 100},
      {"negative level", -50, 0, 100},
      {"level above 100", 150, s, s + 1},
  };
  for (const auto& c : cases) {
    skill_level = c.level;
    for (int i = 0; i < 20; i++) {
      const int score = Evaluate(SetUpPosition(fen));
      EXPECT_GE(score, c.low) << c.name;
      EXPECT_LT(score, c.high) << c.name;
    }
  }
}
#endif

}  // namespace
