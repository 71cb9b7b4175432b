#include "frontend/clocks.h"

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
  if (used > tc_time_remaining[side]) used = tc_time_remaining[side];
  int remaining = tc_time_remaining[side] - used;
  // A clock set negative from outside (an interface's "time") stays at 0.
  if (remaining < 0) remaining = 0;
  if (tc_moves_remaining[side] != 1) {
    tc_time_remaining[side] = remaining;
    // In sudden death the count runs on below zero and is never looked at.
    tc_moves_remaining[side]--;
  } else {
    if (tc_sudden_death == 2) tc_sudden_death = 1;
    tc_time_remaining[side] = remaining + tc_secondary_time;
    tc_moves_remaining[side] = tc_secondary_moves;
    PrintMasked(4095, "time control reached (%s)\n", side ? "white" : "black");
  }
  if (tc_increment != 0) tc_time_remaining[side] += tc_increment;
}
