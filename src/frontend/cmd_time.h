// Time-control, search-limit and pondering commands: the game clocks and
// time controls, how the allocation spends time, the fixed limits of a search
// and whether the engine ponders. Each handler reads command_line, cmd_args
// and cmd_arg_count and returns an interpreter result (interpreter.h).
#pragma once

#include "search/search_block.h"

// "flag on": an opponent's clock that the interface reports at 0 or below
// announces the result (initially 0).
extern int end_on_time_forfeit;

int CommandLevel(SearchBlock* block);     // "level" moves minutes[:seconds] increment
int CommandTime(SearchBlock* block);      // "time": own clock (interface) or a control (console)
int CommandOtime(SearchBlock* block);     // "otime"/"otim": the opponent's clock
int CommandTimeleft(SearchBlock* block);  // "timeleft" white black (seconds)
int CommandSettc(SearchBlock* block);     // "settc" wmoves wtime bmoves btime
int CommandClock(SearchBlock* block);     // "clock": both clocks
int CommandOperator(SearchBlock* block);  // "operator" reserve per move
int CommandSurplus(SearchBlock* block);   // "surplus" [minutes]
int CommandUsage(SearchBlock* block);     // "usage" percent
int CommandTimebook(SearchBlock* block);  // "timebook" percent span
int CommandSt(SearchBlock* block);        // "st" seconds per move
int CommandSd(SearchBlock* block);        // "sd" depth
int CommandDepth(SearchBlock* block);     // "depth" depth
int CommandSn(SearchBlock* block);        // "sn" nodes
int CommandSearch(SearchBlock* block);    // "search" move: the one root move to search
int CommandFlag(SearchBlock* block);      // "flag" on|off
int CommandEasy(SearchBlock* block);      // "easy": no pondering
int CommandHard(SearchBlock* block);      // "hard": pondering
int CommandPonder(SearchBlock* block);    // "ponder" on|off|move
int CommandTt(SearchBlock* block);        // "tt": the clock exercise

// A time text: fields separated by ":" each worth 60 of the next (so "2:30"
// is 150 of the last field's unit); a stray character is reported and
// skipped.
int TimeTextToNumber(const char* text);

// The interface sends "time" and "otim" before it sends the opponent's move
// or "go", so when they come the engine's side is not known yet: they are
// charged as if the opponent moves next, and "go" (the engine plays the side
// to move) or "playother" hands them to the right clocks once it is known.
// engine_side is the side the engine is about to play; nothing happens
// unless the clocks were heard since the last half-move.
void AssignInterfaceClocks(int engine_side);

// Drops the clocks the interface sent, so that a new game never hands on the
// last game's.
void ForgetInterfaceClocks();
