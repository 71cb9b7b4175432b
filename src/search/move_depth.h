// How deep one move of a full-width node is searched: the check extension,
// futility pruning and the late-move reduction. Shared by the node's own
// move loop and by the helpers that take moves of a split node, so that a
// move is treated alike whoever searches it.
#pragma once

#include <algorithm>

#include "board/attacks.h"
#include "board/exchange.h"
#include "board/tables.h"
#include "eval/personality.h"
#include "search/alpha_beta.h"
#include "search/move_order.h"
#include "search/search_block.h"

struct MoveDepth {
  int extension;
  int reduction;
  bool pruned;  // skipped by futility pruning: not searched at all
};

// The king of wtm is attacked in the block's position.
inline bool SideInCheck(const SearchBlock* block, int wtm) {
  return SquareAttacked(block, block->position.king_square[wtm], Flip(wtm));
}

// A pawn that reaches its fifth relative rank or beyond as a passed pawn is
// about to decide the game: never pruned, never reduced.
inline bool PassedPawnPush(const SearchBlock* block, Move move, int wtm) {
  if (Piece(move) != pawn) return false;
  const int to = To(move);
  const int relative_rank = wtm ? Rank(to) : 7 - Rank(to);
  return relative_rank >= 5 && !(passed_mask[wtm][to] & block->position.bitboards[Flip(wtm)][pawn]);
}

// The check extension a move at ply with depth plies left may have: what
// extensions add along one path is bounded, so that a node's ply and depth
// together never pass twice the iteration depth (plus the root's ply). The
// depth left thus shrinks as the path grows whatever the extension, and a
// line is at most about twice the iteration long.
inline int ExtensionRoom(int ply, int depth) {
  return std::max(0, 2 * iteration_depth + 1 - (ply + depth));
}

// For move (made at ply, phase as the picker gave it, the node in check or
// not) the move number moves_searched among the legal moves of the node:
// sets in_check[ply + 1] and the block's statistics, and returns the
// extension and reduction, or pruned when the move is not worth a search.
inline MoveDepth DecideMoveDepth(SearchBlock* block, Move move, int phase, bool in_check, int wtm,
                                 int depth, int ply, int moves_searched, int alpha) {
  MoveDepth result{0, 0, false};
  // A check that would be extended but for the bound on the path is still
  // kept from pruning and reduction.
  bool extended_check = false;
  if (SideInCheck(block, Flip(wtm))) {
    block->in_check[ply + 1] = 1;
    // Only a check the opponent cannot answer by winning the checker.
    if (ExchangeGainAfterMove(block, move, wtm) <= 0 && check_extension > 0) {
      extended_check = true;
      result.extension = std::min(check_extension, ExtensionRoom(ply, depth));
      if (result.extension > 0) block->extensions_done++;
    }
  } else {
    block->in_check[ply + 1] = 0;
  }
  if (phase == kOtherMovePhase && !in_check && !extended_check && moves_searched > 1) {
    const bool passed_pawn_push = PassedPawnPush(block, move, wtm);
    if (depth < prune_depth && !passed_pawn_push) {
      const Position& position = block->position;
      const int material = wtm ? position.material : -position.material;
      if (material + FutilityMargin(depth) <= alpha) {
        block->moves_pruned++;
        result.pruned = true;
        return result;
      }
    }
    if (!passed_pawn_push) {
      const int most = moves_searched <= 3 ? lmr_min_reduction : lmr_max_reduction;
      result.reduction = std::min(most, std::max(0, depth - 1 - lmr_min_distance));
      if (result.reduction > 0) block->reductions_done++;
    }
  }
  return result;
}
