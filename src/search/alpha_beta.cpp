#include "search/alpha_beta.h"

#include <atomic>
#include <cstdint>

#include "board/attacks.h"
#include "board/exchange.h"
#include "board/moves.h"
#include "board/tables.h"
#include "book/book.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/move_depth.h"
#include "search/move_order.h"
#include "search/node.h"
#include "search/output.h"
#include "search/quiescence.h"
#include "search/root.h"
#include "search/thread_profile.h"
#include "search/threads.h"
#include "search/time.h"
#include "tablebase/probe.h"

namespace {

inline bool KingAttacked(const SearchBlock* block, int wtm) { return SideInCheck(block, wtm); }

int CountPickedRootMoves() {
  int picked = 0;
  for (int i = 0; i < root_move_count; i++)
    if (root_moves[i].status & kRootPicked) picked++;
  return picked;
}

// The time rules that may end the search once the target is reached.
bool TimeIsUp(int elapsed) {
  const int limit = time_limit.load(std::memory_order_relaxed);
  if (fixed_move_time) return elapsed >= limit;
  if (elapsed < static_cast<int64_t>(limit) * difficulty / 100) return false;
  if (elapsed > absolute_time_limit.load(std::memory_order_relaxed)) return true;
  const int picked = CountPickedRootMoves();
  const bool first_failed_low = (root_moves[0].status & kRootFailedLow) != 0;
  const int value = root_value.load(std::memory_order_relaxed);
  // The best move is still the first and it has not been refuted: once no
  // other root move has been started, nothing is lost by stopping.
  if (value == root_alpha.load(std::memory_order_relaxed) && !first_failed_low && picked == 1)
    return true;
  if (value >= last_iteration_value && !first_failed_low) return picked == 1;
  // The value has dropped: think on, but not without bound.
  return elapsed > 6 * limit || elapsed + 300 > tc_time_remaining[root_wtm];
}

// The depth left from which a null-window node splits after its first move,
// as a node on the principal variation does (measured with the parallel
// benchmark at eight threads: a sixth sooner to a depth than with the
// second move waited for at every null-window node).
constexpr int kSplitAfterFirstMoveDepth = 8;

// The split test made after each move of a node; true when the node was
// split and its result is in block's split fields.
inline bool TrySplit(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply,
                     int moves_searched, u64 nodes_at_start) {
  if (threads_idle.load(std::memory_order_relaxed) <= 0) return false;
  // A node on the principal variation (an open window) splits once its first
  // move is done: that move set the bound the others are searched against,
  // and they are almost never cut off. Waiting for a second one there keeps
  // every other thread idle through it, all along the line that each
  // iteration searches first. So does a deep node: each of its moves is a
  // large piece of work. A shallow null-window node may yet be refuted by
  // its second move, so it waits for that one.
  const bool first_move_enough = beta - alpha > 1 || depth >= kSplitAfterFirstMoveDepth;
  if (moves_searched < (first_move_enough ? 1 : 2)) {
    CountSplitRefusal(kRefusedFirstMove);
    return false;
  }
  if (block->nodes - nodes_at_start <= static_cast<u64>(smp_min_split_nodes)) {
    CountSplitRefusal(kRefusedFewNodes);
    return false;
  }
  if (ply == 1 && !(smp_split_at_root && RootSplitAllowed())) {
    CountSplitRefusal(kRefusedRoot);
    return false;
  }
  block->alpha = alpha;
  block->beta = beta;
  block->value = alpha;
  block->wtm = wtm;
  block->ply = ply;
  block->depth = depth;
  block->moves_searched = moves_searched;
  return SplitSearch(block) != 0;
}

}  // namespace

int CheckTimeAndInput(SearchBlock* block, int ply) {
  TimeCheckCountdown(block->thread_id).store(TimeCheckReload(), std::memory_order_relaxed);
  // Several threads may run their countdowns out at once; the root list,
  // the status line and its time are the root's, so under root_lock.
  root_lock.Lock();
  const int elapsed = ClockCentiseconds() - search_start_time;
  if (block->nodes > static_cast<u64>(noise_level) && (display_options & 32) &&
      elapsed > next_status_time) {
    PrintLiveStatusLine(block, root_wtm, elapsed, 0);
    next_status_time = (elapsed / 1500) * 1500 + 1500;
  }
  bool stop = root_move_count == 1 && !book_search_active && !annotate_mode && !pondering &&
              iteration_depth > 1;
  const bool own_clock = !pondering && !analyze_mode;
  if (!stop) stop = iteration_depth > 2 && own_clock && TimeIsUp(elapsed);
  // The first iterations are not timed, as they are over at once; but
  // nothing else bounds how long one takes (a large extension, a root the
  // search cannot settle), and the move must come before the clock runs out.
  if (!stop) stop = own_clock && elapsed > absolute_time_limit.load(std::memory_order_relaxed);
  root_lock.Unlock();
  if (stop) {
    abort_search.store(1, std::memory_order_relaxed);
    return 1;
  }
  if (block->thread_id == 0 && InputWaiting()) ProcessInputDuringSearch(ply);
  return abort_search.load(std::memory_order_relaxed) != 0;
}

int AlphaBetaSearch(SearchBlock* block, int alpha, int beta, int wtm, int depth, int ply,
                    int do_null) {
  // Each thread lowers a countdown of its own (thread 0 shares its with its
  // quiescence nodes), so a plain load and store will do.
  std::atomic<int>& countdown = TimeCheckCountdown(block->thread_id);
  const int nodes_left = countdown.load(std::memory_order_relaxed) - 1;
  if (nodes_left <= 0) {
    if (CheckTimeAndInput(block, ply)) return 0;
  } else {
    countdown.store(nodes_left, std::memory_order_relaxed);
  }
  if (ply >= kMaxPly) return beta;
  // The root hands out its moves from root_moves and generates nothing.
  if (ply > 1 && !MoveListHasRoom(block, ply)) return StaticLeafValue(block, alpha, beta, wtm, ply);

  Position& position = block->position;
  const int rep_slot = RepetitionSlot(block, ply, wtm);
  if (rep_slot < kRepListSize) block->rep_list[wtm][rep_slot] = position.hash_key;
  const int other = Flip(wtm);
  bool fifty_in_check = false;
  int value;

  if (ply > 1) {
    if (const int draw = RepetitionOrFifty(block, ply, wtm)) {
      // A fifty-move count that runs out while in check is judged at the end:
      // mate still beats the rule.
      if (draw == 2 && block->in_check[ply]) {
        fifty_in_check = true;
      } else {
        if (draw_score[wtm] < beta) WriteLineEnd(block, ply, 0);
        return draw_score[wtm];
      }
    }

    if (trans_ref && trans_ref_entries) {
      const int found = ProbeTransposition(block, ply, depth, wtm, alpha, beta, &value);
      if (found == 1) return value;
      if (found == 2) do_null = 0;
    } else {
      block->hash_move[ply] = 0;
    }

    const PlyStatus& status = block->status[ply];
    if (depth > 6 && position.TotalAllPieces <= tb_men_limit && status.castle[black] <= 0 &&
        status.castle[white] <= 0 && (CaptureOrPromote(block->current_move[ply - 1]) || ply < 3)) {
      block->egtb_probes++;
      if (ProbeTablebase(block, ply, wtm, &value)) {
        block->egtb_hits++;
        if (value > kMateBound) {
          value -= ply - 1;
        } else if (value < -kMateBound) {
          value += ply;
        } else if (value == 0) {
          // A drawn ending still leans toward the side with more material.
          const int material = wtm ? position.material : -position.material;
          value = draw_score[wtm] + (material > 0) - (material < 0);
        }
        if (value < beta) WriteLineEnd(block, ply, 2);
        return value;
      }
    }

    block->move_list_end[ply] = block->move_list_end[ply - 1];
    block->in_check[ply + 1] = 0;

    if (do_null && alpha == beta - 1 && depth >= 2 && !block->in_check[ply] &&
        position.counts[wtm][0] != 0) {
      block->current_move[ply] = 0;
      block->move_phase[ply] = kNullMovePhase;
      block->status[ply + 1] = block->status[ply];
      block->status[ply + 1].rule50 = 0;
      const u64 saved_key = position.hash_key;
      if (const int enpassant = block->status[ply + 1].enpassant) {
        position.hash_key ^= enpassant_keys[enpassant];
        block->status[ply + 1].enpassant = 0;
      }
      const int reduction = null_move_reduction;
      if (depth - reduction > 1)
        value = -AlphaBetaSearch(block, -beta, -beta + 1, other, depth - reduction - 1, ply + 1, 0);
      else
        value = -CaptureSearch(block, -beta, -beta + 1, other, ply + 1, 1);
      position.hash_key = saved_key;
      if (SearchStopped(block)) return 0;
      if (value >= beta) {
        StoreTransposition(block, ply, depth, wtm, kLowerBound, value, block->hash_move[ply]);
        return value;
      }
    }

    // Internal iterative deepening: on the principal variation without a
    // hash move, a shallower search of the same node finds one.
    const bool root_window = (ply & 1) ? (alpha == root_alpha.load(std::memory_order_relaxed) &&
                                          beta == root_beta.load(std::memory_order_relaxed))
                                       : (alpha == -root_beta.load(std::memory_order_relaxed) &&
                                          beta == -root_alpha.load(std::memory_order_relaxed));
    if (!block->hash_move[ply] && depth >= 6 && do_null && root_window) {
      block->current_move[ply] = 0;
      value = AlphaBetaSearch(block, alpha, beta, wtm, depth - 2, ply, 1);
      if (SearchStopped(block)) return 0;
      if (value >= beta)
        block->hash_move[ply] = block->current_move[ply];
      else if (value > alpha && block->pv[ply - 1].pathl > ply)
        block->hash_move[ply] = block->pv[ply - 1].path[ply];
      block->move_list_end[ply] = block->move_list_end[ply - 1];
    }
  }

  block->next_status[ply].phase = 2;
  const int entry_alpha = alpha;
  const bool in_check = block->in_check[ply] != 0;
  const u64 nodes_at_start = block->nodes;
  int moves_searched = 0;
  Move first_move = 0;
  for (;;) {
    int phase;
    if (ply == 1)
      phase = PickNextRootMove(block, block, wtm);
    else if (in_check)
      phase = PickNextEscape(block, ply, wtm);
    else
      phase = PickNextMove(block, ply, wtm);
    block->move_phase[ply] = static_cast<uint8_t>(phase);
    if (!phase) break;

    // One move; a break leaves it for the split test below.
    do {
      const Move move = block->current_move[ply];
      ApplyMove(block, ply, move, wtm);
      block->nodes++;
      // Pseudo-legal moves are tested after they are made. Evasions come out
      // legal; only the hash move offered to a side in check was never
      // generated here, so it is tested too.
      if ((!in_check || (ply > 1 && phase == kHashMovePhase)) && KingAttacked(block, wtm)) {
        RetractMove(block, ply, move, wtm);
        break;
      }
      moves_searched++;
      if (!first_move) first_move = move;

      const MoveDepth plan =
          DecideMoveDepth(block, move, phase, in_check, wtm, depth, ply, moves_searched, alpha);
      if (plan.pruned) {
        RetractMove(block, ply, move, wtm);
        break;
      }
      const int extension = plan.extension;
      const int reduction = plan.reduction;

      const int d = depth + extension - reduction;
      const int window_alpha = moves_searched == 1 ? -beta : -alpha - 1;
      if (d > 1)
        value = -AlphaBetaSearch(block, window_alpha, -alpha, other, d - 1, ply + 1, 1);
      else
        value = -CaptureSearch(block, window_alpha, -alpha, other, ply + 1, 1);
      if (value > alpha && reduction > 0)
        value = -AlphaBetaSearch(block, window_alpha, -alpha, other, depth - 1, ply + 1, 1);
      if (SearchStopped(block)) {
        RetractMove(block, ply, move, wtm);
        return 0;
      }

      if (value > alpha) {
        bool fail_high = false;
        if (moves_searched == 1) {
          if (value >= beta) {
            fail_high = true;
          } else {
            alpha = value;
            if (ply == 1) {
              RecordRootBestMove(block, value, beta);
              root_value.store(value, std::memory_order_relaxed);
            }
          }
        } else if (value >= beta) {
          if (ply == 1) {
            RecordRootBestMove(block, value, beta);
            root_value.store(value, std::memory_order_relaxed);
          }
          fail_high = true;
        } else {
          // A later move beat the best on the null window: search it again
          // with the full window, without the reduction. The window starts
          // at the node's alpha, not at the null-window result: that result
          // is only a bound (as a rule alpha + 1), and a move worth exactly
          // it must come back with its value and its line.
          if (ply == 1) ReportRootFailHigh(block, wtm, value);
          const int null_window_value = value;
          if (depth + extension > 1)
            value =
                -AlphaBetaSearch(block, -beta, -alpha, other, depth + extension - 1, ply + 1, 1);
          else
            value = -CaptureSearch(block, -beta, -alpha, other, ply + 1, 1);
          if (SearchStopped(block)) {
            RetractMove(block, ply, move, wtm);
            return 0;
          }
          if (value > alpha) {
            alpha = value;
            if (ply == 1) RecordRootBestMove(block, value, beta);
            if (value >= beta) fail_high = true;
          } else {
            // The full window contradicts the null window (the tables and
            // the null move answered the two searches differently). The
            // fail high stands, as at the root, where the move is already
            // shown and listed as the best; but no line came back for it,
            // and pv[ply] may hold the line of an earlier move, which the
            // node would pass up and store. The move's line is continued
            // from the table instead.
            alpha = null_window_value;
            if (ply == 1)
              CompleteRootFailHighLine(block, wtm);
            else
              ContinueLineFromTable(block, ply, wtm);
          }
          if (ply == 1) root_value.store(alpha, std::memory_order_relaxed);
        }
        if (fail_high) {
          if (!CaptureOrPromote(move) && move != block->killers[ply][0]) {
            block->killers[ply][1] = block->killers[ply][0];
            block->killers[ply][0] = move;
          }
          RetractMove(block, ply, move, wtm);
          StoreTransposition(block, ply, depth, wtm, kLowerBound, value, move);
          block->fail_highs++;
          block->fail_high_number += moves_searched;
          return value;
        }
      }

      RetractMove(block, ply, move, wtm);
      if (SearchStopped(block)) return 0;
      if (ply == 1) root_value.store(alpha, std::memory_order_relaxed);
    } while (false);

    if (!TrySplit(block, alpha, beta, wtm, depth, ply, moves_searched, nodes_at_start)) continue;
    // The rest of the node was searched at a split point.
    if (SearchStopped(block)) return 0;
    if (block->thread_id == 0 && InputWaiting()) ProcessInputDuringSearch(ply);
    value = block->value;
    if (value <= alpha) continue;  // the shared picker is empty now
    if (value >= beta) {
      // As after a fail high of its own: the move that failed high is the
      // node's current move (the root's fail-high line and internal
      // iterative deepening read it there).
      block->current_move[ply] = block->best_move;
      StoreTransposition(block, ply, depth, wtm, kLowerBound, value, block->best_move);
      return value;
    }
    alpha = value;
    break;
  }

  if (SearchStopped(block)) return 0;
  if (moves_searched == 0) {
    value = KingAttacked(block, wtm) ? ply - kMate : draw_score[wtm];
    if (value < alpha || value >= beta) return value;
    WriteLineEnd(block, ply, 0);
    return value;
  }
  if (fifty_in_check && alpha != ply - 32767) {
    if (draw_score[wtm] < beta) WriteLineEnd(block, ply, 0);
    return draw_score[wtm];
  }
  if (alpha > entry_alpha) {
    CopyLineUp(block, ply);
    const Move best = block->pv[ply].path[ply];
    if (!CaptureOrPromote(best) && best != block->killers[ply][0]) {
      block->killers[ply][1] = block->killers[ply][0];
      block->killers[ply][0] = best;
    }
    StoreTransposition(block, ply, depth, wtm, kExactValue, alpha, best);
  } else {
    StoreTransposition(block, ply, depth, wtm, kUpperBound, alpha, first_move);
  }
  return alpha;
}
