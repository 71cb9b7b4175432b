// The opening book's interface to the search. The book files, the probe and
// its move choice are built with the book; until then no position is in the
// book and every search is a search.
#pragma once

#include <cstdint>

#include "search/search_block.h"

// 1 while the book's own restricted search among book moves runs, so that
// the search does not ask the book again.
extern int book_search_active;

// 1 when the last search's move came from the book.
extern int move_from_book;

// 1 when the book decided the move for wtm in block's position (line 1 of
// block's pv then holds it), 0 when the caller must search. root_list_ready
// is 1 when root_moves already holds the caller's list.
int ProbeBook(SearchBlock* block, int wtm, int root_list_ready);

// What the last probe found, for the game's learning records: the book.bin
// cluster it read, the key of the move it chose and how many book moves the
// position had. They keep their values until a later probe changes them.
extern int32_t book_cluster_offset;
extern uint64_t book_move_key;
extern int32_t book_moves_found;

// Writes learn_value into the book records of the positions the game passed.
// Book learning is not built yet: nothing is written.
void LearnBook();

// The value learned from a score reached depth plies deep, scaled by the
// rating difference (own minus opponent's); negative is 1 when score < 0.
int ComputeLearnValue(int score, int depth, int rating_difference, int negative);

// Weights of the book-move sort value: play frequency (1.0), static
// evaluation (0.1) and learned value (1.0); set by "bookw" and "mode".
extern float book_freq_weight;
extern float book_eval_weight;
extern float book_learn_weight;
