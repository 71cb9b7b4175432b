// Pondering: the reply the engine expects, the search on the opponent's time
// in the position after it, and the predicted reply taken from the engine's
// line after each own move.
#pragma once

#include "search/search_block.h"

// Outcome of the last ponder search.
enum PonderResult : int {
  kNoPonderResult = 0,
  kPonderHit = 1,       // the predicted move came and the search went on as the engine's own
  kPonderFinished = 2,  // the search ended by itself; its value and line wait for the reply
  kPonderStopped = 3,   // a line stopped it and waits in command_line
};

extern int ponder_result;
extern int ponder_value;  // value of the last ponder search, the engine's view
// The line of the last ponder search, kept apart from the root line, which
// commands run before the opponent's reply (a benchmark, a test) may reuse.
extern PVRecord ponder_line;

// Where the game loop goes on after the ponder step.
enum class PonderExit {
  kReadLine,        // nothing was pondered, or the search ended by itself: read input
  kRunWaitingLine,  // a line stopped the search; it waits in command_line
  kPlayPredicted,   // ponder hit: play ponder_move as the opponent's move, then the kept line
  kPlayPredictedThenRunLine,  // ponder hit, then a line stopped the engine's search: play
                              // ponder_move, run the line, and only then decide on the move
};

// Chooses the move to ponder for the side to move: the predicted reply when
// it is legal, else the trans/ref move of the game position, else the first
// move of a short search. 1 with ponder_move set, 0 when there is none (or
// too little time for the short search).
int ChoosePonderMove(SearchBlock* block);

// Lists the legal moves of the side to move in the game position into
// ponder_move_list (illegal entries 0), for the move parser while the
// position after the predicted move stands on the board.
void ListPonderMoves(SearchBlock* block);

// The whole ponder step, from the choice of the move to ponder to the
// outcome in ponder_result. The opponent is to move in the game position,
// which stands as it was when this returns.
PonderExit Ponder(SearchBlock* block);

// The engine is to move after the opponent played opponent_move (0 when it
// was told to move): 1 when the kept ponder result gives the move without a
// search (its value in *value, its line in ponder_line), 0 when the engine
// must search. Clears ponder_move either way.
int UsePonderResult(Move opponent_move, int* value);

// After the engine's move: the reply that its line expects becomes
// ponder_move, and last_pv is shifted by two plies so that it starts with the
// engine's next move; without a legal reply both are cleared.
void TakePredictedReply(SearchBlock* block);
