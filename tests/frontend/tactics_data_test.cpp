// The tactical suite the engine is measured on (positions typed from the
// published Win at Chess and Bratko-Kopec collections) is one the program
// reads whole: every line parses, names its position, is taken by the board,
// and every solution move is a legal move there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "board/fen.h"
#include "board/notation.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/suite_line.h"
#include "search/search_setup.h"

namespace {

TEST(TacticsDataTest, EveryPositionAndSolutionIsOneTheProgramTakes) {
  SearchBlock* block = search_test::Engine();
  std::ifstream file(BRENOK_SOURCE_DIR "/tests/frontend/data/tactics.epd");
  ASSERT_TRUE(file.good());
  std::string text;
  int number = 0;
  static SuiteLine line;
  static char words[kMaxArgs][kArgSize];
  while (std::getline(file, text)) {
    number++;
    const std::string where = "line " + std::to_string(number) + ": " + text;
    ASSERT_EQ(ParseSuiteLine(text.c_str(), &line), 1) << where << "\n" << line.error;
    EXPECT_EQ(line.solution, kBestMoves) << where;
    EXPECT_EQ(line.has_id, 1) << where;
    const int count = SplitArguments(line.position, words, kSplitFen);
    testing::internal::CaptureStdout();
    const int taken = TrySetBoardFromFEN(block, count, words, 0);
    int legal = 0;
    for (int i = 0; taken && i < line.solution_words; i++) {
      char move[kArgSize];
      snprintf(move, sizeof move, "%s", line.moves[i]);
      if (ParseMoveText(block, move, 0, side_to_move, 1, 0)) legal++;
    }
    const std::string messages = testing::internal::GetCapturedStdout();
    EXPECT_EQ(taken, 1) << where << "\n" << messages;
    EXPECT_EQ(legal, line.solution_words) << where;
  }
  EXPECT_GT(number, 0);
}

}  // namespace
