// The decisions around each own move: the answer to the opponent's draw
// offer, resignation and the engine's own draw offers, and the records the
// opening book learns from (the scores of the first moves out of book and the
// book positions the game passed).
#pragma once

#include <cstdint>

#include "search/search_block.h"

// Learning records of the current game; the new-game reset empties them
// (book_learn_count and learn_value live with the game state).
constexpr int kLearnScores = 10;                    // own moves out of book whose scores are kept
constexpr int kBookLearnSlots = 64;                 // room of the book position records
constexpr int kBookLearnLimit = 63;                 // positions recorded in one game at most
extern int learn_scores[kLearnScores];              // [k-1]: value of the k-th own move out of book
extern int learn_depths[kLearnScores + 1];          // [k]: its depth
extern int32_t book_learn_offset[kBookLearnSlots];  // book.bin cluster the probe read
extern uint64_t book_learn_key[kBookLearnSlots];    // key of the book move chosen there
extern int32_t book_learn_choices[kBookLearnSlots];  // book moves found there

// Answers the opponent's pending draw offer after the engine's search with
// value (engine's view): 1 when the engine accepted (the result is out), 0
// when it declined. Clears draw_offer_received.
int AnswerDrawOffer(int value);

enum EndDecision : int {
  kPlayOn = 0,
  kOfferedDraw = 1,
  kResigned = 2,
};

// Decides, after the mate announcements of a search with value, whether the
// engine resigns or offers a draw, and carries it out (messages, learning);
// the engine's move is still to be shown.
int DecideResignOrDraw(SearchBlock* block, int value);

// Book bookkeeping after every own move: the run of moves out of book and
// the reply expected after a book move.
void RecordBookUse(SearchBlock* block);

// The learning records after every own move: the scores of the first ten
// moves out of book, the learned value at the eleventh, and the book position
// the last probe read.
void RecordLearning();

// Empties the game's learning records (the book positions and the learned
// value) for a new game.
void ClearLearningRecords();

// Forgets the book positions recorded so far in this game, when book.bin
// has been replaced under them; the scores and the learned value stay.
void ForgetBookLearningPositions();

// The score and depth the learned value is computed from: the best of the
// ten scores when it comes at or after the first worst one, else the worst;
// its depth is the deepest of current_depth and the depths of every move
// that scored it.
struct LearnedScore {
  int score;
  int depth;
};
LearnedScore ChooseLearnedScore(const int scores[kLearnScores], const int depths[kLearnScores + 1],
                                int current_depth);
