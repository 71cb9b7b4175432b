#include "board/exchange.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/tables.h"

namespace {

// No more captures can follow on one square than there are men on the board.
constexpr int kSwapListSize = 32;

// The bishops and queens of both colours that see target through occupied.
// Looked up again after a man that may have stood on a diagonal to target
// (a pawn, bishop or queen) has left, to find the x-ray behind it.
Bitboard UncoveredDiagonal(const Position& p, int target, Bitboard occupied) {
  const Bitboard diagonal = p.bitboards[black][bishop] | p.bitboards[white][bishop] |
                            p.bitboards[black][queen] | p.bitboards[white][queen];
  return BishopAttacks(target, occupied) & diagonal;
}

// The same for rooks and queens, after a man that may have stood on a rank
// or file to target has left.
Bitboard UncoveredStraight(const Position& p, int target, Bitboard occupied) {
  const Bitboard straight = p.bitboards[black][rook] | p.bitboards[white][rook] |
                            p.bitboards[black][queen] | p.bitboards[white][queen];
  return RookAttacks(target, occupied) & straight;
}

// The least valuable attacker of side among attackers (lowest square among
// equals); returns its type and sets square, or returns 0 when side has none.
int LeastValuableAttacker(const Position& p, Bitboard attackers, int side, int* square) {
  for (int type = pawn; type <= king; type++) {
    const Bitboard candidates = attackers & p.bitboards[side][type];
    if (candidates) {
      *square = LeastSignificantBit(candidates);
      return type;
    }
  }
  return 0;
}

// Plays out the captures on target, sides alternating from `side`, with
// swap[0 .. n - 1] already filled and `onsquare` the value of the man now
// standing on target; returns the back-propagated result swap[0].
int ResolveExchange(const Position& p, int target, Bitboard occupied, Bitboard attackers, int side,
                    int onsquare, int* swap, int n) {
  while (attackers && n < kSwapListSize) {
    int square;
    const int type = LeastValuableAttacker(p, attackers, side, &square);
    if (type == 0) break;
    occupied &= clear_mask[square];
    // Inside the exchange a pawn captures diagonally, so it can only have
    // screened a diagonal slider.
    if (type == pawn || type == bishop || type == queen)
      attackers |= UncoveredDiagonal(p, target, occupied);
    if (type == rook || type == queen) attackers |= UncoveredStraight(p, target, occupied);
    swap[n] = onsquare - swap[n - 1];
    onsquare = exchange_values[type];
    n++;
    // The side that just captured stays ahead even if it loses the capturing
    // man: the rest of the sequence is not worth playing out.
    if (swap[n - 1] - onsquare > 0) break;
    side ^= 1;
    attackers &= occupied;
  }
  // Each side may stop capturing when going on would lose.
  for (int k = n - 1; k > 0; k--) swap[k - 1] = std::min(swap[k - 1], -swap[k]);
  return swap[0];
}

}  // namespace

int ExchangeGain(const SearchBlock* block, Move move, int wtm) {
  const Position& p = block->position;
  const int target = To(move);
  const int piece = Piece(move);
  Bitboard attackers = AttackersOfSquare(block, target);
  int swap[kSwapListSize];
  swap[0] = exchange_values[Captured(move)];
  // Promotions are left out: the man on target is valued as the pawn it was.
  const int onsquare = exchange_values[piece];
  Bitboard occupied = (p.bitboards[black][0] | p.bitboards[white][0]) & clear_mask[From(move)];
  // A pawn may leave a file as well as a diagonal (a push or a capture), so
  // here it can uncover sliders of both kinds.
  if (piece == pawn || piece == bishop || piece == queen)
    attackers |= UncoveredDiagonal(p, target, occupied);
  if (piece == pawn || piece == rook || piece == queen)
    attackers |= UncoveredStraight(p, target, occupied);
  attackers &= occupied;
  return ResolveExchange(p, target, occupied, attackers, wtm ^ 1, onsquare, swap, 1);
}

int ExchangeGainAfterMove(const SearchBlock* block, Move move, int wtm) {
  const Position& p = block->position;
  const int target = To(move);
  Bitboard attackers = AttackersOfSquare(block, target);
  int square;
  const int type = LeastValuableAttacker(p, attackers, wtm ^ 1, &square);
  if (type == 0) return 0;
  int swap[kSwapListSize];
  swap[0] = exchange_values[Piece(move)];
  Bitboard occupied = (p.bitboards[black][0] | p.bitboards[white][0]) & clear_mask[square];
  if (type == pawn || type == bishop || type == queen)
    attackers |= UncoveredDiagonal(p, target, occupied);
  if (type == rook || type == queen) attackers |= UncoveredStraight(p, target, occupied);
  attackers &= occupied;
  return ResolveExchange(p, target, occupied, attackers, wtm, exchange_values[type], swap, 1);
}
