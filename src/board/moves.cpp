#include "board/moves.h"

#include <utility>

namespace {

inline Bitboard Bit(int square) { return Bitboard{1} << square; }

}  // namespace

u64 ApplyEnPassantVictim(Position& pos, int to, int wtm) {
  const int other = wtm ^ 1;
  const int victim = to + move_tables::kSinglePush[wtm];
  pos.bitboards[other][pawn] ^= Bit(victim);
  pos.bitboards[other][0] ^= Bit(victim);
  pos.board[victim] = 0;
  pos.material -= piece_values[pawn][other];
  pos.counts[other][pawn]--;
  pos.TotalAllPieces--;
  return piece_square_keys[other][pawn][victim];
}

void RetractEnPassantVictim(Position& pos, int to, int wtm) {
  const int other = wtm ^ 1;
  const int victim = to + move_tables::kSinglePush[wtm];
  pos.bitboards[other][pawn] |= Bit(victim);
  pos.bitboards[other][0] |= Bit(victim);
  pos.board[victim] = static_cast<int8_t>(piece_codes[other][pawn]);
  pos.material += piece_values[pawn][other];
  pos.counts[other][pawn]++;
  pos.TotalAllPieces++;
}

u64 ApplyPromotion(Position& pos, int to, int promote, int wtm) {
  // The pawn has just arrived on `to`; the new man replaces it. (Pawn keys
  // on the last rank are 0, but the terms are kept exact all the same.)
  pos.bitboards[wtm][pawn] ^= Bit(to);
  pos.bitboards[wtm][promote] |= Bit(to);
  pos.board[to] = static_cast<int8_t>(piece_codes[wtm][promote]);
  pos.counts[wtm][pawn]--;
  pos.counts[wtm][promote]++;
  pos.counts[wtm][0] += piece_weights[promote];
  pos.material += piece_values[promote][wtm] - piece_values[pawn][wtm];
  pos.minors[wtm] += move_tables::kMinorsLost[promote];
  pos.majors[wtm] += move_tables::kMajorsLost[promote];
  pos.pawn_hash_key ^= piece_square_keys[wtm][pawn][to];
  return piece_square_keys[wtm][pawn][to] ^ piece_square_keys[wtm][promote][to];
}

void RetractPromotion(Position& pos, int to, int promote, int wtm) {
  // The retract's toggle has put a pawn back on `to`, where the promoted man
  // still stands.
  pos.bitboards[wtm][pawn] ^= Bit(to);
  pos.bitboards[wtm][promote] ^= Bit(to);
  pos.counts[wtm][pawn]++;
  pos.counts[wtm][promote]--;
  pos.counts[wtm][0] -= piece_weights[promote];
  pos.material += piece_values[pawn][wtm] - piece_values[promote][wtm];
  pos.minors[wtm] -= move_tables::kMinorsLost[promote];
  pos.majors[wtm] -= move_tables::kMajorsLost[promote];
}

u64 ToggleCastlingRook(Position& pos, int king_to, int wtm) {
  const bool king_side = File(king_to) == 6;
  const int corner = king_side ? move_tables::kHCorner[wtm] : move_tables::kACorner[wtm];
  const int beside = king_side ? king_to - 1 : king_to + 1;  // f- or d-square
  pos.bitboards[wtm][rook] ^= Bit(corner) | Bit(beside);
  pos.bitboards[wtm][0] ^= Bit(corner) | Bit(beside);
  // One of the two squares holds the rook and the other is empty.
  std::swap(pos.board[corner], pos.board[beside]);
  return piece_square_keys[wtm][rook][corner] ^ piece_square_keys[wtm][rook][beside];
}
