// The clock of the search and the time allocated to each search.
#pragma once

#include <atomic>

// The target (time_limit) and the hard limit (absolute_time_limit) of the
// current search, in centiseconds. Helper threads read them during a search
// while a ponder hit may reallocate them.
extern std::atomic<int> time_limit;
extern std::atomic<int> absolute_time_limit;

// Centiseconds since the program first read its clock; monotonic, and good
// for 248 days before it leaves an int.
int ClockCentiseconds();

// What the allocation reads: the clock of the side searched for, the time
// control and the user's time settings.
struct TimeSituation {
  int remaining;        // the side's clock
  int moves_remaining;  // its moves to the next control
  int moves;            // primary control
  int time;
  int secondary_moves;  // every later control
  int secondary_time;
  int increment;
  int sudden_death;     // 0 none, 1 sudden death, 2 from the next control on
  int operator_time;    // reserve per move
  int surplus;          // the surplus above which the share may reach twice the average
  int usage;            // percent added to the target
  int timebook_factor;  // percent added to the first moves out of book
  int timebook_span;    // that many moves
  int fixed_move_time;  // "st", 0 none
  int move_number;
  int moves_out_of_book;
  int ponder_enabled;
  int book_search_active;
  int kind;  // 2 the short search for a move to ponder, else a normal search
};

struct TimeAllocation {
  int time_limit;           // the target
  int absolute_time_limit;  // the hard limit
  int surplus;              // shown in the allocation line
  int extra;                // the first moves out of book get this much more
  int printed_time_limit;   // the target as the allocation line shows it (before the floor of 1)
  bool usage_cleared;       // a target of 1 cs or less clears the usage setting
};

// The allocation as a pure function of the situation.
TimeAllocation ComputeSearchTime(const TimeSituation& situation);

// Sets time_limit and absolute_time_limit for a search of the given kind (2:
// the short search for a move to ponder) from the game clocks of the side the
// search is for, and prints the allocation line unless kind is 2.
void AllocateSearchTime(int kind);
