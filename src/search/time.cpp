/*
 * Turns a game clock into the two limits a search runs under, a target and a hard cap. The
 * arithmetic works on a snapshot of the situation and touches no globals; a wrapper fills that
 * snapshot from the game's settings, stores the two results in the shared atomics and prints them.
 * A base share comes first, then the cap, then the user's adjustments, and the smaller of target
 * and cap becomes the limit.
 */
#include "search/time.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "book/book.h"
#include "frontend/clocks.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "platform/clock.h"

std::atomic<int> time_limit{0};
std::atomic<int> absolute_time_limit{0};

int ClockCentiseconds() {
  // Set once, on the first call, even when several threads call together, and before the second
  // clock read, so the difference starts near zero.
  static const uint64_t origin = MonotonicCentiseconds();
  return static_cast<int>(MonotonicCentiseconds() - origin);
}

TimeAllocation ComputeSearchTime(const TimeSituation& s) {
  // 64-bit intermediates: the book-exit extra multiplies three settings.
  const int64_t remaining = s.remaining;
  const int64_t moves_left = s.moves_remaining;
  const int64_t increment = s.increment;
  const int64_t reserve = int64_t{s.operator_time} * moves_left;
  const int64_t rest = remaining - reserve;
  const int64_t divisor = s.ponder_enabled ? 20 : 26;
  int64_t surplus = 0;
  int64_t extra = 0;
  int64_t target;
  // Only 1 is handled here; 2 still has moves to make before its next control and takes the other
  // branch.
  if (s.sudden_death == 1) {
    if (increment) {
      target = rest / divisor + increment;
      // Later tests override earlier ones. With increment 300 and 100 left, the target goes 300,
      // 150, then 50, as the last test tries to keep 50 in hand.
      if (remaining < increment + 500) target = increment;
      if (remaining < increment + 250) target = increment / 2;
      if (remaining - target < 50) target = std::max<int64_t>(remaining - 50, 5);
    } else {
      target = remaining / divisor;
    }
  } else {
    // A control of no moves cannot be reached; count it as one move so that
    // a bad setting gives a short search rather than a division by zero.
    const int64_t average = s.move_number <= s.moves
                                ? (s.time - reserve) / std::max(1, s.moves)
                                : (s.secondary_time - reserve) / std::max(1, s.secondary_moves);
    const int64_t moves_to_go = std::max<int64_t>(1, moves_left);
    // With 240000 for 40 moves, no reserve or increment, and 200000 left for 30 moves, the average
    // is 6000, the surplus 20000 and the share 6666. The share is used only if the surplus reaches
    // the setting, else 6000.
    surplus = std::max<int64_t>(0, rest - moves_left * average);
    const int64_t share = (rest + moves_left * increment) / moves_to_go;
    target = surplus >= s.surplus ? std::min(share, 2 * average) : std::min(average, share);
  }
  // A large increment refunds most of the first moves' time out of book.
  if (increment > 200 && s.moves_out_of_book < 2) target = target * 6 / 5;
  if (target <= 0) target = 5;
  // Taken before usage and the book extra, so those raise the target but not this cap.
  int64_t hard = std::min({rest / 4 + target + surplus / 2, 6 * target, remaining / 2});
  if (s.usage) target = static_cast<int64_t>(target * (1.0 + s.usage / 100.0));
  if (s.timebook_factor && s.moves_out_of_book < s.timebook_span) {
    // Tapers off: with span 10, factor 100 and target 6000, the first move gets 6600 more and the
    // tenth 1200.
    extra = (s.timebook_span - s.moves_out_of_book + 1) * target * s.timebook_factor /
            s.timebook_span / 100;
    target += extra;
  }
  if (s.fixed_move_time) target = hard = s.fixed_move_time;
  int64_t absolute;
  // A fixed move time is cut to a tenth here too: 500 gives target 50 and cap 150.
  if (s.kind == 2 || s.book_search_active) {
    target /= 10;
    absolute = 3 * target;
  } else {
    absolute = hard;
  }
  if (s.sudden_death == 0 && !s.fixed_move_time)
    target = std::min<int64_t>(target, 3 * int64_t{s.time} / std::max(1, s.moves));
  const int64_t limit = std::min(target, absolute);

  TimeAllocation allocation;
  allocation.printed_time_limit = static_cast<int>(limit);
  allocation.time_limit = static_cast<int>(std::max<int64_t>(limit, 1));
  allocation.usage_cleared = limit <= 1;
  allocation.absolute_time_limit = static_cast<int>(absolute);
  allocation.surplus = static_cast<int>(surplus);
  allocation.extra = static_cast<int>(extra);
  return allocation;
}

void AllocateSearchTime(int kind) {
  TimeSituation s;
  s.remaining = tc_time_remaining[root_wtm];
  s.moves_remaining = tc_moves_remaining[root_wtm];
  s.moves = tc_moves;
  s.time = tc_time;
  s.secondary_moves = tc_secondary_moves;
  s.secondary_time = tc_secondary_time;
  s.increment = tc_increment;
  s.sudden_death = tc_sudden_death;
  s.operator_time = tc_operator_time;
  s.surplus = tc_surplus;
  s.usage = tc_usage;
  s.timebook_factor = timebook_factor;
  s.timebook_span = timebook_span;
  s.fixed_move_time = fixed_move_time;
  s.move_number = move_number;
  s.moves_out_of_book = moves_out_of_book;
  s.ponder_enabled = ponder_enabled;
  s.book_search_active = book_search_active;
  s.kind = kind;
  const TimeAllocation a = ComputeSearchTime(s);
  absolute_time_limit = a.absolute_time_limit;
  time_limit = a.time_limit;
  if (kind != 2) {
    // Each formatter has one buffer, so every time is printed by its own call.
    if (tc_sudden_death)
      PrintMasked(128, "         ");
    else
      PrintMasked(128, "        time surplus %s  ", FormatTime(a.surplus));
    PrintMasked(128, "time limit %s", FormatTimeShort(a.printed_time_limit));
    PrintMasked(128, " (+%s)", FormatTimeShort(a.extra));
    PrintMasked(128, " (%s)", FormatTimeShort(a.absolute_time_limit));
    if (tc_usage) PrintMasked(128, "/(%d)", tc_usage);
    PrintMasked(128, "\n");
  }
  // Cleared after printing, so the line still shows the percentage this search used; later
  // allocations start without it.
  if (a.usage_cleared) tc_usage = 0;
}
