// Who attacks what: check tests, the attackers of a square and pins.
#pragma once

#include "board/tables.h"
#include "search/search_block.h"

// 1 when a man of `side` attacks square. Every node of the search asks this
// for its king, so it lives here inline; the line filters spare the magic
// lookups when no slider of the right kind shares a line with the square.
inline int SquareAttacked(const SearchBlock* block, int square, int side) {
  const Position& p = block->position;
  const Bitboard occupied = p.bitboards[black][0] | p.bitboards[white][0];
  const Bitboard straight = p.bitboards[side][rook] | p.bitboards[side][queen];
  if ((rook_lines[square] & straight) && (RookAttacks(square, occupied) & straight)) return 1;
  const Bitboard diagonal = p.bitboards[side][bishop] | p.bitboards[side][queen];
  if ((bishop_lines[square] & diagonal) && (BishopAttacks(square, occupied) & diagonal)) return 1;
  if (knight_attacks[square] & p.bitboards[side][knight]) return 1;
  // A pawn of `side` attacks square from exactly the squares that a pawn of
  // the other colour standing on square would attack.
  if (pawn_attacks[side ^ 1][square] & p.bitboards[side][pawn]) return 1;
  if (king_attacks[square] & p.bitboards[side][king]) return 1;
  return 0;
}

// Every man of either colour that attacks square.
Bitboard AttackersOfSquare(const SearchBlock* block, int square);

// 1 when the man on square stands alone between the king of wtm and an enemy
// slider moving along that line. The man's own colour is not looked at.
int PieceIsPinned(const SearchBlock* block, int wtm, int square);
