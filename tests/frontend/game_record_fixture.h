// Test fixture for the position and game-record commands: search block 0 at
// the standard position, a fresh game file, and helpers that run command
// lines, play moves into the game record and read the position back.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "board/game.h"
#include "board/notation.h"
#include "board/setup.h"
#include "frontend/clocks.h"
#include "frontend/command_fixture.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "support/board_fixture.h"

struct CommandRun {
  int result;
  std::string out;
};

class GameRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    block_ = FixtureBlock();
    ASSERT_NE(block_, nullptr);
    history_file = tmpfile();
    ASSERT_NE(history_file, nullptr);
    StartGameRecord();
    log_file = nullptr;
    initial_fen[0] = 0;
    SetStandardPosition(block_);
    side_to_move = 1;
    move_number = 1;
    thinking = pondering = 0;
    xboard = 0;
    display_options = 3327;
    initialized = 0;
    game_over = 0;
    output_long = 0;
    tc_moves = 60;
    tc_moves_remaining[0] = tc_moves_remaining[1] = 60;
    SetStartTags();
  }
  // Leaves the game state as the other tests of the program expect it.
  void TearDown() override {
    if (history_file) fclose(history_file);
    history_file = nullptr;
    // A test that failed the game file leaves no failure behind.
    StartGameRecord();
    initial_fen[0] = 0;
    thinking = pondering = 0;
    xboard = 0;
    display_options = 3327;
    if (block_) SetStandardPosition(block_);
    side_to_move = 1;
    move_number = 1;
    SetStartTags();
  }

  static void SetStartTags() {
    SetTagText(pgn_event, kTagSize, "");
    SetTagText(pgn_site, kTagSize, "");
    SetTagText(pgn_round, kTagSize, "");
    SetTagText(pgn_date, kTagSize, "");
    SetTagText(pgn_white, kTagSize, "unknown");
    SetTagText(pgn_white_elo, kTagSize, "");
    SetTagText(pgn_black, kTagSize, "Brenok 23.8");
    SetTagText(pgn_black_elo, kTagSize, "");
    SetTagText(pgn_result, kResultSize, "*");
  }

  // The nine tag texts as "Event|Site|Date|Round|White|WhiteElo|Black|
  // BlackElo|Result".
  static std::string TagTexts() {
    std::string all = pgn_event;
    for (const char* text : {pgn_site, pgn_date, pgn_round, pgn_white, pgn_white_elo, pgn_black,
                             pgn_black_elo, pgn_result})
      all += std::string("|") + text;
    return all;
  }

  // Runs line through the interpreter and returns its result and output.
  CommandRun Run(const std::string& line) {
    snprintf(command_line, kCommandLineSize, "%s", line.c_str());
    testing::internal::CaptureStdout();
    const int result = ExecuteCommand(block_);
    return {result, testing::internal::GetCapturedStdout()};
  }

  // Plays SAN moves into the game as the game loop does: the text into its
  // slot, the move, the turn to the other side.
  void Play(const std::string& moves) {
    std::istringstream words(moves);
    std::string word;
    while (words >> word) {
      char text[64];
      snprintf(text, sizeof text, "%s", word.c_str());
      const Move move = ParseMoveText(block_, text, 0, side_to_move, 1, 0);
      ASSERT_NE(move, 0) << "illegal test move " << word;
      char san[16];
      snprintf(san, sizeof san, "%s", MoveToSan(block_, move, 0, side_to_move));
      WriteGameSlot(CurrentSlot(), san);
      MakeGameMove(block_, move, side_to_move);
      if (side_to_move == 0) move_number++;
      side_to_move = Flip(side_to_move);
    }
  }

  // The position as "savepos" writes it, without "setboard " and the
  // closing message.
  std::string Fen() {
    const int saved = xboard;
    const CommandRun run = Run("savepos");
    xboard = saved;
    const std::string head = "setboard ";
    const std::string tail = "\nFEN save complete.\n";
    EXPECT_EQ(run.out.compare(0, head.size(), head), 0) << run.out;
    if (run.out.size() < head.size() + tail.size()) return run.out;
    return run.out.substr(head.size(), run.out.size() - head.size() - tail.size());
  }

  std::string Slot(int index) {
    char text[kSlotTextSize];
    ReadGameSlot(index, text);
    return text;
  }

  // A path in the test's own directory under the system's temporary one.
  std::string TempPath(const std::string& name) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = testing::TempDir() + "brenok-" + info->test_suite_name() + "-" + info->name();
    std::string command = "mkdir -p '" + dir + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return dir + "/" + name;
  }

  SearchBlock* block_ = nullptr;
};
