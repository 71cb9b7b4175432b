/*
 * Runs whole command lines for time controls, clocks, search limits and pondering, then checks the
 * engine's global settings, the result code and the printed text. The fixture writes a known
 * position, control and clocks into those globals before each test and puts many of them back
 * afterwards, because they outlive the test. Where a table loop calls Reset, its rows are
 * independent; elsewhere a row can start from what the row before it left, so its place in the
 * table matters. The clocks are held in centiseconds, while the commands take centiseconds,
 * seconds or minutes depending on their form.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "board/game.h"
#include "board/notation.h"
#include "board/setup.h"
#include "frontend/clocks.h"
#include "frontend/cmd_tables.h"
#include "frontend/cmd_time.h"
#include "frontend/command_fixture.h"
#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/game_moves_fixture.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/time.h"
#include "support/board_fixture.h"

namespace {

struct CommandRun {
  int result;
  std::string out;
};

// The clocks and controls a command sets, compared as one record.
struct Control {
  int moves;
  int time;
  int secondary_moves;
  int secondary_time;
  int increment;
  int sudden_death;
  int remaining_black, remaining_white;
  int moves_black, moves_white;
};

// The values are matched to the fields of Control by position, so a field added or moved there has
// to be added or moved here too. Black comes before White in both pairs.
Control CurrentControl() {
  return {tc_moves,
          tc_time,
          tc_secondary_moves,
          tc_secondary_time,
          tc_increment,
          tc_sudden_death,
          tc_time_remaining[black],
          tc_time_remaining[white],
          tc_moves_remaining[black],
          tc_moves_remaining[white]};
}

// Control has no comparison or printer of its own. As text, two records can be compared with
// EXPECT_EQ, and a failure shows all ten values side by side. Ten ints of at most 11 characters
// and the fixed words fit well within 256.
std::string ControlText(const Control& c) {
  char text[256];
  snprintf(text, sizeof text,
           "moves %d time %d secondary %d/%d inc %d sd %d clocks b%d w%d moves b%d w%d", c.moves,
           c.time, c.secondary_moves, c.secondary_time, c.increment, c.sudden_death,
           c.remaining_black, c.remaining_white, c.moves_black, c.moves_white);
  return text;
}

class TimeCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    block_ = FixtureBlock();
    // A failure here skips the test body, so no test runs with a null block; TearDown still runs.
    ASSERT_NE(block_, nullptr);
    // The temporary file has no lasting name and disappears when TearDown closes it, so the moves
    // a test plays leave no game file behind.
    history_file = tmpfile();
    log_file = nullptr;
    Reset();
  }

  // The standard position at move 1 and the default controls and clocks.
  void Reset() {
    SetStandardPosition(block_);
    side_to_move = white;
    move_number = 1;
    thinking = pondering = 0;
    xboard = 0;
    display_options = 3327;
    root_wtm = white;
    // 60 moves in 30 minutes (30 x 60 x 100 = 180000), then 30 moves in 15 minutes. A row whose
    // line is rejected expects exactly these numbers back.
    tc_moves = 60;
    tc_time = 180000;
    tc_secondary_moves = 30;
    tc_secondary_time = 90000;
    tc_increment = 0;
    tc_sudden_death = 0;
    tc_time_remaining[black] = tc_time_remaining[white] = 180000;
    tc_moves_remaining[black] = tc_moves_remaining[white] = 60;
    fixed_move_time = 0;
    ponder_enabled = 1;
    end_on_time_forfeit = 0;
    // Clocks sent with "time" and "otim" in an earlier case must not be picked up by the "go" of a
    // later one.
    ForgetInterfaceClocks();
  }

  void TearDown() override {
    // The file can be null here, when tmpfile failed or SetUp stopped before opening it, and
    // fclose must not be given null.
    if (history_file) fclose(history_file);
    history_file = nullptr;
    thinking = pondering = 0;
    xboard = 0;
    fixed_move_time = 0;
    // Reset does not touch the depth and node limits, the root move, usage, operator time,
    // surplus, timebook or the adaptive speed, so a value left here would reach the next test.
    search_depth_limit = 0;
    search_node_limit = 0;
    search_move = 0;
    ponder_enabled = 1;
    tc_usage = 0;
    tc_operator_time = 0;
    tc_surplus = 0;
    timebook_factor = timebook_span = 0;
    adaptive_nps = 0;
    display_options = 3327;
  }

  CommandRun Run(const std::string& line) {
    const command_test::Outcome outcome = command_test::RunLine(line);
    return {outcome.result, outcome.text};
  }

  void Play(const std::string& moves) { game_moves::PlayRecordedMoves(block_, moves); }

  SearchBlock* block_ = nullptr;
};

// The second argument is minutes or minutes:seconds, so 5 gives 5 x 60 x 100 = 30000 and 2:30
// gives 15000. The increment is in seconds, so 3 gives 300. Zero moves means sudden death, held as
// 1000 moves with the flag at 1. The secondary control repeats the primary one, and both clocks
// start at the full time. The last row has no increment: it prints the usage, changes nothing and
// still counts as done.
TEST_F(TimeCommandsTest, LevelSetsTheControlAndBothClocks) {
  struct {
    const char* line;
    Control want;
    const char* out;
  } cases[] = {
      {"level 40 5 0",
       {40, 30000, 40, 30000, 0, 0, 30000, 30000, 40, 40},
       "40 moves/300 seconds primary time control\n"
       "40 moves/300 seconds secondary time control\n"},
      {"level 0 5 3",
       {1000, 30000, 1000, 30000, 300, 1, 30000, 30000, 1000, 1000},
       " game/300 seconds primary time control\nincrement 3 seconds.\n"},
      {"level 40 2:30 0",
       {40, 15000, 40, 15000, 0, 0, 15000, 15000, 40, 40},
       "40 moves/150 seconds primary time control\n"
       "40 moves/150 seconds secondary time control\n"},
      // An interface's fractional increment is kept to the centisecond, and
      // shown as it was typed.
      {"level 0 0:10 0.1",
       {1000, 1000, 1000, 1000, 10, 1, 1000, 1000, 1000, 1000},
       " game/10 seconds primary time control\nincrement 0.1 seconds.\n"},
      {"level 0 1 0.25",
       {1000, 6000, 1000, 6000, 25, 1, 6000, 6000, 1000, 1000},
       " game/60 seconds primary time control\nincrement 0.25 seconds.\n"},
      {"level 40 5",
       {60, 180000, 30, 90000, 0, 0, 180000, 180000, 60, 60},
       "usage:  level <nmoves> <stime> <inc>\n"},
  };
  for (const auto& c : cases) {
    // Without this the usage row would find the control of the row before it and not the defaults
    // it expects.
    Reset();
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.result, kCommandDone) << c.line;
    EXPECT_EQ(ControlText(CurrentControl()), ControlText(c.want)) << c.line;
    EXPECT_EQ(run.out, c.out) << c.line;
  }
}

// Plain numbers are minutes here, so 120 gives 120 x 6000 = 720000, while the increment stays in
// seconds. The sudden-death value is 1 when the primary control is the whole game and 2 when only
// the secondary one is. With no secondary control given, the primary one is used for both.
TEST_F(TimeCommandsTest, ConsoleTimeSetsAControlInMinutes) {
  struct {
    const char* line;
    Control want;
    // A sixth of the primary time: 720000 / 6 = 120000 and 180000 / 6 = 30000.
    int surplus;
    const char* out;
  } cases[] = {
      {"time 40 120",
       {40, 720000, 40, 720000, 0, 0, 720000, 720000, 40, 40},
       120000,
       "40 moves/120 minutes primary time control\n"
       "40 moves/120 minutes secondary time control\n"},
      {"time sd 30",
       {1000, 180000, 1000, 180000, 0, 1, 180000, 180000, 1000, 1000},
       30000,
       " game/30 minutes primary time control\n"},
      {"time 40 120 sd 30",
       {40, 720000, 1000, 180000, 0, 2, 720000, 720000, 40, 40},
       120000,
       "40 moves/120 minutes primary time control\n"
       "game/30 minutes secondary time control\n"},
      {"time 40 120 20 60 5",
       {40, 720000, 20, 360000, 500, 0, 720000, 720000, 40, 40},
       120000,
       "40 moves/120 minutes primary time control\n"
       "20 moves/60 minutes secondary time control\n"
       "increment 5 seconds.\n"},
  };
  for (const auto& c : cases) {
    Reset();
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.result, kCommandDone) << c.line;
    EXPECT_EQ(ControlText(CurrentControl()), ControlText(c.want)) << c.line;
    EXPECT_EQ(tc_surplus, c.surplus) << c.line;
    EXPECT_EQ(run.out, c.out) << c.line;
  }
  // Set after the loop, since Reset would clear it. A control cannot be changed while a search
  // runs.
  thinking = 1;
  EXPECT_EQ(Run("time 40 120").result, kRefusedBusy);
}

// "time" alone sets the default primary control and keeps the secondary one,
// which is in centiseconds already: converted again at every such line, it
// would soon wrap.
TEST_F(TimeCommandsTest, ConsoleTimeAloneKeepsTheSecondaryControl) {
  Run("time 40 120 20 60");
  EXPECT_EQ(tc_secondary_time, 360000);
  // Minutes become centiseconds by a factor of 6000, and 360000 x 6000 is already more than a
  // 32-bit int holds, so even one repeated conversion would show.
  for (int i = 0; i < 5; i++) Run("time");
  EXPECT_EQ(tc_secondary_time, 360000);
  EXPECT_EQ(tc_time, 10800000);
  // TearDown leaves the control and the clocks alone, so the defaults are put back here.
  Reset();
}

// "time" carries the engine's own clock and "otim" the opponent's. With White to move and no
// search running, the waiting engine is Black, so 1000 belongs to Black whatever root_wtm still
// says.
TEST_F(TimeCommandsTest, InterfaceClocksBeforeTheOpponentsFirstMove) {
  // The last game's search was for White; this game the engine has Black.
  xboard = 1;
  root_wtm = white;
  Run("time 1000");
  Run("otim 2000");
  EXPECT_EQ(tc_time_remaining[black], 1000);
  EXPECT_EQ(tc_time_remaining[white], 2000);
}

// "go" gives the engine the side to move and "playother" the other side. The clocks come before
// that choice, so the command has to hand them to the right colours: after e4, "go" makes the
// engine Black and Black gets 1000.
TEST_F(TimeCommandsTest, InterfaceClocksBeforeGo) {
  struct {
    const char* name;
    const char* moves;
    const char* command;
    int engine_side;
  } cases[] = {
      {"go at the start", "", "go", white},
      {"go with Black to move", "e4", "go", black},
      {"playother at the start", "", "playother", black},
      {"playother with Black to move", "e4", "playother", white},
  };
  for (const auto& c : cases) {
    Reset();
    xboard = 1;
    // The last search is made to look like one for the wrong side, so a row cannot pass by relying
    // on root_wtm.
    root_wtm = Flip(c.engine_side);
    Play(c.moves);
    // In force mode the engine plays neither side, so no side is settled when the two clocks
    // arrive.
    force_mode = 1;
    Run("time 1000");
    Run("otim 2000");
    Run(c.command);
    EXPECT_EQ(tc_time_remaining[c.engine_side], 1000) << c.name;
    EXPECT_EQ(tc_time_remaining[Flip(c.engine_side)], 2000) << c.name;
  }
}

TEST_F(TimeCommandsTest, GoLeavesClocksSentBeforeAnEarlierMove) {
  xboard = 1;
  Run("time 1000");
  Run("otim 2000");
  Play("e4");
  // These differ from the 1000 and 2000 sent earlier, so "go" would give itself away if it applied
  // the old pair again after a move has been played.
  tc_time_remaining[black] = 900;
  tc_time_remaining[white] = 1800;
  Run("go");
  EXPECT_EQ(tc_time_remaining[black], 900);
  EXPECT_EQ(tc_time_remaining[white], 1800);
}

// While the engine ponders, the clocks are accepted and go by root_wtm: Black is searching, so
// 1234 is Black's although White is to move. "otime" is taken as well as "otim".
TEST_F(TimeCommandsTest, InterfaceClocksDuringASearchAreTheSearchingSides) {
  xboard = 1;
  pondering = 1;
  root_wtm = black;
  side_to_move = white;
  EXPECT_EQ(Run("time 1234").result, kCommandDone);
  EXPECT_EQ(Run("otime 4321").result, kCommandDone);
  EXPECT_EQ(tc_time_remaining[black], 1234);
  EXPECT_EQ(tc_time_remaining[white], 4321);
}

// The claim needs the flag, interface mode and an opponent's clock at or below zero; 0 already
// counts as out of time and 1 does not. The loser is the engine's opponent, so an engine playing
// White claims 1-0. The last two rows each switch off one condition and expect silence.
TEST_F(TimeCommandsTest, OtimeAnnouncesAForfeitOnlyWhenAsked) {
  struct {
    int flag, xboard, engine_is_white, clock;
    const char* out;
  } cases[] = {
      {1, 1, 1, 0, "1-0 {Black ran out of time}\n"},
      {1, 1, 0, -5, "0-1 {White ran out of time}\n"},
      {1, 1, 1, 1, ""},
      {0, 1, 1, 0, ""},
      {1, 0, 1, 0, ""},
  };
  for (const auto& c : cases) {
    end_on_time_forfeit = c.flag;
    xboard = c.xboard;
    engine_is_white = c.engine_is_white;
    display_options = 4095;
    char line[32];
    snprintf(line, sizeof line, "otime %d", c.clock);
    EXPECT_EQ(Run(line).out, c.out) << line << " flag " << c.flag << " xboard " << c.xboard;
  }
  EXPECT_EQ(Run("otime").out, "usage:  otime <time(unit=.01 secs))>\n");
}

// Both commands name White first but differ in units. "timeleft" takes seconds, so 90 gives 9000.
// "settc" takes moves and then minutes or hours:minutes for each side, so 1:30 and 90 both give 90
// x 6000 = 540000.
TEST_F(TimeCommandsTest, TimeleftAndSettcSetBothClocks) {
  Run("timeleft 90 45");
  EXPECT_EQ(tc_time_remaining[white], 9000);
  EXPECT_EQ(tc_time_remaining[black], 4500);
  const CommandRun run = Run("settc 20 1:30 18 90");
  EXPECT_EQ(tc_time_remaining[white], 540000);
  EXPECT_EQ(tc_time_remaining[black], 540000);
  EXPECT_EQ(tc_moves_remaining[white], 20);
  EXPECT_EQ(tc_moves_remaining[black], 18);
  EXPECT_EQ(run.out,
            "time remaining:  90:00 (white).\n"
            "time remaining:  90:00 (black).\n"
            "20 moves to next time control (white)\n"
            "18 moves to next time control (black)\n");
  thinking = 1;
  EXPECT_EQ(Run("settc 1 1 1 1").result, kRefusedBusy);
  // Had the refused line been carried out, one minute would have left 6000 here.
  EXPECT_EQ(tc_time_remaining[white], 540000);
}

// Each colon multiplies what was read so far by 60: 2:30:15 is (2 x 60 + 30) x 60 + 15 = 9015. A
// character that is neither digit nor colon is reported and skipped, so 1.5 reads as 15, and empty
// text gives 0.
TEST_F(TimeCommandsTest, TimeTextToNumberReadsFieldsOfSixty) {
  struct {
    const char* text;
    int value;
    int complaints;
  } cases[] = {
      {"90", 90, 0}, {"1:30", 90, 0}, {"2:30:15", 9015, 0}, {"0:10", 10, 0},
      {"", 0, 0},    {"1x5", 15, 1},  {"1.5", 15, 1},       {"a:b", 0, 2},
  };
  for (const auto& c : cases) {
    // The function is called directly and not through Run, so its complaints have to be caught
    // from standard output here.
    testing::internal::CaptureStdout();
    EXPECT_EQ(TimeTextToNumber(c.text), c.value) << c.text;
    const std::string out = testing::internal::GetCapturedStdout();
    std::string want;
    for (int i = 0; i < c.complaints; i++) want += "illegal character in time, please re-enter\n";
    EXPECT_EQ(out, want) << c.text;
  }
}

// Usage is held within -50 and 50, so 80 becomes 50. A timebook factor or span out of range leaves
// 0 in the setting checked. "operator 1:30" is 90 seconds, or 9000, while "surplus 2" is two
// minutes, or 12000. Without an argument "surplus" shows its value; the other commands print their
// usage.
TEST_F(TimeCommandsTest, AllocationSettings) {
  struct {
    const char* line;
    // The global that the row's command sets, read only after the line has run.
    int* setting;
    int value;
    const char* out;
  } cases[] = {
      {"usage 80", &tc_usage, 50, "time usage up front set to 50 percent increase/(-)decrease.\n"},
      {"usage -70", &tc_usage, -50,
       "time usage up front set to -50 percent increase/(-)decrease.\n"},
      {"usage 10", &tc_usage, 10, "time usage up front set to 10 percent increase/(-)decrease.\n"},
      {"usage", &tc_usage, 10, "usage:  usage <percentage>\n"},
      {"operator 1:30", &tc_operator_time, 9000,
       "reserving 90 seconds per move for operator overhead.\n"},
      {"operator", &tc_operator_time, 9000, "usage:  operator <seconds>\n"},
      {"surplus 2", &tc_surplus, 12000, "time surplus set to   2:00.\n"},
      {"surplus", &tc_surplus, 12000, "time surplus set to   2:00.\n"},
      {"timebook 100 10", &timebook_factor, 100, ""},
      {"timebook 600 10", &timebook_factor, 0, "ERROR, factor must be >= 0 and <= 500\n"},
      {"timebook 50 31", &timebook_span, 0, "ERROR, span must be >= 0 and <= 30\n"},
      {"timebook 50", &timebook_span, 0, "usage:  timebook <percentage> <move span>\n"},
      {"st 2.5", &fixed_move_time, 250, "search time set to 2.50.\n"},
      {"st", &fixed_move_time, 250, "usage:  st <time>\n"},
      {"sd 7", &search_depth_limit, 7, "search depth set to 7.\n"},
      {"sd", &search_depth_limit, 7, "usage:  sd <depth>\n"},
      {"depth 9", &search_depth_limit, 9, "search depth set to 9.\n"},
      {"depth", &search_depth_limit, 9, "usage:  depth <n>\n"},
  };
  // There is no Reset between rows: a line without its argument must keep the value of an earlier
  // row, as "usage" keeps 10.
  for (const auto& c : cases) {
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.result, kCommandDone) << c.line;
    EXPECT_EQ(*c.setting, c.value) << c.line;
    EXPECT_EQ(run.out, c.out) << c.line;
  }
}

TEST_F(TimeCommandsTest, NodeLimitSwitchesPonderingOff) {
  const CommandRun run = Run("sn 100000");
  EXPECT_EQ(search_node_limit, 100000u);
  // SetUp switched pondering on, so the 0 comes from "sn" itself, which does not mention it in its
  // output.
  EXPECT_EQ(ponder_enabled, 0);
  EXPECT_EQ(run.out, "search nodes set to 100000.\n");
  EXPECT_EQ(Run("sn").out, "usage:  sn <nodes>\n");
}

// Each row starts with the switch as the last one left it. During a search "easy" and "ponder off"
// are refused without output, while "hard" is still carried out.
TEST_F(TimeCommandsTest, PonderingSwitches) {
  struct {
    const char* line;
    int busy;
    int result;
    int enabled;
    const char* out;
  } cases[] = {
      {"easy", 0, kCommandDone, 0, "pondering disabled.\n"},
      {"hard", 0, kCommandDone, 1, "pondering enabled.\n"},
      {"easy", 1, kRefusedBusy, 1, ""},
      {"ponder off", 0, kCommandDone, 0, "pondering disabled.\n"},
      {"hard", 1, kCommandDone, 1, "pondering enabled.\n"},
      {"ponder off", 1, kRefusedBusy, 1, ""},
      {"ponder off", 0, kCommandDone, 0, "pondering disabled.\n"},
      {"ponder on", 0, kCommandDone, 1, "pondering enabled.\n"},
      {"ponder", 0, kCommandDone, 1, "usage:  ponder off|on|<move>\n"},
  };
  for (const auto& c : cases) {
    thinking = c.busy;
    const CommandRun run = Run(c.line);
    thinking = 0;
    EXPECT_EQ(run.result, c.result) << c.line << " busy " << c.busy;
    EXPECT_EQ(ponder_enabled, c.enabled) << c.line << " busy " << c.busy;
    EXPECT_EQ(run.out, c.out) << c.line << " busy " << c.busy;
  }
}

TEST_F(TimeCommandsTest, PonderWithAMoveSetsThePredictedReply) {
  // Nonzero lengths are planted so that the clearing of the old line can be seen.
  last_pv.pathl = 4;
  last_pv.pathd = 3;
  Run("ponder e4");
  // Squares count from a1 = 0 along each rank, so e2 is 1 x 8 + 4 = 12 and e4 is 3 x 8 + 4 = 28.
  EXPECT_EQ(From(ponder_move), 12);
  EXPECT_EQ(To(ponder_move), 28);
  EXPECT_EQ(last_pv.pathl, 0);
  EXPECT_EQ(last_pv.pathd, 0);
  // Neither Reset nor TearDown clears the predicted move.
  ponder_move = 0;
}

TEST_F(TimeCommandsTest, SearchRestrictsTheRootToOneMove) {
  struct {
    const char* line;
    int from, to;
    const char* out;
  } cases[] = {
      {"search e4", 12, 28, ""},
      // A move of the side not to move is taken too.
      {"search e5", 52, 36, ""},
      {"search Ke2", 0, 0, "illegal move.\n"},
      {"search", 0, 0, "usage:  search <move>\n"},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that a rejected line shows 0 and not the move of the row before.
    search_move = 0;
    const CommandRun run = Run(c.line);
    EXPECT_EQ(From(search_move), c.from) << c.line;
    EXPECT_EQ(To(search_move), c.to) << c.line;
    EXPECT_EQ(run.out, c.out) << c.line;
  }
  thinking = 1;
  EXPECT_EQ(Run("search e4").result, kRefusedBusy);
}

// An unknown word such as "maybe" brings no error: the flag stays at 1 and its state is printed.
// Only a missing word gives the usage.
TEST_F(TimeCommandsTest, FlagSwitchesForfeitHandling) {
  struct {
    const char* line;
    int flag;
    const char* out;
  } cases[] = {
      {"flag on", 1, "end game on time forfeits\n"},
      {"flag maybe", 1, "end game on time forfeits\n"},
      {"flag off", 0, "ignore time forfeits\n"},
      {"flag", 0, "usage:  flag on|off\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line).out, c.out) << c.line;
    EXPECT_EQ(end_on_time_forfeit, c.flag) << c.line;
  }
}

TEST_F(TimeCommandsTest, ClockShowsBothSides) {
  tc_time_remaining[white] = 360000;
  tc_time_remaining[black] = 6000;
  // Different counts for the two sides let the output show which line belongs to which.
  tc_moves_remaining[white] = 12;
  tc_moves_remaining[black] = 11;
  const CommandRun normal = Run("clock");
  EXPECT_NE(normal.out.find("time remaining (white): "), std::string::npos) << normal.out;
  EXPECT_NE(normal.out.find("  (12 more moves)\n"), std::string::npos) << normal.out;
  EXPECT_NE(normal.out.find("  (11 more moves)\n"), std::string::npos) << normal.out;
  // Comparing the positions of the labels checks that White's line comes first.
  EXPECT_LT(normal.out.find("(white)"), normal.out.find("(black)")) << normal.out;
  tc_sudden_death = 1;
  const CommandRun sudden = Run("clock");
  EXPECT_EQ(sudden.out.find("more moves"), std::string::npos) << sudden.out;
  EXPECT_NE(sudden.out.find("Sudden-death time control in effect\n"), std::string::npos);
}

// Stands in for the hash-size rows, to see the lines "level" builds.
std::vector<std::string> sized_lines;
// It has the form of a command handler, so it can sit in a row of the command table and note the
// line without resizing a real table.
int RecordSizeLine(SearchBlock*) {
  // The built line ends in a line feed, which no delimiter set cuts off.
  std::string size = cmd_args[1];
  while (!size.empty() && size.back() == '\n') size.pop_back();
  sized_lines.push_back(std::string(cmd_args[0]) + " " + size);
  return kCommandDone;
}

// The wanted size is seconds per move times speed, printed before the bounds are applied. The pawn
// table takes the same relative place between its own bounds: 10000 lies a tenth of the way from
// 1000 to 91000, and a tenth of the way from 1000 to 10000 is 1900.
TEST_F(TimeCommandsTest, LevelSizesTheTablesForTheControl) {
  const int hash_row = FindCommandRow("hash", nullptr, 0);
  const int pawn_row = FindCommandRow("hashp", nullptr, 0);
  // A missing row gives a negative index, which must not be used on the table below.
  ASSERT_GE(hash_row, 0);
  ASSERT_GE(pawn_row, 0);
  const CommandHandler saved_hash = command_table[hash_row].handler;
  const CommandHandler saved_pawn = command_table[pawn_row].handler;
  command_table[hash_row].handler = RecordSizeLine;
  command_table[pawn_row].handler = RecordSizeLine;
  struct {
    const char* name;
    int nps;
    const char* out_line;
    const char* hash_line;
    const char* pawn_line;
  } cases[] = {
      // 10 seconds a move: 10 x 1000 bytes, between the bounds.
      {"inside the bounds", 1000, "optimal=10000\n", "hash 10000", "hashp 1900"},
      {"raised to the minimum", 10, "optimal=96\n", "hash 1000", "hashp 1000"},
      {"lowered to the maximum", 1000000, "optimal=10000000\n", "hash 91000", "hashp 10000"},
  };
  for (const auto& c : cases) {
    sized_lines.clear();
    // 40 moves in 5 minutes would be 7.5 seconds a move; this fixed time makes it the 10 seconds
    // behind the expected sizes.
    fixed_move_time = 1000;
    adaptive_nps = c.nps;
    adaptive_hash_min = 1000;
    adaptive_hash_max = 91000;
    adaptive_pawn_hash_min = 1000;
    adaptive_pawn_hash_max = 10000;
    const CommandRun run = Run("level 40 5 0");
    EXPECT_NE(run.out.find(c.out_line), std::string::npos) << c.name << ": " << run.out;
    ASSERT_EQ(sized_lines.size(), 2u) << c.name;
    EXPECT_EQ(sized_lines[0], c.hash_line) << c.name;
    EXPECT_EQ(sized_lines[1], c.pawn_line) << c.name;
  }
  // The table is shared by the whole program, so later "hash" and "hashp" lines need their real
  // handlers back.
  command_table[hash_row].handler = saved_hash;
  command_table[pawn_row].handler = saved_pawn;
}

}  // namespace
