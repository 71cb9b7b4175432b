// The root of the search: the list of legal root moves, kept best first, the
// root node's picker, and the root's best-move and fail-high bookkeeping with
// the lines they print.
#pragma once

#include "search/search_block.h"

// Root list scores while the list is built.
constexpr int kPreviousBestBonus = 2000000;  // the move of the last line goes first
constexpr int kUnderPromotionPenalty = 50;
constexpr int kExcludedRootMove = -4000000;  // illegal, or dropped by the tablebases

// Builds root_moves for the game position of block 0 (wtm to move), ply 1:
// the legal moves, filtered by the tablebases where they decide, scored by a
// quiescence search and sorted, the previous line's move first.
void BuildRootMoveList(int wtm);

// Hands out the next root move into block's current_move[1] (block: the
// block whose root is searched; own_block: the searching thread's block,
// whose status-line texts are written). 2 for a move that may be neither
// pruned nor reduced, 10 for one that may, 0 when the node must end.
int PickNextRootMove(SearchBlock* block, SearchBlock* own_block, int wtm);

// The root moves not yet handed out in this iteration, counted under
// root_lock, under which the helpers at a root split pick them.
int UnpickedRootMoves();

// A root move raised alpha: value < beta is a new best value, value >= beta
// a fail high. Moves it to the front and installs its line in block 0.
void RecordRootBestMove(SearchBlock* block, int value, int beta);

// A later root move failed high on its null window; called before its
// re-search.
void ReportRootFailHigh(SearchBlock* block, int wtm, int value);

// A later root move whose fail high its full-window re-search did not
// confirm: it stays the best, and its one-move line is continued from the
// trans/ref table (ContinueLineFromTable) and installed as the root line.
// The block stands at the root with the move made.
void CompleteRootFailHighLine(SearchBlock* block, int wtm);

// Moves the entry of move to the front of root_moves, the entries before it
// one place down in order; returns false when move is not in the list.
bool MoveRootMoveToFront(Move move);
