#include "search/move_order.h"

#include <algorithm>
#include <cstdio>

#include "board/exchange.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "frontend/output.h"

int CaptureKey(Move move) {
  return exchange_values[Captured(move)] * 128 - exchange_values[Piece(move)];
}

void SortMovesByKey(Move* moves, int* keys, int count) {
  count = std::min(count, kSortListSize);
  for (int i = 1; i < count; i++) {
    const Move move = moves[i];
    const int key = keys[i];
    int j = i - 1;
    // Only a strictly smaller key gives way, so equal keys keep the order in
    // which they were generated.
    while (j >= 0 && keys[j] < key) {
      moves[j + 1] = moves[j];
      keys[j + 1] = keys[j];
      j--;
    }
    moves[j + 1] = move;
    keys[j + 1] = key;
  }
}

namespace {

bool IsExcluded(const NextStatus& status, Move move) {
  for (int i = 0; i < status.excluded_count; i++)
    if (status.excluded[i] == move) return true;
  return false;
}

// Offers a killer: returns true and records it as excluded when it can be
// played here and was not offered already.
bool TryKiller(SearchBlock* block, int ply, int wtm, Move killer) {
  NextStatus& status = block->next_status[ply];
  if (!killer || IsExcluded(status, killer)) return false;
  if (!VerifyPseudoLegal(block, ply, wtm, killer)) return false;
  status.excluded[status.excluded_count++] = killer;
  block->current_move[ply] = killer;
  return true;
}

}  // namespace

int PickNextMove(SearchBlock* block, int ply, int wtm) {
  NextStatus& status = block->next_status[ply];
  switch (status.phase) {
    case 2: {
      const Move hash_move = block->hash_move[ply];
      if (!hash_move) {
        status.excluded_count = 0;
      } else {
        // The hash move stays excluded even when it cannot be played here,
        // so the later stages never hand it out.
        status.excluded[0] = hash_move;
        status.excluded_count = 1;
        status.phase = 3;
        if (VerifyPseudoLegal(block, ply, wtm, hash_move)) {
          block->current_move[ply] = hash_move;
          return kHashMovePhase;
        }
      }
    }
      [[fallthrough]];
    case 3: {
      status.phase = 4;
      Move* start = block->move_list_end[ply - 1];
      Move* end = ListCaptureMoves(block, ply, wtm, start);
      block->move_list_end[ply] = end;
      const int count = std::min(static_cast<int>(end - start), kSortListSize);
      const Move hash_move = block->hash_move[ply];
      int* keys = block->sort_value;
      status.remaining = 0;
      for (int i = 0; i < count; i++) {
        if (start[i] == hash_move) {
          // Taken out of the list instead of excluded: it sorts to the end
          // and is never offered again.
          keys[i] = kHashMoveKey;
          start[i] = 0;
          status.excluded_count = 0;
        } else {
          status.remaining++;
          keys[i] = CaptureKey(start[i]);
        }
      }
      SortMovesByKey(start, keys, count);
      status.next = start;
    }
      [[fallthrough]];
    case 4:
      while (status.remaining > 0) {
        Move* entry = status.next++;
        if (--status.remaining == 0) status.phase = 5;
        const Move move = *entry;
        if (exchange_values[Piece(move)] <= exchange_values[Captured(move)] ||
            ExchangeGain(block, move, wtm) >= 0) {
          *entry = 0;
          block->current_move[ply] = move;
          return kCapturePhase;
        }
        // A losing capture stays in the list and comes out with the rest.
      }
      status.phase = 5;
      [[fallthrough]];
    case 5:
      if (TryKiller(block, ply, wtm, block->killers[ply][0])) {
        status.phase = 6;
        return 5;
      }
      [[fallthrough]];
    case 6:
      if (TryKiller(block, ply, wtm, block->killers[ply][1])) {
        status.phase = ply < 3 ? 9 : 7;
        return 6;
      }
      [[fallthrough]];
    case 7:
      // Below ply 3 the killers two plies up are those of ply 0 (always
      // empty) or would lie before the first ply.
      if (ply >= 3 && TryKiller(block, ply, wtm, block->killers[ply - 2][0])) {
        status.phase = 8;
        return 7;
      }
      [[fallthrough]];
    case 8:
      if (ply >= 3 && TryKiller(block, ply, wtm, block->killers[ply - 2][1])) {
        status.phase = 9;
        return 8;
      }
      status.phase = 9;
      [[fallthrough]];
    case 9:
      block->move_list_end[ply] = ListQuietMoves(block, ply, wtm, block->move_list_end[ply]);
      status.next = block->move_list_end[ply - 1];
      status.phase = 10;
      [[fallthrough]];
    case 10:
      // The losing captures left ahead of the quiet moves come out first.
      while (status.next < block->move_list_end[ply]) {
        const Move move = *status.next++;
        if (!move || IsExcluded(status, move)) continue;
        block->current_move[ply] = move;
        return kOtherMovePhase;
      }
      return kNoMoveLeft;
    default:
      PrintMasked(4095, "oops!  next_status.phase is bad! [normal %d]\n", status.phase);
      return kNoMoveLeft;
  }
}

int PickNextEscape(SearchBlock* block, int ply, int wtm) {
  NextStatus& status = block->next_status[ply];
  switch (status.phase) {
    case 2: {
      const Move hash_move = block->hash_move[ply];
      if (hash_move) {
        block->current_move[ply] = hash_move;
        status.phase = 9;
        if (VerifyPseudoLegal(block, ply, wtm, hash_move)) return kHashMovePhase;
      }
    }
      [[fallthrough]];
    case 9: {
      Move* start = block->move_list_end[ply - 1];
      Move* end = ListEscapeMoves(block, ply, wtm, start);
      block->move_list_end[ply] = end;
      status.phase = 10;
      const int count = std::min(static_cast<int>(end - start), kSortListSize);
      const Move hash_move = block->hash_move[ply];
      int* keys = block->sort_value;
      for (int i = 0; i < count; i++) {
        const Move move = start[i];
        if (move == hash_move) {
          keys[i] = kHashMoveKey;
          start[i] = 0;
        } else if (exchange_values[Piece(move)] > exchange_values[Captured(move)]) {
          // A move that may lose its man is placed by what the exchange
          // costs; a safe one by victim and mover like a capture.
          const int gain = ExchangeGain(block, move, wtm);
          keys[i] = gain < 0 ? gain : CaptureKey(move);
        } else {
          keys[i] = CaptureKey(move);
        }
      }
      SortMovesByKey(start, keys, count);
      status.next = start;
    }
      [[fallthrough]];
    case 10:
      while (status.next < block->move_list_end[ply]) {
        const Move move = *status.next++;
        if (!move) continue;
        block->current_move[ply] = move;
        return kOtherMovePhase;
      }
      return kNoMoveLeft;
    default:
      printf("oops!  next_status.phase is bad! [evasion %d]\n", status.phase);
      return kNoMoveLeft;
  }
}
