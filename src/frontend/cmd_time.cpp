/*
 * Sets time controls, corrects the clocks and limits a search by time, depth, nodes or move.
 * Handlers take their words from cmd_args, check them against limits derived from kMaxClock and
 * store the result in shared tc_ globals, in centiseconds by the time they return. A clock sent by
 * an interface is applied at once and also kept with its half-move, so that AssignInterfaceClocks
 * can put it on the right side once the engine's side is settled. Two commands run others by
 * writing command_line and calling ExecuteCommand: "level" to size the hash tables and "tt" to
 * show the clocks.
 */
#include "frontend/cmd_time.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "frontend/clocks.h"
#include "frontend/cmd_tables.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/time.h"

// Set by "flag on|off". When 1, CommandOtime prints a result line as soon as the opponent's clock
// is at or below zero.
int end_on_time_forfeit = 0;

namespace {

// The clocks the interface sent last, each with the half-move it was sent at
// (-1: none since "go" or "playother" took it).
int interface_own_clock = 0;
int interface_own_slot = -1;
int interface_opponent_clock = 0;
int interface_opponent_slot = -1;

// Pondering counts too. Commands that test this return kRefusedBusy before reading or changing
// anything.
bool Busy() { return thinking || pondering; }

// The side whose clock "time" names: the side of the last search, except for
// an idle engine under an interface, which sends the clocks before the
// opponent's move (or before "go", which puts them right): then the side not
// to move, whatever side the last game's search was for.
int EngineClockSide() { return xboard && !Busy() ? Flip(side_to_move) : root_wtm; }

// Clocks are in centiseconds: 100 to the second, 6000 to the minute. Both divisions round down, so
// a value within these limits can be multiplied back without passing kMaxClock.
constexpr int kMaxClockSeconds = kMaxClock / 100;
constexpr int kMaxClockMinutes = kMaxClock / 6000;

// Prints a usage line (straight to standard output, unlogged) and ends the
// command with nothing changed.
int Usage(const char* line) {
  printf("%s", line);
  return kCommandDone;
}

void LogClock(const char* whose, int clock) {
  // time_limit is in centiseconds, so with less than one second for the move the clock is not
  // logged.
  if (time_limit.load(std::memory_order_relaxed) >= 100)
    LogPrintf("time remaining: %s (%s).\n", FormatTime(clock), whose);
}

// Shared by "easy" and "ponder off", which both test Busy first.
int StartPonderingOff() {
  ponder_enabled = 0;
  PrintMasked(128, "pondering disabled.\n");
  return kCommandDone;
}

// Shared by "hard" and "ponder on"; "hard" gets here even while a search runs.
int StartPonderingOn() {
  ponder_enabled = 1;
  PrintMasked(128, "pondering enabled.\n");
  return kCommandDone;
}

// With adaptive sizing set up, sizes the hash and pawn hash tables for the
// time a move of the new control gets: a table the search cannot fill in
// that time only costs memory.
void SizeTablesForControl(SearchBlock* block) {
  // The result arrives in time_limit and depends on the clocks, so the new control must be stored
  // before this function is called.
  AllocateSearchTime(1);
  const int seconds = time_limit.load(std::memory_order_relaxed) / 100;
  time_limit.store(seconds, std::memory_order_relaxed);
  // 64 bits: a long control at a high speed passes 2^31 bytes.
  const int64_t optimal = int64_t{seconds} * adaptive_nps / 16 * 16;
  // optimal is rounded down to a multiple of 16: 3 seconds at 1000005 NPS make 3000015, which
  // becomes 3000000.
  printf("optimal=%lld\n", static_cast<long long>(optimal));
  uint64_t hash = optimal > 0 ? static_cast<uint64_t>(optimal) : 0;
  // The maximum is applied last, so it wins if the two bounds are crossed.
  if (hash < adaptive_hash_min) hash = adaptive_hash_min;
  if (hash > adaptive_hash_max) hash = adaptive_hash_max;
  // The size goes through CommandHash, so its 64K minimum and the memory limit still hold. A
  // refused size leaves the old table in place, while the pawn size below still follows the size
  // wanted here.
  snprintf(command_line, sizeof command_line, "hash=%llu\n", static_cast<unsigned long long>(hash));
  ExecuteCommand(block);
  uint64_t pawn = adaptive_pawn_hash_min;
  // Equal bounds leave no range to place the size in: the minimum it is.
  if (adaptive_hash_max > adaptive_hash_min && hash > adaptive_hash_min) {
    // The pawn size sits as far along its range as the hash size does along its own. With hash
    // bounds of 100 and 500 MB and pawn bounds of 10 and 50 MB, a 300 MB hash gives a share of 0.5
    // and a pawn table of 30 MB.
    const float share = static_cast<float>(hash - adaptive_hash_min) /
                        static_cast<float>(adaptive_hash_max - adaptive_hash_min);
    // Each bound is converted before subtracting: unsigned, a maximum below the minimum would wrap
    // to a huge span. Here the span turns negative, and the test below keeps the minimum.
    const float span =
        static_cast<float>(adaptive_pawn_hash_max) - static_cast<float>(adaptive_pawn_hash_min);
    const float size = static_cast<float>(adaptive_pawn_hash_min) + share * span;
    if (size > static_cast<float>(adaptive_pawn_hash_min)) pawn = static_cast<uint64_t>(size);
  }
  snprintf(command_line, sizeof command_line, "hashp=%llu\n",
           static_cast<unsigned long long>(pawn));
  ExecuteCommand(block);
}

// The words of the console form of "time", all read and checked before any
// setting changes; those not given are not used.
struct ConsoleControl {
  int moves = 0;
  int minutes = 0;
  bool sudden_death = false;  // "sd" for the moves: the whole game
  int secondary_moves = 0;
  int secondary_minutes = 0;
  bool secondary_sudden_death = false;
  int increment_seconds = 0;
};

// Returns 0 at the first word that cannot be used. cmd_arg_count includes the command word, and
// the words count in pairs: in "time 40" the 40 is neither checked nor used, and in "time 40 120
// 20" the 20 is ignored.
int ReadConsoleControl(ConsoleControl* control) {
  if (cmd_arg_count >= 2 && !strcmp(cmd_args[1], "sd")) control->sudden_death = true;
  if (cmd_arg_count >= 3) {
    if (!control->sudden_death && !ReadNumber(cmd_args[1], 0, kMaxControlMoves, &control->moves))
      return 0;
    if (!ReadNumber(cmd_args[2], 0, kMaxClockMinutes, &control->minutes)) return 0;
  }
  if (cmd_arg_count >= 5) {
    if (!strcmp(cmd_args[3], "sd"))
      control->secondary_sudden_death = true;
    else if (!ReadNumber(cmd_args[3], 0, kMaxControlMoves, &control->secondary_moves))
      return 0;
    if (!ReadNumber(cmd_args[4], 0, kMaxClockMinutes, &control->secondary_minutes)) return 0;
  }
  if (cmd_arg_count >= 6 &&
      !ReadNumber(cmd_args[5], 0, kMaxClockSeconds, &control->increment_seconds))
    return 0;
  return 1;
}

// The console form of "time": a whole time control in minutes.
int SetConsoleTimeControl() {
  ConsoleControl control;
  if (!ReadConsoleControl(&control))
    return Usage("usage:  time <moves> <minutes> [<moves> <minutes> [<increment>]]\n");
  int moves = 60;
  tc_moves = 60;
  tc_time = 180000;
  tc_moves_remaining[black] = tc_moves_remaining[white] = 60;
  tc_time_remaining[black] = tc_time_remaining[white] = 180000;
  tc_increment = 0;
  tc_sudden_death = 0;
  // The times are hundredths of a minute until the end.
  if (cmd_arg_count >= 2) {
    tc_secondary_moves = 60;
    tc_secondary_time = 180000;
    // tc_sudden_death is 0 for no sudden death, 1 when the primary control covers the whole game,
    // and 2 when only the secondary one does. A count of 1000 moves stands for "the rest of the
    // game".
    if (control.sudden_death) {
      tc_sudden_death = 1;
      moves = 1000;
    }
  }
  if (cmd_arg_count >= 3) {
    if (!control.sudden_death) moves = control.moves;
    tc_time = control.minutes * 100;
    // Without words of its own the secondary control repeats the primary; a second pair replaces
    // these values below.
    tc_secondary_moves = moves;
    tc_secondary_time = tc_time;
  }
  if (cmd_arg_count >= 5) {
    if (control.secondary_sudden_death) {
      tc_sudden_death = 2;
      tc_secondary_moves = 1000;
    } else {
      tc_secondary_moves = control.secondary_moves;
    }
    tc_secondary_time = control.secondary_minutes * 100;
  }
  // Already centiseconds, unlike the times above, so it is left out of the multiplication by 60 at
  // the end.
  if (cmd_arg_count >= 6) tc_increment = control.increment_seconds * 100;
  tc_moves = moves;
  tc_moves_remaining[black] = tc_moves_remaining[white] = moves;
  tc_time_remaining[black] = tc_time_remaining[white] = tc_time;
  switch (tc_sudden_death) {
    case 0:
      PrintMasked(128, "%d moves/%d minutes primary time control\n", tc_moves, tc_time / 100);
      PrintMasked(128, "%d moves/%d minutes secondary time control\n", tc_secondary_moves,
                  tc_secondary_time / 100);
      break;
    case 1:
      PrintMasked(128, " game/%d minutes primary time control\n", tc_time / 100);
      break;
    default:
      PrintMasked(128, "%d moves/%d minutes primary time control\n", tc_moves, tc_time / 100);
      PrintMasked(128, "game/%d minutes secondary time control\n", tc_secondary_time / 100);
      break;
  }
  if (tc_increment) PrintMasked(128, "increment %d seconds.\n", tc_increment / 100);
  // From hundredths of a minute to centiseconds: 30 minutes were stored as 3000 and become 180000.
  // The messages above divide by 100 to show minutes, so they have to come before this step.
  tc_time_remaining[black] *= 60;
  tc_time_remaining[white] *= 60;
  tc_time *= 60;
  // "time" alone keeps the secondary control, which is in centiseconds
  // already; multiplied again at every such line, it would soon wrap.
  if (cmd_arg_count >= 2) tc_secondary_time *= 60;
  // A sixth of the primary time: 30 minutes give a surplus of 5. "level" does not touch
  // tc_surplus, so a value set here or by "surplus" outlasts it.
  tc_surplus = tc_time / 6;
  return kCommandDone;
}

}  // namespace

// Reads colon-separated fields in base 60; the caller decides the unit. "1:30" puts 1 in field,
// the colon turns it into a total of 60, and the last field makes it 90. Empty text gives 0. The
// result is never negative, so callers need to test only the upper limit.
int TimeTextToNumber(const char* text) {
  // Wide and held at INT_MAX, so that a time too long for any clock reads
  // as too long rather than wrapping to a short one.
  int64_t total = 0;
  int64_t field = 0;
  for (const char* p = text; *p; p++) {
    if (*p >= '0' && *p <= '9') {
      field = std::min<int64_t>(field * 10 + (*p - '0'), INT_MAX);
    } else if (*p == ':') {
      // Both terms are at most INT_MAX, so even their sum times 60 fits in 64 bits before the cap
      // is applied.
      total = std::min<int64_t>((total + field) * 60, INT_MAX);
      field = 0;
    } else {
      PrintMasked(4095, "illegal character in time, please re-enter\n");
    }
  }
  // The last field has no colon after it and is added here, unmultiplied.
  return static_cast<int>(std::min<int64_t>(total + field, INT_MAX));
}

// Called once the engine's side is known. It overrides the guess EngineClockSide made when the
// clocks came in, provided they were sent at the current half-move.
void AssignInterfaceClocks(int engine_side) {
  if (!xboard) return;
  // A clock sent before an earlier half-move is out of date.
  const int slot = CurrentSlot();
  if (interface_own_slot == slot) tc_time_remaining[engine_side] = interface_own_clock;
  if (interface_opponent_slot == slot)
    tc_time_remaining[Flip(engine_side)] = interface_opponent_clock;
  // Cleared whether or not the slots matched, so a clock is handed out at most once.
  interface_own_slot = interface_opponent_slot = -1;
}

// Drops the kept clocks without changing tc_time_remaining. A slot is just a half-move number:
// where the same number can come up again, an old clock would otherwise pass for a current one.
void ForgetInterfaceClocks() { interface_own_slot = interface_opponent_slot = -1; }

// Moves, base time and increment. "level 40 5:30 0.1" gives 40 moves in 33000 centiseconds with an
// increment of 10; 0 moves means the whole game.
int CommandLevel(SearchBlock* block) {
  constexpr const char* kUsage = "usage:  level <nmoves> <stime> <inc>\n";
  if (cmd_arg_count < 4) return Usage(kUsage);
  int moves, minutes, seconds = 0, increment;
  if (!ReadNumber(cmd_args[1], 0, kMaxControlMoves, &moves) ||
      !ReadNumber(cmd_args[2], 0, kMaxClockMinutes, &minutes))
    return Usage(kUsage);
  // The part after the colon may exceed 59: "2:90" is 210 seconds. Minutes and seconds can each be
  // within their limits and still be too long together, so the sum is tested again below.
  if (const char* colon = strchr(cmd_args[2], ':')) {
    if (!ReadNumber(colon + 1, 0, kMaxClockSeconds, &seconds)) return Usage(kUsage);
  }
  // Interfaces send fractional increments ("0.1"); whole seconds would lose
  // them.
  if (minutes * 60 + seconds > kMaxClockSeconds || !ReadSeconds(cmd_args[3], kMaxClock, &increment))
    return Usage(kUsage);
  tc_moves = moves;
  tc_time = (minutes * 60 + seconds) * 100;
  tc_increment = increment;
  tc_time_remaining[black] = tc_time_remaining[white] = tc_time;
  // The same encoding as the console form: 1 with 1000 moves for a whole game. This command never
  // sets 2, since it has no separate secondary control.
  if (tc_moves == 0) {
    tc_sudden_death = 1;
    tc_moves = 1000;
  } else {
    tc_sudden_death = 0;
  }
  // The same control starts over when its moves are used up, for example another 40 moves in the
  // same time.
  tc_secondary_moves = tc_moves;
  tc_secondary_time = tc_time;
  tc_moves_remaining[black] = tc_moves_remaining[white] = tc_moves;
  if (tc_sudden_death) {
    PrintMasked(128, " game/%d seconds primary time control\n", tc_time / 100);
  } else {
    PrintMasked(128, "%d moves/%d seconds primary time control\n", tc_moves, tc_time / 100);
    PrintMasked(128, "%d moves/%d seconds secondary time control\n", tc_secondary_moves,
                tc_secondary_time / 100);
  }
  if (tc_increment) PrintMasked(128, "increment %s seconds.\n", FormatSeconds(tc_increment));
  // Comes last because the sizing works from the control just stored and overwrites command_line.
  if (adaptive_nps) SizeTablesForControl(block);
  return kCommandDone;
}

// Two commands under one name. From the console it sets a whole time control and has to wait for a
// search to end; under an interface it only corrects the engine's clock, and may do so during a
// search.
int CommandTime(SearchBlock*) {
  if (!xboard) {
    if (Busy()) return kRefusedBusy;
    return SetConsoleTimeControl();
  }
  int clock;
  if (!ReadNumber(cmd_args[1], -kMaxClock, kMaxClock, &clock))
    return Usage("usage:  time <time(unit=.01 secs))>\n");
  // Stored at once for immediate use, and kept below with its half-move in case the side turns out
  // to be the other one.
  tc_time_remaining[EngineClockSide()] = clock;
  interface_own_clock = clock;
  interface_own_slot = CurrentSlot();
  LogClock("Brenok", clock);
  return kCommandDone;
}

// The counterpart of "time" for the other side's clock. From the console it sets the clock alone,
// with nothing kept for later.
int CommandOtime(SearchBlock*) {
  int clock;
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], -kMaxClock, kMaxClock, &clock))
    return Usage("usage:  otime <time(unit=.01 secs))>\n");
  tc_time_remaining[Flip(EngineClockSide())] = clock;
  if (xboard) {
    interface_opponent_clock = clock;
    interface_opponent_slot = CurrentSlot();
  }
  LogClock("opponent", clock);
  // The clock is the opponent's, so an engine playing White means Black's time is up. Only the
  // result line is printed; no game state changes here.
  if (end_on_time_forfeit && xboard && clock <= 0)
    PrintMasked(
        128, engine_is_white ? "1-0 {Black ran out of time}\n" : "0-1 {White ran out of time}\n");
  return kCommandDone;
}

// Whole seconds by colour, not by engine and opponent; below zero is allowed. "timeleft 300 -5"
// stores 30000 and -500. Clocks kept from the interface are left alone, so AssignInterfaceClocks
// can still replace these values.
int CommandTimeleft(SearchBlock*) {
  int white_seconds, black_seconds;
  if (cmd_arg_count < 3 ||
      !ReadNumber(cmd_args[1], -kMaxClockSeconds, kMaxClockSeconds, &white_seconds) ||
      !ReadNumber(cmd_args[2], -kMaxClockSeconds, kMaxClockSeconds, &black_seconds))
    return Usage("usage:  timeleft <wtime> <btime>\n");
  tc_time_remaining[white] = white_seconds * 100;
  tc_time_remaining[black] = black_seconds * 100;
  // root_wtm is the side of the last search, which is taken as the engine's.
  LogPrintf("time remaining: %s (Brenok).\n", FormatTime(tc_time_remaining[root_wtm]));
  LogPrintf("time remaining: %s (opponent).\n", FormatTime(tc_time_remaining[Flip(root_wtm)]));
  return kCommandDone;
}

// Sets what is left for each side and leaves the control itself (tc_moves, tc_time and the
// secondary values) as it was. "settc 20 1:30 18 45" gives White 20 moves in 540000 centiseconds
// and Black 18 moves in 270000.
int CommandSettc(SearchBlock*) {
  constexpr const char* kUsage = "usage:  settc <wmoves> <wtime> <bmoves> <btime>\n";
  if (cmd_arg_count < 5) return Usage(kUsage);
  int white_moves, black_moves;
  if (!ReadNumber(cmd_args[1], 0, kMaxControlMoves, &white_moves) ||
      !ReadNumber(cmd_args[3], 0, kMaxControlMoves, &black_moves))
    return Usage(kUsage);
  // Minutes, or hours:minutes.
  const int white_minutes = TimeTextToNumber(cmd_args[2]);
  const int black_minutes = TimeTextToNumber(cmd_args[4]);
  if (white_minutes > kMaxClockMinutes || black_minutes > kMaxClockMinutes) return Usage(kUsage);
  tc_moves_remaining[white] = white_moves;
  tc_time_remaining[white] = white_minutes * 6000;
  tc_moves_remaining[black] = black_moves;
  tc_time_remaining[black] = black_minutes * 6000;
  PrintMasked(128, "time remaining: %s (white).\n", FormatTime(tc_time_remaining[white]));
  PrintMasked(128, "time remaining: %s (black).\n", FormatTime(tc_time_remaining[black]));
  // With 1 the move count carries no meaning. With 2 the primary control still has moves to count,
  // so they are shown.
  if (tc_sudden_death == 1) {
    PrintMasked(128, "Sudden-death time control in effect\n");
  } else {
    PrintMasked(128, "%d moves to next time control (white)\n", tc_moves_remaining[white]);
    PrintMasked(128, "%d moves to next time control (black)\n", tc_moves_remaining[black]);
  }
  return kCommandDone;
}

// Also run by "tt" after each simulated move.
int CommandClock(SearchBlock*) {
  for (int side : {white, black}) {
    PrintMasked(128, "time remaining (%s): %s", side ? "white" : "black",
                FormatTimeHMS(tc_time_remaining[side]));
    if (tc_sudden_death != 1) PrintMasked(128, "  (%d more moves)", tc_moves_remaining[side]);
    printf("\n");
  }
  PrintMasked(128, "\n");
  if (tc_sudden_death == 1) PrintMasked(128, "Sudden-death time control in effect\n");
  return kCommandDone;
}

// "operator 1:30" reserves 90 seconds, stored as 9000. A missing argument becomes -1, which
// TimeTextToNumber cannot return, and so reaches the usage line.
int CommandOperator(SearchBlock*) {
  // Seconds, or minutes:seconds.
  const int seconds = cmd_arg_count < 2 ? -1 : TimeTextToNumber(cmd_args[1]);
  if (seconds < 0 || seconds > kMaxClockSeconds) return Usage("usage:  operator <seconds>\n");
  tc_operator_time = seconds * 100;
  PrintMasked(128, "reserving %d seconds per move for operator overhead.\n",
              tc_operator_time / 100);
  return kCommandDone;
}

// Sets the surplus only when there is exactly one argument; otherwise it just shows the current
// value.
int CommandSurplus(SearchBlock*) {
  if (cmd_arg_count == 2) {
    int minutes;
    if (!ReadNumber(cmd_args[1], 0, kMaxClockMinutes, &minutes))
      return Usage("usage:  surplus [<minutes>]\n");
    tc_surplus = minutes * 6000;
  }
  PrintMasked(128, "time surplus set to %s.\n", FormatTime(tc_surplus));
  return kCommandDone;
}

// Values out of range are clamped, not refused: 80 becomes 50 and -200 becomes -50. Reading at
// full 64-bit width lets large numbers reach the clamp.
int CommandUsage(SearchBlock*) {
  int64_t usage;
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], INT64_MIN, INT64_MAX, &usage))
    return Usage("usage:  usage <percentage>\n");
  tc_usage = static_cast<int>(std::clamp<int64_t>(usage, -50, 50));
  PrintMasked(128, "time usage up front set to %d percent increase/(-)decrease.\n", tc_usage);
  return kCommandDone;
}

// The two words are judged separately, and a bad one resets its own setting to 0 instead of
// keeping the old value: "timebook 600 10" leaves a factor of 0 and a span of 10.
int CommandTimebook(SearchBlock*) {
  if (cmd_arg_count < 3) {
    printf("usage:  timebook <percentage> <move span>\n");
    return kCommandDone;
  }
  if (!ReadNumber(cmd_args[1], 0, 500, &timebook_factor)) {
    PrintMasked(4095, "ERROR, factor must be >= 0 and <= 500\n");
    timebook_factor = 0;
  }
  if (!ReadNumber(cmd_args[2], 0, 30, &timebook_span)) {
    PrintMasked(4095, "ERROR, span must be >= 0 and <= 30\n");
    timebook_span = 0;
  }
  return kCommandDone;
}

// Stored in centiseconds: "st 0.5" becomes 50 and is shown as 0.50.
int CommandSt(SearchBlock*) {
  if (cmd_arg_count < 2 || !ReadSeconds(cmd_args[1], kMaxClock, &fixed_move_time))
    return Usage("usage:  st <time>\n");
  PrintMasked(128, "search time set to %.2f.\n", fixed_move_time / 100.0);
  return kCommandDone;
}

int CommandSd(SearchBlock*) {
  // Reads straight into the setting, so keeping the old limit after a bad word relies on
  // ReadNumber storing only what it accepts.
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, INT_MAX, &search_depth_limit))
    return Usage("usage:  sd <depth>\n");
  PrintMasked(128, "search depth set to %d.\n", search_depth_limit);
  return kCommandDone;
}

// Writes the same limit as "sd"; whichever came last counts.
int CommandDepth(SearchBlock*) {
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, INT_MAX, &search_depth_limit))
    return Usage("usage:  depth <n>\n");
  PrintMasked(128, "search depth set to %d.\n", search_depth_limit);
  return kCommandDone;
}

// Turns pondering off for any accepted count, 0 included; it stays off until "hard" or "ponder
// on".
int CommandSn(SearchBlock*) {
  int64_t nodes;
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, INT64_MAX, &nodes))
    return Usage("usage:  sn <nodes>\n");
  search_node_limit = static_cast<u64>(nodes);
  PrintMasked(128, "search nodes set to %llu.\n",
              static_cast<unsigned long long>(search_node_limit));
  // A node-limited engine does not ponder.
  ponder_enabled = 0;
  return kCommandDone;
}

// Tries the move for the side to move, then for the other side. If neither can play it,
// search_move is left at 0 and an earlier choice is lost.
int CommandSearch(SearchBlock* block) {
  if (cmd_arg_count < 2) {
    printf("usage:  search <move>\n");
    return kCommandDone;
  }
  char text[kArgSize];
  snprintf(text, sizeof text, "%s", cmd_args[1]);
  search_move = ParseMoveText(block, text, 0, side_to_move, 1, 0);
  if (!search_move) {
    // A fresh copy, so the second attempt does not depend on what the first one left in text.
    snprintf(text, sizeof text, "%s", cmd_args[1]);
    search_move = ParseMoveText(block, text, 0, Flip(side_to_move), 1, 0);
  }
  if (!search_move) printf("illegal move.\n");
  return kCommandDone;
}

// A word other than "on" or "off" changes nothing and shows the current setting.
int CommandFlag(SearchBlock*) {
  if (cmd_arg_count < 2) {
    printf("usage:  flag on|off\n");
    return kCommandDone;
  }
  if (!strcmp(cmd_args[1], "on"))
    end_on_time_forfeit = 1;
  else if (!strcmp(cmd_args[1], "off"))
    end_on_time_forfeit = 0;
  PrintMasked(128, end_on_time_forfeit ? "end game on time forfeits\n" : "ignore time forfeits\n");
  return kCommandDone;
}

int CommandEasy(SearchBlock*) {
  if (Busy()) return kRefusedBusy;
  return StartPonderingOff();
}

int CommandHard(SearchBlock*) { return StartPonderingOn(); }

// Words other than "on" and "off" are read as a move for the side to move.
int CommandPonder(SearchBlock* block) {
  if (Busy()) return kRefusedBusy;
  if (cmd_arg_count < 2) {
    printf("usage:  ponder off|on|<move>\n");
    return kCommandDone;
  }
  if (!strcmp(cmd_args[1], "on")) return StartPonderingOn();
  if (!strcmp(cmd_args[1], "off")) return StartPonderingOff();
  char text[kArgSize];
  snprintf(text, sizeof text, "%s", cmd_args[1]);
  ponder_move = ParseMoveText(block, text, 0, side_to_move, 0, 0);
  // The stored line belonged to the previous expectation, so it is emptied along with the change
  // of move, even if the new text gives no move.
  last_pv.pathd = 0;
  last_pv.pathl = 0;
  return kCommandDone;
}

// Plays through a time control without searching: each round allocates time, asks how much was
// used, charges both sides and shows the clocks. It ends at a negative answer or at the end of the
// input.
int CommandTt(SearchBlock* block) {
  for (;;) {
    // Repeated every round, because the clocks and move_number have changed since the last
    // allocation.
    AllocateSearchTime(1);
    printf("time used? ");
    fflush(stdout);
    // Nobody is left to answer at the end of the input.
    if (ReadLine(command_line) < 0) break;
    // Held at the clock's limits: an answer too long for any clock takes
    // the whole clock (or, negative, gives back that much).
    int64_t typed = 0;
    ReadNumber(command_line, INT64_MIN, INT64_MAX, &typed);
    typed = std::clamp<int64_t>(typed, -kMaxClock, kMaxClock);
    // An answer of 0, or one without a number, means the move took exactly the time allocated to
    // it.
    const int used = typed ? static_cast<int>(typed) : time_limit.load(std::memory_order_relaxed);
    UpdateClock(used, white);
    UpdateClock(used, black);
    // The answer has been read by now, so its buffer can be reused for the inner command.
    snprintf(command_line, sizeof command_line, "clock");
    ExecuteCommand(block);
    move_number++;
    // Tested only after the clocks are updated, so a negative answer still gives its time back and
    // counts as a move before the loop ends.
    if (used < 0) break;
  }
  return kCommandDone;
}
