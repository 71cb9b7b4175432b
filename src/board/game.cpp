#include "board/game.h"

#include <cstring>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/moves.h"

u64 perft_count = 0;

void MakeGameMove(SearchBlock* block, Move move, int wtm) {
  int& count = block->rep_index[wtm];
  u64* list = block->rep_list[wtm];
  // A full game part loses its oldest key, never the newest: a repetition
  // can only involve positions since the last irreversible move, and 64 keys
  // per side reach further back than the fifty-move rule lets a game go
  // without a claim. The rest of the list stays free for the search path.
  if (count >= kGameRepEntries) {
    memmove(list, list + (count - kGameRepEntries + 1), (kGameRepEntries - 1) * sizeof(u64));
    count = kGameRepEntries - 1;
  }
  list[count++] = block->position.hash_key;

  ApplyMove(block, 0, move, wtm);

  // The game position never keeps the castled mark: a castled side simply
  // holds no rights, and its key already says so.
  PlyStatus& next = block->status[1];
  for (int c = black; c <= white; c++)
    if (next.castle[c] < 0) next.castle[c] = 0;
  if (next.rule50 == 0) block->rep_index[black] = block->rep_index[white] = 0;
  block->status[0] = next;
}

int CheckGameDraw(SearchBlock* block, int wtm) {
  if (block->status[0].rule50 >= 100) return 2;
  const int count = block->rep_index[wtm] < kRepListSize ? block->rep_index[wtm] : kRepListSize;
  int seen = 0;
  for (int i = 0; i < count; i++)
    if (block->rep_list[wtm][i] == block->position.hash_key) seen++;
  // Exactly two earlier occurrences: the claim belongs to the third, and a
  // later one has already been claimed or let pass.
  return seen == 2 ? 1 : 0;
}

int IsRepeatedPosition(SearchBlock* block, int ply, int side) {
  if (block->status[ply].rule50 >= 100) return 1;
  const int count = block->rep_index[side] < kRepListSize ? block->rep_index[side] : kRepListSize;
  for (int i = 0; i < count; i++)
    if (block->rep_list[side][i] == block->position.hash_key) return 1;
  return 0;
}

void CountPerftNodes(SearchBlock* block, int ply, int depth, int wtm) {
  if (depth < 1 || depth > kMaxPerftDepth || ply < 1 || ply + depth > kMaxPly) return;
  Move* const start = block->move_list_end[ply - 1];
  // Every ply below needs room for a full list; the depth limit guarantees
  // it from the start of the list.
  if (block->move_list + kMoveListSize - start < depth * kMaxPositionMoves) return;

  Move* end = ListCaptureMoves(block, ply, wtm, start);
  // A king capture means the previous move left its king en prise: that
  // move was illegal, and its subtree counts nothing.
  for (const Move* m = start; m < end; m++)
    if (Captured(*m) == king) return;
  end = ListQuietMoves(block, ply, wtm, end);
  block->move_list_end[ply] = end;

  // Every move is made and retracted, leaves included: perft measures the
  // cost of making moves, so it must not shortcut the last ply.
  if (depth > 1) {
    for (const Move* m = start; m < end; m++) {
      ApplyMove(block, ply, *m, wtm);
      CountPerftNodes(block, ply + 1, depth - 1, Flip(wtm));
      RetractMove(block, ply, *m, wtm);
    }
    return;
  }
  u64 leaves = 0;
  for (const Move* m = start; m < end; m++) {
    ApplyMove(block, ply, *m, wtm);
    if (!SquareAttacked(block, block->position.king_square[wtm], Flip(wtm))) leaves++;
    RetractMove(block, ply, *m, wtm);
  }
  perft_count += leaves;
}
