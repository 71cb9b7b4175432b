/*
 * Runs the start-up steps one at a time inside the test process: directory settings, interface
 * detection, log numbering, book opening, and the two passes over the arguments and the rc file.
 * Results are read from the globals these steps set and from captured standard output. The
 * StartupTest fixture puts back the directory settings, log number and input stream, but not the
 * book, log and game file handles, so tests that open those close and reset them themselves.
 * Option words such as zzlogzz are unknown to the engine, so running one leaves an error line that
 * can be counted.
 */
#include "frontend/startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/scratch_directory.h"
#include "support/board_fixture.h"

namespace {

std::string NumberedName(const char* stem, int n) {
  char name[32];
  // Pads to three digits, the form the log files use: stem "log" and n = 7 give "log.007".
  snprintf(name, sizeof name, "%s.%03d", stem, n);
  return name;
}

// The bytes of a 32-bit word, least significant first.
std::string LittleEndian(uint32_t word) {
  std::string bytes(4, '\0');
  // Shifting by 8 * i picks byte i whatever the machine's own byte order: 0x00170008 becomes 08 00
  // 17 00.
  for (int i = 0; i < 4; i++) bytes[i] = static_cast<char>((word >> (8 * i)) & 0xff);
  return bytes;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // The search resumes one character after the last match began, so overlapping matches count too:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

// Directory settings and the log number are process-wide: each test puts
// back what it found.
class StartupTest : public testing::Test {
 protected:
  // The paths are copied into strings because SetPath overwrites the settings in place; a saved
  // pointer would show the new text.
  void SetUp() override {
    saved_log_path_ = log_path;
    saved_book_path_ = book_path;
    saved_rc_path_ = rc_path;
    saved_log_number_ = log_number;
    FixtureBlock();
  }
  // The saved paths came out of the settings themselves, so they are short enough for SetPath to
  // put back uncut. The input stream returns to stdin, not to a saved value.
  void TearDown() override {
    SetPath(log_path, saved_log_path_.c_str());
    SetPath(book_path, saved_book_path_.c_str());
    SetPath(rc_path, saved_rc_path_.c_str());
    log_number = saved_log_number_;
    input_stream = stdin;
  }

 private:
  std::string saved_log_path_, saved_book_path_, saved_rc_path_;
  int saved_log_number_ = 0;
};

// The lengths surround the limit: 127 characters and the ending zero fill the 128 bytes exactly,
// so 128 is the first length to lose a character.
TEST(SetPathTest, KeepsAtMost127Characters) {
  struct {
    const char* name;
    size_t length;
  } cases[] = {{"empty", 0}, {"short", 5}, {"exactly 127", 127}, {"128", 128}, {"200", 200}};
  for (const auto& c : cases) {
    std::string value;
    // The letters cycle through the alphabet, so text kept from the wrong place would differ from
    // the expected prefix.
    for (size_t i = 0; i < c.length; i++) value += static_cast<char>('a' + i % 26);
    // Eight spare bytes filled with X lie behind the setting's own space; a write past its end
    // would change them.
    char path[kPathSize + 8];
    memset(path, 'X', sizeof path);
    SetPath(path, value.c_str());
    const size_t kept = c.length < 127 ? c.length : 127;
    EXPECT_EQ(std::string(path), value.substr(0, kept)) << c.name;
    // Nothing is written past the setting's 128 bytes.
    for (size_t i = kPathSize; i < sizeof path; i++) EXPECT_EQ(path[i], 'X') << c.name;
  }
}

TEST_F(StartupTest, EnvironmentValuesAreCutTo127Characters) {
  const std::string long_value(200, 'q');
  struct {
    const char* variable;
    const char* value;
    // Points at the global array itself, so the comparison below sees what ReadEnvironmentPaths
    // stored there after this table was built.
    const char* setting;
    std::string want;
  } cases[] = {
      {"BRENOK_BOOK_PATH", "/books", book_path, "/books"},
      {"BRENOK_LOG_PATH", long_value.c_str(), log_path, long_value.substr(0, 127)},
      {"BRENOK_RC_PATH", "rc dir", rc_path, "rc dir"},
  };
  // All variables are set before the single read, so a value stored under the wrong setting would
  // show up too.
  for (const auto& c : cases) setenv(c.variable, c.value, 1);
  ReadEnvironmentPaths();
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(c.setting), c.want) << c.variable;
    // The variables belong to the whole process and would otherwise reach later tests.
    unsetenv(c.variable);
  }
}

TEST(InterfaceAnnouncedTest, EnvironmentOrFirstArgument) {
  struct {
    const char* name;
    std::vector<const char*> args;
    bool environment;
    int want;
  } cases[] = {
      {"no arguments", {"brenok"}, false, 0},
      {"first argument xboard", {"brenok", "xboard"}, false, 1},
      {"xboard second", {"brenok", "hash=1m", "xboard"}, false, 0},
      {"case matters", {"brenok", "XBOARD"}, false, 0},
      {"whole argument only", {"brenok", "xboard=1"}, false, 0},
      {"environment, any value", {"brenok"}, true, 1},
  };
  for (const auto& c : cases) {
    // An empty value is enough: the presence of the variable announces the interface, not its
    // content.
    if (c.environment) setenv("BRENOK_XBOARD", "", 1);
    std::vector<char*> argv;
    // The cast only fits main's argument type. The words are string literals, so
    // InterfaceAnnounced must not write to them.
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(InterfaceAnnounced(static_cast<int>(argv.size()), argv.data()), c.want) << c.name;
    unsetenv("BRENOK_XBOARD");
  }
}

// A number is free only when neither a log nor a game file bears it. A chosen number of 0 starts
// the search at 1; any other is where it starts: from 7, with log.007 and game.008 present, 7 and
// 8 are passed over and 9 is taken.
TEST_F(StartupTest, NextLogNumberPassesOverEveryUsedNumber) {
  struct {
    const char* name;
    std::vector<std::string> existing;
    int chosen;  // log_number before the call
    int want;
  } cases[] = {
      {"empty directory", {}, 0, 1},
      {"log.001 to log.005 present", {"log.001", "log.002", "log.003", "log.004", "log.005"}, 0, 6},
      {"a gap is taken", {"log.001", "log.003"}, 0, 2},
      {"a game file alone keeps its number", {"log.001", "game.002"}, 0, 3},
      {"the chosen number", {}, 7, 7},
      {"a chosen number in use is passed over", {"log.007", "game.008"}, 7, 9},
      {"the next game after number 12", {"log.012", "game.012"}, 13, 13},
  };
  for (const auto& c : cases) {
    ScratchDirectory directory("brenok-startup");
    for (const auto& name : c.existing) directory.Write(name, "an earlier game");
    SetPath(log_path, directory.Path().c_str());
    log_number = c.chosen;
    EXPECT_EQ(NextLogFileNumber(), c.want) << c.name;
    // The setting is left one past the number handed out, so the next call goes on from there; the
    // last case starts from 13 in just that way.
    EXPECT_EQ(log_number, c.want + 1) << c.name;
    // Nothing is created or changed by choosing.
    for (const auto& name : c.existing)
      EXPECT_EQ(directory.Read(name), "an earlier game") << c.name << " " << name;
  }
}

TEST_F(StartupTest, NextLogNumberAfterAFullFirstRange) {
  ScratchDirectory directory("brenok-startup");
  for (int n = 1; n <= 299; n++) directory.Write(NumberedName("log", n), "");
  SetPath(log_path, directory.Path().c_str());
  log_number = 0;
  EXPECT_EQ(NextLogFileNumber(), 300);
  // log.300 itself in use too: the next number, not an overwrite.
  directory.Write("log.300", "");
  // The first call left log_number at 301. Without this reset the second call would start there
  // and give 301 without ever meeting log.300.
  log_number = 0;
  EXPECT_EQ(NextLogFileNumber(), 301);
}

TEST(UnpackInt32Test, LittleEndianSigned) {
  struct {
    const char* name;
    unsigned char bytes[4];
    int32_t want;
  } cases[] = {
      {"version 23.8", {0x08, 0x00, 0x17, 0x00}, 1507336},
      {"one", {0x01, 0x00, 0x00, 0x00}, 1},
      {"byte order", {0x04, 0x03, 0x02, 0x01}, 0x01020304},
      {"minus one", {0xff, 0xff, 0xff, 0xff}, -1},
      {"most negative", {0x00, 0x00, 0x00, 0x80}, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(UnpackInt32(c.bytes), c.want) << c.name;
  // The major version is in the upper 16 bits and the minor in the lower: 23 * 65536 + 8 =
  // 1507336.
  const unsigned char version[4] = {0x08, 0x00, 0x17, 0x00};
  EXPECT_EQ(UnpackInt32(version) >> 16, 23);
  EXPECT_EQ(UnpackInt32(version) & 0xffff, 8);
}

TEST_F(StartupTest, BookFilesAndVersionCheck) {
  // A book body stands in for the index and clusters; only the trailer
  // matters here.
  const std::string body(131072, '\xff');
  // Minor 9 in the old version shows that the major number decides. The last word has -1 in its
  // upper half and 23 in its lower, so it would pass if the major were read as unsigned or taken
  // from the wrong half.
  const uint32_t v23 = (23u << 16) + 8, v22 = (22u << 16) + 9, negative = 0xffff0017u;
  struct {
    const char* name;
    const char* book;  // null: no book.bin
    std::string book_bytes;
    // Whether books.bin and bookc.bin are put in the directory; both get a valid version 23
    // trailer.
    bool books, bookc;
    // Whether each handle is open afterwards. The two can differ: a book.bin that is too short is
    // dropped while books.bin stays open, but an old version closes both.
    bool want_book, want_books;
    std::vector<std::string> want_messages;
  } cases[] = {
      {"no books at all",
       nullptr,
       "",
       false,
       false,
       false,
       false,
       {"unable to open book file [DIR/book.bin].\nbook is disabled\n",
        "unable to open book file [DIR/books.bin].\n"}},
      {"version 23 is read", "book.bin", body + LittleEndian(v23), true, false, true, true, {}},
      {"version 22 closes both books",
       "book.bin",
       body + LittleEndian(v22),
       true,
       false,
       false,
       false,
       {"\nERROR!  book.bin not made by version 23.0 or later\n"}},
      {"a negative major version is old",
       "book.bin",
       body + LittleEndian(negative),
       true,
       false,
       false,
       false,
       {"\nERROR!  book.bin not made by version 23.0 or later\n"}},
      {"a file too short for a trailer",
       "book.bin",
       "\x17",
       false,
       false,
       false,
       false,
       {"ERROR!  book file DIR/book.bin is too short to be a book (1 bytes), not used\n"
        "book is disabled\n",
        "unable to open book file [DIR/books.bin].\n"}},
      {"a book of an index and no trailer is too short",
       "book.bin",
       body,
       true,
       false,
       false,
       true,
       {"ERROR!  book file DIR/book.bin is too short to be a book (131072 bytes), not used\n"}},
      {"the computer book is announced",
       "book.bin",
       body + LittleEndian(v23),
       true,
       true,
       true,
       true,
       {"found computer opening book file [DIR/bookc.bin].\n"}},
  };
  for (const auto& c : cases) {
    ScratchDirectory directory("brenok-startup");
    if (c.book) directory.Write(c.book, c.book_bytes);
    if (c.books) directory.Write("books.bin", body + LittleEndian(v23));
    if (c.bookc) directory.Write("bookc.bin", body + LittleEndian(v23));
    SetPath(book_path, directory.Path().c_str());
    testing::internal::CaptureStdout();
    OpenBookFiles();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(book_file != nullptr, c.want_book) << c.name;
    EXPECT_EQ(books_file != nullptr, c.want_books) << c.name;
    // The two must be the same handle, which includes both being null when books.bin is missing or
    // closed.
    EXPECT_EQ(start_book_file, books_file) << c.name;
    EXPECT_EQ(bookc_file != nullptr, c.bookc) << c.name;
    // Taken by value because DIR is replaced here by the directory's real name, which is known
    // only once the case runs.
    for (std::string message : c.want_messages) {
      const size_t at = message.find("DIR");
      if (at != std::string::npos) message.replace(at, 3, directory.Path());
      EXPECT_NE(output.find(message), std::string::npos) << c.name << ": " << output;
    }
    if (c.want_messages.empty()) {
      EXPECT_EQ(output, "") << c.name;
    }
    // A book that was read stays writable for learning.
    if (book_file) {
      EXPECT_EQ(fseek(book_file, 0, SEEK_SET), 0) << c.name;
    }
    // The fixture does not restore these handles, and one left open would make the next case's
    // null checks fail.
    for (FILE** file : {&book_file, &books_file, &bookc_file}) {
      if (*file) fclose(*file);
      *file = nullptr;
    }
    // This was a second name for the books.bin handle closed above, so it is cleared and not
    // closed again.
    start_book_file = nullptr;
  }
}

// The first pass runs words containing "log" or "path", the second those without "path". So
// zzlogzz runs in both, zzlogpathzz only in the first, and the single letter c in neither.
TEST_F(StartupTest, ArgumentPassesChooseTheirArguments) {
  std::vector<const char*> args = {"brenok",   "zzlogzz",   "c",
                                   "zzpathzz", "zzplainzz", "zzlogpathzz"};
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  struct {
    int pass;
    std::vector<std::string> run;
    std::vector<std::string> not_run;
  } cases[] = {
      {1, {"zzlogzz", "zzpathzz", "zzlogpathzz"}, {"zzplainzz", "c"}},
      {2, {"zzlogzz", "zzplainzz"}, {"zzpathzz", "zzlogpathzz", "c"}},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    RunArgumentPass(static_cast<int>(argv.size()), argv.data(), c.pass);
    const std::string output = testing::internal::GetCapturedStdout();
    for (const auto& word : c.run) {
      const std::string error = "ERROR \"" + word + "\" is unknown command-line option\n";
      const std::string info = "(info) command line option \"" + word + "\"\n";
      EXPECT_EQ(Count(output, error), 1) << "pass " << c.pass << " " << word;
      // Only the second pass announces what it runs, before running it.
      EXPECT_EQ(Count(output, info), c.pass == 2 ? 1 : 0) << "pass " << c.pass << " " << word;
      if (c.pass == 2) {
        EXPECT_LT(output.find(info), output.find(error)) << word;
      }
    }
    // The quotes are part of the search: a bare c would also be found inside words such as
    // "command".
    for (const auto& word : c.not_run)
      EXPECT_EQ(Count(output, "\"" + word + "\""), 0) << "pass " << c.pass << " " << word;
  }
}

// Lines containing "path" run in the first pass and the others in the second. A carriage return
// before the line feed reaches the command as a space, hence the trailing space in the words
// expected of the last case.
TEST_F(StartupTest, RcFilePassesSplitOnPath) {
  struct {
    const char* name;
    std::string text;
    std::vector<std::string> first_pass, second_pass;
  } cases[] = {
      {"lines with line ends",
       "zzonepathzz\nzztwozz\n\nzzthreezz\n",
       {"zzonepathzz"},
       {"zztwozz", "zzthreezz"}},
      {"last line without a line end still runs",
       "zzonepathzz\nzztwozz\nzzlastzz",
       {"zzonepathzz"},
       {"zztwozz", "zzlastzz"}},
      {"a last path line without a line end",
       "zztwozz\nzzlastpathzz",
       {"zzlastpathzz"},
       {"zztwozz"}},
      {"Windows line ends", "zzonepathzz\r\nzztwozz\r\n", {"zzonepathzz "}, {"zztwozz "}},
  };
  for (const auto& c : cases) {
    ScratchDirectory directory("brenok-startup");
    directory.Write("brenok.rc", c.text);
    SetPath(rc_path, directory.Path().c_str());
    std::string outputs[2];
    for (int pass = 1; pass <= 2; pass++) {
      testing::internal::CaptureStdout();
      RunRcFilePass(pass);
      outputs[pass - 1] = testing::internal::GetCapturedStdout();
      // Each pass has to hand the input back, or later commands would be read from the rc file.
      EXPECT_EQ(input_stream, stdin) << c.name << " pass " << pass;
    }
    // Errors expected in each pass, compared with the total below. In the first case they are 1
    // and 2, so the blank line must produce none.
    int want_errors[2] = {0, 0};
    for (int pass = 1; pass <= 2; pass++) {
      for (const auto& line : pass == 1 ? c.first_pass : c.second_pass) {
        const std::string error = "ERROR \"" + line + "\" is unknown rc-file option\n";
        EXPECT_EQ(Count(outputs[pass - 1], error), 1)
            << c.name << " pass " << pass << ": " << outputs[pass - 1];
        want_errors[pass - 1]++;
      }
      // No other line ran: in particular no unfinished line was glued to
      // the first line of the next pass.
      EXPECT_EQ(Count(outputs[pass - 1], "ERROR"), want_errors[pass - 1])
          << c.name << " pass " << pass << ": " << outputs[pass - 1];
    }
  }
}

TEST_F(StartupTest, MissingRcFileIsSilent) {
  ScratchDirectory directory("brenok-startup");
  SetPath(rc_path, directory.Path().c_str());
  testing::internal::CaptureStdout();
  RunRcFilePass(1);
  RunRcFilePass(2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(input_stream, stdin);
}

TEST_F(StartupTest, LogAndGameFilesOpenTruncatedUnderTheNextNumber) {
  ScratchDirectory directory("brenok-startup");
  directory.Write("log.001", "kept");
  SetPath(log_path, directory.Path().c_str());
  log_number = 0;
  // Opening replaces both globals, and the fixture does not save them.
  FILE* saved_log = log_file;
  FILE* saved_history = history_file;
  OpenLogAndGameFiles();
  ASSERT_NE(log_file, nullptr);
  ASSERT_NE(history_file, nullptr);
  EXPECT_TRUE(directory.Exists("log.002"));
  EXPECT_TRUE(directory.Exists("game.002"));
  EXPECT_EQ(directory.Read("log.001"), "kept");
  // The game file is read back by the history commands.
  fprintf(history_file, "%9s\n", "e4");
  // C requires a seek between writing and reading on the same stream; this one also returns to the
  // start of the word just written.
  fseek(history_file, 0, SEEK_SET);
  char word[16] = "";
  EXPECT_EQ(fscanf(history_file, "%15s", word), 1);
  EXPECT_STREQ(word, "e4");
  fclose(log_file);
  fclose(history_file);
  log_file = saved_log;
  history_file = saved_history;
}

TEST_F(StartupTest, UnopenableGameFileEndsTheProgram) {
  SetPath(log_path, "/nonexistent-brenok-directory/logs");
  log_number = 0;
  // The call runs in a child process, so its exit does not end the test program. The empty pattern
  // accepts any error output.
  EXPECT_EXIT(OpenLogAndGameFiles(), testing::ExitedWithCode(1), "") << "the game file is required";
}

}  // namespace
