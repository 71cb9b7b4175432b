// Winning chances and draws by lack of material.
#include "eval/draw_rules.h"

#include <gtest/gtest.h>

#include "eval/eval_setup.h"
#include "frontend/game_state.h"

namespace {

using eval_test::SetUpPosition;

TEST(SideCanWin, MaterialAndRookPawnRules) {
  struct Case {
    const char* name;
    const char* fen;  // the side to move of the record is the wtm argument
    int colour;
    int expected;
  } cases[] = {
      {"knight and e-pawn", "4k3/8/8/8/8/8/4P3/2N1K3 w - -", white, 1},
      {"lone bishop", "4k3/8/8/8/8/8/8/2B1K3 w - -", white, 0},
      {"rook against bare king", "4k3/8/8/8/8/8/8/R3K3 w - -", white, 1},
      {"rook against bishop, king in the centre", "8/8/8/4k3/8/8/2b5/R3K3 w - -", white, 0},
      {"rook against bishop, king on the edge", "4k3/8/8/8/8/8/2b5/R3K3 w - -", white, 1},
      // Three points up is not enough against a central king, four are.
      {"rook and bishop against rook, king in the centre", "8/8/8/3rk3/8/8/8/R1B1K3 w - -", white,
       0},
      {"queen against rook, king in the centre", "8/8/8/3rk3/8/8/8/3QK3 w - -", white, 1},
      {"two knights against bare king", "4k3/8/8/8/8/8/8/1N2KN2 w - -", white, 0},
      {"two knights against king and pawn", "4k3/7p/8/8/8/8/8/1N2KN2 w - -", white, 1},
      {"two bishops of one colour", "4k3/8/8/8/8/8/8/B1B1K3 w - -", white, 0},
      // Bishops on both colours mate a bare king.
      {"two bishops of both colours", "4k3/8/8/8/8/8/8/2B1KB2 w - -", white, 1},
      {"bishop and knight", "4k3/8/8/8/8/8/8/2B1KN2 w - -", white, 1},
      {"two minors against a minor, king on the edge", "4k3/8/8/8/8/8/8/2B1KN1n w - -", white, 0},
      {"two bishops against knight on the edge", "4k3/8/8/8/8/8/8/2B1KB1n w - -", white, 1},
      // a8 is light: a dark bishop does not cover it; the king on b8 is one
      // step from the corner.
      {"dark bishop, a-pawn, king b8", "1k6/8/8/8/8/8/P7/2B1K3 w - -", white, 0},
      {"light bishop, a-pawn, king b8", "1k6/8/8/8/8/8/P7/3BK3 w - -", white, 1},
      // The wrong bishop still wins while the defender keeps a piece, and a
      // knight always may.
      {"dark bishop, a-pawn, king b8, black knight", "1kn5/8/8/8/8/8/P7/2B1K3 w - -", white, 1},
      {"knight, a-pawn, king b8", "1k6/8/8/8/8/8/P7/1N2K3 w - -", white, 1},
      // Black to move two squares from h8: one step with the tempo.
      {"h-pawn, king two from h8, Black to move", "5k2/8/8/8/8/8/7P/4K3 b - -", white, 0},
      // h7 with the defender two from h8: to move it reaches the corner...
      {"h7, defender to move", "5k2/7P/8/8/8/8/8/K7 b - -", white, 0},
      // ...otherwise the pawn promotes first.
      {"h7, attacker to move", "5k2/7P/8/8/8/8/8/K7 w - -", white, 1},
      // The attacker's king in the corner's way: the defender two from h8
      // holds only with the move.
      {"h5 behind own king, defender to move", "8/5k1K/8/7P/8/8/8/8 b - -", white, 0},
      {"h5 behind own king, attacker to move", "8/5k1K/8/7P/8/8/8/8 w - -", white, 1},
      // Defender far from a8: 7 > 7 - 1.
      {"a-pawn, defender far", "8/8/P7/8/8/8/8/1K5k w - -", white, 1},
      // Defender d6 (3 from a8) before the attacker (7) and pawn (4 moves).
      {"a-pawn, defender near", "8/8/3k4/8/P7/8/8/7K w - -", white, 0},
      {"a- and h-pawns", "8/8/8/4k3/8/8/P6P/4K3 w - -", white, 1},
      // Black promotes on a1 (dark) and h1 (light).
      {"black light bishop, h-pawn", "4k3/7p/8/8/8/8/8/4Kb2 b - -", black, 1},
      {"black dark bishop, a-pawn", "4k3/p7/8/8/8/8/8/2b1K3 w - -", black, 1},
      {"black light bishop, a-pawn, king b1", "4k3/p7/8/8/8/8/8/1K3b2 b - -", black, 0},
      {"black two knights against bare king", "1n2kn2/8/8/8/8/8/8/4K3 w - -", black, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchBlock* block = SetUpPosition(c.fen);
    EXPECT_EQ(SideCanWin(block, c.colour, side_to_move), c.expected);
  }
}

TEST(DrawnByMaterial, Cases) {
  struct Case {
    const char* name;
    const char* fen;
    int score;
    int expected;
  } cases[] = {
      {"bishop against bare king", "4k3/8/8/8/8/8/8/2B1K3 w - -", 0, kNoMate},
      {"mate-range score", "4k3/8/8/8/8/8/8/2B1K3 w - -", 31745, kNotDrawn},
      {"any pawn", "4k3/8/8/8/8/8/4P3/4K3 w - -", 0, kNotDrawn},
      {"knight against knight", "4k1n1/8/8/8/8/8/8/4KN2 w - -", 0, kDrawish},
      {"rook against bishop", "4k3/8/8/8/8/8/2b5/R3K3 w - -", 0, kNotDrawn},
      {"queen against bare king", "4k3/8/8/8/8/8/8/3QK3 w - -", 0, kNotDrawn},
      {"two knights against bare king", "4k3/8/8/8/8/8/8/1N2KN2 w - -", 0, kDrawish},
      {"black two knights", "1n2kn2/8/8/8/8/8/8/4K3 w - -", 0, kDrawish},
      {"two knights against knight", "4k1n1/8/8/8/8/8/8/1N2KN2 w - -", 0, kDrawish},
      // Equal minor pairs: drawish only when the score is the draw score.
      {"bishop and knight each, draw score", "2b1kn2/8/8/8/8/8/8/2B1KN2 w - -", 1, kDrawish},
      {"bishop and knight each, other score", "2b1kn2/8/8/8/8/8/8/2B1KN2 w - -", 40, kNotDrawn},
      {"bishop and knight against knight", "4kn2/8/8/8/8/8/8/2B1KN2 w - -", 1, kNotDrawn},
  };
  const int saved[2] = {draw_score[0], draw_score[1]};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchBlock* block = SetUpPosition(c.fen);
    draw_score[side_to_move] = 1;
    draw_score[Flip(side_to_move)] = -1;
    EXPECT_EQ(DrawnByMaterial(block, c.score), c.expected);
  }
  draw_score[0] = saved[0];
  draw_score[1] = saved[1];
}

}  // namespace
