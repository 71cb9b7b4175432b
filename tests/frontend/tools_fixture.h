// What the tests of the tools on the search share (test suites, the symmetry
// test, annotation): a quiet engine at the initial position with a game file,
// quick searches, files written into a scratch directory, and a command row
// stood in for by a recorder that notes what it saw.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/setup.h"
#include "book/book_files.h"
#include "frontend/command_fixture.h"
#include "frontend/command_table.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/scratch_directory.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/search_setup.h"

namespace tools_test {

// What the stand-in of the "bogus" row saw each time a script ran it.
struct Seen {
  int calls = 0;
  FILE* book = nullptr;
  FILE* start_book = nullptr;
  int exit_count = 0;
  int depth_limit = 0;
  int thinking = -1;
};
inline Seen seen;

inline int RecordingBogus(SearchBlock*) {
  seen.calls++;
  seen.book = book_file;
  seen.start_book = start_book_file;
  seen.exit_count = test_exit_count;
  seen.depth_limit = search_depth_limit;
  seen.thinking = thinking;
  return kCommandDone;
}

class ToolsTest : public testing::Test {
 protected:
  ToolsTest() : scratch_("tools") {}
  void SetUp() override {
    search_test::ResetSearchState();
    block_ = search_test::Engine();
    command_test::StartFreshGame(block_);
    ponder_enabled = 1;
    fixed_move_time = 0;
    // A class no search line uses: only what is always shown is printed.
    display_options = 2048;
    saved_book_ = book_file;
    saved_start_book_ = start_book_file;
    book_file = start_book_file = nullptr;
    row_ = FindCommandRow("bogus", nullptr, 0);
    saved_handler_ = command_table[row_].handler;
    command_table[row_].handler = RecordingBogus;
    seen = Seen{};
  }
  void TearDown() override {
    command_table[row_].handler = saved_handler_;
    if (history_file) fclose(history_file);
    history_file = nullptr;
    book_file = saved_book_;
    start_book_file = saved_start_book_;
    search_depth_limit = 0;
    fixed_move_time = 0;
    ponder_enabled = 1;
    display_options = 3327;
    batch_mode = 0;
    thinking = 0;
    initial_fen[0] = 0;
    SetStandardPosition(block_);
    side_to_move = white;
    move_number = 1;
  }
  // Runs line as typed at the console and returns what it printed.
  std::string Run(const std::string& line) { return command_test::RunLine(line).text; }
  std::string Path(const std::string& name) const { return scratch_.File(name).string(); }

  ScratchDirectory scratch_;
  SearchBlock* block_ = nullptr;
  FILE* saved_book_ = nullptr;
  FILE* saved_start_book_ = nullptr;
  int row_ = -1;
  CommandHandler saved_handler_ = nullptr;
};

// How often text occurs in output.
inline int Count(const std::string& output, const std::string& text) {
  int count = 0;
  for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
    count++;
  return count;
}

}  // namespace tools_test
