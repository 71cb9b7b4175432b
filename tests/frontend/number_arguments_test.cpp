// Numbers typed as command arguments: read wide and against the range of
// their command, so that a number too large for its use is refused with the
// command's message and changes nothing, instead of wrapping a clock or a
// size (with signed overflow on the way).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "eval/personality.h"
#include "frontend/clocks.h"
#include "frontend/cmd_tables.h"
#include "frontend/game_record_fixture.h"
#include "frontend/numbers.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/threads.h"

namespace {

// The rows sit on both sides of the limits: INT64_MAX and INT64_MIN are read, one more than
// INT64_MAX is refused, and so is a text too long for 64 bits. Text without digits is a successful
// read of 0, which is a different outcome from a refusal.
TEST(NumberTest, ReadsWithinItsRange) {
  struct {
    const char* text;
    // Both ends belong to the range: 9223372036854775807 is read with high at INT64_MAX.
    int64_t low, high;
    bool read;
    // Compared only in rows that are read; the 0 in a refused row is a filler.
    int64_t value;
  } cases[] = {
      {"42", 0, 100, true, 42},
      {"  -7 moves", -10, 10, true, -7},  // as the standard conversion: blanks, sign, digits
      {"+5", 0, 10, true, 5},
      {"abc", -1, 1, true, 0},  // no digits read as 0
      {"101", 0, 100, false, 0},
      {"-1", 0, 100, false, 0},
      {"2147483648", INT_MIN, INT_MAX, false, 0},
      {"9223372036854775807", INT64_MIN, INT64_MAX, true, INT64_MAX},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, true, INT64_MIN},
      {"9223372036854775808", INT64_MIN, INT64_MAX, false, 0},
      {"99999999999999999999999", INT64_MIN, INT64_MAX, false, 0},
  };
  for (const auto& c : cases) {
    // No row expects -12345, so a refused read that stores anything, even 0, shows up below.
    int64_t value = -12345;
    EXPECT_EQ(ReadNumber(c.text, c.low, c.high, &value), c.read ? 1 : 0) << c.text;
    EXPECT_EQ(value, c.read ? c.value : -12345) << c.text;
  }
  // The same check with an int as the target. Cut to 32 bits, 99999999999 would become 1215752191,
  // a plausible int, so the range has to be checked before the value is narrowed.
  int small = 3;
  EXPECT_EQ(ReadNumber("99999999999", INT_MIN, INT_MAX, &small), 0);
  EXPECT_EQ(small, 3);
}

TEST(NumberTest, SecondsAsDecimalFractions) {
  struct {
    const char* text;
    // Counted in centiseconds, like the result, and inclusive: with 1000, "10" is read as 1000 and
    // "10.01", which would be 1001, is refused.
    int max;
    bool read;
    int centiseconds;
    // What FormatSeconds makes of the value read, without trailing zeros: 200 gives "2" and 50
    // gives "0.5".
    const char* shown;
  } cases[] = {
      {"2", 1000, true, 200, "2"},
      {"0.5", 1000, true, 50, "0.5"},
      {"1.25", 1000, true, 125, "1.25"},
      {"10", 1000, true, 1000, "10"},
      {"10.01", 1000, false, 0, ""},
      {"-1", 1000, false, 0, ""},
      {"99999999999", kMaxClock, false, 0, ""},
      {"1e300", kMaxClock, false, 0, ""},
      {"nan", kMaxClock, false, 0, ""},
  };
  for (const auto& c : cases) {
    // Negative times are refused, so -1 can only mean that nothing was stored.
    int centiseconds = -1;
    EXPECT_EQ(ReadSeconds(c.text, c.max, &centiseconds), c.read ? 1 : 0) << c.text;
    if (!c.read) {
      EXPECT_EQ(centiseconds, -1) << c.text;
      continue;
    }
    EXPECT_EQ(centiseconds, c.centiseconds) << c.text;
    EXPECT_STREQ(FormatSeconds(centiseconds), c.shown) << c.text;
  }
}

// The settings the commands below may change, each with its name.
std::vector<std::pair<const char*, long long>> Settings() {
  // The values are copied at the time of the call, so a snapshot does not follow later changes.
  // The order is fixed, which lets two snapshots be compared index by index; a setting missing
  // here is not watched by the tests below.
  return {
      {"white clock", tc_time_remaining[white]},
      {"black clock", tc_time_remaining[black]},
      {"white moves", tc_moves_remaining[white]},
      {"black moves", tc_moves_remaining[black]},
      {"tc_moves", tc_moves},
      {"tc_time", tc_time},
      {"tc_secondary_moves", tc_secondary_moves},
      {"tc_secondary_time", tc_secondary_time},
      {"tc_increment", tc_increment},
      {"tc_sudden_death", tc_sudden_death},
      {"tc_operator_time", tc_operator_time},
      {"tc_surplus", tc_surplus},
      {"fixed_move_time", fixed_move_time},
      {"search_depth_limit", search_depth_limit},
      {"search_node_limit", static_cast<long long>(search_node_limit)},
      {"own_rating", own_rating},
      {"opponent_rating", opponent_rating},
      {"kibitz_level", kibitz_level},
      {"move_number", move_number},
      {"resign_threshold", resign_threshold},
      {"resign_count", resign_count},
      {"line_length", line_length},
      {"noise_level", noise_level},
      {"max_threads", max_threads},
      {"trans_ref_entries", static_cast<long long>(trans_ref_entries)},
      {"pawn_hash_entries", static_cast<long long>(pawn_hash_entries)},
      {"egtb_cache_size", static_cast<long long>(egtb_cache_size)},
  };
}

// The fixture resets move_number and tc_moves around each test but not most of the other settings,
// so a test that changes those has to put them back itself.
class NumberArgumentTest : public GameRecordTest {};

// Several rows mix good and bad numbers, as in "settc 40 999999 40 5", so a command must check all
// its arguments before it stores the first. In "timeleft 99999999 1" the number fits an int, but
// as centiseconds it would be 9999999900, which does not.
TEST_F(NumberArgumentTest, OutOfRangeIsRefusedAndChangesNothing) {
  struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"operator 99999999", "usage:  operator <seconds>\n"},
      {"operator 1:99999999999", "usage:  operator <seconds>\n"},
      {"timeleft 99999999 1", "usage:  timeleft <wtime> <btime>\n"},
      {"settc 40 999999 40 5", "usage:  settc <wmoves> <wtime> <bmoves> <btime>\n"},
      {"settc 99999999999 5 40 5", "usage:  settc <wmoves> <wtime> <bmoves> <btime>\n"},
      {"time 40 99999999", "usage:  time <moves> <minutes> [<moves> <minutes> [<increment>]]\n"},
      {"time 40 5 40 5 99999999999",
       "usage:  time <moves> <minutes> [<moves> <minutes> [<increment>]]\n"},
      {"otime 99999999999", "usage:  otime <time(unit=.01 secs))>\n"},
      {"level 0 35791395 0", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level 40 5:99999999999 0", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level 0 5 99999999", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level 0 5 -1", "usage:  level <nmoves> <stime> <inc>\n"},
      {"surplus 999999", "usage:  surplus [<minutes>]\n"},
      {"rating 0 2147483647", "usage:  rating <Brenok> <opponent>\n"},
      {"whisper 2147483647", "usage:  whisper <level>\n"},
      {"kibitz 99999999999", "usage:  kibitz <level>\n"},
      {"mn 2147483647", "usage:  mn <number>\n"},
      {"mn 0", "usage:  mn <number>\n"},
      {"st 99999999999", "usage:  st <time>\n"},
      {"st -2", "usage:  st <time>\n"},
      {"sd 99999999999", "usage:  sd <depth>\n"},
      {"sn -1", "usage:  sn <nodes>\n"},
      {"noise 99999999999", "usage:  noise <n>\n"},
      {"resign 2147483647", "usage:  resign [<pawns> [<moves>]]\n"},
      {"resign 9 99999999999", "usage:  resign [<pawns> [<moves>]]\n"},
      {"mt -3", "usage:  smpmt=<threads>\n"},
      {"linelength 10", "usage:  linelength <n>\n"},
      {"linelength 99999999999", "usage:  linelength <n>\n"},
      {"cache 0", "usage:  cache <size>\n"},
  };
  for (const auto& c : cases) {
    // Taken afresh for each row, so a change made by one command is not blamed on the next.
    const auto before = Settings();
    const CommandRun run = Run(c.line);
    // A refusal returns kCommandDone too; it shows only in the message and the untouched settings.
    EXPECT_EQ(run.result, kCommandDone) << c.line;
    EXPECT_EQ(run.out, c.message) << c.line;
    const auto after = Settings();
    // Compared one by one so that a failure names the setting that moved.
    for (size_t i = 0; i < before.size(); i++)
      EXPECT_EQ(after[i].second, before[i].second) << c.line << ": " << before[i].first;
  }
}

// A table larger than the machine's memory is refused before anything is
// freed: the table in use stays.
TEST_F(NumberArgumentTest, TablesLargerThanTheMachinesMemoryAreRefused) {
  // There has to be a table in use before a refusal can be shown to leave it alone.
  if (!trans_ref) AllocateHashTables();
  const auto before = Settings();
  // 99999999999999 fits in 64 bits, but a million times that, about 1e20, does not, so the suffix
  // must not wrap the size into a small one. The last line is too large by its digits alone.
  for (const char* line : {"hash 99999999999999M", "hashp 99999999999999M", "phash 99999999999999M",
                           "hash 99999999999999999999"}) {
    const CommandRun run = Run(line);
    // Only the fixed parts of the message are matched, since the limit depends on the machine
    // running the test.
    EXPECT_NE(run.out.find("ERROR.  Maximum "), std::string::npos) << line << "\n" << run.out;
    EXPECT_NE(run.out.find("(this machine's memory)"), std::string::npos) << line;
    EXPECT_EQ(Settings(), before) << line;
  }
  // Neither the fixture nor Settings() covers this flag, so the test sets it for those that
  // follow.
  xboard_memory_option = 1;
}

// The numbers in range are taken as before.
TEST_F(NumberArgumentTest, InRangeIsTaken) {
  // "rating" also sets the draw score from the two ratings.
  const int saved_draw_score = abs_draw_score;
  // All the commands run before any value is checked, so one that disturbed the setting of an
  // earlier one would be noticed.
  for (const char* line : {"mn 37", "timeleft 600 300", "st 2.5", "rating 2600 2800",
                           "linelength 50", "resign 1000 1000"})
    EXPECT_EQ(Run(line).out.find("usage"), std::string::npos) << line;
  EXPECT_EQ(move_number, 37);
  // Typed in seconds and kept in centiseconds: 600 becomes 60000, and "st 2.5" below becomes 250.
  EXPECT_EQ(tc_time_remaining[white], 60000);
  EXPECT_EQ(tc_time_remaining[black], 30000);
  EXPECT_EQ(fixed_move_time, 250);
  EXPECT_EQ(own_rating, 2600);
  EXPECT_EQ(opponent_rating, 2800);
  EXPECT_EQ(line_length, 50);
  EXPECT_EQ(resign_threshold, 1000);
  // These globals outlive the test and TearDown does not reset them. The checks above are EXPECTs,
  // which do not end the test, so this part runs even after one fails.
  line_length = 80;
  fixed_move_time = 0;
  own_rating = opponent_rating = 2500;
  resign_threshold = 9;
  resign_count = 5;
  // Assigning the ratings directly does not bring the draw score back, so it is restored
  // separately.
  abs_draw_score = saved_draw_score;
}

}  // namespace
