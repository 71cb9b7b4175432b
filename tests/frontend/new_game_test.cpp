/*
 * Checks how UpdateClock charges a move, what ResetForNewGame puts back, and when the new command
 * resets at once or leaves the reset for later. The state lives in globals, so a test sets them,
 * makes one call and compares what is left. Settings return to the snapshot taken by
 * SaveNewGameSettings, so that call has to come before the settings are changed, while the clocks
 * are refilled from tc_time and tc_moves. NewGameTest puts the log and game files of the process
 * aside, because a reset may open a new pair.
 */
#include "frontend/new_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "book/book_files.h"
#include "frontend/clocks.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/scratch_directory.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "search/hash.h"
#include "search/output.h"
#include "search/threads.h"
#include "support/board_fixture.h"

namespace {

// Index 0 is black and 1 is white. Both sides are held before and after the move, so time charged
// to the wrong clock shows too.
struct ClockState {
  int remaining[2];
  int moves_remaining[2];
  int sudden_death;
};

// The time used comes off first and the clock stops at 0; the new control and the increment are
// added after that. So 1000 less 5000 gives 0, and an increment of 500 leaves 500, not -3500. When
// the move count falls from 1 to 0 the side gets the secondary control, here 30 moves and 90000:
// 50000 - 2000 + 90000 = 138000.
TEST(UpdateClockTest, ChargesTheMoveToTheSidesClock) {
  struct {
    const char* name;
    ClockState before;
    int increment;
    int used, side;
    ClockState want;
    const char* message;
  } cases[] = {
      {"an ordinary move",
       {{90000, 50000}, {20, 10}, 0},
       0,
       2000,
       1,
       {{90000, 48000}, {20, 9}, 0},
       ""},
      {"the 60th move reaches the time control",
       {{90000, 50000}, {20, 1}, 0},
       0,
       2000,
       1,
       {{90000, 48000 + 90000}, {20, 30}, 0},
       "time control reached (white)\n"},
      {"black reaches the time control",
       {{5000, 50000}, {1, 10}, 0},
       0,
       1000,
       0,
       {{4000 + 90000, 50000}, {30, 10}, 0},
       "time control reached (black)\n"},
      {"a move longer than the time left",
       {{1000, 50000}, {9, 10}, 0},
       0,
       5000,
       0,
       {{0, 50000}, {8, 10}, 0},
       ""},
      {"overrun with an increment",
       {{1000, 50000}, {9, 10}, 0},
       500,
       5000,
       0,
       {{500, 50000}, {8, 10}, 0},
       ""},
      {"increment after an ordinary move",
       {{90000, 50000}, {20, 10}, 0},
       500,
       2000,
       1,
       {{90000, 48500}, {20, 9}, 0},
       ""},
      {"increment also at the time control",
       {{90000, 50000}, {20, 1}, 0},
       500,
       2000,
       1,
       {{90000, 48000 + 90000 + 500}, {20, 30}, 0},
       "time control reached (white)\n"},
      {"sudden death from the next control on",
       {{90000, 50000}, {20, 1}, 2},
       0,
       100,
       1,
       {{90000, 49900 + 90000}, {20, 30}, 1},
       "time control reached (white)\n"},
      {"sudden death counts on below zero",
       {{90000, 50000}, {20, 0}, 1},
       0,
       100,
       1,
       {{90000, 49900}, {20, -1}, 1},
       ""},
      // However large the controls, a clock stops at its limit instead of
      // wrapping below zero.
      {"the increment at the clock's limit",
       {{90000, kMaxClock - 100}, {20, 10}, 0},
       kMaxClock,
       0,
       1,
       {{90000, kMaxClock}, {20, 9}, 0},
       ""},
      {"time given back at the clock's limit",
       {{90000, kMaxClock}, {20, 10}, 0},
       0,
       -kMaxClock,
       1,
       {{90000, kMaxClock}, {20, 9}, 0},
       ""},
  };
  const int saved_remaining[2] = {tc_time_remaining[0], tc_time_remaining[1]};
  for (const auto& c : cases) {
    for (int s = 0; s < 2; s++) {
      tc_time_remaining[s] = c.before.remaining[s];
      tc_moves_remaining[s] = c.before.moves_remaining[s];
    }
    // At 2, reaching the control still adds the secondary time and lowers the value to 1. At 1 no
    // further control is reached, so the move count runs on from 0 to -1 with no time added and no
    // message.
    tc_sudden_death = c.before.sudden_death;
    tc_increment = c.increment;
    tc_secondary_moves = 30;
    tc_secondary_time = 90000;
    testing::internal::CaptureStdout();
    UpdateClock(c.used, c.side);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.name;
    for (int s = 0; s < 2; s++) {
      EXPECT_EQ(tc_time_remaining[s], c.want.remaining[s]) << c.name << " side " << s;
      EXPECT_EQ(tc_moves_remaining[s], c.want.moves_remaining[s]) << c.name << " side " << s;
    }
    EXPECT_EQ(tc_sudden_death, c.want.sudden_death) << c.name;
  }
  tc_increment = 0;
  tc_sudden_death = 0;
  tc_time_remaining[0] = saved_remaining[0];
  tc_time_remaining[1] = saved_remaining[1];
}

// A scratch log directory, the log and game files of the process put aside
// while a test runs, and the game state a reset touches.
class NewGameTest : public testing::Test {
 protected:
  // The file pointers are put aside, not closed, so the files of the process stay open during the
  // test. With null pointers, log_number 0 and moves_played 0, a test begins as if no pair had
  // been opened yet.
  void SetUp() override {
    block_ = FixtureBlock();
    saved_log_path_ = log_path;
    SetPath(log_path, scratch_.Path().c_str());
    saved_log_ = log_file;
    saved_history_ = history_file;
    log_file = history_file = nullptr;
    log_number = 0;
    moves_played = 0;
  }
  // Closes what the test opened before the saved pointers return; the other order would close the
  // files of the process. The thread slots are cleared because the new command can leave
  // kTerminateThread in them.
  void TearDown() override {
    if (log_file) fclose(log_file);
    if (history_file) fclose(history_file);
    log_file = saved_log_;
    history_file = saved_history_;
    SetPath(log_path, saved_log_path_.c_str());
    log_number = 0;
    moves_played = 0;
    new_game_pending = 0;
    thinking = pondering = 0;
    for (int t = 0; t < kMaxThreads; t++) thread_work[t].store(nullptr);
  }

  SearchBlock* block_ = nullptr;
  ScratchDirectory scratch_{"brenok-newgame"};

 private:
  std::string saved_log_path_;
  FILE* saved_log_ = nullptr;
  FILE* saved_history_ = nullptr;
};

// Takes the snapshot, then overwrites the settings and the game state with values that differ from
// the expected ones, so a field the reset passes over is reported by name.
TEST_F(NewGameTest, ResetRestoresTheStartOfAGame) {
  book_width = 5;
  kibitz_level = 0;
  ics_channel = 0;
  resign_threshold = 9;
  resign_count = 5;
  draw_count = 5;
  book_learning = 1;
  accept_draws = 1;
  new_game_pending = 1;
  SaveNewGameSettings();
  EXPECT_EQ(new_game_pending, 0);

  // A game in progress with its settings changed on the way.
  book_width = 1;
  kibitz_level = 4;
  ics_channel = 3;
  resign_threshold = 6;
  resign_count = 4;
  draw_count = 2;
  book_learning = 0;
  accept_draws = 0;
  side_to_move = black;
  move_number = 23;
  force_mode = 1;
  game_over = 1;
  opponent_is_computer = 1;
  moves_out_of_book = 7;
  book_learn_count = 3;
  learn_value = 300;
  ponder_move = 1234;
  last_move_value = -55;
  last_pv.pathl = 9;
  last_pv.pathd = 8;
  snprintf(initial_fen, sizeof initial_fen, "4k3/8/8/8/8/8/8/4K3 w - -");
  draw_score[black] = 7;
  draw_score[white] = -7;
  // The control itself survives the reset. Both clocks, whatever they hold now, must come back as
  // 180000 with 60 moves.
  tc_time = 180000;
  tc_moves = 60;
  tc_time_remaining[black] = 123;
  tc_time_remaining[white] = 456;
  tc_moves_remaining[black] = 3;
  tc_moves_remaining[white] = 4;
  resign_counter = 2;
  draw_counter = 3;
  tc_usage = 20;
  predicted_moves = 5;
  root_best_depth = 12;
  block_->nodes = 99999;
  snprintf(kibitz_text, sizeof kibitz_text, "1. e4 e5");
  block_->position.board[E1] = 0;
  // The last game's result and offers, and its variant.
  SetTagText(pgn_result, kResultSize, "1-0");
  draw_offered = 1;
  draw_offer_received = 1;
  variant_nocastle = 1;
  new_game_pending = 1;
  // A trans/ref table with a stored entry must come back empty.
  if (!trans_ref) AllocateHashTables();
  // These must be ASSERT, since the two stores below would otherwise write through a null pointer
  // or into an empty table.
  ASSERT_NE(trans_ref, nullptr);
  ASSERT_GT(trans_ref_entries, 0u);
  trans_ref[0].data.store(0x1234);
  trans_ref[0].data_xor_key.store(0x5678);

  ResetForNewGame();

  // Built after the reset, so got holds what the reset left behind. long long takes the plain ints
  // and the wider counters alike, and a string counts as empty when its first character is 0.
  struct {
    const char* name;
    long long got, want;
  } checks[] = {
      {"new_game_pending", new_game_pending, 0},
      {"side_to_move", side_to_move, white},
      {"move_number", move_number, 1},
      {"force_mode", force_mode, 0},
      {"game_over", game_over, 0},
      {"opponent_is_computer", opponent_is_computer, 0},
      {"moves_out_of_book", moves_out_of_book, 0},
      {"book_learn_count", book_learn_count, 0},
      {"learn_value", learn_value, 0},
      {"ponder_move", ponder_move, 0},
      {"last_move_value", last_move_value, 0},
      {"last_pv.pathl", last_pv.pathl, 0},
      {"last_pv.pathd", last_pv.pathd, 0},
      {"initial_fen", initial_fen[0], 0},
      {"draw_score black", draw_score[black], 0},
      {"draw_score white", draw_score[white], 0},
      {"white clock", tc_time_remaining[white], 180000},
      {"black clock", tc_time_remaining[black], 180000},
      {"white moves", tc_moves_remaining[white], 60},
      {"black moves", tc_moves_remaining[black], 60},
      {"resign_counter", resign_counter, 0},
      {"draw_counter", draw_counter, 0},
      {"tc_usage", tc_usage, 0},
      {"predicted_moves", predicted_moves, 0},
      {"root_best_depth", root_best_depth, 0},
      {"root nodes", static_cast<long long>(block_->nodes), 0},
      {"kibitz_text", kibitz_text[0], 0},
      {"book_width", book_width, 5},
      {"kibitz_level", kibitz_level, 0},
      {"ics_channel", ics_channel, 0},
      {"resign_threshold", resign_threshold, 9},
      {"resign_count", resign_count, 5},
      {"draw_count", draw_count, 5},
      {"book_learning", book_learning, 1},
      {"accept_draws", accept_draws, 1},
      {"white king on e1", block_->position.board[E1], 6},
      {"black king on e8", block_->position.board[E8], -6},
      {"a white pawn on e2", block_->position.board[E2], 1},
      {"trans/ref entry data", static_cast<long long>(trans_ref[0].data.load()), 0},
      {"trans/ref entry check", static_cast<long long>(trans_ref[0].data_xor_key.load()), 0},
      {"result not yet known", std::string(pgn_result) == "*", 1},
      {"draw_offered", draw_offered, 0},
      {"draw_offer_received", draw_offer_received, 0},
      {"variant_nocastle", variant_nocastle, 0},
  };
  for (const auto& c : checks) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST_F(NewGameTest, ResetPutsBackTheStartBook) {
  // books_file is null once start-up refused an old book: the start book
  // stays closed.
  FILE* saved_books = books_file;
  FILE* saved_start = start_book_file;
  FILE* stand_in = tmpfile();
  ASSERT_NE(stand_in, nullptr);
  // Each pass starts with start_book_file at the opposite of what is expected, so the reset has to
  // assign it: first from null to the open file, then from the open file to null. The cast gives
  // both list elements one type, without which the loop would not compile.
  for (FILE* books : {stand_in, static_cast<FILE*>(nullptr)}) {
    books_file = books;
    start_book_file = books ? nullptr : stand_in;
    ResetForNewGame();
    EXPECT_EQ(start_book_file, books);
  }
  fclose(stand_in);
  books_file = saved_books;
  start_book_file = saved_start;
}

// A reset moves to a new pair only when a move was played and the log is open. The new number must
// be free for both files: with game.002 and log.003 on disk, pair 1 is followed by neither 2 nor 3
// but by 4.
TEST_F(NewGameTest, NewFilesOnlyAfterAPlayedMove) {
  struct {
    const char* name;
    std::vector<std::string> existing;  // before start-up's files are opened
    bool played;
    bool log_open;
    int want_number;  // the pair in use after the reset
  } cases[] = {
      {"no move: the same pair", {}, false, true, 1},
      {"after a move: the next pair", {}, true, true, 2},
      {"a later number already used is passed over", {"game.002", "log.003"}, true, true, 4},
      {"a closed log keeps both files", {}, true, false, 1},
  };
  for (const auto& c : cases) {
    ScratchDirectory directory("brenok-newgame-case");
    SetPath(log_path, directory.Path().c_str());
    for (const auto& name : c.existing) directory.Write(name, "an earlier game\n");
    log_number = 0;
    OpenLogAndGameFiles();
    ASSERT_NE(history_file, nullptr) << c.name;
    FILE* first_history = history_file;
    // The width 9 pads "e4" with seven spaces, which is the text looked for in game.001 below. The
    // flush puts it on disk whether or not the reset closes the file.
    fprintf(history_file, "%9s\n", "e4");
    fflush(history_file);
    if (!c.log_open) {
      fclose(log_file);
      log_file = nullptr;
    }
    moves_played = c.played ? 1 : 0;
    ResetForNewGame();
    char log_name[16], game_name[16];
    snprintf(log_name, sizeof log_name, "log.%03d", c.want_number);
    snprintf(game_name, sizeof game_name, "game.%03d", c.want_number);
    EXPECT_TRUE(directory.Exists(game_name)) << c.name;
    if (c.log_open) {
      EXPECT_TRUE(directory.Exists(log_name)) << c.name;
    }
    EXPECT_EQ(moves_played, 0) << c.name;
    // The same pointer and no game.002 together show that the reset kept the pair.
    if (c.want_number == 1) {
      EXPECT_EQ(history_file, first_history) << c.name;
      EXPECT_FALSE(directory.Exists("game.002")) << c.name;
    } else {
      // The game that was played keeps its file.
      EXPECT_EQ(directory.Read("game.001"), "       e4\n") << c.name;
    }
    for (const auto& name : c.existing)
      EXPECT_EQ(directory.Read(name), "an earlier game\n") << c.name << " " << name;
    if (log_file) fclose(log_file);
    if (history_file) fclose(history_file);
    // TearDown closes whatever these still point to, so without the nulls it would close the same
    // files a second time.
    log_file = history_file = nullptr;
  }
}

// Idle, the command resets at once: new_game_pending ends at 0 and the thread slots from 1 up hold
// kTerminateThread, while slot 0 stays null. During a search or while pondering it only sets
// new_game_pending to 1 and leaves the game and the slots as they were. The result is
// kDoneStopSearch either way.
TEST_F(NewGameTest, NewCommandResetsNowOrAfterTheSearch) {
  struct {
    const char* name;
    int thinking, pondering;
    bool reset_now;
    const char* message;
  } cases[] = {
      {"idle", 0, 0, true, "parallel threads terminated.\n"},
      {"during the engine's search", 1, 0, false, ""},
      {"while pondering", 0, 1, false, ""},
  };
  for (const auto& c : cases) {
    // The idle case leaves kTerminateThread in the slots, and the busy cases after it expect to
    // find them null.
    for (int t = 0; t < kMaxThreads; t++) thread_work[t].store(nullptr);
    side_to_move = black;
    move_number = 9;
    new_game_pending = 0;
    thinking = c.thinking;
    pondering = c.pondering;
    snprintf(command_line, sizeof command_line, "new");
    testing::internal::CaptureStdout();
    const int result = ExecuteCommand(block_);
    const std::string output = testing::internal::GetCapturedStdout();
    thinking = pondering = 0;
    EXPECT_EQ(result, kDoneStopSearch) << c.name;
    EXPECT_EQ(output, c.message) << c.name;
    EXPECT_EQ(new_game_pending, c.reset_now ? 0 : 1) << c.name;
    EXPECT_EQ(side_to_move, c.reset_now ? white : black) << c.name;
    EXPECT_EQ(move_number, c.reset_now ? 1 : 9) << c.name;
    EXPECT_EQ(thread_work[0].load(), nullptr) << c.name;
    for (int t = 1; t < kMaxThreads; t++)
      EXPECT_EQ(thread_work[t].load(), c.reset_now ? kTerminateThread : nullptr)
          << c.name << " thread " << t;
  }
}

}  // namespace
