/*
 * Checks SquareAttacked, AttackersOfSquare and PieceIsPinned against answers reached by other
 * means. The first two are compared, square by square, with a slow walk over the board array that
 * uses no attack tables, so an error in a table cannot creep into the expected value. Cases
 * written by hand then fix single answers for blocked lines, pawn direction and pins. Each test
 * loads a position into the fixture's block before it asks, and the expectations do not stop at a
 * failure, so one run shows every square or case that goes wrong.
 */
#include "board/attacks.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/board_fixture.h"

namespace {

// The attackers of square found by walking the board from it, independent of
// the attack tables: a man attacks square when its own move pattern reaches
// square over empty squares.
Bitboard WalkedAttackers(const Position& p, int square) {
  Bitboard attackers = 0;
  const int file = File(square), rank = Rank(square);
  // Turns a file and rank into a square number, or -1 off the board. Testing the two apart keeps a
  // step from wrapping: one file right of h4 is -1, not a5.
  auto at = [&](int f, int r) { return (f >= 0 && f < 8 && r >= 0 && r < 8) ? r * 8 + f : -1; };
  auto add_if = [&](int sq, bool wanted) {
    if (sq >= 0 && wanted) attackers |= Bitboard{1} << sq;
  };
  static constexpr int kKnightSteps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                             {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (const auto& step : kKnightSteps) {
    const int sq = at(file + step[0], rank + step[1]);
    // The test of sq must come first here as well as inside add_if, because the argument is
    // evaluated before the call and would otherwise read board[-1].
    add_if(sq, sq >= 0 && std::abs(p.board[sq]) == knight);
  }
  for (int df = -1; df <= 1; df++) {
    for (int dr = -1; dr <= 1; dr++) {
      if (df == 0 && dr == 0) continue;
      const int next = at(file + df, rank + dr);
      add_if(next, next >= 0 && std::abs(p.board[next]) == king);
      // A white pawn strikes upward, so it attacks square from one rank
      // below; a black pawn from one rank above.
      if (df != 0 && next >= 0) {
        // The sign of a board entry is its colour, positive for white. For d5 a step of dr -1
        // looks at c4 and e4, where only a white pawn strikes d5.
        if (dr == -1) add_if(next, p.board[next] == pawn);
        if (dr == 1) add_if(next, p.board[next] == -pawn);
      }
      const bool diagonal = df != 0 && dr != 0;
      // Starts again at the adjacent square, so a slider standing next to the target counts. The
      // first man met ends the walk whether it attacks or not: from a8 downwards, a pawn on a5
      // hides a rook on a1.
      for (int f = file + df, r = rank + dr; at(f, r) >= 0; f += df, r += dr) {
        const int sq = at(f, r);
        if (p.board[sq] == 0) continue;
        const int type = std::abs(p.board[sq]);
        add_if(sq, type == queen || type == (diagonal ? bishop : rook));
        break;
      }
    }
  }
  return attackers;
}

// Crowded and nearly empty boards. The fourth has a white pawn on b7 and a black one on a2, so
// pawn strikes onto the last ranks are compared too.
const char* const kAttackPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
    "4k3/8/8/3Q4/8/8/8/4K3 w - -",
    "1q2r1k1/3b1pp1/p2p3p/1p1Pn3/4P3/1P2BN2/P1Q2PPP/3R2K1 b - -",
};

TEST(SquareAttacked, AgreesWithAWalkOfTheBoardOnEverySquare) {
  SearchBlock* block = FixtureBlock();
  for (const char* fen : kAttackPositions) {
    LoadFixturePosition(block, fen);
    const Position& p = block->position;
    for (int square = 0; square < 64; square++) {
      const Bitboard walked = WalkedAttackers(p, square);
      for (int side : {black, white}) {
        // The walk gathers attackers of both colours, so one side's men are masked out of it. The
        // comparison makes this exactly 0 or 1, and SquareAttacked must return the same, not just
        // some nonzero value.
        const int expected = (walked & p.bitboards[side][0]) != 0;
        EXPECT_EQ(SquareAttacked(block, square, side), expected)
            << fen << " square " << square << " side " << side;
      }
    }
  }
}

TEST(AttackersOfSquare, AgreesWithAWalkOfTheBoardOnEverySquare) {
  SearchBlock* block = FixtureBlock();
  for (const char* fen : kAttackPositions) {
    LoadFixturePosition(block, fen);
    for (int square = 0; square < 64; square++) {
      // The whole set is compared, men of both colours together, so a missing or surplus attacker
      // shows even where the yes-or-no answer would still be right.
      EXPECT_EQ(AttackersOfSquare(block, square), WalkedAttackers(block->position, square))
          << fen << " square " << square;
    }
  }
}

TEST(SquareAttacked, BareKingsAttackOnlyTheirNeighbours) {
  struct {
    const char* name;
    const char* fen;
    int white_king, black_king;
  } cases[] = {
      {"kings on e1 and e8", "4k3/8/8/8/8/8/8/4K3 w - -", E1, E8},
      {"kings in opposite corners", "7k/8/8/8/8/8/8/K7 w - -", A1, H8},
      {"kings in the centre", "8/8/3k4/8/3K4/8/8/8 b - -", D4, D6},
  };
  SearchBlock* block = FixtureBlock();
  for (const auto& c : cases) {
    LoadFixturePosition(block, c.fen);
    for (int square = 0; square < 64; square++) {
      // The expected value comes from king_attacks itself, so this test shows that nothing is
      // added to or lost from that table; the table's own contents are tested by the walk above.
      // With kings on d4 and d6, c5, d5 and e5 must be attacked by both sides.
      const int near_white = (king_attacks[c.white_king] >> square) & 1;
      const int near_black = (king_attacks[c.black_king] >> square) & 1;
      EXPECT_EQ(SquareAttacked(block, square, white), near_white) << c.name << " sq " << square;
      EXPECT_EQ(SquareAttacked(block, square, black), near_black) << c.name << " sq " << square;
    }
  }
}

TEST(SquareAttacked, SingleMenReachTheRightSquares) {
  struct {
    const char* name;
    const char* fen;
    // The side is the one attacking, whoever is to move: the positions all have white to move,
    // even where black's attacks are asked for.
    int square, side, expected;
  } cases[] = {
      {"white pawn strikes forward", "4k3/8/8/8/4P3/8/8/4K3 w - -", D5, white, 1},
      {"white pawn does not strike backward", "4k3/8/8/8/4P3/8/8/4K3 w - -", D3, white, 0},
      {"white pawn does not strike ahead", "4k3/8/8/8/4P3/8/8/4K3 w - -", E5, white, 0},
      {"black pawn strikes downward", "4k3/8/8/4p3/8/8/8/4K3 w - -", F4, black, 1},
      {"black pawn does not strike upward", "4k3/8/8/4p3/8/8/8/4K3 w - -", F6, black, 0},
      {"pawn on the a-file does not wrap", "4k3/8/8/8/P7/8/8/4K3 w - -", H5, white, 0},
      {"rook along an open file", "4k3/8/8/8/8/8/8/R3K3 w - -", A8, white, 1},
      {"rook blocked on its file", "4k3/8/8/p7/8/8/8/R3K3 w - -", A8, white, 0},
      {"rook reaches the blocker", "4k3/8/8/p7/8/8/8/R3K3 w - -", A5, white, 1},
      {"rook does not move diagonally", "4k3/8/8/8/8/8/8/R3K3 w - -", B2, white, 0},
      {"bishop along a diagonal", "4k3/8/8/8/8/8/8/2B1K3 w - -", H6, white, 1},
      {"bishop blocked", "4k3/8/8/8/8/4n3/8/2B1K3 w - -", H6, white, 0},
      {"queen as a rook", "4k3/8/8/8/8/8/8/q3K3 w - -", A7, black, 1},
      {"queen as a bishop", "4k3/8/8/8/8/8/8/q3K3 w - -", G7, black, 1},
      {"queen does not leap", "4k3/8/8/8/8/8/8/q3K3 w - -", B3, black, 0},
      {"knight leap", "4k3/8/8/8/8/8/8/1N2K3 w - -", C3, white, 1},
      {"knight does not wrap", "4k3/8/8/8/8/8/8/N3K3 w - -", G2, white, 0},
      {"the other side's man does not count", "4k3/8/8/8/8/8/8/R3K3 w - -", A8, black, 0},
  };
  SearchBlock* block = FixtureBlock();
  for (const auto& c : cases) {
    LoadFixturePosition(block, c.fen);
    EXPECT_EQ(SquareAttacked(block, c.square, c.side), c.expected) << c.name;
  }
}

TEST(PieceIsPinned, MenBetweenTheirKingAndASlider) {
  struct {
    const char* name;
    const char* fen;
    // The man's own colour is passed as wtm. A pin needs three things: the man is the nearest to
    // its king on a line, the next man beyond it is an enemy, and that enemy slides along this
    // line. With the king on e1, a knight on f2 is pinned by a bishop on h4, but not once a pawn
    // stands on g3, nor by a rook on h4.
    int wtm, square, expected;
  } cases[] = {
      {"knight between king and bishop", "4k3/8/8/8/7b/8/5N2/4K3 w - -", white, F2, 1},
      {"two men between king and bishop", "4k3/8/8/8/7b/6P1/5N2/4K3 w - -", white, F2, 0},
      {"man on the king's rank, only a bishop beyond", "4k3/8/8/8/8/8/8/1b1NK3 w - -", white, D1,
       0},
      {"bishop pinned on the rank by a rook", "4k3/8/8/8/8/8/8/1r1BK3 w - -", white, D1, 1},
      {"pawn pinned on the file by a queen", "4q1k1/8/8/8/8/8/4P3/4K3 w - -", white, E2, 1},
      {"rook on the diagonal does not pin", "4k3/8/8/8/7r/8/5N2/4K3 w - -", white, F2, 0},
      {"own bishop beyond does not pin", "4k3/8/8/8/7B/8/5N2/4K3 w - -", white, F2, 0},
      {"man off every line with the king", "4k3/8/8/8/7b/3N4/8/4K3 w - -", white, D3, 0},
      {"enemy rook between man and king", "4k3/8/8/8/8/8/8/4KrN1 w - -", white, G1, 0},
      {"black knight pinned on the other diagonal", "4k3/3n4/8/1B6/8/8/8/4K3 b - -", black, D7, 1},
      {"black rook pinned on the file", "4k3/4r3/8/8/8/8/4Q3/4K3 b - -", black, E7, 1},
      {"rook beyond the king is behind it, not a pin", "4k3/8/8/8/8/8/8/2NKr3 w - -", white, C1, 0},
  };
  SearchBlock* block = FixtureBlock();
  for (const auto& c : cases) {
    LoadFixturePosition(block, c.fen);
    EXPECT_EQ(PieceIsPinned(block, c.wtm, c.square), c.expected) << c.name;
  }
}

}  // namespace
