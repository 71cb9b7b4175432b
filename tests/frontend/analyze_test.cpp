/*
 * Feeds scripted lines to the analysis loop, then checks what it printed and the game it left
 * behind: side to move, move number, board and recorded moves. The console tests supply their
 * lines as a command file and keep the searches shallow, so that each ends by itself; the
 * interface test replaces stdin and lifts the depth limit, because there the arriving lines have
 * to stop the search. Engine state is global, so the fixture starts a fresh game and puts settings
 * back afterwards. State that exists only while the loop runs is observed by a handler planted in
 * the command table.
 */
#include "frontend/analyze.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/setup.h"
#include "frontend/command_fixture.h"
#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "frontend/stdin_fixture.h"
#include "search/search_setup.h"

namespace {

// What the "kibitz" row saw of the analysis state when it ran.
int seen_swindle_mode = -1;
// The -1 is a value no check accepts, so the test also fails when the handler was never called.
int seen_analyze_mode = -1;
int seen_pondering = -1;

// Stands in for the real handler and copies the globals in the middle of the loop, since they have
// changed back by the time the loop returns. Setting the level leaves a trace that the command was
// really dispatched.
int RecordingKibitz(SearchBlock*) {
  seen_swindle_mode = swindle_mode;
  seen_analyze_mode = analyze_mode;
  seen_pondering = pondering;
  kibitz_level = 3;
  return kCommandDone;
}

using command_test::CommandFileInput;
using command_test::Placement;

// Yields an empty string when the slot cannot be read, so a missing move shows up as a plain
// mismatch.
std::string Slot(int slot) {
  char text[kSlotTextSize];
  return ReadGameSlot(slot, text) ? text : "";
}

class AnalyzeTest : public testing::Test {
 protected:
  void SetUp() override {
    // Saved before the search state is reset, so TearDown returns the values from before the test
    // and not those of the reset.
    saved_draw_score_ = abs_draw_score;
    saved_prune_depth_ = prune_depth;
    saved_interval_ = time_check_interval;
    saved_nps_ = nodes_per_second;
    search_test::ResetSearchState();
    block_ = search_test::Engine();
    command_test::StartFreshGame(block_);
    display_options = 128;
    // Each analysis search ends by itself at this depth; none polls input.
    search_depth_limit = 2;
    batch_mode = 1;
  }
  void TearDown() override {
    if (history_file) fclose(history_file);
    // Cleared after closing, so that no later code uses or closes the dead handle.
    history_file = nullptr;
    abs_draw_score = saved_draw_score_;
    prune_depth = saved_prune_depth_;
    time_check_interval = saved_interval_;
    nodes_per_second = saved_nps_;
    search_depth_limit = 0;
    batch_mode = 0;
    xboard = 0;
    display_options = 3327;
    SetStandardPosition(block_);
    move_number = 1;
  }
  // Analyses with lines as the command file; returns what it printed.
  std::string Analyze(const std::string& lines) {
    // The input object has to outlive AnalyzeMode, which reads its lines; when they run out the
    // loop ends even without "exit".
    CommandFileInput input(lines);
    testing::internal::CaptureStdout();
    AnalyzeMode();
    return testing::internal::GetCapturedStdout();
  }
  SearchBlock* block_ = nullptr;
  int saved_draw_score_ = 0, saved_prune_depth_ = 0, saved_interval_ = 0, saved_nps_ = 0;
};

TEST_F(AnalyzeTest, MovesTakeBacksAndCommands) {
  const int row = FindCommandRow("kibitz", nullptr, 0);
  // The command table is shared by the whole program, so the real handler goes back right after
  // the run, before any check.
  const CommandHandler saved = command_table[row].handler;
  command_table[row].handler = RecordingKibitz;
  const std::string output =
      Analyze("e4\ne5\nNf3\nback\nkibitz 3\ntimeleft 100 100\nxyz\nex\nback 3\nd4\nexit\nNf3\n");
  command_table[row].handler = saved;

  for (const char* text :
       {"Analyze Mode: type \"exit\" to terminate.\n", "analyze.White(1): ", "White(1): e4\n",
        "Black(1): e5\n", "White(2): Nf3\n", "illegal move: xyz\n", "illegal move: ex\n",
        "White(1): d4\n", "analyze complete.\n"})
    EXPECT_NE(output.find(text), std::string::npos) << text;
  EXPECT_EQ(output.find("illegal move: timeleft"), std::string::npos) << "timeleft is skipped";

  EXPECT_EQ(seen_analyze_mode, 1);
  EXPECT_EQ(seen_swindle_mode, 0) << "no swindling while analysing";
  EXPECT_EQ(seen_pondering, 0) << "commands between searches run idle";
  EXPECT_EQ(kibitz_level, 3);
  EXPECT_EQ(analyze_mode, 0);
  EXPECT_EQ(pondering, 0);
  EXPECT_EQ(swindle_mode, 1);
  EXPECT_EQ(display_options, 128 | 1 | 2 | 4) << "console analysis shows moves and lines";

  // "back 3" from White's second move ran past the first move: the game
  // began again, and d4 is its first move.
  EXPECT_EQ(side_to_move, black);
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(Slot(0), "d4");
  EXPECT_EQ(Placement(block_), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR");
  // TearDown does not reset this level, which the planted handler raised to 3.
  kibitz_level = 0;
}

TEST_F(AnalyzeTest, BackTakesHalfMoves) {
  // Side, move and placement describe the game after the loop. For "back 3", four half-moves less
  // three leave e4 alone, so Black is to move at move 1. "back 0" differs from a bare "back",
  // which takes one.
  struct {
    const char* name;
    const char* lines;
    int side, move;
    const char* placement;
  } cases[] = {
      {"back alone takes one half-move", "e4\ne5\nback\nexit\n", black, 1,
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
      {"b is back", "e4\ne5\nb\nexit\n", black, 1, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
      {"back 3 takes three", "e4\ne5\nNf3\nNc6\nback 3\nexit\n", black, 1,
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
      {"back past the first move stops at move 1", "e4\nback 5\nexit\n", white, 1,
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
      {"back 0 takes nothing", "e4\ne5\nback 0\nexit\n", white, 2,
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR"},
      {"end of input ends analysis", "e4\n", black, 1,
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
  };
  for (const auto& c : cases) {
    // The loop leaves its game standing when it ends, so each row has to begin from the initial
    // position again.
    SetStandardPosition(block_);
    move_number = 1;
    const std::string output = Analyze(c.lines);
    EXPECT_NE(output.find("analyze complete.\n"), std::string::npos) << c.name;
    EXPECT_EQ(side_to_move, c.side) << c.name;
    EXPECT_EQ(move_number, c.move) << c.name;
    EXPECT_EQ(Placement(block_), c.placement) << c.name;
  }
}

TEST_F(AnalyzeTest, AnalyzeCommandEntersOnce) {
  // This first "analyze" enters the loop through the command table; the one in the input file then
  // arrives while the loop is already running.
  snprintf(command_line, sizeof command_line, "analyze");
  CommandFileInput input("analyze\ne4\nexit\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(ExecuteCommand(block_), kCommandDone);
  const std::string output = testing::internal::GetCapturedStdout();
  // The inner "analyze" neither nests a second loop nor ends the first: e4
  // is still analysed and one "exit" leaves.
  size_t entered = 0;
  for (size_t at = output.find("Analyze Mode"); at != std::string::npos;
       at = output.find("Analyze Mode", at + 1))
    entered++;
  EXPECT_EQ(entered, 1u);
  EXPECT_NE(output.find("White(1): e4\n"), std::string::npos);
  EXPECT_EQ(side_to_move, black);
  EXPECT_EQ(analyze_mode, 0);
}

// An interface analyses without a depth limit: each line it sends stops the
// search, and "." asks for a status line without stopping it.
TEST_F(AnalyzeTest, InterfaceLinesStopTheSearch) {
  // The writer stays open: the lines arrive as from an interface that waits.
  StdinReplacement input;
  // With the writer open there is no end of input, so "exit" is needed to leave the loop.
  input.Write("e4\n.\nexit\n");
  xboard = 1;
  display_options = 128;
  search_depth_limit = 0;
  testing::internal::CaptureStdout();
  AnalyzeMode();
  const std::string output = testing::internal::GetCapturedStdout();

  // The reply to the "." line.
  EXPECT_NE(output.find("stat01: "), std::string::npos) << output;
  EXPECT_EQ(output.find("analyze.White"), std::string::npos) << "no console prompts";
  EXPECT_NE(output.find("analyze complete.\n"), std::string::npos);
  EXPECT_EQ(display_options, 128) << "the interface keeps its own output classes";
  EXPECT_EQ(side_to_move, black);
  EXPECT_EQ(Slot(0), "e4");
  EXPECT_EQ(Placement(block_), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR");
}

}  // namespace
