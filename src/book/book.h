// The opening book's interface to the search and the game loop: the probe
// that decides whether the next move comes from the book, its settings, the
// predicted reply, and learning from the game's result.
#pragma once

#include <cstdint>

#include "search/search_block.h"

// 1 while the book's own restricted search among book moves runs, so that
// the search does not ask the book again.
extern int book_search_active;

// 1 when the last search's move came from the book.
extern int move_from_book;

// 1 when the book decided the move for wtm in block's position: the root
// line (block's pv[0]) then holds it, with the predicted reply after it when
// the book has one; 0 when the caller must search. root_list_ready is 1 when
// root_moves already holds the caller's list.
int ProbeBook(SearchBlock* block, int wtm, int root_list_ready);

// The reply of side with the highest book.bin count in block's position
// after the move made at ply 1 (its moves are made at ply 2); 0 when the
// book has none.
Move ChooseBookPonderMove(SearchBlock* block, int side);

// What the last probe for the engine's own move found, for the game's
// learning records: the book.bin cluster it read, the key of the move it
// chose and how many book moves the position had. A probe for the move
// expected of the opponent leaves them alone; each own probe starts them
// at 0.
extern int32_t book_cluster_offset;
extern uint64_t book_move_key;
extern int32_t book_moves_found;

// Writes learn_value into the book records of the positions the game passed;
// only its first call in a game writes (it clears book_learning).
void LearnBook();

// Sets every learned value of book.bin back to 0; 0 after an error message
// when the book could not be rewritten whole.
int ClearBookLearning();

// The value learned from a score reached depth plies deep, scaled by the
// rating difference (own minus opponent's); negative is 1 when score < 0.
int ComputeLearnValue(int score, int depth, int rating_difference, int negative);

// Learned values are kept within this many centipawns, as ComputeLearnValue
// keeps the scores it scales.
constexpr int kLearnValueLimit = 600;

// Weights of the book-move sort value: play frequency (1.0), static
// evaluation (0.1) and learned value (1.0); set by "bookw" and "mode".
extern float book_freq_weight;
extern float book_eval_weight;
extern float book_learn_weight;
// The largest weight of either sign "bookw" sets. Each weight scales a
// part of the sort value that lies between 0 and 1000, so a sort value stays
// within about 3 x 10^6 and the random choice's sum of 200 squared sort
// values within 2 x 10^15, far inside 64 bits; a weight past this already
// drowns the others.
constexpr double kBookWeightLimit = 1000.0;

// Probe settings ("book" sub-commands and "show book").
extern int book_random;       // 1 weighted random choice, 0 search among the best (default 1)
extern int book_trigger;      // tournament mode: random only past this count (default 20)
extern int book_accept_mask;  // status bits that select moves (default all but "??" and "?")
extern int book_reject_mask;  // status bits that count against moves (default "??" and "?")
extern int show_book;         // 1 prints the screening tables
