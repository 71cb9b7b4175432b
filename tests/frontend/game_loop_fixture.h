// Shared set-up of the game-loop, pondering and draw/resignation tests: the
// engine's tables once, search block 0 at a position from FEN text, quiet
// depth-limited searches that never read input, and every game-state global
// those steps read put to a known value before each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/fen.h"
#include "board/game.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/setup.h"
#include "board/tables.h"
#include "book/book.h"
#include "book/book_files.h"
#include "eval/king_safety.h"
#include "eval/personality.h"
#include "frontend/clocks.h"
#include "frontend/commands.h"
#include "frontend/draw_resign.h"
#include "frontend/game_loop.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/ponder.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "search/hash.h"
#include "search/iterate.h"
#include "search/output.h"
#include "search/search_block.h"
#include "search/threads.h"
#include "search/time.h"

namespace game_loop_test {

inline SearchBlock* Engine() {
  static bool ready = false;
  if (!ready) {
    InitBoardTables();
    BuildKingSafetyTable();
    AllocateMainSearchBlock();
    AllocateHashTables();
    AllocateThreadBlocks(0);
    ready = true;
  }
  return search_blocks[0];
}

class GameLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    block_ = Engine();
    ASSERT_NE(block_, nullptr);
    history_file = tmpfile();
    ASSERT_NE(history_file, nullptr);
    log_file = nullptr;
    initial_fen[0] = 0;
    // Searches never read input here, whatever stdin holds.
    batch_mode = 1;
    input_status = 0;
    display_options = 4095;
    xboard = 0;
    post = 0;
    kibitz_level = 0;
    audible_alarm = 0;
    speech_enabled = 0;
    tournament_mode = 0;
    force_mode = 0;
    game_over = 0;
    thinking = pondering = puzzling = analyze_mode = annotate_mode = 0;
    book_search_active = 0;
    move_from_book = 0;
    noise_level = 0;
    fixed_move_time = 360000;
    search_depth_limit = 4;
    search_node_limit = 0;
    search_move = 0;
    test_solution_count = 0;
    test_avoid = 0;
    test_exit_count = 99;
    abs_draw_score = 1;
    last_pv = PVRecord{};
    last_search_value = 0;
    last_mate_score = 0;
    last_move_value = 0;
    ponder_move = 0;
    ponder_result = kNoPonderResult;
    ponder_value = 0;
    ponder_line = PVRecord{};
    predicted_moves = 0;
    tc_time_remaining[black] = tc_time_remaining[white] = 180000;
    tc_moves_remaining[black] = tc_moves_remaining[white] = 60;
    tc_moves = 60;
    tc_time = 180000;
    tc_increment = 0;
    tc_sudden_death = 0;
    accept_draws = 1;
    offer_draws = 1;
    resign_threshold = 9;
    resign_count = 5;
    draw_count = 5;
    resign_counter = draw_counter = 0;
    draw_offer_received = draw_offered = 0;
    moves_out_of_book = 0;
    book_learning = 1;
    learn_value = 0;
    book_learn_count = 0;
    moves_played = 0;
    own_rating = opponent_rating = 2500;
    command_read_time = opponent_wait_start = 0;
    ClearDeferredLines();
    SetTagText(pgn_result, kResultSize, "*");
    SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  }

  void TearDown() override {
    if (history_file) fclose(history_file);
    history_file = nullptr;
    xboard = 0;
    display_options = 3327;
    thinking = pondering = puzzling = 0;
    batch_mode = 0;
    ClearDeferredLines();
  }

  // Sets the game position from FEN text with empty tables and repetition
  // lists at move 1; returns the side to move.
  int SetPosition(const char* fen) {
    static char args[kMaxArgs][kArgSize];
    const int count = SplitArguments(fen, args, " ");
    SetBoardFromFEN(block_, count, args, 0);
    ClearKillersAndRepetition();
    block_->rep_index[black] = block_->rep_index[white] = 0;
    ClearHashTables();
    block_->status[1] = block_->status[0];
    move_number = 1;
    return side_to_move;
  }

  // The legal move of the side to move that text names; fails the test when
  // there is none.
  Move ParseMove(const char* text) {
    char word[kArgSize];
    snprintf(word, sizeof word, "%s", text);
    const Move move = ParseMoveText(block_, word, 0, side_to_move, 1, 0);
    EXPECT_NE(move, 0) << text;
    return move;
  }

  // Plays moves in the game position as the game does, without output.
  void PlayMoves(std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
      const Move move = ParseMove(text);
      MakeGameMove(block_, move, side_to_move);
      side_to_move = Flip(side_to_move);
      if (side_to_move == white) move_number++;
    }
  }

  SearchBlock* block_ = nullptr;
};

// What a call printed to standard output.
template <typename Call>
std::string Printed(Call call) {
  testing::internal::CaptureStdout();
  call();
  return testing::internal::GetCapturedStdout();
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace game_loop_test
