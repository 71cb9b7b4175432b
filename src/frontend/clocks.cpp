#include "frontend/clocks.h"

#include <algorithm>
#include <cstdint>

#include "frontend/output.h"

int tc_moves_remaining[2] = {60, 60};
int tc_moves = 60;
int tc_time = 180000;
int tc_secondary_moves = 30;
int tc_secondary_time = 90000;
int tc_increment = 0;
int tc_sudden_death = 0;
int tc_usage = 0;

void UpdateClock(int used, int side) {
  // Wide: a negative charge (the clock exercise) gives time back, and the
  // controls added below may meet a clock near its limit.
  int64_t clock = tc_time_remaining[side];
  if (used > clock) used = static_cast<int>(clock);
  // A clock set negative from outside (an interface's "time") stays at 0.
  int64_t remaining = std::max<int64_t>(clock - used, 0);
  if (tc_moves_remaining[side] != 1) {
    // In sudden death the count runs on below zero and is never looked at.
    tc_moves_remaining[side]--;
  } else {
    if (tc_sudden_death == 2) tc_sudden_death = 1;
    remaining += tc_secondary_time;
    tc_moves_remaining[side] = tc_secondary_moves;
    PrintMasked(4095, "time control reached (%s)\n", side ? "white" : "black");
  }
  remaining += tc_increment;
  tc_time_remaining[side] = static_cast<int>(std::clamp<int64_t>(remaining, 0, kMaxClock));
}
