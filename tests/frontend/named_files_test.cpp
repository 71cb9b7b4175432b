// The files the commands name. Every reader refuses what it cannot read as
// it means to (the engine's own log and game file, a directory, a file that
// opens but fails its first read) and names a missing file in its own
// words: one message, before any output file is opened, and the engine goes
// on. Every writer puts a complete new file in the old one's place, so a
// full disk keeps the old file, and refuses the engine's own files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frontend/game_record.h"
#include "frontend/game_record_fixture.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/scratch_directory.h"
#include "support/full_disk_command.h"

namespace {

namespace fs = std::filesystem;

// The game record fixture with the engine's log and game file as real files
// in a scratch directory, named with ".cpf" so that the personality commands
// take the names as typed.
class NamedFileTest : public GameRecordTest {
 protected:
  NamedFileTest() : scratch_("named-files") {}

  void SetUp() override {
    GameRecordTest::SetUp();
    log_name_ = scratch_.File("log.cpf.001").string();
    game_name_ = scratch_.File("game.cpf.001").string();
    log_file = fopen(log_name_.c_str(), "wb");
    ASSERT_NE(log_file, nullptr);
    fclose(history_file);
    history_file = fopen(game_name_.c_str(), "wb+");
    ASSERT_NE(history_file, nullptr);
    StartGameRecord();
    snprintf(log_file_name, sizeof log_file_name, "%s", log_name_.c_str());
    PrintMasked(128, "the log's first line\n");
    Play("e4 e5 Nf3");
    fflush(history_file);
  }

  void TearDown() override {
    if (log_file) fclose(log_file);
    log_file = nullptr;
    log_file_name[0] = 0;
    input_stream = stdin;
    GameRecordTest::TearDown();
  }

  std::string History() { return Run("history").out; }

  ScratchDirectory scratch_;
  std::string log_name_, game_name_;
};

std::string Refused(const std::string& name, const std::string& why) {
  return "ERROR.  " + name + " " + why + "; it cannot be read\n";
}

TEST_F(NamedFileTest, EveryReaderRefusesWhatItCannotReadWithOneMessage) {
  const std::string directory = scratch_.File("dir.cpf").string();
  fs::create_directory(directory);
  const std::string missing = scratch_.File("missing.cpf").string();
  // A plain file that opens but whose first read fails: the process's own
  // memory, which holds nothing at address 0.
  const std::string unreadable = scratch_.File("memory.cpf").string();
  fs::create_symlink("/proc/self/mem", unreadable);
  const std::string book = scratch_.File("new.bin").string();

  using Text = std::function<std::string(const std::string& name)>;
  const Text none = [](const std::string&) { return std::string(); };
  const struct {
    const char* command;
    std::string line;    // the file's name goes in place of the "%"
    std::string before;  // what the command prints before it opens the file
    Text said_missing;   // the command's own words for a missing file
    Text output;         // the file the command would write, or none
  } readers[] = {
      {"input", "input %", "", [](auto&) { return "file does not exist.\n"; }, none},
      {"test", "test %", "\n", [](auto& n) { return "file " + n + " does not exist.\n"; }, none},
      {"evtest", "evtest %", "", [](auto& n) { return "file " + n + " does not exist.\n"; }, none},
      {"read", "read %", "", [](auto& n) { return "file " + n + " does not exist.\n"; }, none},
      {"reada", "reada %", "", [](auto& n) { return "file " + n + " does not exist.\n"; }, none},
      {"load", "load % title", "", [](auto&) { return "file does not exist.\n"; }, none},
      {"annotate", "annotate % w 1 0.1 0.1", "",
       [](auto& n) { return "unable to open " + n + " for input\n"; },
       [](auto& n) { return n + ".can"; }},
      {"annotateh", "annotateh % w 1 0.1 0.1", "",
       [](auto& n) { return "unable to open " + n + " for input\n"; },
       [](auto& n) { return n + ".html"; }},
      {"annotatet", "annotatet % w 1 0.1 0.1", "",
       [](auto& n) { return "unable to open " + n + " for input\n"; },
       [](auto& n) { return n + ".tex"; }},
      {"book create", book + " create % 40", "",
       [](auto& n) { return "file " + n + " does not exist.\n"; }, [&](auto&) { return book; }},
      {"personality load", "personality load %", "",
       [](auto& n) { return "ERROR.  Unable to open personality file " + n + "\n"; }, none},
  };
  const struct {
    const char* what;
    std::string name;
    Text message;  // given the reader's own words for a missing file
  } situations[] = {
      {"the engine's log", log_name_,
       [&](auto&) { return Refused(log_name_, "is written by the engine itself"); }},
      {"the engine's game file", game_name_,
       [&](auto&) { return Refused(game_name_, "is written by the engine itself"); }},
      {"a directory", directory, [&](auto&) { return Refused(directory, "is a directory"); }},
      {"a file whose first read fails", unreadable,
       [&](auto&) { return "ERROR.  " + unreadable + " cannot be read: " + strerror(EIO) + "\n"; }},
      {"a missing file", missing, [](auto& own_words) { return own_words; }},
  };
  const std::string history = History();
  const std::string fen = Fen();
  const std::string game = scratch_.Read("game.cpf.001");
  for (const auto& reader : readers) {
    for (const auto& situation : situations) {
      SCOPED_TRACE(std::string(reader.command) + " given " + situation.what);
      std::string line = reader.line;
      line.replace(line.find('%'), 1, situation.name);
      const std::string output = reader.output(situation.name);
      const bool exists_before = situation.name != missing;
      if (!output.empty() && exists_before) command_test::WriteFile(output, "old output\n");
      std::string preface = reader.before;
      if (!strcmp(reader.command, "personality load"))
        preface = "Loading personality file " + situation.name + "\n";
      fflush(log_file);
      const std::string log_before = scratch_.Read("log.cpf.001");

      const CommandRun run = Run(line);

      EXPECT_EQ(run.result, 1);
      EXPECT_EQ(run.out, preface + situation.message(reader.said_missing(situation.name)));
      if (!output.empty() && exists_before) {
        EXPECT_EQ(command_test::ReadFile(output), "old output\n") << output;
      }
      if (!output.empty() && !exists_before) {
        EXPECT_FALSE(fs::exists(output)) << output;
      }
      // The engine goes on with its game, its input and its files as they
      // were; the log holds at most what was said.
      EXPECT_EQ(input_stream, stdin);
      EXPECT_EQ(Fen(), fen);
      EXPECT_EQ(History(), history);
      EXPECT_EQ(scratch_.Read("game.cpf.001"), game);
      fflush(log_file);
      EXPECT_LE(scratch_.Read("log.cpf.001").size(), log_before.size() + run.out.size());
      if (!output.empty()) fs::remove(output);
    }
  }
}

TEST_F(NamedFileTest, EveryWriterKeepsTheOldFileOnAFullDiskAndLeavesTheEnginesFilesAlone) {
  const struct {
    const char* command;
    std::string line;  // the target's name goes in place of the "%"
  } writers[] = {
      {"savegame", "savegame %"},
      {"savepos", "savepos %"},
      {"personality save", "personality save %"},
      {"log tail", "log +5 %"},
  };
  const std::string old_contents = "the old file, which nothing may cost\n";
  const std::string history = History();
  const std::string fen = Fen();
  const std::string game = scratch_.Read("game.cpf.001");
  for (const auto& writer : writers) {
    SCOPED_TRACE(writer.command);
    // A full disk: each writer's file is larger than the room left.
    const std::string target = scratch_.File("saved.cpf").string();
    command_test::WriteFile(target, old_contents);
    std::string line = writer.line;
    line.replace(line.find('%'), 1, target);
    const std::string out = RunOnAFullDisk(block_, line);
    EXPECT_NE(out.find("ERROR.  unable to write " + target + ": " + strerror(EFBIG) + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(command_test::ReadFile(target), old_contents);
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(scratch_.Path()))
      entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries.size(), 3u) << "the log, the game file and the old file, no temporary";

    // The engine's own files are refused as targets: the game and the log
    // stay whole.
    for (const std::string& own : {log_name_, game_name_}) {
      SCOPED_TRACE(own);
      line = writer.line;
      line.replace(line.find('%'), 1, own);
      fflush(log_file);
      const std::string log_before = scratch_.Read("log.cpf.001");
      const std::string refusal =
          "ERROR.  " + own + " is written by the engine itself; nothing written\n";
      EXPECT_EQ(Run(line).out, refusal);
      EXPECT_EQ(scratch_.Read("game.cpf.001"), game);
      fflush(log_file);
      EXPECT_EQ(scratch_.Read("log.cpf.001"), log_before + refusal);
      EXPECT_EQ(History(), history);
      EXPECT_EQ(Fen(), fen);
    }
    fs::remove(target);
  }
  // The game is whole to the end: its last move can be taken back.
  const CommandRun undone = Run("undo");
  EXPECT_EQ(undone.out.find("ERROR"), std::string::npos) << undone.out;
  EXPECT_EQ(Run("history").out, "    white       black\n  1  e4          e5        \n");
}

}  // namespace
