/*
 * Recomputes a position's redundant fields from its other fields and reports each disagreement.
 * The bitboards are checked first against one another, then used to rebuild the material and piece
 * totals and to cross-check the square array. That array in turn yields both hash keys. The four
 * checks only read the position and return true on failure, so one call can report faults from
 * several of them. A clean result returns to the caller without output, while a failure adds a
 * dump of the move, board and node count and ends the program.
 */
#include "board/audit.h"

#include <cinttypes>
#include <cstdio>

#include "board/setup.h"
#include "board/tables.h"
#include "frontend/exit.h"
#include "frontend/output.h"

void PrintMoveFields(const char* text, Move move) {
  PrintMasked(4095, "%s  piece=%d, from=%d, to=%d, captured=%d, promote=%d\n", text, Piece(move),
              From(move), To(move), Captured(move), Promote(move));
}

// The first character of a row is the h-file: the top row starts with bit 63 (h8) and ends with
// bit 56 (a8), and the bottom row ends with bit 0.
void PrintBitboardPair(Bitboard a, Bitboard b) {
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 7; file >= 0; file--)
      std::printf("%s", (a >> (rank * 8 + file)) & 1 ? "X " : "- ");
    std::printf("    ");
    for (int file = 7; file >= 0; file--)
      std::printf("%s", (b >> (rank * 8 + file)) & 1 ? "X " : "- ");
    std::printf("\n");
  }
}

namespace {

// Indexed by colour, so the order must follow the values of black and white.
const char* const kColourNames[2] = {"black", "white"};

// The board's own idea of a square: a valid code splits into colour and type;
// anything else is a corrupted square that no bitboard can agree with.
bool DecodeSquare(int code, int* colour, int* type) {
  // An empty square also returns false, and then neither output is set. Code -4 gives black and
  // type 4.
  if (code == 0 || code > king || code < -king) return false;
  *colour = code > 0 ? white : black;
  *type = code > 0 ? code : -code;
  return true;
}

bool AuditBitboards(const Position& p) {
  bool failed = false;
  for (int colour : {black, white}) {
    Bitboard united = 0;
    for (int type = pawn; type <= king; type++) united |= p.bitboards[colour][type];
    // Slot 0 of each colour holds the union of its six type sets. On a mismatch the recomputed set
    // prints on the left, the stored one on the right.
    if (united != p.bitboards[colour][0]) {
      PrintMasked(128, "ERROR %s occupied squares is bad!\n", kColourNames[colour]);
      PrintBitboardPair(united, p.bitboards[colour][0]);
      failed = true;
    }
  }
  Bitboard exclusive = 0;
  Bitboard united = 0;
  for (int colour : {black, white}) {
    for (int type = pawn; type <= king; type++) {
      exclusive ^= p.bitboards[colour][type];
      united |= p.bitboards[colour][type];
    }
  }
  // A square held by two sets cancels out in the XOR but stays in the OR, so the two results
  // differ.
  if (exclusive != united) {
    PrintMasked(128, "ERROR two pieces on same square\n");
    failed = true;
  }
  return failed;
}

bool AuditCounts(const Position& p) {
  bool failed = false;
  // Kings are left out: with both on the board their values cancel.
  int material = 0;
  for (int colour : {black, white})
    for (int type = pawn; type <= queen; type++)
      material += PopCount(p.bitboards[colour][type]) * piece_values[type][colour];
  if (material != p.material) {
    PrintMasked(128, "ERROR  material evaluation is wrong, good=%d, bad=%d\n", material,
                p.material);
    failed = true;
  }
  for (int colour : {black, white}) {
    int weight = 0;
    for (int type = knight; type <= queen; type++)
      weight += PopCount(p.bitboards[colour][type]) * piece_weights[type];
    // Slot 0 of counts is a weighted sum over knights to queens, not a number of men. Pawns are
    // compared separately below.
    if (weight != p.counts[colour][0]) {
      PrintMasked(128, "ERROR  %s pieces is wrong, good=%d, bad=%d\n", kColourNames[colour], weight,
                  p.counts[colour][0]);
      failed = true;
    }
    const int pawns = PopCount(p.bitboards[colour][pawn]);
    if (pawns != p.counts[colour][pawn]) {
      PrintMasked(128, "ERROR  %s pawns is wrong, good=%d, bad=%d\n", kColourNames[colour], pawns,
                  p.counts[colour][pawn]);
      failed = true;
    }
  }
  const int total = PopCount(p.bitboards[black][0] | p.bitboards[white][0]);
  if (total != p.TotalAllPieces) {
    PrintMasked(128, "ERROR!  TotalAllPieces is wrong, correct=%d  bad=%d\n", total,
                p.TotalAllPieces);
    failed = true;
  }
  return failed;
}

bool AuditBoard(const Position& p) {
  bool failed = false;
  for (int colour : {black, white}) {
    for (int type = pawn; type <= king; type++) {
      // Each step clears the lowest set bit, the same one LeastSignificantBit has just returned.
      for (Bitboard men = p.bitboards[colour][type]; men; men &= men - 1) {
        const int square = LeastSignificantBit(men);
        if (p.board[square] != piece_codes[colour][type]) {
          PrintMasked(128, "ERROR!  board[%d]=%d, should be %d\n", square, p.board[square],
                      piece_codes[colour][type]);
          failed = true;
        }
      }
    }
  }
  for (int square = 0; square < 64; square++) {
    if (p.board[square] == 0) continue;
    int colour, type;
    // The decode must come first: when it fails, colour and type are unset and the short circuit
    // keeps them from being used as indices.
    if (!DecodeSquare(p.board[square], &colour, &type) ||
        !(p.bitboards[colour][type] & set_mask[square])) {
      PrintMasked(128, "ERROR!  bitboards/board[%d] don't agree!\n", square);
      failed = true;
      // One report is enough here, as this pass stops at its first disagreement; the other two
      // list every square.
      break;
    }
  }
  // This pass relies on the slot 0 unions, whereas the one above tests the individual type sets.
  const Bitboard empty = ~(p.bitboards[black][0] | p.bitboards[white][0]);
  for (int square = 0; square < 64; square++) {
    if ((empty & set_mask[square]) && p.board[square] != 0) {
      PrintMasked(128, "ERROR!  board[%d]=%d, should be 0\n", square, p.board[square]);
      failed = true;
    }
  }
  return failed;
}

bool AuditKeys(const Position& p, const PlyStatus& status) {
  bool failed = false;
  u64 hash_key = 0;
  u64 pawn_hash_key = 0;
  for (int square = 0; square < 64; square++) {
    int colour, type;
    if (!DecodeSquare(p.board[square], &colour, &type)) continue;
    // XOR does not depend on order, so this rebuild equals a key updated move by move if both are
    // right.
    hash_key ^= piece_square_keys[colour][type][square];
    if (type == pawn) pawn_hash_key ^= piece_square_keys[colour][type][square];
  }
  // The status enters only the full key; the pawn key depends on pawn placement alone.
  hash_key ^= StatusKey(status);
  if (hash_key != p.hash_key) {
    PrintMasked(128, "ERROR!  hash_key is bad.\n");
    failed = true;
  }
  if (pawn_hash_key != p.pawn_hash_key) {
    PrintMasked(128, "ERROR!  pawn_hash_key is bad.\n");
    failed = true;
  }
  return failed;
}

}  // namespace

// The ply must be the one whose status describes the board as it stands now, or the hash key will
// not match. After ApplyMove at ply 0, for example, that is status 1.
void AuditPosition(SearchBlock* block, int ply, Move move, const char* label) {
  const Position& p = block->position;
  bool failed = AuditBitboards(p);
  // The compound assignment does not short-circuit, so later checks still run and report after an
  // earlier one has failed.
  failed |= AuditCounts(p);
  failed |= AuditBoard(p);
  failed |= AuditKeys(p, block->status[ply]);
  if (!failed) return;
  PrintMasked(4095, "processor id: cpu-%d\n", block->thread_id);
  PrintMasked(4095, "current move:\n");
  PrintMoveFields("move=", move);
  PrintBoard(stdout, p);
  PrintMasked(4095, "called from %s, ply=%d\n", label, ply);
  PrintMasked(4095, "node=%" PRIu64 "\n", block->nodes);
  PrintMasked(4095, "active path:\n");
  StopThreadsAndExit(1);
}
