// The position record at the head of every search block, and the per-ply
// castling, en-passant and fifty-move status.
#pragma once

#include "board/types.h"

struct Position {
  Bitboard bitboards[2][7];  // [colour][0] all of that colour, [1..6] by type
  u64 hash_key;              // men, en-passant target, absent castle rights
  u64 pawn_hash_key;         // pawns of both colours only
  int32_t material;          // White positive, kings included
  int32_t king_square[2];    // 64 when that colour has no king
  int8_t board[64];          // +type white, -type black, 0 empty
  int8_t counts[2][7];       // [c][0] non-pawn weight, [c][1..6] men by type
  int8_t majors[2];          // rooks + 2 * queens
  int8_t minors[2];          // knights + bishops
  int8_t TotalAllPieces;     // all men, kings and pawns included
};

struct PlyStatus {
  int8_t castle[2];   // bit 0 king side, bit 1 queen side, -1 castled (search only)
  uint8_t enpassant;  // target square, 0 when none
  uint8_t rule50;     // half-moves since the last capture or pawn move
};
