// The files the EPD commands name. Every reader refuses what it cannot read
// (the engine's own log and game file, a directory, a file that opens but
// fails its first read) with one message before its output is opened, and a
// line too long to be a record with the file's name and the line number;
// every writer keeps the old file on a full disk and leaves the engine's own
// files alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "epd/epd_command_fixture.h"
#include "epd/kit/kit_strings.h"
#include "frontend/game_record.h"
#include "support/full_disk_command.h"

namespace {

namespace fs = std::filesystem;

constexpr char kRecord[] = "4k3/8/8/8/8/8/8/4K2R w K - id \"first\"; bm Rh8+;\n";

// The command fixture with the engine's log and game file as real files in
// the scratch directory, and a game of two moves in the game file.
class EpdFilesTest : public EpdCommandTest {
 protected:
  void SetUp() override {
    EpdCommandTest::SetUp();
    log_name_ = File("log.001");
    game_name_ = File("game.001");
    log_file = fopen(log_name_.c_str(), "wb");
    ASSERT_NE(log_file, nullptr);
    fclose(history_file);
    history_file = fopen(game_name_.c_str(), "wb+");
    ASSERT_NE(history_file, nullptr);
    StartGameRecord();
    Play("e4 e5");
    fflush(history_file);
    // The quiet searches' setting shows no message at all; "display
    // nothing" still shows errors.
    display_options = 3072;
  }

  void TearDown() override {
    if (log_file) fclose(log_file);
    log_file = nullptr;
    EpdCommandTest::TearDown();
  }

  std::string log_name_, game_name_;
};

std::string Refused(const std::string& name, const std::string& why) {
  return "ERROR.  " + name + " " + why + "; it cannot be read\n";
}

// The nine commands that read a named EPD file, in the words they are run
// with: "%" stands for the input, "@" for the output.
const struct {
  const char* word;
  const char* line;
  bool says_missing;  // names a missing file itself ("Can't open ... for reading")
} kReaders[] = {
    {"epdpfdn", "epdpfdn % @", false},    {"epdpfdr", "epdpfdr % @", false},
    {"epdpfop", "epdpfop id % @", false}, {"epdbfix", "epdbfix % @", true},
    {"epdenum", "epdenum 1 % @", false},  {"epdpfga", "epdpfga % @", true},
    {"epdpflc", "epdpflc %", true},       {"epdscor", "epdscor %", false},
    {"epdlrec", "epdlrec % 2", false},
};

std::string Filled(std::string line, const std::string& input, const std::string& output) {
  line.replace(line.find('%'), 1, input);
  if (line.find('@') != std::string::npos) line.replace(line.find('@'), 1, output);
  return line;
}

TEST_F(EpdFilesTest, EveryReaderRefusesWhatItCannotReadBeforeItsOutputIsOpened) {
  const std::string directory = File("records");
  fs::create_directory(directory);
  // A plain file that opens but whose first read fails: the process's own
  // memory, which holds nothing at address 0.
  const std::string unreadable = File("memory.epd");
  fs::create_symlink("/proc/self/mem", unreadable);
  const std::string missing = File("missing.epd");
  const std::string output = File("out.epd");
  const struct {
    const char* what;
    std::string name;
    std::string message;  // empty: the command's own words for a missing file
  } situations[] = {
      {"the engine's log", log_name_, Refused(log_name_, "is written by the engine itself")},
      {"the engine's game file", game_name_,
       Refused(game_name_, "is written by the engine itself")},
      {"a directory", directory, Refused(directory, "is a directory")},
      {"a file whose first read fails", unreadable,
       "ERROR.  " + unreadable + " cannot be read: " + strerror(EIO) + "\n"},
      {"a missing file", missing, ""},
  };
  const std::string game = Read("game.001");
  for (const auto& reader : kReaders) {
    for (const auto& situation : situations) {
      SCOPED_TRACE(std::string(reader.word) + " given " + situation.what);
      const bool writes = strchr(reader.line, '@') != nullptr;
      // A missing input must not create the output; a refused one must not
      // empty it.
      const bool output_before = situation.name != missing;
      if (writes && output_before) Write("out.epd", "old output\n");
      fflush(log_file);
      const std::string log_before = Read("log.001");
      std::string message = situation.message;
      if (message.empty() && reader.says_missing)
        message = "Can't open " + situation.name + " for reading\n";

      EXPECT_EQ(Say(Filled(reader.line, situation.name, output)), message + Fault(reader.word));

      if (writes && output_before) {
        EXPECT_EQ(Read("out.epd"), "old output\n");
      }
      if (writes && !output_before) {
        EXPECT_FALSE(scratch_.Exists("out.epd"));
      }
      // The engine goes on with its game and its files as they were.
      EXPECT_EQ(Read("game.001"), game);
      EXPECT_EQ(Slot(0), "e4");
      EXPECT_EQ(Slot(1), "e5");
      fflush(log_file);
      EXPECT_EQ(Read("log.001"), log_before + situation.message);
      fs::remove(output);
    }
  }
}

TEST_F(EpdFilesTest, ALineTooLongToBeARecordIsRefusedWithItsFileAndLineNumber) {
  const std::string endless = "/dev/zero";
  if (!fs::exists(endless)) GTEST_SKIP() << "no " << endless;
  const std::string long_line(EPDMaxLineLength + 1, 'q');
  Write("long.epd", std::string(kRecord) + "\n" + long_line + "\n" + kRecord);
  const struct {
    const char* what;
    std::string name;
    int line;
  } inputs[] = {
      // Without a line end, read whole, it ended the whole engine.
      {"a file of zero bytes without end", endless, 1},
      {"an over-long line after a record and a blank line", File("long.epd"), 3},
  };
  for (const auto& reader : kReaders) {
    for (const auto& input : inputs) {
      SCOPED_TRACE(std::string(reader.word) + " given " + input.what);
      const std::string refusal = "ERROR.  " + input.name + " line " + std::to_string(input.line) +
                                  ": longer than " + std::to_string(EPDMaxLineLength) +
                                  " characters; the file is not read further\n";
      const std::string said = Say(Filled(reader.line, input.name, File("out.epd")));
      const std::string ending = refusal + Fault(reader.word);
      ASSERT_GE(said.size(), ending.size()) << said;
      EXPECT_EQ(said.substr(said.size() - ending.size()), ending);
      EXPECT_EQ(said.find("ERROR"), said.size() - ending.size()) << "said once: " << said;
      if (input.line == 1) {
        EXPECT_EQ(said, ending);
      }
      fs::remove(File("out.epd"));
    }
  }
}

TEST_F(EpdFilesTest, EnumerationRefusesADepthThatIsNoNumber) {
  Write("in.epd", kRecord);
  for (const char* depth : {"abc", "2x", "1.5", "-1"}) {
    SCOPED_TRACE(std::string("depth ") + depth);
    EXPECT_EQ(Say("epdenum " + std::string(depth) + " " + File("in.epd") + " " + File("out.epd")),
              "The depth must be a number of plies, 0 or more.\n" + Fault("epdenum"));
    EXPECT_FALSE(scratch_.Exists("out.epd"));
  }
  // A number is taken: five king moves, castling and nine rook moves.
  EXPECT_EQ(Say("epdenum 1 " + File("in.epd") + " " + File("out.epd")),
            "Enumeration to depth 1 totals 15\n");
}

TEST_F(EpdFilesTest, EveryWriterKeepsTheOldFileOnAFullDiskAndLeavesTheEnginesFilesAlone) {
  Write("in.epd", kRecord);
  const std::string input = File("in.epd");
  const struct {
    const char* word;
    std::string line;  // "@" stands for the target
    bool replaces;     // written through a new file, whole or not at all
  } writers[] = {
      {"epdspgn", "epdspgn @", true},
      {"epdapgn", "epdapgn @", true},
      {"epdpfdn", "epdpfdn " + input + " @", false},
      {"epdpfga", "epdpfga " + input + " @", false},
  };
  const std::string old_contents = "[Event \"the game saved before\"]\n";
  const std::string game = Read("game.001");
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.word);
    if (writer.replaces) {
      const std::string target = File("games.pgn");
      Write("games.pgn", old_contents);
      std::string line = writer.line;
      line.replace(line.find('@'), 1, target);
      const std::string out = RunOnAFullDisk(block_, line);
      EXPECT_EQ(out, "ERROR.  unable to write " + target + ": " + strerror(EFBIG) + "\n" +
                         Fault(writer.word));
      EXPECT_EQ(Read("games.pgn"), old_contents);
      std::vector<std::string> entries;
      for (const auto& entry : fs::directory_iterator(scratch_.Path()))
        entries.push_back(entry.path().filename().string());
      EXPECT_EQ(entries.size(), 4u) << "the log, the game file, the input and the old file";
      fs::remove(target);
    }
    for (const std::string& own : {log_name_, game_name_}) {
      SCOPED_TRACE(own);
      std::string line = writer.line;
      line.replace(line.find('@'), 1, own);
      fflush(log_file);
      const std::string log_before = Read("log.001");
      const std::string refusal =
          "ERROR.  " + own + " is written by the engine itself; nothing written\n";
      EXPECT_EQ(Say(line), refusal + Fault(writer.word));
      EXPECT_EQ(Read("game.001"), game);
      fflush(log_file);
      EXPECT_EQ(Read("log.001"), log_before + refusal);
    }
  }
  EXPECT_EQ(Slot(0), "e4");
  EXPECT_EQ(Slot(1), "e5");
}

}  // namespace
