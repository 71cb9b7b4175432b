/*
 * Checks the value computed for a series of captures on one square against hand-worked positions.
 * ExchangeGain scores a move before it is played, from the mover's side, and ExchangeGainAfterMove
 * scores the opponent's capture of a man that has just moved, from the opponent's side. Both need
 * the position loaded into the fixture's block first, and their wtm argument is the moving side in
 * either case.
 */
#include "board/exchange.h"

#include <gtest/gtest.h>

#include "support/board_fixture.h"

namespace {

// The expected value is in units where a pawn is 100, and it is negative when the mover loses
// material.
struct ExchangeCase {
  const char* name;
  const char* fen;
  Move move;
  int expected;
};

TEST(ExchangeGain, CaptureSequences) {
  // The results follow from 100 for a pawn, 300 for a knight or bishop, 500 for a rook and 900 for
  // a queen: pawn takes guarded queen is 900 - 100 = 800. In the third row the rook on d1 could
  // still recapture, which would give 100 - 900 + 100 = -700, but -800 is expected: a losing
  // figure need not be the total of the whole sequence.
  const ExchangeCase cases[] = {
      {"pawn takes an undefended knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - -",
       MakeMove(E4, D5, pawn, knight), 300},
      {"queen takes a pawn defended by a pawn", "4k3/2p5/3p4/8/8/8/8/3QK3 w - -",
       MakeMove(D1, D6, queen, pawn), -800},
      {"the loss stands once the sign is settled", "4k3/2p5/3p4/8/1Q6/8/8/3RK3 w - -",
       MakeMove(B4, D6, queen, pawn), -800},
      {"pawn takes a queen defended by a pawn", "4k3/8/2p5/3q4/4P3/8/8/4K3 w - -",
       MakeMove(E4, D5, pawn, queen), 800},
      {"rook trade won by the queen behind the rook", "4r1k1/4r3/8/8/8/8/4R3/4Q1K1 w - -",
       MakeMove(E2, E7, rook, rook), 500},
      {"rook trade without a queen behind", "4r1k1/4r3/8/8/8/8/4R3/6K1 w - -",
       MakeMove(E2, E7, rook, rook), 0},
      {"quiet pawn move onto a square a knight attacks", "4k3/8/5n2/8/8/4P3/8/4K3 w - -",
       MakeMove(E3, E4, pawn), -100},
      {"pawn push uncovers its own rook on the file", "4k3/8/8/5n2/8/8/4P3/4RK2 w - -",
       MakeMove(E2, E3, pawn), 0},
      {"knight takes a pawn the king guards", "8/8/4k3/3p4/8/2N5/8/4K3 w - -",
       MakeMove(C3, D5, knight, pawn), -200},
      {"the king does not recapture on a guarded square", "8/8/4k3/3p4/8/1BN5/8/4K3 w - -",
       MakeMove(C3, D5, knight, pawn), 100},
      {"promotion is valued as the pawn it was", "r7/4P1k1/8/8/8/8/8/4K3 w - -",
       MakeMove(E7, E8, pawn, none, queen), -100},
      {"capturing promotion counts only the man taken", "3r4/4P1k1/8/8/8/8/8/4K3 w - -",
       MakeMove(E7, D8, pawn, rook, queen), 500},
      {"en passant wins the pawn", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", MakeMove(E5, D6, pawn, pawn),
       100},
      {"black captures too", "4k3/8/8/8/3b4/2P1P3/3P4/4K3 b - -", MakeMove(D4, C3, bishop, pawn),
       -200},
  };
  SearchBlock* block = FixtureBlock();
  for (const auto& c : cases) {
    const int wtm = LoadFixturePosition(block, c.fen);
    EXPECT_EQ(ExchangeGain(block, c.move, wtm), c.expected) << c.name;
  }
}

TEST(ExchangeGainAfterMove, OpponentCapturesTheMovedMan) {
  // Each position is the one after wtm's move; wtm is the side that moved.
  struct {
    // The first capture is not optional in the result: a rook taking a knight guarded by a pawn
    // gives 300 - 500 = -200 and not 0. Zero is expected where no enemy man attacks the square.
    const char* name;
    const char* fen;
    int wtm;
    Move move;
    int expected;
  } cases[] = {
      {"no enemy attacker of the destination", "4k3/8/8/8/8/5N2/8/4K3 b - -", white,
       MakeMove(G1, F3, knight), 0},
      {"undefended knight attacked by a pawn", "4k3/8/8/8/4p3/5N2/8/4K3 b - -", white,
       MakeMove(G1, F3, knight), 300},
      {"knight defended by a pawn, attacked by a pawn", "4k3/8/8/8/4p3/5N2/6P1/4K3 b - -", white,
       MakeMove(G1, F3, knight), 200},
      {"knight defended by a pawn, attacked by a rook", "4k3/8/8/8/8/5N2/6P1/5rK1 b - -", white,
       MakeMove(G1, F3, knight), -200},
      {"doubled rooks win the knight through the x-ray", "4kr2/5r2/8/8/8/5N2/8/5R1K b - -", white,
       MakeMove(D2, F3, knight), 300},
      {"a promoted man counts as the pawn it was", "r3Q3/6k1/8/8/8/8/8/4K3 b - -", white,
       MakeMove(E7, E8, pawn, none, queen), 100},
      {"white answers a black move", "4k3/8/8/3n4/4P3/8/8/4K3 w - -", black,
       MakeMove(B6, D5, knight), 300},
  };
  SearchBlock* block = FixtureBlock();
  for (const auto& c : cases) {
    // The side returned by the loader is the one to move now, so it is dropped; the call needs the
    // side that has just moved.
    LoadFixturePosition(block, c.fen);
    EXPECT_EQ(ExchangeGainAfterMove(block, c.move, c.wtm), c.expected) << c.name;
  }
}

}  // namespace
