// The game clocks: each side's time and moves left to the next time control,
// the time-control settings, and the charge of one move to a clock.
#pragma once

#include "frontend/settings.h"  // tc_time_remaining, the clock of each side

// Centiseconds where they are times; pairs are indexed [black, white].
extern int tc_moves_remaining[2];  // moves each side must still make before the next control
extern int tc_moves;               // moves of the primary time control (default 60)
extern int tc_time;                // time of the primary time control (default 180000)
extern int tc_secondary_moves;     // moves of each later time control (default 30)
extern int tc_secondary_time;      // time added at each later time control (default 90000)
extern int tc_increment;           // time added after every move
extern int tc_sudden_death;        // 0 none, 1 sudden death, 2 becomes 1 at the next control
extern int tc_usage;               // percent added to (or taken from) each search's target

// The longest clock or time control the commands accept, in centiseconds
// (about 277 hours): the sum of a clock, a secondary control and an
// increment stays far inside int, and no clock is ever charged past it.
constexpr int kMaxClock = 100000000;
// The most moves a time control may count (the fifty-move rule ends any
// game well before).
constexpr int kMaxControlMoves = 10000;

// Charges used centiseconds to side's clock: the clock never goes below 0 nor
// above kMaxClock, the move that reaches a time control adds the secondary
// control, and every move then earns the increment.
void UpdateClock(int used, int side);
