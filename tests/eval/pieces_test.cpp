#include "eval/pieces.h"

#include <gtest/gtest.h>

#include "eval/eval_setup.h"
#include "eval/evaluate.h"
#include "eval/personality.h"

namespace {

using eval_test::SetUpPosition;

using TermRoutine = void (*)(SearchBlock*, int);

struct TermDelta {
  int mg;
  int eg;
};

// What one term routine adds for one colour, White's view, with
// can_attack_king set as the evaluation sets it.
TermDelta RunTerm(const char* fen, TermRoutine routine, int colour) {
  SearchBlock* block = SetUpPosition(fen);
  SetCanAttackKing(block);
  block->king_tropism[black] = block->king_tropism[white] = 0;
  block->score_mg = block->score_eg = 0;
  routine(block, colour);
  return {block->score_mg, block->score_eg};
}

// Hand-worked values with the default terms. Knight on d5: piece/square 28,
// centre mobility 4, outpost value 8, so 8 plain, 12 with pawn support and 20
// when no enemy minor can ever contest the square. Bishop on d5: 12, outpost
// 3 (3 + 3 + 1 at best) and mobility -10 + 3 edge + 3 x 2 + 3 x 3 + 2 x 4 = 16.
struct OutpostCase {
  const char* name;
  const char* fen;
  TermRoutine routine;
  int colour;
  int mg;
};

TEST(PieceTerms, Outposts) {
  const OutpostCase cases[] = {
      {"knight, pawn support, no enemy minors", "7k/8/8/3N4/4P3/8/8/6K1 w - - 0 1", ScoreKnights,
       white, 28 + 20 + 4},
      {"knight, enemy bishop on the other colour", "7k/8/8/b2N4/4P3/8/8/6K1 w - - 0 1",
       ScoreKnights, white, 28 + 20 + 4},
      {"knight, enemy bishop on the knight's colour", "7k/8/8/1b1N4/4P3/8/8/6K1 w - - 0 1",
       ScoreKnights, white, 28 + 12 + 4},
      {"knight, enemy knight left", "n6k/8/8/3N4/4P3/8/8/6K1 w - - 0 1", ScoreKnights, white,
       28 + 12 + 4},
      {"knight without pawn support", "7k/8/8/3N4/8/8/7P/6K1 w - - 0 1", ScoreKnights, white,
       28 + 8 + 4},
      {"knight, an e-pawn can still drive it away", "7k/4p3/8/3N4/4P3/8/8/6K1 w - - 0 1",
       ScoreKnights, white, 28 + 0 + 4},
      {"knight, a c-pawn attacks it", "7k/8/2p5/3N4/4P3/8/8/6K1 w - - 0 1", ScoreKnights, white,
       28 + 0 + 4},
      {"knight, an enemy pawn beside it never can", "7k/8/8/3Np3/4P3/8/8/6K1 w - - 0 1",
       ScoreKnights, white, 28 + 20 + 4},
      {"black knight mirrored", "6k1/8/8/4p3/3n4/8/8/7K b - - 0 1", ScoreKnights, black,
       -(28 + 20 + 4)},
      {"bishop, pawn support, no enemy minors", "7k/8/8/3B4/4P3/8/8/6K1 w - - 0 1", ScoreBishops,
       white, 12 + 7 + 16},
  };
  for (const OutpostCase& c : cases) {
    const TermDelta d = RunTerm(c.fen, c.routine, c.colour);
    EXPECT_EQ(d.mg, c.mg) << c.name;
    EXPECT_EQ(d.eg, c.mg) << c.name;  // the default boards are the same in both phases
  }
}

// A bishop on a7 (h7) boxed in by the pawn on b6 (g6) loses "bishop
// trapped" (174); its mobility there is -10 + 1 + 1 + 2 = -6, doubled to -12.
TEST(PieceTerms, TrappedBishop) {
  const OutpostCase cases[] = {
      {"a7 with b6", "6k1/B7/1p6/8/8/8/8/6K1 w - - 0 1", ScoreBishops, white, -174 - 12},
      {"h7 with g6", "4k3/7B/6p1/8/8/8/8/1K6 w - - 0 1", ScoreBishops, white, -174 - 12},
      // c5 blocks instead of b6: a free bishop with mobility -10 + 1 + 1 + 2 + 3, doubled.
      {"a7 without b6", "6k1/B7/8/2p5/8/8/8/6K1 w - - 0 1", ScoreBishops, white, -6},
      {"black a2 with b3", "6k1/8/8/8/8/1P6/b7/6K1 b - - 0 1", ScoreBishops, black, 174 + 12},
      // Hemmed in on the rim and propped up by its own b2-pawn: mobility
      // -10 + 1 + 2 + 2, doubled, and 8 more; without the b2-pawn it is free
      // toward c1: -10 + 1 + 2 + 2 + 1, doubled.
      {"rim bishop held by its pawn", "6k1/8/8/8/1P6/B7/1P6/6K1 w - - 0 1", ScoreBishops, white,
       -10 - 8},
      {"rim bishop without the pawn", "6k1/8/8/8/1P6/B7/8/6K1 w - - 0 1", ScoreBishops, white, -8},
      {"h-file rim bishop held by its pawn", "6k1/8/8/8/6P1/7B/6P1/6K1 w - - 0 1", ScoreBishops,
       white, -10 - 8},
  };
  for (const OutpostCase& c : cases) {
    const TermDelta d = RunTerm(c.fen, c.routine, c.colour);
    EXPECT_EQ(d.mg, c.mg) << c.name;
    EXPECT_EQ(d.eg, c.mg) << c.name;
  }
}

// Pawns on both wings: the bishop on d5 with a2 and h2 gains 18/36 over its
// square 12, plain outpost 3 and its full mobility 22.
TEST(PieceTerms, BishopWithWingPawns) {
  const TermDelta both = RunTerm("7k/8/8/3B4/8/8/P6P/6K1 w - - 0 1", ScoreBishops, white);
  EXPECT_EQ(both.mg, 12 + 3 + 22 + 18);
  EXPECT_EQ(both.eg, 12 + 3 + 22 + 36);
  // Black's pawns count as well; one wing alone does not.
  const TermDelta black_wing = RunTerm("7k/7p/8/3B4/8/8/P7/6K1 w - - 0 1", ScoreBishops, white);
  EXPECT_EQ(black_wing.mg, both.mg);
  const TermDelta one_wing = RunTerm("7k/8/8/3B4/8/8/P1P5/6K1 w - - 0 1", ScoreBishops, white);
  EXPECT_EQ(one_wing.mg, 12 + 3 + 22);
}

// Tropism toward the enemy king: a slider counts as next to it when its
// line reaches the king's surroundings through its own battery partners,
// otherwise by the king distance.
TEST(PieceTerms, TropismThroughBatteries) {
  struct Case {
    const char* name;
    const char* fen;
    TermRoutine routine;
    int tropism;
  } cases[] = {
      // Bb1 behind Qc2 on the diagonal to h7: distance 1 counts 2.
      {"bishop behind its queen", "6k1/8/8/8/8/8/2Q5/1B4K1 w - - 0 1", ScoreBishops, 2},
      // A black pawn on e4 blocks it: distance 7 counts 0.
      {"bishop blocked", "6k1/8/8/8/4p3/8/2Q5/1B4K1 w - - 0 1", ScoreBishops, 0},
      // Doubled rooks on the d-file toward the king on e8: 4 each.
      {"doubled rooks", "4k3/8/8/8/8/8/3R4/Q2R2K1 w - - 0 1", ScoreRooks, 8},
      // A pawn on d5 cuts them off: distances 7 and 6 count 1 each.
      {"doubled rooks blocked", "4k3/8/8/3p4/8/8/3R4/Q2R2K1 w - - 0 1", ScoreRooks, 2},
      // A knight on f6 two steps from h8 counts 3; on b1 (distance 7) 0.
      {"knights", "7k/8/5N2/8/8/8/8/QN4K1 w - - 0 1", ScoreKnights, 3},
  };
  for (const auto& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    SetCanAttackKing(block);
    ASSERT_TRUE(block->can_attack_king[white]) << c.name;
    block->king_tropism[white] = 0;
    c.routine(block, white);
    EXPECT_EQ(block->king_tropism[white], c.tropism) << c.name;
  }
}

// Rook mobility by file weights: a1 with a2 and b1 blocked gives k = 3,
// curve value -19; with the king on d1, k = 10, curve value -5.
TEST(PieceTerms, TrappedRookAndFiles) {
  struct Case {
    const char* name;
    const char* fen;
    int colour;
    int mg;
    int eg;
  } cases[] = {
      {"a1 behind king b1", "6k1/8/8/8/8/8/P7/RK6 w - - 0 1", white, -60 - 19, -60 - 19},
      {"a1 with king d1", "6k1/8/8/8/8/8/P7/R2K4 w - - 0 1", white, -5, -5},
      {"black h8 behind king g8", "6kr/7p/8/8/8/8/8/2K5 b - - 0 1", black, 60 + 19, 60 + 19},
      // d7, open file and seventh rank, mobility k = 47 (curve 32).
      {"open file on the 7th", "6k1/p2R4/8/8/8/8/8/6K1 w - - 0 1", white, 35 + 25 + 32,
       20 + 35 + 32},
      // d1 on a file with only a black pawn: half open, mobility k = 42 (27).
      {"half open file", "3k4/3p4/8/8/8/8/8/3R2K1 w - - 0 1", white, 10 + 27, 10 + 27},
  };
  for (const Case& c : cases) {
    const TermDelta d = RunTerm(c.fen, ScoreRooks, c.colour);
    EXPECT_EQ(d.mg, c.mg) << c.name;
    EXPECT_EQ(d.eg, c.eg) << c.name;
  }
}

// A queen near the enemy king: piece/square 8 on d4, plus 8 - 3 - 4 = 1 and a
// tropism of 3 (distance 4) once the knight makes the material enough to
// attack; without it only the square counts.
TEST(PieceTerms, QueenTropism) {
  struct Case {
    const char* name;
    const char* fen;
    int mg;
    int tropism;
  } cases[] = {
      {"attacking", "6k1/8/8/8/3Q4/8/8/1N4K1 w - - 0 1", 8 + 1, 3},
      {"not enough material", "6k1/8/8/8/3Q4/8/8/6K1 w - - 0 1", 8, 0},
  };
  for (const Case& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    SetCanAttackKing(block);
    block->king_tropism[white] = 0;
    block->score_mg = block->score_eg = 0;
    ScoreQueens(block, white);
    EXPECT_EQ(block->score_mg, c.mg) << c.name;
    EXPECT_EQ(block->score_eg, c.mg) << c.name;
    EXPECT_EQ(block->king_tropism[white], c.tropism) << c.name;
  }
}

// Development at the root of the initial position: 3 x 20 for the uncastled
// king facing a queen and 12 for each knight still shutting in its rook.
TEST(PieceTerms, Development) {
  struct Case {
    const char* name;
    const char* fen;
    int colour;
    int castle_at_ply2;  // -2: evaluate at ply 1
    int mg;
  } cases[] = {
      {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", white, -2,
       -60 - 24},
      {"thematic d4 with Nc3", "rnbqkbnr/ppp1pppp/8/3p4/3P4/2N5/PPP1PPPP/R1BQKBNR b KQkq - 1 2",
       white, -2, -12 - 60 - 12},
      {"thematic for Black", "r1bqkbnr/ppp1pppp/2n5/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 3",
       black, -2, 12 + 60 + 12},
      {"one right lost", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", white, 1,
       -30 - 24},
      {"all rights lost", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", white, 0,
       -60 - 24},
      {"castled", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", white, -1, -24},
      {"no enemy queen", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", white, -2,
       -20 - 24},
  };
  for (const Case& c : cases) {
    SearchBlock* block = SetUpPosition(c.fen);
    int ply = 1;
    if (c.castle_at_ply2 != -2) {
      block->status[2] = block->status[1];
      block->status[2].castle[c.colour] = static_cast<int8_t>(c.castle_at_ply2);
      ply = 2;
    }
    block->score_mg = block->score_eg = 0;
    ScoreDevelopment(block, c.colour, ply);
    EXPECT_EQ(block->score_mg, c.mg) << c.name;
    EXPECT_EQ(block->score_eg, 0) << c.name;
  }
}

// One castling right lost costs half of the factor times the term, halved
// after the multiplication: 3 x 21 / 2 = 31, not 3 x (21 / 2) = 30.
TEST(PieceTerms, DevelopmentHalvesAfterTheFactor) {
  const int odd[1] = {21};
  ASSERT_EQ(SetPersonalityTerm(102, odd, 1), SetTermResult::ok);
  SearchBlock* block = SetUpPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  block->status[2] = block->status[1];
  block->status[2].castle[white] = 2;
  block->score_mg = 0;
  ScoreDevelopment(block, white, 2);
  const int restored[1] = {20};
  ASSERT_EQ(SetPersonalityTerm(102, restored, 1), SetTermResult::ok);
  EXPECT_EQ(block->score_mg, -31 - 24);
}

}  // namespace
