/*
 * Defines the front end's shared state with its starting values; it holds no logic, and code such
 * as the game loop reads and writes these globals directly.
 */
#include "frontend/game_state.h"

// 1 is White; with move_number 1 the record slot is 2 * 1 - 1 - 1 = 0, the game's first half-move.
int side_to_move = 1;
int move_number = 1;
int force_mode = 0;
int game_over = 0;
int thinking = 0;
int pondering = 0;
int puzzling = 0;
int initialized = 0;
int ponder_move = 0;
int ponder_enabled = 1;
int output_long = 0;
int moves_out_of_book = 0;
int last_mate_score = 0;
PVRecord last_pv;
// While this is empty, WriteGameMoves adds a FEN tag only when slot 0 holds "pass".
char initial_fen[96] = "";
int variant_nocastle = 0;
int ponder_move_list[256];
int ponder_move_count = 0;

int search_depth_limit = 0;
u64 search_node_limit = 0;
int search_move = 0;
int trace_level = 0;
int analyze_mode = 0;
int annotate_mode = 0;
int swindle_mode = 1;
int quit_requested = 0;
int predicted_moves = 0;
int last_search_value = 0;
int test_solutions[kMaxTestSolutions];
int test_solution_count = 0;
int test_avoid = 0;
int test_exit_count = 99;
int xboard = 0;
// PlayOpponentMove charges the opponent this reading minus opponent_wait_start, so it must be set
// before the move is played.
int command_read_time = 0;

int accept_draws = 1;
int resign_threshold = 9;
int resign_count = 5;
int draw_count = 5;
int resign_counter = 0;
int draw_counter = 0;
int engine_is_white = 0;
int opponent_is_computer = 0;
int last_move_value = 0;
int learn_value = 0;
int book_learn_count = 0;

int xboard_memory_option = 1;
int xboard_smp_option = 1;
char audible_alarm = 7;
char speech_enabled = 0;
char log_file_name[kLogFileNameSize] = "";
char game_file_name[kLogFileNameSize] = "";

int pong_pending = 0;
int draw_offer_received = 0;
int draw_offered = 0;
int offer_draws = 1;
int own_rating = 2500;
int opponent_rating = 2500;
int tournament_mode = 0;
char hint_text[kMoveTextSize] = "";
char book_ponder_text[kMoveTextSize] = "";
