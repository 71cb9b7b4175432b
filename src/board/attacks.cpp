#include "board/attacks.h"

Bitboard AttackersOfSquare(const SearchBlock* block, int square) {
  const Position& p = block->position;
  const Bitboard occupied = p.bitboards[black][0] | p.bitboards[white][0];
  // Black pawns reach square from where a white pawn on square would strike,
  // and the other way round.
  Bitboard attackers = (p.bitboards[black][pawn] & pawn_attacks[white][square]) |
                       (p.bitboards[white][pawn] & pawn_attacks[black][square]);
  attackers |= (p.bitboards[black][knight] | p.bitboards[white][knight]) & knight_attacks[square];
  const Bitboard queens = p.bitboards[black][queen] | p.bitboards[white][queen];
  const Bitboard diagonal = p.bitboards[black][bishop] | p.bitboards[white][bishop] | queens;
  if (bishop_lines[square] & diagonal) attackers |= BishopAttacks(square, occupied) & diagonal;
  const Bitboard straight = p.bitboards[black][rook] | p.bitboards[white][rook] | queens;
  if (rook_lines[square] & straight) attackers |= RookAttacks(square, occupied) & straight;
  attackers |= (p.bitboards[black][king] | p.bitboards[white][king]) & king_attacks[square];
  return attackers;
}

int PieceIsPinned(const SearchBlock* block, int wtm, int square) {
  const Position& p = block->position;
  const int king_sq = p.king_square[wtm];
  const int direction = line_direction[square][king_sq];
  if (direction == 0) return 0;
  const Bitboard occupied = p.bitboards[black][0] | p.bitboards[white][0];
  const int enemy = wtm ^ 1;
  // Looking both ways along the one line through square and the king: the
  // king must be the first man on one side and an enemy slider of the line's
  // kind the first on the other.
  Bitboard seen;
  Bitboard pinners;
  switch (direction < 0 ? -direction : direction) {
    case 1:
      seen = RookAttacks(square, occupied) & rank_mask[Rank(square)];
      pinners = p.bitboards[enemy][rook] | p.bitboards[enemy][queen];
      break;
    case 8:
      seen = RookAttacks(square, occupied) & file_mask[File(square)];
      pinners = p.bitboards[enemy][rook] | p.bitboards[enemy][queen];
      break;
    case 9:
      seen = BishopAttacks(square, occupied) & (ray_northeast[square] | ray_southwest[square]);
      pinners = p.bitboards[enemy][bishop] | p.bitboards[enemy][queen];
      break;
    default:  // 7
      seen = BishopAttacks(square, occupied) & (ray_northwest[square] | ray_southeast[square]);
      pinners = p.bitboards[enemy][bishop] | p.bitboards[enemy][queen];
      break;
  }
  if (!(seen & set_mask[king_sq])) return 0;
  return (seen & pinners) ? 1 : 0;
}
