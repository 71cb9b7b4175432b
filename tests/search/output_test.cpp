/*
 * Checks the search's printed output character by character: scores, counts and times as text,
 * variation and fail lines, chess server and thinking lines, the live status line and the closing
 * statistics. The printers read many global settings, so the fixture gives each a known value
 * before a test and puts the old ones back afterwards. Most tests load a position with Root, build
 * a variation with Line where one is needed, then capture stdout around a single print call. The
 * shared buffer kibitz_text is checked as well, because it is filled even when nothing is printed.
 */
#include "search/output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "board/moves.h"
#include "board/types.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/threads.h"
#include "search/time.h"
#include "support/board_fixture.h"

namespace {

const std::string kIndent(37, ' ');

// Settings the lines depend on, put back after every test for the other
// search tests.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Address and old value are stored together, so TearDown can restore all of these with one
    // loop. A new int setting that a test changes belongs in this list.
    for (int* setting :
         {&display_options, &kibitz_level, &ics_channel, &post, &puzzling, &pondering,
          &fixed_move_time, &difficulty, &noise_level, &line_length, &max_threads, &move_number,
          &iteration_depth, &nodes_per_second, &search_start_time, &search_clock, &root_move_count})
      saved.emplace_back(setting, *setting);
    saved_time_limit = time_limit;
    // Read through load() and kept on its own, as it does not fit a list of int pointers.
    saved_noise_passed = noise_passed.load();
    // Bit 2 shows new best lines and fail highs, bit 4 iteration ends and fail lows. Other tests
    // use 32 for the live status line and 64 for move numbers.
    display_options = 2 | 4;
    kibitz_level = 0;
    ics_channel = 0;
    ics_channel_title[0] = 0;
    post = 0;
    puzzling = 0;
    pondering = 0;
    fixed_move_time = 0;
    // Times are in hundredths of a second, so this target prints as 15.00 and the search_clock of
    // 250 below as 2.50.
    time_limit = 1500;
    difficulty = 100;
    noise_level = 0;
    noise_passed = 0;
    line_length = 80;
    // With one thread the "(s=N)" suffix stays off the variation lines.
    max_threads = 1;
    move_number = 1;
    iteration_depth = 7;
    nodes_per_second = 1000000;
    search_start_time = 0;
    search_clock = 250;
  }
  void TearDown() override {
    for (const auto& [setting, value] : saved) *setting = value;
    time_limit = saved_time_limit;
    noise_passed = saved_noise_passed;
  }

  // Sets up block 0 at the root (ply 1) of fen and returns the side to move.
  int Root(const char* fen) {
    block = FixtureBlock();
    const int wtm = LoadFixturePosition(block, fen);
    // The position is loaded at ply 0 while the search root is ply 1, so the status is copied up
    // one entry.
    block->status[1] = block->status[0];
    // High enough for server lines, which are left out for a small search: the table of KibitzLine
    // cases prints at 10000 nodes but not at 5000.
    block->nodes = 100000;
    block->egtb_hits = 0;
    return wtm;
  }

  // A line of coordinate moves played from the root.
  PVRecord Line(int wtm, const std::vector<const char*>& moves, int pathh = 0) {
    // Each move is looked up in the position reached by the ones before it, so the moves are
    // really played on the block and then taken back. path is filled from index 1, the root ply.
    PVRecord line{};
    int ply = 1;
    std::vector<Move> made;
    for (const char* text : moves) {
      const Move move = FindFixtureMove(block, ply, wtm, text);
      EXPECT_NE(move, 0) << text;
      line.path[ply] = move;
      ApplyMove(block, ply, move, wtm);
      made.push_back(move);
      wtm = Flip(wtm);
      ply++;
    }
    // Undone last move first. The side is flipped before each step because wtm stands for the side
    // to move next: after three moves from White it is Black, and the flip gives White, who made
    // the third.
    for (int p = ply - 1; p >= 1; p--) {
      wtm = Flip(wtm);
      RetractMove(block, p, made[p - 1], wtm);
    }
    // One past the last move's index, so three moves give 4 and an empty line gives 1.
    line.pathl = static_cast<uint8_t>(ply);
    // Tells how the line ended: 0 adds nothing, 1 adds <HT> and 2 adds <EGTB>.
    line.pathh = static_cast<uint8_t>(pathh);
    return line;
  }

  std::vector<std::pair<int*, int>> saved;
  int saved_time_limit = 0;
  int saved_noise_passed = 0;
  SearchBlock* block = nullptr;
};

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
constexpr const char* kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";

// Scores go in from the side to move's view and come out from White's, so 150 with Black to move
// reads -1.50. The mate numbers equal half the distance to 32768, rounded down: 32761 is 7 away
// and gives 3, 32468 is 300 away and gives 150. One point lower, 32467 is an ordinary 324.67.
TEST_F(OutputTest, ScoresAsText) {
  const struct {
    int score;
    int wtm;
    const char* fixed;
    const char* compact;
  } cases[] = {
      {32761, 1, "  Mat03", "Mat03"},    {32761, 0, " -Mat03", "-Mat03"},
      {-32760, 1, " -Mat04", "-Mat04"},  {-32760, 0, "  Mat04", "Mat04"},
      {150, 1, "   1.50", "+1.50"},      {150, 0, "  -1.50", "-1.50"},
      {-7, 1, "  -0.07", "-0.07"},       {0, 0, "   0.00", "+0.00"},
      {32467, 1, " 324.67", "+324.67"},  {32766, 1, "   Mate", "Mate"},
      {32766, 0, "  -Mate", "-Mate"},    {-32767, 1, "  -Mate", "-Mate"},
      {-32767, 0, "   Mate", "Mate"},    {32769, 1, " +infnty", "+infnty"},
      {32769, 0, " -infnty", "-infnty"}, {-32769, 1, " -infnty", "-infnty"},
      {32468, 1, "  Mat150", "Mat150"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + (c.wtm ? " white" : " black"));
    EXPECT_STREQ(FormatScoreFixed(c.score, c.wtm), c.fixed);
    EXPECT_STREQ(FormatScore(c.score, c.wtm), c.compact);
  }
}

// Thousands are cut, not rounded (1500 gives 1K, 999999 gives 999K), while millions are rounded to
// one decimal. There is no larger suffix, so twelve billion still prints in M.
TEST_F(OutputTest, CountsWithSuffixes) {
  const struct {
    uint64_t count;
    const char* text;
  } cases[] = {
      {0, "0"},         {999, "999"},      {1000, "1K"},      {1500, "1K"},
      {999999, "999K"}, {1000000, "1.0M"}, {2500000, "2.5M"}, {12345678901ULL, "12345.7M"},
  };
  for (const auto& c : cases) EXPECT_STREQ(FormatCount(c.count), c.text) << c.count;
}

// At 12345 hundredths the time is 123 seconds, shown as 2:03. The target is time_limit scaled by
// difficulty percent, 1500 * 200 / 100 = 30.00, but a fixed move time is taken unscaled. Each text
// is 13 characters wide, even without a target, so the columns after it stay aligned.
TEST_F(OutputTest, TimeWithTheCurrentTarget) {
  const struct {
    const char* name;
    unsigned elapsed;
    int fixed;
    int limit;
    int difficulty;
    const char* text;
  } cases[] = {
      {"minutes with a target of five minutes", 12345, 0, 30000, 100, "  2:03/5:00  "},
      {"no target of an hour or more", 12345, 0, 400000, 100, "  2:03       "},
      {"seconds", 250, 0, 1500, 100, "  2.50/15.00 "},
      {"the target scaled by the difficulty", 250, 0, 1500, 200, "  2.50/30.00 "},
      {"a fixed time per move", 250, 500, 1500, 200, "  2.50/5.00  "},
      {"long times fill the width", 599999, 0, 359999, 100, " 99:59/59:59 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixed_move_time = c.fixed;
    time_limit = c.limit;
    difficulty = c.difficulty;
    EXPECT_STREQ(FormatTimeWithLimit(c.elapsed), c.text);
  }
}

// Speeds follow from nodes and time: 12345678 nodes in 2.50 seconds give 4.9M, and 10000 give 4K.
// Server lines show the score from White's view, thinking lines from the side to move's, so the
// same 35 for Black is -0.35 in one and 35 in the other.
TEST_F(OutputTest, ServerAndThinkingLines) {
  const struct {
    const char* name;
    // A message appears once the level reaches its type, as the fail high of type 6 shows: printed
    // at level 6, silent at 5. Level 3 adds the moves to the end-of-search line, and level 20
    // whispers.
    int level;
    int channel;
    const char* title;
    int post;
    int puzzling;
    // 1 announces a mate, 2 ends a search, 4 is a book move, 5 an iteration and 6 a fail high.
    int type;
    int wtm;
    int score;
    // 64 bits wide, since one case counts 5000000000 nodes and must print them in full.
    uint64_t nodes;
    int hits;
    const char* text;
    const char* output;
  } cases[] = {
      {"mate announcement", 1, 0, "", 0, 0, 1, 1, 3, 0, 0, "", "kibitz mate in 3 moves.\n\n"},
      {"mated announcement", 1, 0, "", 0, 0, 1, 1, -4, 0, 0, "", "kibitz mated in 4 moves.\n\n"},
      {"level 0 says nothing", 0, 0, "", 0, 0, 1, 1, 3, 0, 0, "", ""},
      {"end of search", 2, 0, "", 0, 0, 2, 1, 35, 12345678, 3, " e4 e5",
       "kibitz ply=7; eval=+0.35; nps=4.9M; time=2.50; egtb=3\n"},
      {"end of search with its line", 3, 0, "", 0, 0, 2, 0, 35, 12345678, 3, " e4 e5",
       "kibitz ply=7; eval=-0.35; nps=4.9M; time=2.50; egtb=3\nkibitz  e4 e5\n"},
      {"book move", 4, 0, "", 0, 0, 4, 1, 0, 0, 0, "book moves (e4 d4)",
       "kibitz book moves (e4 d4)\n"},
      {"whisper", 20, 0, "", 0, 0, 4, 1, 0, 0, 0, "text", "whisper text\n"},
      {"channel tell with a title", 4, 5, "Brenok", 0, 0, 4, 1, 0, 0, 0, "text",
       "tell 5 (Brenok)  text\n"},
      {"channel tell without a title", 4, 5, "", 0, 0, 4, 1, 0, 0, 0, "text", "tell 5 text\n"},
      {"iteration line", 5, 0, "", 0, 0, 5, 1, 35, 10000, 0, " e4 e5",
       "kibitz d7-> 4K/s 2.50 +0.35  e4 e5 \n"},
      {"iteration line with tablebase hits", 5, 0, "", 0, 0, 5, 1, 35, 10000, 2, " e4",
       "kibitz d7-> 4K/s 2.50 +0.35  e4 egtb=2\n"},
      {"iteration line of a small search", 5, 0, "", 0, 0, 5, 1, 35, 5000, 0, " e4", ""},
      {"fail high for White", 6, 0, "", 0, 0, 6, 1, 35, 10000, 0, " e4!",
       "kibitz d7+ 4K/s 2.50 >(+0.35)  e4! <re-searching>\n"},
      {"fail high for Black", 6, 0, "", 0, 0, 6, 0, 35, 10000, 0, " e5!",
       "kibitz d7+ 4K/s 2.50 <(-0.35)  e5! <re-searching>\n"},
      {"fail high below the level", 5, 0, "", 0, 0, 6, 1, 35, 10000, 0, " e4!", ""},
      {"thinking line", 0, 0, "", 1, 0, 5, 1, 35, 10000, 0, " e4 e5",
       "\t 7     35     250  10000  e4 e5\n"},
      {"thinking line of a search past 2^32 nodes", 0, 0, "", 1, 0, 5, 1, 35, 5000000000ULL, 0,
       " e4", "\t 7     35     250 5000000000  e4\n"},
      {"thinking line of Black from Black's view", 0, 0, "", 1, 0, 6, 0, 35, 10000, 0, " e5",
       "\t 7     35     250  10000  e5\n"},
      {"thinking line of a losing Black", 0, 0, "", 1, 0, 5, 0, -120, 10000, 0, " e5",
       "\t 7   -120     250  10000  e5\n"},
      {"thinking line of a book move", 0, 0, "", 1, 0, 4, 1, 0, 0, 0, "book moves (e4 d4)",
       "\t 7      0     250      0  (e4 d4)\n"},
      {"short text naming the book", 0, 0, "", 1, 0, 4, 1, 0, 0, 0, "book",
       "\t 7      0     250      0 \n"},
      {"no thinking line for a mate announcement", 0, 0, "", 1, 0, 1, 1, 3, 0, 0, "", ""},
      {"nothing while searching for a move to ponder", 6, 0, "", 1, 1, 5, 1, 35, 10000, 0, " e4",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kibitz_level = c.level;
    ics_channel = c.channel;
    std::snprintf(ics_channel_title, sizeof ics_channel_title, "%s", c.title);
    post = c.post;
    puzzling = c.puzzling;
    testing::internal::CaptureStdout();
    KibitzLine(c.type, c.wtm, 7, 250, c.score, c.nodes, c.hits, c.text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
  }
}

TEST_F(OutputTest, VariationLines) {
  const struct {
    const char* name;
    const char* fen;
    std::vector<const char*> moves;
    int pathh;
    int type;
    int display;
    // In the wrapping case the first row is 37 + 9 = 46 characters long, and " Nc6" would bring it
    // to 50, the length set there.
    int line_length;
    // The same moves as on the console but never wrapped, and set even when the display bits hide
    // the line.
    const char* kibitz;
    // A std::string, not a char pointer, because the wrapped case joins kIndent into the expected
    // text.
    std::string output;
  } cases[] = {
      {"end of an iteration",
       kStart,
       {"e2e4", "e7e5", "g1f3"},
       0,
       5,
       4,
       80,
       " e4 e5 Nf3",
       "          7->   2.50/15.00    0.35   e4 e5 Nf3\n"},
      {"new best line",
       kStart,
       {"e2e4"},
       0,
       6,
       2,
       80,
       " e4",
       "          7     2.50/15.00    0.35   e4\n"},
      {"class not shown", kStart, {"e2e4"}, 0, 6, 4, 80, " e4", ""},
      {"move numbers",
       kStart,
       {"e2e4", "e7e5", "g1f3"},
       0,
       5,
       4 | 64,
       80,
       " 1. e4 e5 2. Nf3",
       "          7->   2.50/15.00    0.35   1. e4 e5 2. Nf3\n"},
      {"move numbers from Black",
       kAfterE4,
       {"e7e5", "g1f3"},
       0,
       5,
       4 | 64,
       80,
       " 1. ... e5 2. Nf3",
       "          7->   2.50/15.00   -0.35   1. ... e5 2. Nf3\n"},
      {"ended by a table hit",
       kStart,
       {"e2e4", "e7e5"},
       1,
       5,
       4,
       80,
       " e4 e5 <HT>           ",
       "          7->   2.50/15.00    0.35   e4 e5 <HT>           \n"},
      {"ended by a tablebase",
       kStart,
       {"e2e4"},
       2,
       5,
       4,
       80,
       " e4 <EGTB>         ",
       "          7->   2.50/15.00    0.35   e4 <EGTB>         \n"},
      {"wrapped after the line length",
       kStart,
       {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"},
       0,
       5,
       4,
       50,
       " e4 e5 Nf3 Nc6 Bb5 a6",
       "          7->   2.50/15.00    0.35   e4 e5 Nf3\n" + kIndent + "Nc6 Bb5 a6\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int wtm = Root(c.fen);
    // Taken before Line plays its moves, so the comparison at the end covers both the helper and
    // PrintVariation: neither may leave a move on the board.
    const Position before = block->position;
    const PVRecord line = Line(wtm, c.moves, c.pathh);
    display_options = c.display;
    line_length = c.line_length;
    testing::internal::CaptureStdout();
    PrintVariation(block, c.type, wtm, 250, 35, line);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_STREQ(kibitz_text, c.kibitz);
    EXPECT_EQ(PositionDifference(block->position, before), "");
  }
}

// The block has 100000 nodes, under the level of 200000, so the console, server and thinking lines
// are all held back. Only kibitz_text is written, and noise_passed stays 0.
TEST_F(OutputTest, VariationBelowTheNoiseLevelIsNotShown) {
  const int wtm = Root(kStart);
  const PVRecord line = Line(wtm, {"d2d4", "d7d5"});
  noise_level = 200000;
  kibitz_level = 6;
  post = 1;
  testing::internal::CaptureStdout();
  PrintVariation(block, 5, wtm, 250, 10, line);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(noise_passed.load(), 0);
  EXPECT_STREQ(kibitz_text, " d4 d5");
  // Once a line has been shown, later ones are shown whatever their count.
  noise_passed = 1;
  testing::internal::CaptureStdout();
  PrintVariation(block, 5, wtm, 250, 10, line);
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
}

// The two lines take their time from different places. The console line prints the 250 passed in,
// the server line uses search_clock - search_start_time = 200, which also gives its speed: 100000
// nodes in 2.00 seconds are 50K/s.
TEST_F(OutputTest, VariationSendsItsServerLine) {
  const int wtm = Root(kStart);
  const PVRecord line = Line(wtm, {"d2d4"});
  kibitz_level = 5;
  search_clock = 400;
  search_start_time = 200;
  block->egtb_hits = 4;
  testing::internal::CaptureStdout();
  PrintVariation(block, 5, wtm, 250, 10, line);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "          7->   2.50/15.00    0.10   d4\n"
            "kibitz d7-> 50K/s 2.00 +0.10  d4 egtb=4\n");
}

// A line whose tail came from a rewritten hash path entry is shown up to its
// first move that cannot be played.
TEST_F(OutputTest, VariationStopsAtAnIllegalMove) {
  const int wtm = Root(kStart);
  PVRecord line = Line(wtm, {"e2e4", "e7e5", "g1f3"}, 1);
  const Position before = block->position;
  // White's third-ply move is put where Black has to reply. pathl still counts three moves and
  // pathh is still 1, so the line stops after e4 but keeps its <HT> mark.
  const Move white_knight = line.path[3];
  line.path[2] = white_knight;  // Black cannot move White's knight
  testing::internal::CaptureStdout();
  PrintVariation(block, 5, wtm, 250, 35, line);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "          7->   2.50/15.00    0.35   e4 <HT>           \n");
  EXPECT_EQ(PositionDifference(block->position, before), "");
  // With no playable first move the mark stands alone, without any move before it.
  line.path[1] = 0;
  testing::internal::CaptureStdout();
  PrintVariation(block, 5, wtm, 250, 35, line);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "          7->   2.50/15.00    0.35   <HT>           \n");
}

// The longest line a search can leave: 127 moves with their numbers.
TEST_F(OutputTest, FullLengthLineKeepsEveryMove) {
  const int wtm = Root(kStart);
  // Both knights go out and back, so the position on the board repeats after four plies and the
  // cycle can fill any length with legal moves.
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  const char* san[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  PVRecord line{};
  std::string expected;
  int side = wtm;
  for (int ply = 1; ply < kMaxPly; ply++) {
    const Move move = FindFixtureMove(block, ply, side, cycle[(ply - 1) % 4]);
    ASSERT_NE(move, 0) << ply;
    line.path[ply] = move;
    ApplyMove(block, ply, move, side);
    // Appended piece by piece: gcc 12 takes " " + std::string for an
    // overlapping copy and warns (-Wrestrict) where there is none.
    if (side == white) {
      expected += ' ';
      // Numbers are written before White's moves only: ply 1 gives 1, ply 3 gives 2 and ply 127
      // gives 64. This relies on White moving at the root and on move_number being 1.
      expected += std::to_string((ply + 1) / 2);
      expected += '.';
    }
    expected += std::string(" ") + san[(ply - 1) % 4];
    side = Flip(side);
  }
  for (int ply = kMaxPly - 1; ply >= 1; ply--) {
    side = Flip(side);
    RetractMove(block, ply, line.path[ply], side);
  }
  // One past the last filled ply, the same convention as in Line.
  line.pathl = kMaxPly;
  line.pathh = 1;
  expected += " <HT>           ";
  // Only move numbers are on. With bits 2 and 4 off the line does not reach the console, so stdout
  // need not be captured, but kibitz_text is still built.
  display_options = 64;
  PrintVariation(block, 5, wtm, 250, 0, line);
  EXPECT_EQ(std::string(kibitz_text), expected);
  // Strictly less, to leave room for the terminating zero.
  EXPECT_LT(expected.size(), sizeof kibitz_text);
}

TEST_F(OutputTest, SharedRootCountOnSeveralThreads) {
  const int wtm = Root(kStart);
  const PVRecord line = Line(wtm, {"e2e4"});
  root_move_count = 4;
  // Three of these four moves carry kRootDoNotPrune, yet the expected count is 2, so that flag
  // alone does not decide what is counted. The count goes to the console line only, not into
  // kibitz_text.
  root_moves[0].status = kRootDoNotPrune | kRootPicked;
  root_moves[1].status = kRootDoNotPrune;
  root_moves[2].status = kRootDoNotPrune | kRootDoNotReduce;
  root_moves[3].status = 0;
  const struct {
    int threads;
    const char* output;
  } cases[] = {
      {1, "          7->   2.50/15.00    0.35   e4\n"},
      {4, "          7->   2.50/15.00    0.35   e4 (s=2)\n"},
  };
  for (const auto& c : cases) {
    max_threads = c.threads;
    testing::internal::CaptureStdout();
    PrintVariation(block, 5, wtm, 250, 35, line);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.threads << " threads";
    EXPECT_STREQ(kibitz_text, " e4");
  }
}

// Signs are from White's view, so a fail high for Black prints "--" and "<-0.35", and a fail low
// for Black the reverse. The bound printed is the 35, not the 40 passed after it.
TEST_F(OutputTest, RootFailLines) {
  const struct {
    const char* name;
    const char* fen;
    const char* move;
    bool fail_high;
    int display;
    const char* output;
    // A null pointer means the printer must leave kibitz_text alone, which holds for fail lows. A
    // fail high sets it even when its line is not displayed.
    const char* kibitz;
  } cases[] = {
      {"fail high for White", kStart, "e2e4", true, 2,
       "          7     2.50/15.00      ++   e4! (>+0.35)                  \n", " e4!"},
      {"fail high for Black with numbers", kAfterE4, "c7c5", true, 2 | 64,
       "          7     2.50/15.00      --   1. ... c5! (<-0.35)                  \n",
       " 1. ... c5!"},
      {"fail low for White", kStart, "d2d4", false, 4,
       "          7     2.50/15.00      --   d4? (<+0.35)                  \n", nullptr},
      {"fail low for Black", kAfterE4, "g8f6", false, 4,
       "          7     2.50/15.00      ++   Nf6? (>-0.35)                  \n", nullptr},
      {"fail high not shown", kStart, "e2e4", true, 4, "", " e4!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int wtm = Root(c.fen);
    const Move move = FindFixtureMove(block, 1, wtm, c.move);
    display_options = c.display;
    // A known leftover, so an untouched buffer can be told from a rewritten one.
    std::snprintf(kibitz_text, sizeof kibitz_text, "old");
    testing::internal::CaptureStdout();
    if (c.fail_high)
      PrintRootFailHigh(block, wtm, 250, move, 35, 40);
    else
      PrintRootFailLow(block, wtm, 250, move, 35);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_STREQ(kibitz_text, c.kibitz ? c.kibitz : "old");
  }
}

// The mark after the move count is * while searching and ? while pondering. The line ends in a
// carriage return instead of a newline, so the next output on a terminal starts over it.
TEST_F(OutputTest, LiveStatusLine) {
  const struct {
    const char* name;
    const char* fen;
    int display;
    int pondering;
    const char* move;
    const char* output;
  } cases[] = {
      {"searching", kStart, 32, 0, "e2e4",
       "          7     2.50/15.00    3/20*  e4      (1.0Mnps)             \r"},
      {"pondering", kStart, 32, 1, "g1f3",
       "          7     2.50/15.00    3/20?  Nf3     (1.0Mnps)             \r"},
      {"move numbers for Black", kAfterE4, 32 | 64, 0, "e7e5",
       "          7     2.50/15.00    3/20*  1. ... e5      (1.0Mnps)             \r"},
      {"the text already set", kStart, 32, 0, nullptr,
       "          7     2.50/15.00    3/20*  Qh5     (1.0Mnps)             \r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int wtm = Root(c.fen);
    display_options = c.display;
    pondering = c.pondering;
    std::snprintf(block->root_move_number_text, sizeof block->root_move_number_text, "3/20");
    std::snprintf(block->root_move_text, sizeof block->root_move_text, "Qh5     ");
    // Move 0 asks for the text already in root_move_text, here Qh5 padded to eight characters; a
    // real move replaces it with its own text.
    const Move move = c.move ? FindFixtureMove(block, 1, wtm, c.move) : 0;
    testing::internal::CaptureStdout();
    PrintLiveStatusLine(block, wtm, 250, move);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
  }
}

// Values come from three places: counters in the block, the global nodes_per_second, and the
// call's arguments, where 6100 hundredths print as 1:01 and 4, 11, 2 and 130 are the prediction,
// splits, aborts and data.
TEST_F(OutputTest, SearchStatistics) {
  Root(kStart);
  block->nodes = 9876543210ULL;
  block->fail_highs = 3;
  block->fail_high_number = 5;
  // Starts at 0 to show that the printer raises it to 1, both in the text and in the block.
  block->evals = 0;
  block->extensions_done = 1500;
  block->qchecks_done = 20;
  block->reductions_done = 2500000;
  block->moves_pruned = 7;
  block->egtb_probes = 12;
  block->egtb_hits = 3;
  block->status[0].rule50 = 9;
  nodes_per_second = 2500000;
  display_options = 8 | 16;
  testing::internal::CaptureStdout();
  PrintSearchStatistics(block, 6100, 4, 11, 2, 130);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "        time=1:01  n=9876543210  afhm=1.50  predicted=4  50move=9  nps=2.5M\n"
            "        extended=1K qchks=20  reduced=2.5M  pruned=7  evals=1\n"
            "        EGTBprobes=12  hits=3  splits=11  aborts=2  data=130/4096\n");
  EXPECT_EQ(block->evals, 1u);
  // The printer adds one to both fail high counters before dividing, so afhm is 6 / 4 = 1.50 and
  // not 5 / 3. With no fail highs at all the divisor would be 1, not 0. The counters stay changed
  // after the call.
  EXPECT_EQ(block->fail_highs, 4u);
  EXPECT_EQ(block->fail_high_number, 6u);
}

}  // namespace
