// The hook: start-up, words, dispatch, the argument-count rule, the help
// commands and the commands that do nothing or are not built.
#include "epd/epd_hook.h"

#include <gtest/gtest.h>

#include <string>

#include "epd/epd_command_fixture.h"
#include "epd/kit/kit.h"

namespace {

using EpdHookTest = EpdCommandTest;

TEST_F(EpdHookTest, StartUpPrintsTheRevisionLineAndOpensTheGame) {
  EXPECT_EQ(start_output_, "EPD Kit revision date: 2026.12.20\n");
  ASSERT_NE(EGCurrentGame, nullptr);
  // The game is open but holds no move yet, while the move list is already filled with the 20
  // moves of the start position.
  EXPECT_EQ(EGCurrentGame->first_move, nullptr);
  EXPECT_EQ(EGCurrentGame->termination, EPDTerminationUnknown);
  EXPECT_EQ(EPDCurrentMoveList.count, 20);
  // Names, help texts and indexes belong together by position, so a new command must go to the
  // same place in each table. Index 4, for example, is "epdcomm", whose help line is checked after
  // the loop.
  const char* words[] = {"epdapgn", "epdbfix", "epdcert", "epdcics", "epdcomm", "epddpgn",
                         "epddsml", "epddstr", "epddtpv", "epdenum", "epdhelp", "epdlink",
                         "epdlpgn", "epdlrec", "epdmore", "epdnoop", "epdpfdn", "epdpfdr",
                         "epdpfga", "epdpflc", "epdpfop", "epdscor", "epdshow", "epdspgn",
                         "epdstpv", "epdtest"};
  for (int i = 0; i < kEGCommandCount; i++) {
    EXPECT_STREQ(EGCommandNames[i], words[i]) << i;
    EXPECT_EQ(EPDGlueCommandIndex(words[i]), i) << words[i];
    EXPECT_NE(EGCommandHelp[i], nullptr) << words[i];
  }
  EXPECT_STREQ(EGCommandHelp[4], "Slave to Kesmor using <pipefile-basename>");
}

TEST_F(EpdHookTest, TokensAreSplitAtWhiteSpaceOnly) {
  // EGRecognizeCommand leaves its words where EPDTokenCount and EPDTokenAt find them, so the
  // checks below always see the line recognised last. Splitting happens for any line, and the
  // first word alone decides whether it is a command: "EPDSHOW" gives one token but is not
  // recognised.
  struct {
    const char* name;
    const char* line;
    int count;
    const char* first;
    const char* last;
    int recognised;
  } cases[] = {
      {"empty line", "", 0, nullptr, nullptr, 0},
      {"white space only", " \t\r\n", 0, nullptr, nullptr, 0},
      {"quotes mean nothing", "epdstpv Event \"a b\"", 4, "epdstpv", "b\"", 1},
      {"every white space separates", "epdlrec\tx.epd\v3\r", 3, "epdlrec", "3", 1},
      {"other separators stay inside", "epdpfop a=b;c/d", 2, "epdpfop", "a=b;c/d", 1},
      {"capitals", "EPDSHOW", 1, "EPDSHOW", "EPDSHOW", 0},
      {"a letter short", "epdsho", 1, "epdsho", "epdsho", 0},
      {"a letter more", "epdshows", 1, "epdshows", "epdshows", 0},
      {"leading blanks", "   epdshow  x", 2, "epdshow", "x", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EGRecognizeCommand(c.line), c.recognised) << c.name;
    EXPECT_EQ(EPDTokenCount(), c.count) << c.name;
    // A line without words has no first or last token to compare.
    if (c.count) {
      EXPECT_STREQ(EPDTokenAt(0), c.first) << c.name;
      EXPECT_STREQ(EPDTokenAt(c.count - 1), c.last) << c.name;
    }
    // An index just past the end or below zero must give null, so callers can ask for a missing
    // word without checking the count first.
    EXPECT_EQ(EPDTokenAt(c.count), nullptr) << c.name;
    EXPECT_EQ(EPDTokenAt(-1), nullptr) << c.name;
  }
}

TEST_F(EpdHookTest, ALineOfAnyLengthKeepsItsWordsWhole) {
  const std::string word(10000, 'x');
  // Two words of 10000 characters test that neither the line nor a single token is cut at a fixed
  // size.
  EXPECT_EQ(EGRecognizeCommand(("epdmore " + word + " " + word).c_str()), 1);
  EXPECT_EQ(EPDTokenCount(), 3);
  EXPECT_EQ(std::string(EPDTokenAt(2)), word);
  // A message longer than the output buffer is printed whole.
  testing::internal::CaptureStdout();
  EGDispatchCommand(("epdmore " + word).c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Unknown command: " + word + "\n" + Fault("epdmore"));
}

TEST_F(EpdHookTest, DispatchOfAnUnknownLineIsAFault) {
  // An unknown word given straight to the dispatcher returns 0 and prints a fault of its own,
  // without a command name in it.
  testing::internal::CaptureStdout();
  EXPECT_EQ(EGDispatchCommand("epdfoo"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EG fault: can't locate valid EG command\n");
}

// Words after the command are counted before the command does anything, so "epdtest 1" reports the
// count and not that it is unbuilt. A quoted "Club match" is two words, which makes three
// parameters for "epdstpv" and is refused.
TEST_F(EpdHookTest, EveryCommandCountsItsParameters) {
  struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"epdshow x", "This command takes no parameters."},
      {"epddsml x", "This command takes no parameters."},
      {"epddpgn x y", "This command takes no parameters."},
      {"epdhelp x", "This command takes no parameters."},
      {"epdapgn", "This command takes one parameter."},
      {"epdmore a b", "This command takes one parameter."},
      {"epdcomm", "This command takes one parameter."},
      {"epdlrec x", "This command takes two parameters"},
      {"epdstpv Event \"Club match\"", "This command takes two parameters"},
      {"epdpfga a", "This command takes two parameters"},
      {"epdenum 1 a", "This command takes three parameters"},
      {"epdpfop a b c d", "This command takes three parameters"},
      {"epdtest 1", "This command takes no parameters."},
      {"epdlpgn", "This command takes one parameter."},
      {"epdcics a", "This command takes two parameters"},
  };
  for (const auto& c : cases) {
    // Command words are seven letters long, so this cuts out the name that the fault line repeats.
    const std::string word = std::string(c.line).substr(0, 7);
    EXPECT_EQ(Say(c.line), std::string(c.message) + "\n" + Fault(word)) << c.line;
  }
}

TEST_F(EpdHookTest, SomeCommandsDoNothingAndSomeAreNotBuilt) {
  EXPECT_EQ(Say("epdnoop"), "");
  // This command is exempt from the counting rule and accepts any number of words.
  EXPECT_EQ(Say("epdnoop a b c d e"), "");
  EXPECT_EQ(Say("epdcert"), "");
  // These are given the right number of parameters, so that the count check passes and the message
  // about the missing implementation is reached.
  for (const char* line : {"epdtest", "epdlpgn game.pgn", "epdcics host 5000", "epdlink host 5000"})
    EXPECT_EQ(Say(line), "This command is not yet implemented.\n" + Fault(std::string(line, 7)))
        << line;
}

TEST_F(EpdHookTest, TheInterpreterAsksTheHookFirstAndOnlyOnceInitialised) {
  // The flag is cleared to stand for the time before start-up has finished, when the hook must not
  // be asked.
  initialized = 0;
  const command_test::Outcome before = Run("epdshow");
  EXPECT_EQ(before.result, 0) << "not a command: tried as a move";
  initialized = 1;
  EXPECT_EQ(Run("epdshow").result, 1);
  // Capitals are no EPD word: the interpreter goes on, and has no command
  // of that name either (the line would be tried as a move).
  EXPECT_EQ(Run("EPDSHOW").result, 0);
  // An EPD word comes before the engine's own commands: "e" names one of
  // those, "epdnoop" does not.
  EXPECT_EQ(Run("epdnoop").text, "");
  // During a search the interpreter must return 2 and print nothing, which leaves the command to
  // be run later. Both flags are globals and are set back to 0 so that the state does not reach
  // other tests.
  thinking = 1;
  EXPECT_EQ(Run("epdshow").result, 2);
  EXPECT_EQ(Run("epdshow").text, "");
  thinking = 0;
  pondering = 1;
  EXPECT_EQ(Run("epdnoop").result, 2);
  pondering = 0;
}

TEST_F(EpdHookTest, HelpListsEveryCommandAndDoesNotPauseWithoutATerminal) {
  // The command input is a file: nothing to press a key on.
  command_test::CommandFileInput input("this line must not be taken\n");
  const std::string text = Say("epdhelp");
  std::string expected;
  // The heading is repeated before every tenth command, so 26 commands give three pages, starting
  // at 0, 10 and 20.
  for (int i = 0; i < kEGCommandCount; i++) {
    if (i % 10 == 0)
      expected += "Available EPD glue command list\n-------------------------------\n";
    expected += std::string(EGCommandNames[i]) + ": " + EGCommandHelp[i] + "\n";
  }
  EXPECT_EQ(text, expected);
  // The line supplied as input must still be there to read, which shows that the help took nothing
  // from it at its page breaks.
  char line[kCommandLineSize];
  ASSERT_EQ(ReadLine(line), 1);
  EXPECT_STREQ(line, "this line must not be taken");
}

TEST_F(EpdHookTest, MoreHelpGivesEachCommandsParagraph) {
  struct {
    const char* word;
    const char* heading;
    // Lines of the paragraph below the heading, without the heading and the blank line after it.
    int lines;
  } cases[] = {
      {"epdapgn", "epdapgn: Append the game to a PGN file", 3},
      {"epdcert", "epdcert: Try to display a certain evaluation", 14},
      {"epdcomm", "epdcomm: Slave to the Kesmor referee program", 20},
      {"epdlrec", "epdlrec: Load a selected EPD record from a file", 7},
      {"epdpfdn", "epdpfdn:  Process file: data normalization", 5},
      {"epdshow", "epdshow:  Show EPD four fields for the current position", 2},
      {"epdstpv", "epdstpv: Set a PGN tag pair value", 8},
      {"epdtest", "epdtest:  Developer testing", 2},
  };
  for (const auto& c : cases) {
    const std::string text = Say(std::string("epdmore ") + c.word);
    EXPECT_EQ(text.substr(0, text.find('\n')), c.heading) << c.word;
    EXPECT_EQ(text.substr(text.find('\n'), 2), "\n\n") << c.word;
    int lines = 0;
    size_t longest = 0;
    // Starts behind the blank line and jumps from one line start to the next, counting lines and
    // keeping the longest length. The step relies on the text ending in a newline.
    for (size_t at = text.find("\n\n") + 2; at < text.size(); at = text.find('\n', at) + 1) {
      longest = std::max(longest, text.find('\n', at) - at);
      lines++;
    }
    EXPECT_EQ(lines, c.lines) << c.word << "\n" << text;
    EXPECT_LE(longest, 61u) << c.word;
  }
  // The table above samples only some commands, so this loop checks that each one has a text
  // beginning with its own name.
  for (int i = 0; i < kEGCommandCount; i++) {
    const std::string text = Say(std::string("epdmore ") + EGCommandNames[i]);
    EXPECT_EQ(text.compare(0, 7, EGCommandNames[i]), 0) << EGCommandNames[i];
  }
  EXPECT_EQ(Say("epdmore epdfoo"), "Unknown command: epdfoo\n" + Fault("epdmore"));
}

}  // namespace
