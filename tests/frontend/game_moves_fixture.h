// Moves played into the game from a test as the game loop plays them: the
// move text into its game-file slot, the move made, the turn handed over.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "board/game.h"
#include "board/notation.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "search/search_block.h"

namespace game_moves {

// moves: SAN texts separated by blanks, legal in turn; fails the test at the
// first that is not.
inline void PlayRecordedMoves(SearchBlock* block, const std::string& moves) {
  std::istringstream words(moves);
  std::string word;
  while (words >> word) {
    char text[64];
    snprintf(text, sizeof text, "%s", word.c_str());
    const Move move = ParseMoveText(block, text, 0, side_to_move, 1, 0);
    ASSERT_NE(move, 0) << "illegal test move " << word;
    char san[16];
    snprintf(san, sizeof san, "%s", MoveToSan(block, move, 0, side_to_move));
    WriteGameSlot(CurrentSlot(), san);
    MakeGameMove(block, move, side_to_move);
    if (side_to_move == black) move_number++;
    side_to_move = Flip(side_to_move);
  }
}

}  // namespace game_moves
