#include "frontend/game_state.h"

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
char initial_fen[96] = "";
int ponder_move_list[256];
int ponder_move_count = 0;
