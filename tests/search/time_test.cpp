/*
 * Checks how a thinking-time budget is worked out, in centiseconds, at two levels. The first feeds
 * hand-built situations straight to ComputeSearchTime and compares the returned allocation, with
 * no game state involved. The second loads the same kind of numbers into the global clock
 * settings, calls AllocateSearchTime and checks the global limits, the usage setting and the exact
 * printed line. Because those globals are shared with other tests, that part saves them first and
 * puts them back at the end. A separate test checks that the clock never steps back.
 */
#include "search/time.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "book/book.h"
#include "frontend/clocks.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/search_block.h"

namespace {

// 40 moves in two hours at move 1, no reserve, no increment, pondering on.
TimeSituation Classical() {
  // The braces value-initialise the struct, so a field not assigned below holds no leftover stack
  // value. The cases rely on this, as they change only the few fields they are about.
  TimeSituation s{};
  s.remaining = 720000;
  s.moves_remaining = 40;
  s.moves = 40;
  s.time = 720000;
  s.secondary_moves = 20;
  s.secondary_time = 360000;
  s.move_number = 1;
  s.moves_out_of_book = 5;
  s.ponder_enabled = 1;
  s.kind = 1;
  return s;
}

// Sudden death with 300 seconds left.
TimeSituation SuddenDeath(int remaining, int increment) {
  // Starts from the classical control and overrides only what differs, so time, the secondary
  // control and pondering keep their classical values. Both arguments are in centiseconds: 30000
  // is the 300 seconds.
  TimeSituation s = Classical();
  s.sudden_death = 1;
  s.moves = 1000;
  s.moves_remaining = 1000;
  s.remaining = remaining;
  s.increment = increment;
  return s;
}

TEST(TimeTest, AllocationByClockSituation) {
  struct Case {
    const char* name;
    TimeSituation situation;
    int time_limit;
    int absolute_time_limit;
    int surplus;
    int extra;
  };
  // Expected values can be checked by hand. Classical: 720000 / 40 = 18000, and six times that is
  // the absolute limit, 108000. Sudden death with pondering: 30000 / 20 = 1500 and 9000; without
  // pondering the target drops to 1153, and 6 * 1153 = 6918.
  Case cases[] = {
      {"sudden death, no increment, pondering", SuddenDeath(30000, 0), 1500, 9000, 0, 0},
      {"sudden death, no increment, no pondering",
       [] {
         // Each lambda is called on the spot, so a case alters its own copy of a base situation
         // and cannot affect its neighbours.
         TimeSituation s = SuddenDeath(30000, 0);
         s.ponder_enabled = 0;
         return s;
       }(),
       1153, 6918, 0, 0},
      {"forty moves in two hours at move 1", Classical(), 18000, 108000, 0, 0},
      {"increment larger than what is left", SuddenDeath(700, 300), 300, 350, 0, 0},
      {"increment, clock nearly out", SuddenDeath(500, 300), 150, 250, 0, 0},
      {"target would leave under half a second", SuddenDeath(120, 200), 60, 60, 0, 0},
      {"large increment just out of book",
       [] {
         TimeSituation s = SuddenDeath(30000, 300);
         s.moves_out_of_book = 1;
         return s;
       }(),
       2160, 9660, 0, 0},
      {"operator reserve",
       [] {
         TimeSituation s = Classical();
         s.operator_time = 100;
         return s;
       }(),
       17900, 107400, 0, 0},
      {"secondary control with a surplus to spend",
       [] {
         // This case and the next differ only in the surplus passed in. With 30000 the target is
         // the plain average of what is left, 400000 / 20 = 20000; with 50000 it is the secondary
         // control's own average, 360000 / 20 = 18000. Both report a new surplus of 400000 -
         // 360000 = 40000.
         TimeSituation s = Classical();
         s.move_number = 41;
         s.remaining = 400000;
         s.moves_remaining = 20;
         s.surplus = 30000;
         return s;
       }(),
       20000, 120000, 40000, 0},
      {"secondary control, surplus below the threshold",
       [] {
         TimeSituation s = Classical();
         s.move_number = 41;
         s.remaining = 400000;
         s.moves_remaining = 20;
         s.surplus = 50000;
         return s;
       }(),
       18000, 108000, 40000, 0},
      {"usage adds ten percent",
       [] {
         // Usage scales the target but not the absolute limit: 1500 becomes 1650 here and 1350 at
         // -10, while 9000 stays.
         TimeSituation s = SuddenDeath(30000, 0);
         s.usage = 10;
         return s;
       }(),
       1650, 9000, 0, 0},
      {"usage takes ten percent",
       [] {
         TimeSituation s = SuddenDeath(30000, 0);
         s.usage = -10;
         return s;
       }(),
       1350, 9000, 0, 0},
      {"first move out of book",
       [] {
         // The extra is included in the target: 1500 + 1650 = 3150.
         TimeSituation s = SuddenDeath(30000, 0);
         s.timebook_factor = 100;
         s.timebook_span = 10;
         s.moves_out_of_book = 0;
         return s;
       }(),
       3150, 9000, 0, 1650},
      {"the target never passes three average moves",
       [] {
         // 1440000 / 40 = 36000, and half as much again is 54000, already three times the average
         // of 720000 / 40 = 18000. The extra of 10800 is still reported but cannot lift the target
         // further.
         TimeSituation s = Classical();
         s.remaining = 1440000;
         s.usage = 50;
         s.timebook_factor = 100;
         s.timebook_span = 10;
         s.moves_out_of_book = 9;
         return s;
       }(),
       54000, 216000, 720000, 10800},
      {"fixed time per move",
       [] {
         TimeSituation s = Classical();
         s.fixed_move_time = 500;
         return s;
       }(),
       500, 500, 0, 0},
      {"fixed time whatever the clock",
       [] {
         TimeSituation s = SuddenDeath(300, 0);
         s.fixed_move_time = 2000;
         return s;
       }(),
       2000, 2000, 0, 0},
      {"short search for a move to ponder",
       [] {
         TimeSituation s = SuddenDeath(30000, 0);
         s.kind = 2;
         return s;
       }(),
       150, 450, 0, 0},
      {"search among book moves",
       [] {
         TimeSituation s = Classical();
         s.book_search_active = 1;
         return s;
       }(),
       1800, 5400, 0, 0},
      {"a control of no moves counts as one",
       [] {
         TimeSituation s = Classical();
         s.moves = 0;
         s.moves_remaining = 0;
         return s;
       }(),
       36000, 216000, 720000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeAllocation a = ComputeSearchTime(c.situation);
    EXPECT_EQ(a.time_limit, c.time_limit);
    EXPECT_EQ(a.absolute_time_limit, c.absolute_time_limit);
    EXPECT_EQ(a.surplus, c.surplus);
    EXPECT_EQ(a.extra, c.extra);
    // Holds because no target in this table falls below one centisecond; the next test covers the
    // case where the two values part.
    EXPECT_EQ(a.printed_time_limit, c.time_limit);
    EXPECT_FALSE(a.usage_cleared);
  }
}

TEST(TimeTest, LimitOfOneCentisecondClearsUsage) {
  TimeSituation s = SuddenDeath(100, 0);
  s.kind = 2;
  s.usage = 20;
  const TimeAllocation a = ComputeSearchTime(s);
  // 100 / 20 = 5, raised by a fifth to 6, a tenth of that for the short search.
  EXPECT_EQ(a.printed_time_limit, 0);
  // The limit is raised to 1 after the printed value is taken, which is why that one stays 0.
  EXPECT_EQ(a.time_limit, 1);
  EXPECT_EQ(a.absolute_time_limit, 0);
  EXPECT_TRUE(a.usage_cleared);
}

TEST(TimeTest, ClockIsMonotonic) {
  const int first = ClockCentiseconds();
  EXPECT_GE(first, 0);
  int last = first;
  for (int i = 0; i < 1000; i++) {
    const int now = ClockCentiseconds();
    // Equal readings are allowed, since many calls fit into one centisecond.
    ASSERT_GE(now, last);
    last = now;
  }
}

// The allocation from the game clocks, with the line it prints.
TEST(TimeTest, AllocationFromTheGameClocks) {
  // In the last row 20 / 20 = 1 is halved to 0, so the limit is raised to 1 and usage is cleared.
  // The printed line still shows 0.00 and the old -50.
  const struct {
    const char* name;
    int remaining;
    int moves;
    int sudden_death;
    int usage;
    int kind;
    int time_limit;
    int absolute_time_limit;
    int usage_after;
    const char* output;
  } cases[] = {
      {"forty moves in two hours", 720000, 40, 0, 0, 1, 18000, 108000, 0,
       "        time surplus   0.00  time limit 3:00 (+0.00) (18:00)\n"},
      {"sudden death with a usage setting", 30000, 1000, 1, 10, 1, 1650, 9000, 10,
       "         time limit 16.50 (+0.00) (1:30)/(10)\n"},
      {"short search for a move to ponder", 30000, 1000, 1, 0, 2, 150, 450, 0, ""},
      {"a limit below one centisecond", 20, 1000, 1, -50, 1, 1, 6, 0,
       "         time limit 0.00 (+0.00) (0.06)/(-50)\n"},
  };
  // Other tests search with these settings: give them back as found.
  std::vector<std::pair<int*, int>> saved;
  // Every plain int the loop below writes must be in this list, or its test value would leak into
  // later tests.
  for (int* setting : {&display_options,
                       &root_wtm,
                       &tc_time_remaining[0],
                       &tc_time_remaining[1],
                       &tc_moves_remaining[1],
                       &tc_moves,
                       &tc_time,
                       &tc_secondary_moves,
                       &tc_secondary_time,
                       &tc_increment,
                       &tc_sudden_death,
                       &tc_operator_time,
                       &tc_surplus,
                       &tc_usage,
                       &timebook_factor,
                       &timebook_span,
                       &fixed_move_time,
                       &move_number,
                       &moves_out_of_book,
                       &ponder_enabled,
                       &book_search_active})
    saved.emplace_back(setting, *setting);
  // Kept apart because these two are read through load() and do not fit the list of int pointers.
  const int saved_limits[2] = {time_limit, absolute_time_limit};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    display_options = 128;
    // Selects index 1 of the per-side clocks, the side the cases fill in.
    root_wtm = 1;
    tc_time_remaining[1] = c.remaining;
    tc_time_remaining[0] = 1;  // the other side's clock plays no part
    tc_moves_remaining[1] = c.moves;
    tc_moves = c.moves;
    tc_time = 720000;
    tc_secondary_moves = 20;
    tc_secondary_time = 360000;
    tc_increment = 0;
    tc_sudden_death = c.sudden_death;
    tc_operator_time = 0;
    tc_surplus = 0;
    tc_usage = c.usage;
    timebook_factor = 0;
    timebook_span = 0;
    fixed_move_time = 0;
    move_number = 1;
    moves_out_of_book = 5;
    ponder_enabled = 1;
    book_search_active = 0;
    testing::internal::CaptureStdout();
    AllocateSearchTime(c.kind);
    // EXPECT rather than ASSERT matters in this loop: a failed ASSERT would leave the test before
    // the settings are restored.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(time_limit.load(), c.time_limit);
    EXPECT_EQ(absolute_time_limit.load(), c.absolute_time_limit);
    EXPECT_EQ(tc_usage, c.usage_after);
  }
  for (const auto& [setting, value] : saved) *setting = value;
  time_limit = saved_limits[0];
  absolute_time_limit = saved_limits[1];
}

}  // namespace
