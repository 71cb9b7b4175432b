// Test fixture for the EPD commands: the engine set up for quiet, shallow
// searches, the command set started, a fresh game file, a scratch directory
// for the commands' files, and lines run through the interpreter.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/setup.h"
#include "epd/epd_hook.h"
#include "epd/kit/kit_game.h"
#include "frontend/command_fixture.h"
#include "frontend/game_moves_fixture.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/scratch_directory.h"
#include "search/hash.h"
#include "search/search_setup.h"

class EpdCommandTest : public testing::Test {
 protected:
  EpdCommandTest() : scratch_("epd") {}

  void SetUp() override {
    search_test::ResetSearchState();
    block_ = search_test::Engine();
    testing::internal::CaptureStdout();
    EGInitialize();
    start_output_ = testing::internal::GetCapturedStdout();
    SetStandardPosition(block_);
    ClearKillersAndRepetition();
    ClearHashTables();
    side_to_move = 1;
    move_number = 1;
    thinking = pondering = 0;
    xboard = 0;
    game_over = 0;
    initial_fen[0] = 0;
    history_file = tmpfile();
    log_file = nullptr;
    initialized = 1;
    input_stream = stdin;
    FlushInputBuffer();
    search_depth_limit = 2;
  }

  void TearDown() override {
    if (history_file) fclose(history_file);
    history_file = nullptr;
    initialized = 0;
    initial_fen[0] = 0;
    thinking = pondering = 0;
    search_depth_limit = 0;
    batch_mode = 0;
    display_options = 3327;
    SetStandardPosition(block_);
    side_to_move = 1;
    move_number = 1;
  }

  // Runs the line through the interpreter; its result and standard output.
  command_test::Outcome Run(const std::string& line) { return command_test::RunLine(line); }

  // The output of a line that must be an EPD command done (result 1).
  std::string Say(const std::string& line) {
    const command_test::Outcome outcome = Run(line);
    EXPECT_EQ(outcome.result, 1) << line;
    return outcome.text;
  }

  // A new game from the standard position in a new, empty game file.
  void StartNewGameFile() {
    fclose(history_file);
    history_file = tmpfile();
    StartGameRecord();
    initial_fen[0] = 0;
    SetStandardPosition(block_);
    side_to_move = 1;
    move_number = 1;
  }

  // Plays SAN moves into the game as the game loop does.
  void Play(const std::string& moves) { game_moves::PlayRecordedMoves(block_, moves); }

  std::string Slot(int index) {
    char text[kSlotTextSize];
    return ReadGameSlot(index, text) ? text : "";
  }

  // The fault line that follows a failed command.
  static std::string Fault(const std::string& word) {
    return "EG fault: a problem occurred during " + word + " processing\n";
  }

  std::string File(const std::string& name) const { return scratch_.File(name).string(); }
  void Write(const std::string& name, const std::string& text) const { scratch_.Write(name, text); }
  std::string Read(const std::string& name) const { return scratch_.Read(name); }

  SearchBlock* block_ = nullptr;
  std::string start_output_;
  ScratchDirectory scratch_;
};
