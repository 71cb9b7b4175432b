// The game loop: each turn it ponders on the opponent's time when it may,
// reads and runs lines until the opponent's move is played, and then, unless
// in force mode, searches and plays the engine's move. Never returns; the
// program ends through "end", "quit" or the end of standard input.
//
// In interface mode the loop also keeps `game_over` set once the engine has
// sent a result (resigned, accepted a draw, mated, claimed a draw): the
// interface takes the game as finished, so no further "move" may reach it
// until a new game or a new position clears the mark.
#pragma once

#include "search/search_block.h"

// Clock readings of the current turn, centiseconds.
extern int opponent_wait_start;  // when the turn began waiting for the opponent
extern int opponent_time_used;   // the opponent's last move
extern int own_time_used;        // the engine's last move

[[noreturn]] void GameLoop();

// Writes the alarm character before an announcement, unless it is 0.
void SoundAlarm();

// 1 when wtm has a legal move in the game position.
int HasLegalMove(SearchBlock* block, int wtm);

// Keeps a line that the engine's own search had to refuse (result 2), to be
// run once the engine is idle, before any further input. The lines kept may
// fill as much room as the input buffer has; 0 when this one does not fit.
int DeferLine(const char* line);

// The number of deferred lines waiting.
int DeferredLinesWaiting();

// Drops the deferred lines (tests).
void ClearDeferredLines();

// The turn's steps, for tests. Each leaves the game state as the loop would.

// Plays the opponent's move (or the predicted move after a ponder hit) in the
// game position: history slot, clock, side and move number, draw claims, and
// the position audit.
void PlayOpponentMove(SearchBlock* block, Move move);

// The engine's move for the side to move, from its search or a kept ponder
// result, up to the learning records and the tournament clock check. 0 when
// the move was abandoned because a line that stopped the search ended the
// engine's part in it (force mode, a new game or a new position), else 1.
int PlayEngineMove(SearchBlock* block);
