#include "epd/kit/kit_legal.h"

#include <cstring>

#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_san.h"

namespace {

EPDMove fetched_move;

// 1 when the side to move has a legal move; the caller has executed the
// move before it and the replies' list is placed behind that move's list.
// -1 when the work areas are full.
int HasLegalReply() {
  if (!EPDGeneratePL()) return -1;
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    EPDMove* reply = &EPDCurrentMoveList.items[i];
    EPDCurrentMoveList.current = reply;
    if (!EPDExecute(reply)) return -1;
    const bool legal = !(reply->flags & EPDFlagIllegal);
    RetractKitMove(reply);
    if (legal) return 1;
  }
  return 0;
}

}  // namespace

bool GenerateKitMoves() { return GenerateKitLegalMoves() && MarkKitMates(); }

bool GenerateKitLegalMoves() {
  if (!EPDGeneratePL()) return false;
  // Executing a move needs a free stack entry; without one, nothing can be
  // told legal.
  if (EPDPly >= EPDMaxPly) {
    EPDCurrentMoveList.count = 0;
    return false;
  }
  MarkKitMoveLegality();
  RemoveIllegalKitMoves();
  MarkKitDisambiguation();
  return true;
}

void MarkKitMoveLegality() {
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    EPDMove* move = &EPDCurrentMoveList.items[i];
    EPDCurrentMoveList.current = move;
    if (EPDExecute(move)) RetractKitMove(move);
  }
}

// Each dropped move's place is taken by the last survivor at that moment:
// m1 m2 m3 m4 with m2 illegal gives m1 m4 m3.
void RemoveIllegalKitMoves() {
  EPDMove* items = EPDCurrentMoveList.items;
  const int count = EPDCurrentMoveList.count;
  int removed = 0;
  for (int j = 0; j < count - removed;) {
    if (items[j].flags & EPDFlagIllegal) {
      const EPDMove swap = items[j];
      items[j] = items[count - removed - 1];
      items[count - removed - 1] = swap;
      removed++;
    } else {
      j++;
    }
  }
  EPDCurrentMoveList.count = static_cast<int16_t>(count - removed);
  EPDCurrentMoveList.current = items;
}

// Run after the illegal moves are gone, so that a pinned rival does not
// make a move ambiguous.
void MarkKitDisambiguation() {
  EPDMove* items = EPDCurrentMoveList.items;
  const int count = EPDCurrentMoveList.count;
  for (int i = 0; i < count; i++) {
    EPDMove& move = items[i];
    const int kind = EPDKindOfCode[move.moving];
    if (kind == EPDKindPawn || kind == EPDKindKing) continue;
    int rivals = 0, same_rank = 0, same_file = 0;
    for (int j = 0; j < count; j++) {
      const EPDMove& other = items[j];
      if (j == i || other.moving != move.moving || other.to != move.to) continue;
      rivals++;
      if (other.from / 8 == move.from / 8) same_rank++;
      if (other.from % 8 == move.from % 8) same_file++;
    }
    if (!rivals) continue;
    if (same_rank || !same_file) move.flags |= EPDFlagSanFile;
    if (same_file) move.flags |= EPDFlagSanRank;
  }
}

bool MarkKitMates() {
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    EPDMove* move = &EPDCurrentMoveList.items[i];
    EPDCurrentMoveList.current = move;
    if (!EPDExecute(move)) return false;
    const int reply = HasLegalReply();
    const bool in_check = EPDKingInCheck();
    RetractKitMove(move);
    if (reply < 0) {
      EPDCurrentMoveList.count = 0;
      return false;
    }
    if (reply == 0) move->flags |= in_check ? EPDFlagCheckmate : EPDFlagStalemate | EPDFlagDraw;
  }
  EPDCurrentMoveList.current = EPDCurrentMoveList.items;
  return true;
}

const EPDMove* EPDFetchGeneratedMove(int index) {
  fetched_move = EPDCurrentMoveList.items[index];
  return &fetched_move;
}

void EPDSortMovesBySAN() {
  const int count = EPDCurrentMoveList.count;
  EPDMove* items = EPDCurrentMoveList.items;
  char (*texts)[EPDSANSize] =
      static_cast<char (*)[EPDSANSize]>(EPDMemoryGrab(static_cast<size_t>(count) * EPDSANSize));
  for (int i = 0; i < count; i++) EPDMoveToSAN(items[i], texts[i]);
  for (int pass = 0; pass < count - 1; pass++) {
    bool swapped = false;
    for (int j = 0; j < count - pass - 1; j++) {
      // strcmp compares as unsigned bytes, the terminator lowest.
      if (strcmp(texts[j], texts[j + 1]) <= 0) continue;
      char text[EPDSANSize];
      memcpy(text, texts[j], EPDSANSize);
      memcpy(texts[j], texts[j + 1], EPDSANSize);
      memcpy(texts[j + 1], text, EPDSANSize);
      const EPDMove move = items[j];
      items[j] = items[j + 1];
      items[j + 1] = move;
      swapped = true;
    }
    if (!swapped) break;
  }
  EPDMemoryRelease(texts);
}

int64_t EPDCountLeafNodes(int depth) {
  if (depth <= 0) return 1;
  if (!EPDGeneratePL()) return -1;
  int64_t sum = 0;
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    EPDMove* move = &EPDCurrentMoveList.items[i];
    EPDCurrentMoveList.current = move;
    if (!EPDExecute(move)) return -1;
    int64_t below = 0;
    if (!(move->flags & EPDFlagIllegal)) below = EPDCountLeafNodes(depth - 1);
    RetractKitMove(move);
    if (below < 0) return -1;
    sum += below;
  }
  return sum;
}
