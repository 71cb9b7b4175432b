/*
 * Runs the display, help, log, speech and directory commands as typed lines and checks both the
 * text they print and the globals they leave. RunLine copies a line into command_line, captures
 * standard output and calls ExecuteCommand; the tests then compare settings, streams and files.
 * Several tables run against settings that carry over from row to row, so the order of their rows
 * matters. The fixture saves and restores the streams, paths and log number, while tests that
 * change other settings put those back themselves. HelpTest adds an empty working directory for
 * the help file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/clocks.h"
#include "frontend/cmd_display.h"
#include "frontend/cmd_tables.h"
#include "frontend/command_fixture.h"
#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "frontend/stdin_fixture.h"
#include "search/hash.h"
#include "search/search_setup.h"
#include "search/threads.h"

namespace {

namespace fs = std::filesystem;
using search_test::Engine;

using command_test::Outcome;
using command_test::ReadFile;
using command_test::RunLine;
using command_test::WriteFile;

// A fresh directory under the test temporary directory; its name holds a
// blank so that every file name built from it must keep one.
fs::path FreshDirectory(const char* name) {
  // The name is the same on every run, so whatever an earlier run left there is removed first;
  // otherwise an old log or help file could satisfy a check.
  const fs::path directory = fs::path(testing::TempDir()) / (std::string("brenok ") + name);
  fs::remove_all(directory);
  fs::create_directories(directory);
  return directory;
}

// Lends each test a state with no log and no game file open. The streams found at the start are
// set aside rather than closed, so a command such as "log off" cannot close or delete them.
class DisplayCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine();
    thinking = pondering = 0;
    xboard = 0;
    // The twelve display classes are the low twelve bits, so 4095 turns all of them on and no
    // confirmation is hidden unless a test lowers the value.
    display_options = 4095;
    saved_log_ = log_file;
    saved_history_ = history_file;
    log_file = nullptr;
    history_file = nullptr;
    snprintf(saved_paths_[0], kPathSize, "%s", book_path);
    snprintf(saved_paths_[1], kPathSize, "%s", log_path);
    snprintf(saved_paths_[2], kPathSize, "%s", tb_path);
    saved_log_number_ = log_number;
  }
  void TearDown() override {
    // Streams opened by the test are closed before the saved pointers go back; in the other order
    // the saved streams would be closed and the test's own would leak.
    if (log_file) fclose(log_file);
    if (history_file) fclose(history_file);
    log_file = saved_log_;
    history_file = saved_history_;
    SetPath(book_path, saved_paths_[0]);
    SetPath(log_path, saved_paths_[1]);
    SetPath(tb_path, saved_paths_[2]);
    log_number = saved_log_number_;
    log_file_name[0] = game_file_name[0] = 0;
    // 3327 is 4095 without bits 256 and 512, the ply-1 move list and the ply-1 moves with
    // evaluations.
    display_options = 3327;
  }

 private:
  FILE* saved_log_ = nullptr;
  FILE* saved_history_ = nullptr;
  // Index 0 holds the book path, 1 the log path and 2 the tb path; TearDown reads them back in the
  // same order.
  char saved_paths_[3][kPathSize];
  int saved_log_number_ = 0;
};

// Each class word sets one bit and its "no" form clears it. Short forms go to a fixed choice: "m"
// is move numbers (128 + 64 = 192), "moves" is 32 and "movel" is 256, while "not" means notime and
// "noth" means nothing. The confirmation is itself a general message, so it shows only when bit
// 128 is on after the change; that is why most rows start from 128. "nothing" clears the low ten
// bits, which turns 4095 into 3072.
TEST_F(DisplayCommandTest, ClassWordsByAbbreviation) {
  struct {
    const char* argument;
    int before;
    int after;
    const char* message;  // as shown with the options after the change
  } cases[] = {
      {"time", 128, 129, "display time for moves played in game.\n"},
      {"not", 4095, 4094, "don't display time for moves played in game.\n"},
      {"ch", 128, 130, "display PV each time it changes.\n"},
      {"nochanges", 4095, 4093, "don't display PV each time it changes.\n"},
      {"var", 128, 132, "display PV at end of each iteration.\n"},
      {"stats", 128, 136, "display statistics at end of each search.\n"},
      {"ext", 128, 144, "display extended statistics at end of each search.\n"},
      {"noext", 4095, 4095 - 16, "don't display extended statistics at end of each search.\n"},
      {"m", 128, 192, "display move numbers in variations.\n"},
      {"moves", 128, 160, "display ply-1 moves as they are searched.\n"},
      {"nomoves", 4095, 4095 - 32, "don't display ply-1 moves as they are searched.\n"},
      {"movel", 128, 384, "display ply-1 move list after each iteration.\n"},
      {"ply", 128, 640, "display ply-1 moves/evaluations.\n"},
      {"noply1", 4095, 4095 - 512, "don't display ply-1 moves/evaluations.\n"},
      {"g", 0, 128, "display informational messages.\n"},
      // Cleared before its own confirmation, which then reaches only the log.
      {"nogeneral", 4095, 4095 - 128, ""},
      {"e", 0, 16, ""},
      {"ev", 128, 4095, "display everything (lots of output).\n"},
      {"noth", 4095, 3072, ""},
      // Bits past the twelve classes go with a clear word.
      {"notime", 0x7fff, 4094, "don't display time for moves played in game.\n"},
      {"bogus", 128, 128, ""},
  };
  for (const auto& c : cases) {
    // Set anew for each row, so these rows do not depend on one another.
    display_options = c.before;
    const Outcome out = RunLine(std::string("display ") + c.argument);
    // Even the unknown word "bogus" returns 1: the line counts as a handled command and is not
    // tried as a move.
    EXPECT_EQ(out.result, 1) << c.argument;
    EXPECT_EQ(display_options, c.after) << c.argument;
    EXPECT_EQ(out.text, c.message) << c.argument;
  }
}

TEST_F(DisplayCommandTest, HiddenConfirmationsStillReachTheLog) {
  log_file = tmpfile();
  ASSERT_NE(log_file, nullptr);
  display_options = 4095;
  EXPECT_EQ(RunLine("display nogeneral").text, "");
  EXPECT_EQ(RunLine("display nothing").text, "");
  EXPECT_EQ(display_options, 3072);
  // Error lines still show with nothing displayed.
  testing::internal::CaptureStdout();
  // The mask 4095 shares bits 1024 and 2048 with the 3072 that "nothing" leaves on.
  PrintMasked(4095, "ERROR.  shown\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR.  shown\n");
  // A stream open for both writing and reading needs a reposition between the two; this one also
  // goes back to the first logged line.
  rewind(log_file);
  char text[512] = {};
  // Reading one byte less than the zeroed buffer holds keeps the text terminated for the string
  // comparison.
  EXPECT_GT(fread(text, 1, sizeof text - 1, log_file), 0u);
  EXPECT_STREQ(text, "don't display informational messages.\ndisplay nothing.\nERROR.  shown\n");
}

TEST_F(DisplayCommandTest, ListOfClassesAndTheBoard) {
  // Five bits are on but four lines are expected: bit 1024 has no line of its own in the list.
  display_options = 1 | 8 | 128 | 512 | 1024;
  EXPECT_EQ(RunLine("display *").text,
            "display time for moves\n"
            "display basic search stats.\n"
            "display general messages.\n"
            "display ply-1 moves and evaluations.\n");
  search_test::SetPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  const std::string board = RunLine("d").text;
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // output begins with the blank line and the top border.
  EXPECT_EQ(board.rfind("\n       +---+---+---+---+---+---+---+---+\n", 0), 0u);
  EXPECT_NE(board.find("|<K>|"), std::string::npos);
  EXPECT_NE(board.find("|-R-|"), std::string::npos);
}

// The rows run in order and each inherits the setting left by the one before. A missing or surplus
// argument prints the usage and keeps the old value: "linelength 60 70" leaves 100. "li" without a
// number reports the current length, and "trace 3" stores 3 although its message says that traces
// cannot be shown.
TEST_F(DisplayCommandTest, SettingCommands) {
  struct {
    const char* line;
    const char* output;
    const int* setting;
    int value;
  } cases[] = {
      {"output long", "output moves in long algebraic format\n", &output_long, 1},
      {"output sideways", "usage:  output long|short\noutput moves in long algebraic format\n",
       &output_long, 1},
      {"output short", "output moves in short algebraic format\n", &output_long, 0},
      {"output", "usage:  output long|short\n", &output_long, 0},
      {"linelength 100", "line length set to 100.\n", &line_length, 100},
      {"li", "line length set to 100.\n", &line_length, 100},
      {"linelength 60 70", "usage:  linelength <n>\n", &line_length, 100},
      {"noise 5000", "noise level set to 5000.\n", &noise_level, 5000},
      {"noise", "usage:  noise <n>\n", &noise_level, 5000},
      {"trace 3", "Sorry, but I can't display traces unless compiled with -DTRACE\ntrace=3\n",
       &trace_level, 3},
      {"trace",
       "Sorry, but I can't display traces unless compiled with -DTRACE\nusage:  trace <depth>\n",
       &trace_level, 3},
  };
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.result, 1) << c.line;
    EXPECT_EQ(out.text, c.output) << c.line;
    // The setting is read through its pointer after the command has run, so the row compares the
    // new value and not the one at the time the table was built.
    EXPECT_EQ(*c.setting, c.value) << c.line;
  }
  // The fixture does not save these three, so they are put back here for later tests.
  line_length = 80;
  noise_level = 200000;
  trace_level = 0;
}

// The two switches treat bad words differently. "alarm" takes exactly "on" or "off", so "alarm of"
// prints the usage and changes nothing, while "speech loud" turns speech on. "alarm on" stores 7
// rather than 1, so code must test the alarm for nonzero and not compare it with 1.
TEST_F(DisplayCommandTest, AlarmAndSpeechSwitches) {
  struct {
    const char* line;
    const char* output;
    char alarm;
    char speech;
  } cases[] = {
      {"alarm off", "", 0, 0},
      {"alarm", "usage:  alarm on|off\n", 0, 0},
      {"alarm of", "usage:  alarm on|off\n", 0, 0},
      {"alarm on", "", 7, 0},
      {"speech on", "Audio output enabled\n", 7, 1},
      {"speech loud", "Audio output enabled\n", 7, 1},
      {"speech off", "Audio output disabled\n", 7, 0},
      {"speech", "usage:  speech on|off\n", 7, 0},
  };
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.text, c.output) << c.line;
    EXPECT_EQ(audible_alarm, c.alarm) << c.line;
    EXPECT_EQ(speech_enabled, c.speech) << c.line;
  }
  // Announcements are shown in interface mode too.
  xboard = 1;
  // 0xf40 has bit 128 off, so this line must be shown without the general message class.
  display_options = 0xf40;
  EXPECT_EQ(RunLine("speech off").text, "Audio output disabled\n");
  xboard = 0;
}

TEST_F(DisplayCommandTest, SpeechProgramGetsTheWordsWithoutAShell) {
  const fs::path directory = FreshDirectory("speech");
  const fs::path program = directory / "Speak";
  const fs::path said = directory / "said";
  // The script writes each argument it receives in its own brackets, which makes the splitting
  // visible. Its output path is quoted because the directory name holds a blank.
  WriteFile(program, "#!/bin/sh\nfor w in \"$@\"; do printf '[%s]' \"$w\"; done > '" +
                         said.string() + "'\n");
  // The file was written as plain text, and the system will not start it without execute
  // permission.
  fs::permissions(program, fs::perms::owner_all);
  char saved_program[kPathSize];
  snprintf(saved_program, sizeof saved_program, "%s", speech_program);
  snprintf(speech_program, sizeof speech_program, "%s", program.c_str());

  speech_enabled = 1;
  SpeakWord(" Checkmate");
  // The file is read as soon as SpeakWord returns, so SpeakWord has to wait for the program to
  // end. The leading blank of the word does not become an empty argument.
  EXPECT_EQ(ReadFile(said), "[Checkmate]");
  // A shell would have run the second command.
  const fs::path marker = fs::path(testing::TempDir()) / "brenok_speech_marker";
  fs::remove(marker);
  SpeakWord(("Nf3;touch '" + marker.string() + "'").c_str());
  EXPECT_FALSE(fs::exists(marker));
  // The semicolon and the quotes arrive as plain characters, and only the blank separates: two
  // arguments for one program.
  EXPECT_EQ(ReadFile(said), "[Nf3;touch][\'" + marker.string() + "\']");

  speech_enabled = 0;
  // The file from the previous call has to go, or the check below could not tell silence from
  // speech.
  fs::remove(said);
  SpeakWord("Resign");
  EXPECT_FALSE(fs::exists(said));

  // A missing program says nothing and does no harm.
  speech_enabled = 1;
  snprintf(speech_program, sizeof speech_program, "%s", (directory / "nowhere").c_str());
  testing::internal::CaptureStdout();
  SpeakWord("Drawoffer");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  speech_enabled = 0;
  snprintf(speech_program, sizeof speech_program, "%s", saved_program);
}

TEST_F(DisplayCommandTest, InfoShowsSettingsAndTimeControl) {
  // Saved in the order in which the elements are put back at the end of the test; a value added
  // here needs its matching line there.
  const int saved[] = {tc_sudden_death,    tc_moves,          tc_time,
                       tc_secondary_moves, tc_secondary_time, tc_increment};
  display_options = 4095;
  // Fixes the sizes that the expected heading shows: 1 << 20 bytes prints as 1M and 1 << 19 as
  // 512K.
  ResizeTransRef(1 << 20);
  ResizePawnHash(1 << 19);
  egtb_cache_size = kDefaultTablebaseCache;
  max_threads = 1;
  const std::string head =
      "Brenok version 23.8\n"
      "number of threads =          1\n"
      "hash table memory =         1M\n"
      "pawn hash table memory =  512K\n"
      "EGTB cache memory =        16M\n";
  const std::string book =
      "book frequency (freq)..............1.00\n"
      "book static evaluation (eval)......0.10\n"
      "book learning (learn)..............1.00\n";
  // Times are in hundredths of a second. 12030 is 120.3 seconds and prints as 2 minutes 0 seconds,
  // the fraction dropped; 13530 gives 2 minutes 15 seconds, and an increment of 9000 gives 90
  // seconds. A sudden_death of 0 means two controls with move counts, 1 the whole game in one
  // time, and 2 a first control followed by sudden death.
  struct {
    const char* name;
    int sudden_death, moves, time, secondary_moves, secondary_time, increment;
    const char* control;
  } cases[] = {
      {"two controls", 0, 40, 12030, 20, 6000, 0,
       "40 moves/2 minutes 0 seconds primary time control\n"
       "20 moves/1 minutes 0 seconds secondary time control\n"},
      {"seconds shown", 0, 40, 12030 + 1500, 20, 9000, 0,
       "40 moves/2 minutes 15 seconds primary time control\n"
       "20 moves/1 minutes 30 seconds secondary time control\n"},
      {"sudden death with increment", 1, 0, 180000, 0, 0, 9000,
       " game/30 minutes primary time control\nincrement 90 seconds.\n"},
      {"becomes sudden death", 2, 40, 120000, 0, 60000, 500,
       "40 moves/20 minutes primary time control\n"
       "game/10 minutes secondary time control\nincrement 5 seconds.\n"},
  };
  for (const auto& c : cases) {
    tc_sudden_death = c.sudden_death;
    tc_moves = c.moves;
    tc_time = c.time;
    tc_secondary_moves = c.secondary_moves;
    tc_secondary_time = c.secondary_time;
    tc_increment = c.increment;
    EXPECT_EQ(RunLine("info").text, head + c.control + book) << c.name;
  }
  tc_sudden_death = saved[0];
  tc_moves = saved[1];
  tc_time = saved[2];
  tc_secondary_moves = saved[3];
  tc_secondary_time = saved[4];
  tc_increment = saved[5];
}

// Standard input replaced by a pipe holding the given text, for the pager.
// Standard input holding text and then its end.
class PipedInput : public StdinReplacement {
 public:
  // Closing the writer at once lets a reader that wants more than the text find the end of input;
  // with the writer still open it would wait forever.
  explicit PipedInput(const std::string& text) {
    Write(text);
    CloseWriter();
  }
};

// Moves the process into a fresh directory, so that the only help file found there is one the test
// wrote. TearDown leaves it again, as the working directory is shared by the whole process.
class HelpTest : public DisplayCommandTest {
 protected:
  void SetUp() override {
    DisplayCommandTest::SetUp();
    saved_directory_ = fs::current_path();
    directory_ = FreshDirectory("help");
    fs::current_path(directory_);
  }
  void TearDown() override {
    fs::current_path(saved_directory_);
    DisplayCommandTest::TearDown();
  }
  fs::path directory_;

 private:
  fs::path saved_directory_;
};

// Both ends are included, so Lines(1, 23) and Lines(24, 30) together make up Lines(1, 30).
std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; i++) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST_F(HelpTest, SectionsAndPages) {
  // The text before the first "<end>" has no header and answers a plain "help". Each later section
  // starts with a header in angle brackets and runs to the next "<end>", or to the end of the file
  // as the last one does here.
  WriteFile("brenok.hlp",
            "General help.\nMore of it.\n<end>\n<hash [size]>\nhash one\nhash two\n"
            "<end>\n<build>\n<book> build <pgn file> <min games>\n  builds a book\n<end>\n"
            "<ply1>\nply-1 moves\n<end>\n<long>\n" +
                Lines(1, 30) + "<end>\n<end quit>\nend, quit\n<end>\n<unended>\nlast\n");
  struct {
    const char* line;
    std::string output;
  } cases[] = {
      {"help", "General help.\nMore of it.\n"},
      {"help hash", "hash one\nhash two\n"},
      {"help size", "hash one\nhash two\n"},  // the topic may stand anywhere in the header
      // A section's line that begins with "<" but goes on after its first
      // ">" is no header, so its words name no section.
      {"help build", "<book> build <pgn file> <min games>\n  builds a book\n"},
      {"help games", "Sorry, no help available for \"games\"\n"},
      {"help book", "Sorry, no help available for \"book\"\n"},
      {"help ply", "ply-1 moves\n"},
      // Not the first "<end>" line: it closes a section and names none.
      {"help end", "end, quit\n"},
      {"help unended", "last\n"},
      {"help nothing", "Sorry, no help available for \"nothing\"\n"},
  };
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.result, 1) << c.line;
    EXPECT_EQ(out.text, c.output) << c.line;
  }
  {
    PipedInput reader("\n\n");
    EXPECT_EQ(RunLine("help long").text, Lines(1, 23) + "<return> for more..." + Lines(24, 30));
  }
  {
    // The input ends at the first pause: the listing stops there.
    PipedInput reader("");
    EXPECT_EQ(RunLine("help long").text, Lines(1, 23) + "<return> for more...");
  }
}

// The working directory comes first and the book path second: the copy beside the books is used
// while there is none here, and is passed over once there is.
TEST_F(HelpTest, FileLookedForHereThenBesideTheBooks) {
  EXPECT_EQ(RunLine("help").text, "ERROR.  Unable to open \"brenok.hlp\" -- help unavailable\n");
  const fs::path books = FreshDirectory("books");
  WriteFile(books / "brenok.hlp", "from the books\n<end>\n");
  SetPath(book_path, books.c_str());
  EXPECT_EQ(RunLine("help").text, "from the books\n");
  WriteFile("brenok.hlp", "from here\n<end>\n");
  EXPECT_EQ(RunLine("help").text, "from here\n");
}

TEST_F(HelpTest, ShippedFileCoversEveryCommand) {
  // The working directory is empty, so the shipped file is reached through the book path.
  SetPath(book_path, BRENOK_SOURCE_DIR);
  const std::string overview = RunLine("help").text;
  EXPECT_NE(overview.find("help"), std::string::npos);
  for (int row = 0; row < kCommandRows; row++) {
    for (const char* word : command_table[row].words) {
      // The words of a row end at the first null, so a row that starts with null is passed over.
      if (!word) break;
      // Newlines to answer the pager; on an empty input a long section would stop at its first
      // pause and text after it would go unchecked.
      PipedInput reader("\n\n\n\n");
      const Outcome out = RunLine(std::string("help ") + word);
      EXPECT_EQ(out.text.find("Sorry, no help"), std::string::npos) << word;
      EXPECT_EQ(out.text.find("ERROR"), std::string::npos) << word;
      // The section of the command itself: its first line names the row's
      // first word ("read" for "reada").
      const std::string first_line = out.text.substr(0, out.text.find('\n'));
      EXPECT_NE(first_line.find(command_table[row].words[0]), std::string::npos)
          << word << ": " << first_line;
      // A command of one configuration only says so instead.
      if (out.text.find("configuration only") != std::string::npos) continue;
      // Only a command without a handler here is described as unavailable.
      const bool built = command_table[row].handler != nullptr;
      // An equality, so it fails both ways: when a working command is described as unavailable,
      // and when a command without a handler is not.
      EXPECT_EQ(out.text.find("Not available in this version.") != std::string::npos, !built)
          << word << ":\n"
          << out.text;
    }
  }
}

TEST_F(DisplayCommandTest, LogOnShowOff) {
  const fs::path directory = FreshDirectory("logs");
  SetPath(log_path, directory.c_str());
  log_number = 0;
  EXPECT_EQ(RunLine("log 7").text, "");
  EXPECT_EQ(log_number, 7);
  EXPECT_EQ(RunLine("log 9").text, "");  // only while none was chosen
  EXPECT_EQ(log_number, 7);
  EXPECT_EQ(RunLine("log").text, "usage:  log on|off|n [filename]\n");

  // A game in progress: its moves go over to the new game file.
  history_file = tmpfile();
  // The record is started before the slots are written, as in a real game, so that "log on" finds
  // moves to carry over.
  StartGameRecord();
  WriteGameSlot(0, "e4");
  WriteGameSlot(1, "e5");
  EXPECT_EQ(RunLine("log on").text, "");
  const fs::path log = directory / "log.007";
  const fs::path game = directory / "game.007";
  // Each move is right-aligned in nine columns and ends with a newline, so the slots of the file
  // have equal length.
  EXPECT_EQ(ReadFile(game), "       e4\n       e5\n");
  EXPECT_EQ(std::string(log_file_name), log.string());
  EXPECT_EQ(std::string(game_file_name), game.string());
  ASSERT_NE(log_file, nullptr);
  ASSERT_NE(history_file, nullptr);
  EXPECT_TRUE(fs::exists(log) && fs::exists(game));
  // The number moves on as soon as the pair is opened: 7 named these files and 8 is kept for the
  // next pair.
  EXPECT_EQ(log_number, 8);
  // Mask 0 names no display class, yet the lines are logged. The carriage return comes back as a
  // blank when the tail is shown, hence "entry 5 " with a space below.
  for (int i = 1; i <= 6; i++) PrintMasked(0, "entry %d\r\n", i);

  struct {
    const char* count;
    std::string shown;
  } cases[] = {
      {"+2", "entry 5 \nentry 6 \n"},
      {"+6", "entry 1 \nentry 2 \nentry 3 \nentry 4 \nentry 5 \nentry 6 \n"},
      {"+60", "entry 1 \nentry 2 \nentry 3 \nentry 4 \nentry 5 \nentry 6 \n"},
      {"+0", ""},
      {"-3", ""},
      {"x", ""},
  };
  // A count above the number of lines shows the whole log, so +60 gives the same six as +6. Zero,
  // a negative count and a word show nothing and raise no error.
  for (const auto& c : cases) {
    // The shown lines are not logged, so each case sees the same six.
    EXPECT_EQ(RunLine(std::string("log ") + c.count).text, c.shown) << c.count;
  }

  // To a file whose name keeps its "/" and blank.
  const fs::path out = directory / "tail of log.txt";
  EXPECT_EQ(RunLine("log +1 " + out.string()).text, "");
  EXPECT_EQ(ReadFile(out), "entry 6 \n");
  // The parent directory does not exist, so the open fails and the message must carry the full
  // name, blanks included.
  const fs::path nowhere = directory / "no such dir" / "x";
  EXPECT_EQ(RunLine("log +1 " + nowhere.string()).text,
            "ERROR.  Unable to open " + nowhere.string() + " for writing\n");

  // The game loop writes each line it reads to the log before running it,
  // without a flush of its own: the tail still shows it. Run uncaught, as
  // catching standard output flushes every stream.
  const std::string line = "log +1 " + out.string();
  fprintf(log_file, "White(1): %s\n", line.c_str());
  snprintf(command_line, sizeof command_line, "%s", line.c_str());
  EXPECT_EQ(ExecuteCommand(Engine()), 1);
  EXPECT_EQ(ReadFile(out), "White(1): " + line + "\n");

  EXPECT_EQ(RunLine("log off").text, "");
  EXPECT_EQ(log_file, nullptr);
  EXPECT_FALSE(fs::exists(log));
  EXPECT_FALSE(fs::exists(game));
  // Still printed, no longer logged.
  testing::internal::CaptureStdout();
  PrintMasked(4095, "after\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "after\n");
  // The number is already 8, but the message still names log.007: the name of the last log is kept
  // after "log off".
  EXPECT_EQ(RunLine("log +5").text, "ERROR.  Unable to open log file " + log.string() + "\n");
}

// The pair to delete is found by the names stored when it was opened. Building them again from
// log_path would hit log.003 in the second directory, which belongs to another run.
TEST_F(DisplayCommandTest, LogOffAfterANewLogPathDeletesThePairInUse) {
  const fs::path first = FreshDirectory("first logs");
  const fs::path second = FreshDirectory("second logs");
  SetPath(log_path, first.c_str());
  log_number = 3;
  RunLine("log on");
  WriteFile(second / "log.003", "another run's log\n");
  SetPath(log_path, second.c_str());
  RunLine("log off");
  EXPECT_FALSE(fs::exists(first / "log.003"));
  EXPECT_FALSE(fs::exists(first / "game.003"));
  EXPECT_TRUE(fs::exists(second / "log.003"));
}

// The rows run in order and each shows all three paths, so a command that touches the wrong one is
// caught. With a log open, bookpath and logpath print an error and still store the path, while
// tbpath stores it without complaint. The outer parentheses of a list are dropped; a list that is
// not closed is refused and the old value stays.
TEST_F(DisplayCommandTest, DirectoryCommands) {
  struct {
    const char* line;
    bool log_open;
    const char* output;
    const char *book, *log, *tb;  // the settings afterwards
  } cases[] = {
      {"bookpath /b/books", false, "", "/b/books", "L", "T"},
      {"logpath=/var/my logs", false, "", "/b/books", "/var/my logs", "T"},
      {"tbpath (/t/a,/t/b;/t/c)", false, "", "/b/books", "/var/my logs", "/t/a,/t/b;/t/c"},
      {"tbpath (/t/x", false, "ERROR multiple paths must be enclosed in ( and )\n", "/b/books",
       "/var/my logs", "/t/a,/t/b;/t/c"},
      {"tbpath ./TB", true, "", "/b/books", "/var/my logs", "./TB"},
      // Told it is too late, and changed all the same.
      {"logpath /l2", true, "ERROR -- this must be used on command line only\n", "/b/books", "/l2",
       "./TB"},
      {"bookpath /b2", true, "ERROR -- this must be used on command line only\n", "/b2", "/l2",
       "./TB"},
      // An abbreviation names no directory: nothing is stored.
      {"boo /b3", true, "ERROR -- this must be used on command line only\n", "/b2", "/l2", "./TB"},
      {"tbp /t3", false, "", "/b2", "/l2", "./TB"},
      {"tbpath", false, "usage:  bookpath|perspath|logpath|tbpath <path>\n", "/b2", "/l2", "./TB"},
      {"logpath", true,
       "ERROR -- this must be used on command line only\n"
       "usage:  bookpath|perspath|logpath|tbpath <path>\n",
       "/b2", "/l2", "./TB"},
  };
  SetPath(book_path, "B");
  SetPath(log_path, "L");
  SetPath(tb_path, "T");
  FILE* const open_log = tmpfile();
  for (const auto& c : cases) {
    // An open log is what the commands take as the sign that startup is over, so this switches
    // between the two situations.
    log_file = c.log_open ? open_log : nullptr;
    const Outcome out = RunLine(c.line);
    // Detached at once, because the stream is reused by later rows and closed by the test; left in
    // place, TearDown could close it a second time.
    log_file = nullptr;
    EXPECT_EQ(out.result, 1) << c.line;
    EXPECT_EQ(out.text, c.output) << c.line;
    EXPECT_STREQ(book_path, c.book) << c.line;
    EXPECT_STREQ(log_path, c.log) << c.line;
    EXPECT_STREQ(tb_path, c.tb) << c.line;
  }
  fclose(open_log);

  // A directory that does not fit is refused whole, not cut.
  const std::string longer(kPathSize, 'd');
  const Outcome out = RunLine("tbpath /" + longer);
  EXPECT_NE(out.text.find("too long"), std::string::npos);
  EXPECT_STREQ(tb_path, "./TB");
}

// Skips the given number of words and returns the rest with its inner blanks. An "=" after the
// word is skipped with or without blanks around it, and trailing blanks and a carriage return are
// cut, so "out file  \r" becomes "out file". When no words are left the result is empty.
TEST(TextAfterWordsTest, NamesAsTyped) {
  struct {
    const char* line;
    int words;
    const char* rest;
  } cases[] = {
      {"personality save /tmp/my dir/my file", 2, "/tmp/my dir/my file"},
      {"log +5   out file  \r", 2, "out file"},
      {"logpath=/a/b", 1, "/a/b"},
      {"logpath = /a/b", 1, "/a/b"},
      {"personality load", 2, ""},
      {"", 1, ""},
  };
  for (const auto& c : cases) {
    char out[kCommandLineSize];
    TextAfterWords(c.line, c.words, out, sizeof out);
    EXPECT_STREQ(out, c.rest) << c.line;
  }
  // Five bytes leave room for four characters and the terminating zero. Text that is too long is
  // cut here, so a caller that must not use a shortened name has to check the length itself.
  char small[5];
  TextAfterWords("log +5 abcdefgh", 2, small, sizeof small);
  EXPECT_STREQ(small, "abcd");
}

}  // namespace
