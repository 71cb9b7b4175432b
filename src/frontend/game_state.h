// Game state owned by the front end and read by the engine subsystems.
#pragma once

#include "search/search_block.h"

extern int side_to_move;       // wtm of the game position
extern int move_number;        // full-move number
extern int force_mode;
extern int game_over;
extern int thinking;           // a search for the engine's own move runs
extern int pondering;          // a search on the opponent's time runs
extern int puzzling;           // the short search for a move to ponder runs
extern int initialized;        // the command line has run its second pass: EPD words count
extern int ponder_move;        // the predicted reply
extern int ponder_enabled;
extern int output_long;        // write moves in the long coordinate form
extern int moves_out_of_book;
extern int last_mate_score;
extern PVRecord last_pv;       // the last search's best line
extern char initial_fen[96];   // the game's start position, empty for the standard one
extern int variant_nocastle;   // "variant nocastle": no castling in this game, whatever is set up

// The opponent's moves in the game position, listed before each ponder
// search; illegal entries are 0 and still counted.
extern int ponder_move_list[256];
extern int ponder_move_count;

// Search limits and modes the search reads.
extern int search_depth_limit;  // "sd": last iteration, 0 none
extern u64 search_node_limit;   // "sn": stop after the iteration that reaches it, 0 none
extern int search_move;         // "search": the one root move to search, 0 none
extern int trace_level;         // "trace"
extern int analyze_mode;        // the analysis loop runs
extern int annotate_mode;       // an annotation run is going on
extern int swindle_mode;        // in a drawn table ending, play on for a win (initially 1)
extern int quit_requested;      // "quit" or "end" arrived during a search
extern int predicted_moves;     // ponder hits, shown in the search statistics
extern int last_search_value;   // value of the last own search

// Test suites: the solution moves of the current position (or, with
// test_avoid, the moves to avoid); a search ends once its best move has been
// a correct answer for test_exit_count iterations in a row.
constexpr int kMaxTestSolutions = 10;
extern int test_solutions[kMaxTestSolutions];
extern int test_solution_count;
extern int test_avoid;
extern int test_exit_count;  // initially 99

extern int xboard;              // interface mode: an xboard/winboard interface drives the engine
extern int command_read_time;   // clock when the last line was taken for execution

// Draw and resignation settings (restored from the new-game snapshot) and the
// per-game records the new-game reset clears.
extern int accept_draws;          // accept draw offers (initially 1)
extern int resign_threshold;      // pawns behind before resigning, 0 never (initially 9)
extern int resign_count;          // consecutive losing own moves before resigning (initially 5)
extern int draw_count;            // consecutive drawish own moves before offering (initially 5)
extern int resign_counter;        // the running counts of those moves
extern int draw_counter;
extern int engine_is_white;       // the side the engine searched for last
extern int opponent_is_computer;  // "computer" was given for this game
extern int last_move_value;       // value behind the engine's last played move
extern int learn_value;           // what learning writes into the book, 0 while not computed
extern int book_learn_count;      // book positions recorded for learning this game (at most 63)

// Whether the interface may set the memory and the thread count ("feature
// memory=1 smp=1"); a user's own "hash", "hashp" or "mt" takes that away
// (initially 1 each).
extern int xboard_memory_option;
extern int xboard_smp_option;

// Announcements of the engine's moves: the character written before a move
// is shown at the console (7, the bell; 0 none), and whether the speech
// program says it.
extern char audible_alarm;
extern char speech_enabled;

// The names of the log and game files in use ("%s/log.%03d", "%s/game.%03d"
// with log_path), empty while none was opened.
constexpr int kLogFileNameSize = 256;
extern char log_file_name[kLogFileNameSize];
extern char game_file_name[kLogFileNameSize];

// Game-loop state the protocol commands share: a "ping" still to answer
// (0 none), the draw offers of both sides and the engine's draw setting, the
// ratings learning weighs by, and the texts "hint" and "bk" show.
extern int pong_pending;
extern int draw_offer_received;  // the opponent offered a draw; answered after the next own search
extern int draw_offered;         // the engine offered a draw with its last move
extern int offer_draws;          // the engine may offer draws (initially 1)
extern int own_rating;           // "rating" (initially 2500 each)
extern int opponent_rating;
extern int tournament_mode;      // "mode tournament"
constexpr int kMoveTextSize = 32;
extern char hint_text[kMoveTextSize];         // the move expected from the opponent, or "none"
extern char book_ponder_text[kMoveTextSize];  // the reply expected after the last book move
