/*
 * Compares the number of leaf positions reached at a fixed depth with known totals, which exposes
 * errors in generating, making or unmaking moves. Each row goes through FixturePerft, which loads
 * its FEN afresh and resets the global counter, so rows do not depend on their order. One test
 * covers general positions, the other small ones built around single rules.
 */
#include "perft_fixture.h"

namespace {

constexpr char kInitial[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr char kKiwipete[] = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
constexpr char kRookEndgame[] = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -";
constexpr char kPromotions[] = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -";
// The position of kPromotions with colours and ranks swapped and Black to move. Both must give
// 422333 at depth 4; a difference points to code that treats the two colours unequally.
constexpr char kPromotionsMirrored[] =
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -";
constexpr char kDiscovered[] = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -";
constexpr char kMiddlegame[] =
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -";

TEST(Perft, WellKnownCounts) {
  // Rising depths narrow down an error: 20 first moves with 20 replies each give 400 at depth 2,
  // so a wrong count there already points to simple moves.
  const PerftCase cases[] = {
      {"initial 1", kInitial, 1, 20},
      {"initial 2", kInitial, 2, 400},
      {"initial 3", kInitial, 3, 8902},
      {"initial 4", kInitial, 4, 197281},
      {"initial 5", kInitial, 5, 4865609},
      {"kiwipete 1", kKiwipete, 1, 48},
      {"kiwipete 2", kKiwipete, 2, 2039},
      {"kiwipete 3", kKiwipete, 3, 97862},
      {"kiwipete 4", kKiwipete, 4, 4085603},
      {"rook endgame 1", kRookEndgame, 1, 14},
      {"rook endgame 2", kRookEndgame, 2, 191},
      {"rook endgame 3", kRookEndgame, 3, 2812},
      {"rook endgame 4", kRookEndgame, 4, 43238},
      {"rook endgame 5", kRookEndgame, 5, 674624},
      {"promotions 1", kPromotions, 1, 6},
      {"promotions 2", kPromotions, 2, 264},
      {"promotions 3", kPromotions, 3, 9467},
      {"promotions 4", kPromotions, 4, 422333},
      {"promotions mirrored 4", kPromotionsMirrored, 4, 422333},
      {"discovered checks 1", kDiscovered, 1, 44},
      {"discovered checks 2", kDiscovered, 2, 1486},
      {"discovered checks 3", kDiscovered, 3, 62379},
      {"discovered checks 4", kDiscovered, 4, 2103487},
      {"middlegame 1", kMiddlegame, 1, 46},
      {"middlegame 2", kMiddlegame, 2, 2079},
      {"middlegame 3", kMiddlegame, 3, 89890},
  };
  // Mismatches are reported by row name without stopping, so one run shows all the depths that
  // differ.
  ExpectPerftCounts(cases);
}

// Small positions that each stress one rule: en passant that would expose the
// king or gives check, castling that gives check or is forbidden,
// promotions with and without check, and stalemate traps.
TEST(Perft, RuleEdgeCases) {
  // In the first row, after d7d5 the capture c5xd6 would remove both pawns from the fifth rank and
  // expose the king on a5 to the rook on h5. In the second, c4xd3 takes the pawn off d4 and opens
  // the line from the bishop on c5 to the king on f2.
  const PerftCase cases[] = {
      {"illegal en passant", "3k4/3p4/8/K1P4r/8/8/8/8 b - -", 6, 1134888},
      {"en passant gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3", 6, 1440467},
      {"en passant behind a bishop", "8/8/4k3/8/2p5/8/B2P2K1/8 w - -", 6, 1015133},
      {"short castling gives check", "5k2/8/8/8/8/8/8/4K2R w K -", 6, 661072},
      {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q -", 6, 803711},
      {"castling through attacks", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq -", 4, 1274206},
      {"castling with queens out", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq -", 4, 1720476},
      {"promotion out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - -", 6, 3821001},
      {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - -", 5, 1004658},
      {"promotion gives check", "4k3/1P6/8/8/8/8/K7/8 w - -", 6, 217342},
      {"under-promotion stalemate", "8/P1k5/K7/8/8/8/8/8 w - -", 6, 92683},
      {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - -", 6, 2217},
      {"stalemate and checkmate", "8/k1P5/8/1K6/8/8/8/8 w - -", 7, 567584},
      {"double check", "8/8/2k5/5q2/5n2/8/5K2/8 b - -", 4, 23527},
  };
  ExpectPerftCounts(cases);
}

}  // namespace
