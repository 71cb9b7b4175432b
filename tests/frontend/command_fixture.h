// What the command tests share: a line run through the interpreter with its
// standard output caught, the command input taken from a file, whole files
// read and written, and the placement field of a block's board.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/setup.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/search_block.h"

namespace command_test {

// A fresh game at the initial position in block: empty tables, killers and
// repetition lists, White to move at move 1, the console, no search, no log,
// an empty game file, commands from the standard input.
inline void StartFreshGame(SearchBlock* block) {
  SetStandardPosition(block);
  ClearKillersAndRepetition();
  ClearHashTables();
  side_to_move = white;
  move_number = 1;
  xboard = 0;
  thinking = 0;
  initialized = 0;
  swindle_mode = 1;
  log_file = nullptr;
  history_file = tmpfile();
  initial_fen[0] = 0;
  input_stream = stdin;
  FlushInputBuffer();
}

struct Outcome {
  int result;
  std::string text;  // what reached standard output
};

// The process's open file descriptors, for tests that look for leaks.
inline int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  while (readdir(dir)) count++;
  closedir(dir);
  return count;
}

// Runs line as the game loop does, on search block 0, which the test's
// fixture has set up.
inline Outcome RunLine(const std::string& line) {
  snprintf(command_line, sizeof command_line, "%s", line.c_str());
  testing::internal::CaptureStdout();
  const int result = ExecuteCommand(search_blocks[0]);
  return {result, testing::internal::GetCapturedStdout()};
}

// The whole file, "" when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  EXPECT_TRUE(out.good()) << path;
}

// For the life of the object the command input is a file holding lines, as
// after "input"; standard input again afterwards.
class CommandFileInput {
 public:
  explicit CommandFileInput(const std::string& lines) {
    static int count = 0;
    path_ = std::filesystem::path(testing::TempDir()) /
            ("brenok_lines_" + std::to_string(getpid()) + "_" + std::to_string(count++));
    WriteFile(path_, lines);
    FlushInputBuffer();
    input_stream = fopen(path_.c_str(), "rb");
    EXPECT_NE(input_stream, nullptr) << path_;
  }
  CommandFileInput(const CommandFileInput&) = delete;
  CommandFileInput& operator=(const CommandFileInput&) = delete;
  ~CommandFileInput() {
    // Reading to its end (or "exit") closes the file and goes back already.
    if (input_stream && input_stream != stdin) fclose(input_stream);
    input_stream = stdin;
    FlushInputBuffer();
    std::filesystem::remove(path_);
  }

 private:
  std::filesystem::path path_;
};

// The FEN placement of block's board, read from the board array alone (the
// editor's tests look at it before anything else is derived).
inline std::string Placement(const SearchBlock* block) {
  std::string text;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int code = block->position.board[rank * 8 + file];
      if (!code) {
        empty++;
        continue;
      }
      if (empty) text += static_cast<char>('0' + empty);
      empty = 0;
      text += (code > 0 ? " PNBRQK" : " pnbrqk")[code > 0 ? code : -code];
    }
    if (empty) text += static_cast<char>('0' + empty);
    if (rank) text += '/';
  }
  return text;
}

}  // namespace command_test
