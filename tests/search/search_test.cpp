// Whole searches through IterativeDeepening: mates with their distances,
// positions without moves, draws by repetition and by the fifty-move rule
// inside the tree, tactics a fixed depth must solve, the aspiration window's
// fail-high and fail-low re-searches, and determinism.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/output.h"
#include "search_setup.h"

using namespace search_test;

namespace {

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSearchState(); }
  void TearDown() override { ResetSearchState(); }
};

TEST_F(SearchTest, MatesAreFoundWithTheirDistance) {
  struct {
    const char* name;
    const char* fen;
    int depth;
    const char* best;  // "" when several moves mate as fast
    int value;
    const char* text;  // the compact score text, White's view
  } cases[] = {
      {"white mates in one (Qxf7)",
       "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", 3, "h5f7", 32766, "Mate"},
      {"black mates in one on the back rank", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 3, "a8a1", 32766,
       "-Mate"},
      {"white mates in two (queen sacrifice)",
       "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -", 5, "g3g6", 32764, "Mat02"},
      {"black mates in two (queen check)", "5k2/6pp/p1qN4/1p1p4/3P4/2PKP2Q/PP3r2/3R4 b - -", 5,
       "c6c4", 32764, "-Mat02"},
      {"white mates in three with queen and king", "7k/5Q2/8/6K1/8/8/8/8 w - -", 7, "", 32762,
       "Mat03"},
      {"black mates in three (queen sacrifice)", "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - -",
       7, "d6d1", 32762, "-Mat03"},
      {"white mates in four with queen and king", "7k/8/8/8/8/4K3/8/6Q1 w - -", 9, "", 32760,
       "Mat04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = SetPosition(c.fen);
    const int value = SearchToDepth(c.depth);
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(FormatScore(value, wtm), c.text);
    if (*c.best) {
      EXPECT_EQ(BestMove(), c.best);
    }
  }
}

TEST_F(SearchTest, MateLineIsPrintedWithItsDistance) {
  SetPosition("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -");
  display_options = 4;
  noise_level = 0;
  testing::internal::CaptureStdout();
  SearchToDepth(5);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("  Mat02"), std::string::npos) << output;
  EXPECT_NE(output.find("Qg6"), std::string::npos) << output;
}

TEST_F(SearchTest, RootWithoutMovesIsNotSearched) {
  struct {
    const char* name;
    const char* fen;
    int value;
  } cases[] = {
      {"black is mated", "7k/6Q1/6K1/8/8/8/8/8 b - -", -32767},
      {"black is stalemated", "7k/5Q2/6K1/8/8/8/8/8 b - -", 1},  // draw_score of the side
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    SetPosition(c.fen);
    display_options = 6;
    testing::internal::CaptureStdout();
    const int value = SearchToDepth(6);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(Engine()->nodes, 1u);
    EXPECT_EQ(Engine()->pv[0].pathl, 0);
    EXPECT_NE(output.find("(no moves)"), std::string::npos) << output;
  }
}

TEST_F(SearchTest, StalemateInsideTheTreeScoresTheDraw) {
  // Kg6 takes the last squares of the black king without giving check; the
  // search, held to that one root move, must score the stalemate as a draw.
  const int wtm = SetPosition("7k/5Q2/8/6K1/8/8/8/8 w - -");
  search_move = FindMove(Engine(), 1, wtm, "g5g6");
  ASSERT_NE(search_move, 0);
  EXPECT_EQ(SearchToDepth(4), draw_score[wtm]);
  EXPECT_EQ(BestMove(), "g5g6");
}

TEST_F(SearchTest, PerpetualCheckIsADrawByRepetition) {
  // White is two rooks down but checks for ever: Qe8+ Kh7 Qh5+ Kg8 Qe8+.
  const int wtm = SetPosition("6k1/6p1/8/ppp5/8/8/rr3PPP/4Q1K1 w - -");
  EXPECT_EQ(SearchToDepth(8), draw_score[wtm]);
  EXPECT_EQ(BestMove(), "e1e8");
}

TEST_F(SearchTest, ReturnToAGamePositionIsADraw) {
  // A queen down, White goes back to the position the game had three plies
  // ago (Black to move), which the repetition list holds.
  SearchBlock* block = Engine();
  const int wtm = SetPosition("6k1/8/8/8/8/8/q7/6KN w - -");
  const Move back = FindMove(block, 1, wtm, "h1g3");
  ASSERT_NE(back, 0);
  ApplyMove(block, 1, back, wtm);
  const u64 key_after = block->position.hash_key;
  RetractMove(block, 1, back, wtm);
  block->rep_list[black][0] = key_after;
  block->rep_list[black][1] = 0x5eed;  // the position one ply before the root
  block->rep_index[black] = 2;
  block->rep_list[white][0] = 0xbeef;
  block->rep_index[white] = 1;
  block->status[0].rule50 = 6;
  EXPECT_EQ(SearchToDepth(6), draw_score[wtm]);
  EXPECT_EQ(BestMove(), "h1g3");
}

TEST_F(SearchTest, FiftyMoveRuleInsideTheTree) {
  struct {
    const char* name;
    const char* fen;
    int rule50;
    int value;  // 1: the searching side's draw score
    const char* best;
  } cases[] = {
      {"a queen down, any quiet move draws", "6k1/8/8/8/8/8/q7/6KN w - -", 99, 1, ""},
      {"a mate on the hundredth ply stands", "7k/8/6K1/8/8/8/8/R7 w - -", 99, 32766, "a1a8"},
      {"the rook up wins when the count is low", "7k/8/6K1/8/8/8/8/R7 w - -", 10, 32766, "a1a8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    SetPosition(c.fen);
    Engine()->status[0].rule50 = static_cast<uint8_t>(c.rule50);
    EXPECT_EQ(SearchToDepth(5), c.value);
    if (*c.best) {
      EXPECT_EQ(BestMove(), c.best);
    }
  }
}

TEST_F(SearchTest, TacticsAreSolvedAtAFixedDepth) {
  struct {
    const char* name;
    const char* fen;
    int depth;
    const char* best;
    int least_value;
  } cases[] = {
      {"knight fork of king and queen", "q3k3/8/8/1N6/8/8/5PPP/6K1 w - -", 5, "b5c7", 500},
      {"bishop skewer through the king", "q7/8/2k5/8/8/8/PP6/1B4K1 w - -", 5, "b1e4", 300},
      {"hanging queen on the back rank", "6k1/5ppp/8/8/8/8/1q3PPP/1R4K1 w - -", 3, "b1b2", 400},
      {"rook lift to the g-file", "5rk1/1ppb3p/p1pb4/6q1/3P1p1r/2P1R2P/PP1BQ1P1/5RKN w - -", 8,
       "e3g3", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    SetPosition(c.fen);
    const int value = SearchToDepth(c.depth);
    EXPECT_EQ(BestMove(), c.best);
    EXPECT_GE(value, c.least_value);
  }
}

// The bounds printed in the fail lines, in order: "(>-4.84)" gives "-4.84".
std::vector<std::string> FailBounds(const std::string& output, char mark) {
  std::vector<std::string> bounds;
  const std::string open = std::string("(") + mark;
  for (size_t at = output.find(open); at != std::string::npos; at = output.find(open, at + 1)) {
    const size_t close = output.find(')', at);
    bounds.push_back(output.substr(at + 2, close - at - 2));
  }
  return bounds;
}

TEST_F(SearchTest, AspirationWindowWidensOnFailHighAndFailLow) {
  // White a knight up: worth a few pawns, far from the value the window is
  // started on. Each fail widens the bound by 16, 32, 64, 128, 256, 512.
  struct {
    const char* name;
    int previous_value;
    char mark;
    std::vector<std::string> bounds;
  } cases[] = {
      {"previous value far too low: fail highs",
       -500,
       '>',
       {"-4.84", "-4.68", "-4.36", "-3.72", "-2.44", "+0.12"}},
      {"previous value far too high: fail lows",
       1000,
       '<',
       {"+9.84", "+9.68", "+9.36", "+8.72", "+7.44", "+4.88"}},
  };
  const char* fen = "4k3/pppp4/8/8/8/8/PPPP4/1N2K3 w - -";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    SetPosition(fen);
    const int settled = SearchToDepth(5);
    ASSERT_GT(settled, 12);
    ASSERT_LT(settled, 488);

    ResetSearchState();
    SetPosition(fen);
    last_pv.pathd = 4;  // the next search starts at depth 5
    last_search_value = c.previous_value;
    display_options = 2 | 4;
    noise_level = 0;
    testing::internal::CaptureStdout();
    const int value = SearchToDepth(5);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(iteration_depth, 5);
    EXPECT_EQ(FailBounds(output, c.mark), c.bounds) << output;
    EXPECT_EQ(value, settled);
  }
}

TEST_F(SearchTest, FixedDepthSearchIsDeterministic) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - -",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    u64 nodes[2];
    int values[2];
    std::string moves[2];
    for (int run = 0; run < 2; run++) {
      ResetSearchState();
      SetPosition(fen);
      values[run] = SearchToDepth(7);
      nodes[run] = Engine()->nodes;
      moves[run] = BestMove();
    }
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(values[0], values[1]);
    EXPECT_EQ(moves[0], moves[1]);
  }
}

TEST_F(SearchTest, NodeLimitEndsTheSearchAfterTheIterationThatReachesIt) {
  SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
  search_node_limit = 20000;
  SearchToDepth(0);
  const int depth = iteration_depth;
  const u64 nodes = Engine()->nodes;
  EXPECT_GE(nodes, 20000u);
  EXPECT_GT(depth, 1);

  // One iteration less must have stayed below the limit.
  ResetSearchState();
  SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
  SearchToDepth(depth - 1);
  EXPECT_LT(Engine()->nodes, 20000u);
}

}  // namespace
