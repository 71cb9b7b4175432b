/*
 * Runs whole test suites through the "test" and "evtest" commands and checks the verdicts, error
 * messages and summary they print. A suite is written to a scratch file, searched at low depth,
 * and the captured output is looked through for fragments, since node counts and times vary
 * between runs. Both file forms are covered: EPD lines, and scripts that start with a title. The
 * "bogus" command notes the engine's state in the shared record "seen", which shows what was in
 * force in the middle of a script. Other tests check that books, limits and the input stream are
 * as they should be afterwards.
 */
#include "frontend/test_suite.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/tools_fixture.h"

namespace {

using tools_test::Count;
using tools_test::seen;

// A back-rank position: Ra8 mates at once, every other move does not.
constexpr const char* kBackRank = "6k1/5ppp/8/8/8/8/8/R5K1 w - -";

// Adds a one-step way to run a suite from text. Tests that need the command line to come from a
// particular input write the scratch file themselves.
class TestSuiteTest : public tools_test::ToolsTest {
 protected:
  // Writes the suite and runs "test" on it with the words after the name.
  std::string Suite(const std::string& text, const std::string& more = "") {
    // Each call overwrites the same file and sets the depth to 3 again, so an "sd" line in an
    // earlier script has no effect on the next suite. The extra words must begin with a space, as
    // in " 1", because they are joined straight to the path.
    scratch_.Write("suite", text);
    search_depth_limit = 3;
    return Run("test " + Path("suite") + more);
  }
};

// The search plays Ra8 in all four lines. That is right for "bm Ra8#", right for "am Kh1" because
// the move was avoided, wrong for "bm Kf1", and right where Ra8# is one of two answers: 3 of 4, or
// 75 percent.
TEST_F(TestSuiteTest, EpdSuiteJudgesEachPositionAndSumsUp) {
  const std::string b = kBackRank;
  const std::string output = Suite(b + " bm Ra8#; id \"WAC.001\";\n" +                 //
                                   b + " am Kh1; id \"avoid\";\n" +                    //
                                   b + " bm Kf1; id \"wrong\";\n" +                     //
                                   b + " bm Kf1 Ra8#; c0 \"either move\"; id \"two\";\n");
  // The banner is 70 wide, so the middle line for an id of 7 characters is "! ", the id, 60 spaces
  // and "!".
  const std::string banner(70, '=');
  struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"banner of the id", banner + "\n! WAC.001" + std::string(60, ' ') + "!\n" + banner + "\n"},
      {"solution of a bm line", "solution 1. Ra8#  \n"},
      {"solution of an am line", "solution 1. Kh1? \n"},
      {"two solutions", "solution 1. Kf1  2. Ra8#  \n"},
      {"first verdict", "----------------------> solution correct (1/1).\n"},
      {"avoided move counted right", "----------------------> solution correct (2/2).\n"},
      {"missed move counted wrong", "----------------------> solution incorrect (2/3).\n"},
      {"either of two counted right", "----------------------> solution correct (3/4).\n"},
      {"summary head", "\n\n\ntest results summary:\n\n"},
      {"total", "total positions searched..........           4\n"},
      {"right", "number right......................           3\n"},
      {"wrong", "number wrong......................           1\n"},
      {"percent right", "percentage right..................          75\n"},
      {"percent wrong", "percentage wrong..................          25\n"},
      {"depth", "average search depth..............         3.0\n"},
  };
  for (const auto& c : cases) EXPECT_NE(output.find(c.text), std::string::npos) << c.name;
  // Finding a fragment does not show how often it occurs; counting makes sure that no second
  // position was judged wrong.
  EXPECT_EQ(Count(output, "solution incorrect"), 1);
  EXPECT_EQ(Count(output, "total nodes searched.............."), 1);
}

TEST_F(TestSuiteTest, BadLinesAreReportedByLineAndTheRunGoesOn) {
  const std::string b = kBackRank;
  const std::string output = Suite(b + " bm Ra8#;\n" +                                     //
                                   b + " bm Ra8#; id \"" + std::string(5000, 'x') + "\";\n" +  //
                                   b + " bm Ra8#; id \"open;\n" +                           //
                                   "8/8/8/8/8/8/8/8 w - - bm Kb1;\n" +                      //
                                   "\n" +                                                   //
                                   b + " bm Qa8 Ra8#;\n" +                                  //
                                   b + " id \"no solution\";\n");
  const std::string file = Path("suite");
  struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"too long", "ERROR.  " + file + " line 2: longer than 4095 characters; line skipped\n"},
      {"open quote", "ERROR.  " + file + " line 3: quote left open"},
      {"refused position", "ERROR.  " + file + " line 4: position refused; line skipped\n"},
      {"not a legal move", "Illegal move: Qa8\n"},
      {"not a legal move, by line", "ERROR.  " + file + " line 6: solution move \"Qa8\" is not"},
      {"the legal one still counts", "solution 1. Ra8#  \n"},
      {"no solution", "Warning. am/bm field missing, input string follows\n" + std::string(kBackRank) +
                          " id \"no solution\";\n"},
      {"both good lines judged", "----------------------> solution correct (2/2).\n"},
      {"summary of the judged lines", "total positions searched..........           2\n"},
  };
  for (const auto& c : cases) EXPECT_NE(output.find(c.text), std::string::npos) << c.name;
  EXPECT_EQ(Count(output, "----------------------> solution"), 2)
      << "a line without a solution is searched but not judged";
}

// Twelve moves are given and ten are kept, so e4 is the last one listed. Each dropped move is
// named, and the line is still run instead of being skipped.
TEST_F(TestSuiteTest, SolutionListsAreCutToTheirRoom) {
  const std::string output = Suite(
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 "
      "f4;\n");
  EXPECT_NE(output.find("9. e3  10. e4  "), std::string::npos) << output;
  EXPECT_EQ(output.find("11. "), std::string::npos);
  EXPECT_NE(output.find("line 1: only 10 solution moves are kept, \"f3\" dropped"),
            std::string::npos);
  EXPECT_NE(output.find("\"f4\" dropped"), std::string::npos);
}

TEST_F(TestSuiteTest, ScriptSuiteRunsItsCommandsAndJudgesItsSolutions) {
  const std::string output = Suite(
      "title Back rank; mates and other moves\n"
      "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\n"
      "sd 2\n"
      "bogus\n"
      "solution Kh1? Kf1?\n"
      "solution Kh1? Ra8#!\n"
      "setboard 6k1/5ppp/8/8/8/8/8/K6R w - -\n"
      "Kb1\n"
      "Kh8\n"
      "solution Rxh7+\n"
      "setboard 8/8/8/8/8/8/8/8 w - -\n"
      "solution Kb1\n"
      "end\n"
      "bogus\n");
  const std::string banner(70, '=');
  const std::string file = Path("suite");
  struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"title banner", banner + "\n! Back rank mates and other moves " + std::string(35, ' ') +
                           "!\n" + banner + "\n"},
      {"moves to avoid", "solution 1. Kh1? 2. Kf1? \n"},
      {"the last mark decides", "solution 1. Kh1? 2. Ra8#  \n"},
      {"avoided", "----------------------> solution correct (1/1).\n"},
      {"found", "----------------------> solution correct (2/2).\n"},
      {"moves played before the solution", "solution 1. Rxh7+  \n"},
      {"a sacrifice the search does not make", "----------------------> solution incorrect (2/3)."},
      {"refused position", "ERROR.  " + file + " line 11: position refused\n"},
      {"its solution skipped", "ERROR.  " + file + " line 12: no position to search; solution skipped\n"},
      {"summary", "total positions searched..........           3\n"},
  };
  for (const auto& c : cases) EXPECT_NE(output.find(c.text), std::string::npos) << c.name;
  EXPECT_EQ(seen.calls, 1) << "\"end\" stops the script";
  // Suite() set the limit to 3 and the script's "sd 2" came before "bogus", so the 2 was already
  // in force when the record was made.
  EXPECT_EQ(seen.depth_limit, 2) << "script lines set search limits";
  EXPECT_EQ(search_depth_limit, 2) << "and they stay after the suite";
}

TEST_F(TestSuiteTest, SuitesSetTheBooksAsideAndLeaveNoTestStateBehind) {
  // Real open streams, so that comparing the pointers afterwards shows the same books came back,
  // neither closed nor opened again.
  FILE* book = tmpfile();
  FILE* start_book = tmpfile();
  book_file = book;
  start_book_file = start_book;
  const std::string b = kBackRank;
  for (const std::string& text : {"title books\nsetboard " + b + "\nbogus\nsolution Ra8#\n",
                                  b + " bm Ra8#; id \"epd\";\n"}) {
    // The record is cleared for each suite so that nothing noted during the script is taken for
    // the EPD run.
    seen = tools_test::Seen{};
    const std::string output = Suite(text, " 1");
    EXPECT_NE(output.find("solution correct (1/1)"), std::string::npos) << text;
    // A first letter of t means the script, the one text of the two with a "bogus" line to fill
    // the record.
    if (text[0] == 't') {
      EXPECT_EQ(seen.book, nullptr) << "no book is consulted during a suite";
      EXPECT_EQ(seen.start_book, nullptr);
      EXPECT_EQ(seen.exit_count, 1) << "the command's exit count is in force";
    }
    EXPECT_EQ(book_file, book) << "the same open book afterwards: " << text;
    EXPECT_EQ(start_book_file, start_book) << text;
    EXPECT_EQ(test_solution_count, 0) << text;
    EXPECT_EQ(test_avoid, 0) << text;
    // 99 is the value outside a suite; the 1 given on the command line must not outlast it.
    EXPECT_EQ(test_exit_count, 99) << text;
    EXPECT_EQ(ponder_move, 0) << text;
    EXPECT_EQ(last_pv.pathl, 0) << text;
  }
  // The globals let go of the streams before these are closed, so no later test finds a closed
  // book there.
  book_file = start_book_file = nullptr;
  fclose(book);
  fclose(start_book);
}

// The file is looked for before anything is set aside: the book stays in place, and the 5 on the
// "test" line is not kept as the exit count.
TEST_F(TestSuiteTest, AMissingFileChangesNothing) {
  FILE* book = tmpfile();
  book_file = book;
  for (const char* command : {"test", "evtest"}) {
    const std::string output = Run(std::string(command) + " " + Path("absent") + " 5");
    EXPECT_NE(output.find("file " + Path("absent") + " does not exist.\n"), std::string::npos)
        << command;
    EXPECT_EQ(output.find("summary"), std::string::npos) << command;
    EXPECT_EQ(book_file, book) << command;
    EXPECT_EQ(test_exit_count, 99) << command << ": no exit count left behind";
  }
  EXPECT_EQ(Run("test"), "usage:  test <filename> [exitcnt]\n");
  EXPECT_EQ(Run("evtest"), "usage:  evtest <filename>\n");
  book_file = nullptr;
  fclose(book);
}

TEST_F(TestSuiteTest, ScriptLinesNeverRunTheShellEscape) {
  const std::string witness = Path("witness");
  // Written directly rather than through Suite(), which would also run the command; here the
  // source of the "test" line matters.
  scratch_.Write("suite", "title shell\n!touch " + witness + "\nend\n");
  // The "test" line itself comes from the command input, as a typed line does.
  command_test::CommandFileInput input("test " + Path("suite") + "\n");
  // Puts the line into command_line, where ExecuteCommand expects it. ASSERT is used because
  // running whatever the buffer held before would prove nothing.
  ASSERT_EQ(ReadLine(command_line), 1);
  testing::internal::CaptureStdout();
  ExecuteCommand(block_);
  const std::string output = testing::internal::GetCapturedStdout();
  // The missing file is the real proof that the touch command did not run; the message below shows
  // that the line was refused and not just overlooked.
  EXPECT_FALSE(scratch_.Exists("witness"));
  EXPECT_NE(output.find("ERROR.  a shell command runs only from the command input"),
            std::string::npos);
}

TEST_F(TestSuiteTest, ASuiteFromACommandFileHandsTheInputBackToStandardInput) {
  scratch_.Write("suite", std::string(kBackRank) + " bm Ra8#;\n");
  search_depth_limit = 2;
  // Counted before the command file is opened, so an equal count later means that both it and the
  // suite file have been closed.
  const int descriptors = command_test::OpenDescriptors();
  {
    command_test::CommandFileInput input("test " + Path("suite") + "\nbogus\n");
    ASSERT_EQ(ReadLine(command_line), 1);
    testing::internal::CaptureStdout();
    ExecuteCommand(block_);
    testing::internal::GetCapturedStdout();
    // The "bogus" line after "test" is left unread, since the suite run ends the command file and
    // later input comes from stdin.
    EXPECT_EQ(input_stream, stdin);
    EXPECT_EQ(command_test::OpenDescriptors(), descriptors) << "the command file is closed";
  }
}

// The tally holds right, wrong, nodes, time in hundredths of a second and the sum of depths. 12 /
// 4 gives depth 3.0, and 1234567 * 100 / 250 is cut to 493826. A time of 0 counts as 1, so 5000
// nodes give 500000. 6150 hundredths are 61.5 seconds, shown as 1:01.
TEST(SuiteSummaryTest, RatesAndPercentages) {
  struct {
    const char* name;
    SuiteTally tally;
    const char* line;
  } cases[] = {
      {"three of four", {3, 1, 1000, 400, 12}, "percentage right..................          75\n"},
      {"average depth", {3, 1, 1000, 400, 12}, "average search depth..............         3.0\n"},
      {"rate", {1, 0, 1234567, 250, 5}, "nodes per second..................      493826\n"},
      {"no time", {1, 0, 5000, 0, 5}, "nodes per second..................      500000\n"},
      {"one centisecond", {1, 0, 5000, 1, 5}, "nodes per second..................      500000\n"},
      {"past an int", {1, 0, 90000000000ull, 100, 5},
       "nodes per second.................. 90000000000\n"},
      {"time", {1, 0, 5000, 6150, 5}, "total time........................        1:01\n"},
  };
  const int saved = display_options;
  display_options = 2048;
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    PrintSuiteSummary(c.tally);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find(c.line), std::string::npos) << c.name << "\n" << output;
  }
  testing::internal::CaptureStdout();
  // With no position judged, the averages and percentages would divide by zero, so the whole
  // summary is left out.
  PrintSuiteSummary({0, 0, 0, 0, 0});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing judged, no summary";
  display_options = saved;
}

}  // namespace
