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
extern int initialized;        // start-up's first passes are done
extern int ponder_move;        // the predicted reply
extern int ponder_enabled;
extern int output_long;        // write moves in the long coordinate form
extern int moves_out_of_book;
extern int last_mate_score;
extern PVRecord last_pv;       // the last search's best line
extern char initial_fen[96];   // the game's start position, empty for the standard one

// The opponent's moves in the game position, listed before each ponder
// search; illegal entries are 0 and still counted.
extern int ponder_move_list[256];
extern int ponder_move_count;
