#include <algorithm>
#include <atomic>

#include "board/moves.h"
#include "search/alpha_beta.h"
#include "search/hash.h"
#include "search/move_depth.h"
#include "search/move_order.h"
#include "search/node.h"
#include "search/quiescence.h"
#include "search/root.h"
#include "search/split.h"
#include "search/threads.h"

namespace {

// The next move of the split node into block's current_move[ply]; its phase,
// 0 when none is left. The root list is the root's picker and root_lock its
// guard, the same lock under which the list is reordered.
int PickSplitMove(SearchBlock* block, SearchBlock* parent, int wtm, int ply, bool in_check) {
  int phase;
  if (ply == 1) {
    root_lock.Lock();
    parent->lock.Lock();
    phase = PickNextRootMove(parent, block, wtm);
    block->root_move_index = parent->root_move_index;
    block->current_move[1] = parent->current_move[1];
    parent->lock.Unlock();
    root_lock.Unlock();
  } else {
    parent->lock.Lock();
    phase = in_check ? PickNextEscape(parent, ply, wtm) : PickNextMove(parent, ply, wtm);
    block->current_move[ply] = parent->current_move[ply];
    parent->lock.Unlock();
  }
  block->move_phase[ply] = static_cast<uint8_t>(phase);
  return phase;
}

// A better value at the root, shown and installed as the best line unless
// another thread has found better meanwhile.
void PublishRootValue(SearchBlock* block, int value, int beta) {
  root_lock.Lock();
  if (value > root_value.load(std::memory_order_relaxed)) {
    RecordRootBestMove(block, value, beta);
    root_value.store(value, std::memory_order_relaxed);
  }
  root_lock.Unlock();
}

// A root move whose search a sibling's fail high cut short is handed out
// again. Found by its move: the list may have been reordered since it was
// picked, so its index may now name another move.
void ReturnRootMove(Move move) {
  root_lock.Lock();
  for (int i = 0; i < root_move_count; i++) {
    if (root_moves[i].move == move) {
      root_moves[i].status &= ~kRootPicked;
      break;
    }
  }
  root_lock.Unlock();
}

// A fail high here: every other thread's work at this split point is void.
void StopSiblings(SearchBlock* block, SearchBlock* parent) {
  smp_lock.Lock();
  smp_aborts++;
  parent->lock.Lock();
  if (!block->stop.load(std::memory_order_relaxed)) {
    for (SearchBlock* sibling : parent->children)
      if (sibling && sibling != block) StopBlockTree(sibling);
  }
  parent->lock.Unlock();
  smp_lock.Unlock();
}

}  // namespace

int SearchSplitPoint(SearchBlock* block, int alpha, int beta, int value, int wtm, int depth,
                     int ply) {
  SearchBlock* parent = block->parent;
  const int other = Flip(wtm);
  const bool in_check = block->in_check[ply] != 0;
  std::atomic_ref<int32_t> moves_searched_at_node(parent->moves_searched);
  // Below the root each thread searches within its own window, from the
  // split's alpha up to what it found itself: a lower bound shared among the
  // threads of a split point gave no measurable gain. At the root the bound
  // is the root's value, which every thread publishes: a move that does not
  // beat the best so far is not reported or searched again as a fail high.
  // What this thread itself found: only that is merged, with its line.
  int best = alpha;
  Move interrupted = 0;
  while (!SearchStopped(block)) {
    alpha = ply == 1
                ? std::max(best, std::min(root_value.load(std::memory_order_relaxed), beta - 1))
                : best;
    const int phase = PickSplitMove(block, parent, wtm, ply, in_check);
    if (!phase) break;
    const Move move = block->current_move[ply];
    ApplyMove(block, ply, move, wtm);
    block->nodes++;
    if ((!in_check || (ply > 1 && phase == kHashMovePhase)) && SideInCheck(block, wtm)) {
      RetractMove(block, ply, move, wtm);
      continue;
    }
    // The node's move count, shared by all its threads: late moves are
    // pruned and reduced by their number at the node, whoever takes them.
    const int moves_searched = moves_searched_at_node.fetch_add(1, std::memory_order_relaxed) + 1;
    const MoveDepth plan =
        DecideMoveDepth(block, move, phase, in_check, wtm, depth, ply, moves_searched, alpha);
    if (plan.pruned) {
      RetractMove(block, ply, move, wtm);
      continue;
    }

    // The first move was searched before the split: every move here tries
    // the null window first.
    const int d = depth + plan.extension - plan.reduction;
    if (d > 1)
      value = -AlphaBetaSearch(block, -alpha - 1, -alpha, other, d - 1, ply + 1, 1);
    else
      value = -CaptureSearch(block, -alpha - 1, -alpha, other, ply + 1, 1);
    if (value > alpha && plan.reduction > 0)
      value = -AlphaBetaSearch(block, -alpha - 1, -alpha, other, depth - 1, ply + 1, 1);
    if (SearchStopped(block)) {
      RetractMove(block, ply, move, wtm);
      interrupted = move;
      break;
    }

    if (value > alpha && value < beta) {
      if (ply == 1) ReportRootFailHigh(block, wtm, value);
      // As in the node's own loop: the full window starts at the alpha the
      // null window was searched with, so that a move worth just the
      // null-window bound comes back with its line.
      const int null_window_value = value;
      const int full_depth = depth + plan.extension;
      if (full_depth > 1)
        value = -AlphaBetaSearch(block, -beta, -alpha, other, full_depth - 1, ply + 1, 1);
      else
        value = -CaptureSearch(block, -beta, -alpha, other, ply + 1, 1);
      if (SearchStopped(block)) {
        RetractMove(block, ply, move, wtm);
        interrupted = move;
        break;
      }
      if (value > alpha) {
        // The line of the move (pv[ply]) is this thread's best from here on.
        alpha = best = value;
        if (ply == 1) PublishRootValue(block, value, beta);
      } else {
        // The full window contradicts the null window: the fail high
        // stands, with a line from the table, as in the node's own loop.
        alpha = best = null_window_value;
        if (ply == 1)
          CompleteRootFailHighLine(block, wtm);
        else
          ContinueLineFromTable(block, ply, wtm);
      }
    } else if (value >= beta && ply == 1) {
      PublishRootValue(block, value, beta);
    }
    RetractMove(block, ply, move, wtm);
    if (value >= beta) {
      StopSiblings(block, parent);
      return value;
    }
  }
  if (ply == 1 && interrupted && block->stop.load(std::memory_order_relaxed))
    ReturnRootMove(interrupted);
  return best;
}
