#include "frontend/new_game.h"

#include <algorithm>
#include <cstdio>

#include "board/setup.h"
#include "book/book.h"
#include "book/book_files.h"
#include "frontend/clocks.h"
#include "frontend/draw_resign.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "search/hash.h"
#include "search/output.h"
#include "search/search_block.h"
#include "search/threads.h"

NewGameSettings new_game_settings;
int new_game_pending = 0;

void SaveNewGameSettings() {
  new_game_settings = {book_width,   kibitz_level, ics_channel,   resign_threshold,
                       resign_count, draw_count,   book_learning, accept_draws};
  new_game_pending = 0;
}

void ResetForNewGame() {
  new_game_pending = 0;
  if (book_learning && moves_out_of_book) {
    // The value of the last own move is what learning writes into book.bin
    // for the game just ended; the search gave it from the engine's side.
    learn_value = std::clamp(last_move_value, -kLearnValueLimit, kLearnValueLimit);
    LearnBook();
  }
  if (xboard) {
    printf("tellicsnoalias set 1 Brenok v%s (%d cpus)\n", version_text,
           max_threads > 1 ? max_threads : 1);
    fflush(stdout);
  }
  game_over = 0;
  moves_out_of_book = 0;
  ClearLearningRecords();
  ponder_move = 0;
  last_move_value = 0;
  last_pv.pathl = 0;
  last_pv.pathd = 0;
  initial_fen[0] = 0;
  variant_nocastle = 0;
  // The last game's result and draw offers belong to it alone.
  SetTagText(pgn_result, kResultSize, "*");
  draw_offered = draw_offer_received = 0;
  SetInitialPosition(search_blocks[0]);
  ClearHashTables();
  force_mode = 0;
  opponent_is_computer = 0;
  // Null when start-up refused an old book.bin: the closed start book stays
  // closed.
  start_book_file = books_file;
  draw_score[black] = draw_score[white] = 0;
  side_to_move = white;
  move_number = 1;
  tc_time_remaining[black] = tc_time_remaining[white] = tc_time;
  tc_moves_remaining[black] = tc_moves_remaining[white] = tc_moves;
  // A game without a move keeps its files, so "new" twice leaves no empty
  // pair behind.
  if (moves_played == 1 && log_file) {
    fclose(log_file);
    log_file = nullptr;
    if (history_file) fclose(history_file);
    history_file = nullptr;
    OpenLogAndGameFiles();
  }
  const NewGameSettings& s = new_game_settings;
  book_width = s.book_width;
  kibitz_level = s.kibitz_level;
  ics_channel = s.ics_channel;
  resign_threshold = s.resign_threshold;
  resign_count = s.resign_count;
  draw_count = s.draw_count;
  book_learning = s.book_learning;
  accept_draws = s.accept_draws;
  moves_played = 0;
  resign_counter = 0;
  draw_counter = 0;
  tc_usage = 0;
  predicted_moves = 0;
  root_best_depth = 0;
  search_blocks[0]->nodes = 0;
  kibitz_text[0] = 0;
}
