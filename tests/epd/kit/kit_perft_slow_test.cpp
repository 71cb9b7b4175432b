// Deep leaf counts of the kit's enumeration against the published counts.
#include <gtest/gtest.h>

#include <type_traits>

#include "board/perft_fixture.h"
#include "epd/kit/kit_fixture.h"

namespace {

// Counts pass 2^32 from depth 7 of the initial position on.
static_assert(std::is_same_v<decltype(EPDCountLeafNodes(0)), int64_t>);

using KitPerftSlowTest = KitTest;

// Takes each position through the kit's own loader and move enumeration, with no second generator
// involved; the only reference is the node count in the table.
TEST_F(KitPerftSlowTest, DeepCounts) {
  // The two promotion rows are one position with the ranks flipped and the colours swapped, so
  // both must give 15833292. If just one of them fails, look for code that treats White and Black
  // differently.
  const PerftCase cases[] = {
      {"initial 6", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 6, 119060324},
      {"kiwipete 4", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4,
       4085603},
      {"rook endgame 7", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 7, 178633661},
      {"promotions 5", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 5, 15833292},
      {"promotions mirrored 5", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -", 5,
       15833292},
      {"discovered checks 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 5, 89941194},
  };
  for (const PerftCase& c : cases) {
    LoadKitPosition(c.fen);
    // The cast gives both sides the type int64_t, whatever type the shared table uses for its
    // counts.
    EXPECT_EQ(EPDCountLeafNodes(c.depth), static_cast<int64_t>(c.nodes)) << c.name;
  }
}

}  // namespace
