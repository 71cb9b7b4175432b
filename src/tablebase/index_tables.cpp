/*
 * Builds the numberings and offsets from which a table index is put together. For each kind of man
 * and each square of the other king, the allowed squares are numbered from 0. Running sums of
 * placement counts over the king pairs then give the offset at which each pair's block of
 * placements starts. The offsets are computed from the square counts, so the square tables come
 * first, and InitIndexTables runs both steps once per process.
 */
#include "tablebase/index_tables.h"

#include <mutex>

uint8_t square_tables[kPlacementKinds][64][64];
uint8_t square_counts[kPlacementKinds][64];

int32_t single_offsets[kPlacementKinds][kPawnKingPairs];
uint32_t single_totals[kPlacementKinds];
// Filled only for b <= a, with pawns of the side not to move paired only among themselves; the
// other entries stay zero.
int32_t pair_offsets[kPlacementKinds][kPlacementKinds][kPawnKingPairs];
uint32_t pair_totals[kPlacementKinds][kPlacementKinds];
int32_t triple_offsets[kPlacementKinds][kPlacementKinds][kPlacementKinds][kPawnKingPairs];
uint32_t triple_totals[kPlacementKinds][kPlacementKinds][kPlacementKinds];
int32_t single_offsets_pawnless[kPlacementKinds][kPawnlessKingPairs];
uint32_t single_totals_pawnless[kPlacementKinds];
int32_t pair_offsets_pawnless[kPlacementKinds][kPlacementKinds][kPawnlessKingPairs];
uint32_t pair_totals_pawnless[kPlacementKinds][kPlacementKinds];
int32_t triple_offsets_pawnless[kPlacementKinds][kPlacementKinds][kPlacementKinds]
                               [kPawnlessKingPairs];
uint32_t triple_totals_pawnless[kPlacementKinds][kPlacementKinds][kPlacementKinds];

namespace {

using KingPairs = std::array<std::array<int16_t, 64>, 64>;

// Whether a man of `kind` may stand on s while the other king stands on k.
// Pawns keep to ranks 2-7; a pawn of the side to move may not attack k, and
// a piece may not attack it by a single step or a knight's jump. Longer
// slider attacks could be blocked, so they stay allowed.
bool SquareAllowed(int kind, int k, int s) {
  if (s == k) return false;
  const int file_gap = (s & 7) - (k & 7), rank_gap = (s >> 3) - (k >> 3);
  const int files = file_gap < 0 ? -file_gap : file_gap;
  const int ranks = rank_gap < 0 ? -rank_gap : rank_gap;
  switch (kind) {
    case kFreePawn:
      return s >= 8 && s < 56;
    case kMoverPawn:
      // The file tests stop a capture from wrapping round the board edge: a pawn on a2 (8) has 8 +
      // 7 = 15, which is h2, and one on h2 (15) has 15 + 9 = 24, which is a4.
      return s >= 8 && s < 56 && !(k == s + 7 && (s & 7) != 0) && !(k == s + 9 && (s & 7) != 7);
    case kKnightKind:
      return !((files == 1 && ranks == 2) || (files == 2 && ranks == 1));
    case kBishopKind:
      return !(files == 1 && ranks == 1);
    case kRookKind:
      return files + ranks != 1;
    default:
      return files > 1 || ranks > 1;
  }
}

void BuildSquareTables() {
  for (int kind = 0; kind < kPlacementKinds; kind++) {
    for (int k = 0; k < 64; k++) {
      // Reaches 63 at most, because s == k is refused, so no number collides with
      // kSquareNotAllowed (255).
      uint8_t next = 0;
      for (int s = 0; s < 64; s++)
        square_tables[kind][k][s] = SquareAllowed(kind, k, s) ? next++ : kSquareNotAllowed;
      square_counts[kind][k] = next;
    }
  }
}

// The squares a man of `kind` may take with the other king on k2 and the
// own king on k1.
uint32_t Available(int kind, int k1, int k2) {
  // The own king takes a square away only if the man could have stood there. A knight with k2 on
  // a1 has 61 squares (not a1, b3, c2): 60 remain with k1 on h8, but still 61 with k1 on c2.
  return square_counts[kind][k2] - (square_tables[kind][k2][k1] != kSquareNotAllowed ? 1u : 0u);
}

// Stores the running total before adding the pair's own count. This works only because the loops
// visit the pairs in the order in which they were numbered, k1 then k2 ascending. For a pawnless
// queen the first pair, a1 and c1, gets offset 0 and has 57 placements, so the next pair gets 57.
template <typename Placements>
uint32_t FillOffsets(int32_t* offsets, const KingPairs& pairs, Placements placements) {
  uint32_t total = 0;
  for (int k1 = 0; k1 < 64; k1++) {
    for (int k2 = 0; k2 < 64; k2++) {
      if (pairs[k1][k2] == kNoKingPair) continue;
      // The cast loses nothing: even 64 * 64 * 64 placements for each of 1806 pairs make
      // 473432064, well inside int32_t.
      offsets[pairs[k1][k2]] = static_cast<int32_t>(total);
      total += placements(k1, k2);
    }
  }
  return total;
}

void BuildOffsetTables() {
  for (int a = 0; a < kPlacementKinds; a++) {
    single_totals[a] = FillSingleOffsets(single_offsets[a], pawn_king_pairs, a);
    if (a >= kKnightKind) {
      single_totals_pawnless[a] =
          FillSingleOffsets(single_offsets_pawnless[a], pawnless_king_pairs, a);
    }
    // Groups of pawns of the side not to move stand alone: (0, 0), (0, 0, 0).
    for (int b = a == kFreePawn ? kFreePawn : kMoverPawn; b <= a; b++) {
      pair_totals[a][b] = FillPairOffsets(pair_offsets[a][b], pawn_king_pairs, a, b);
      // b is the smaller kind, so this test also keeps a pawn out of a.
      if (b >= kKnightKind) {
        pair_totals_pawnless[a][b] =
            FillPairOffsets(pair_offsets_pawnless[a][b], pawnless_king_pairs, a, b);
      }
      for (int c = a == kFreePawn ? kFreePawn : kMoverPawn; c <= b; c++) {
        triple_totals[a][b][c] =
            FillTripleOffsets(triple_offsets[a][b][c], pawn_king_pairs, a, b, c);
        if (c >= kKnightKind) {
          triple_totals_pawnless[a][b][c] =
              FillTripleOffsets(triple_offsets_pawnless[a][b][c], pawnless_king_pairs, a, b, c);
        }
      }
    }
  }
}

}  // namespace

uint32_t FillSingleOffsets(int32_t* offsets, const KingPairs& pairs, int a) {
  return FillOffsets(offsets, pairs, [a](int k1, int k2) { return Available(a, k1, k2); });
}

uint32_t FillPairOffsets(int32_t* offsets, const KingPairs& pairs, int a, int b) {
  return FillOffsets(offsets, pairs, [a, b](int k1, int k2) {
    const uint32_t na = Available(a, k1, k2);
    // Like men are interchangeable, so 57 squares give 57 * 56 / 2 = 1596 pairs. Unlike men are
    // counted independently, which includes the placements with both on one square.
    return a == b ? na * (na - 1) / 2 : na * Available(b, k1, k2);
  });
}

uint32_t FillTripleOffsets(int32_t* offsets, const KingPairs& pairs, int a, int b, int c) {
  return FillOffsets(offsets, pairs, [a, b, c](int k1, int k2) {
    const uint32_t na = Available(a, k1, k2);
    const uint32_t nb = Available(b, k1, k2);
    const uint32_t nc = Available(c, k1, k2);
    // The kinds come in non-increasing order, so equal ones are neighbours and a == c needs no
    // case of its own. Multiplying before dividing keeps the quotients exact.
    if (a == b && b == c) return na * (na - 1) * (na - 2) / 6;
    if (a == b) return na * (na - 1) / 2 * nc;
    if (b == c) return na * (nb * (nb - 1) / 2);
    return na * nb * nc;
  });
}

void InitIndexTables() {
  static std::once_flag built;
  // A thread that arrives during the build waits here until it is finished.
  std::call_once(built, [] {
    BuildSquareTables();
    BuildOffsetTables();
  });
}
