// Making and retracting moves on a search block's position.
//
// Both routines run at every node of every search, so the common path of a
// move lives here inline; the rare parts (en passant, promotion, the rook of
// a castling move) are the out-of-line helpers below. There is no undo
// record: the keys come back from the block's per-ply save arrays, all else
// is reversed from the move word, and status[ply] is never written.
#pragma once

#include "board/tables.h"
#include "board/types.h"
#include "search/search_block.h"

// A pawn move to the en-passant square of the status it is made from. Make
// and retract decide en passant by this one test, so a retract always undoes
// exactly what the make did. The en-passant square is always empty (only the
// square a pawn has just passed over is ever set), so no ordinary capture
// lands on it.
inline bool IsEnPassantCapture(Move move, int enpassant) {
  return Piece(move) == pawn && Captured(move) == pawn && enpassant != 0 && To(move) == enpassant;
}

// The rare parts. The Apply helpers return what they change in hash_key;
// the en-passant victim's term belongs in pawn_hash_key too, the promotion
// helper puts its own pawn-key term there itself. The Retract helpers touch
// no key: RetractMove restores both from the per-ply saves.
u64 ApplyEnPassantVictim(Position& pos, int to, int wtm);
void RetractEnPassantVictim(Position& pos, int to, int wtm);
u64 ApplyPromotion(Position& pos, int to, int promote, int wtm);
void RetractPromotion(Position& pos, int to, int promote, int wtm);
// Moves the rook of a castling move whose king went to king_to, either way.
u64 ToggleCastlingRook(Position& pos, int king_to, int wtm);

namespace move_tables {
// What a captured man takes from its side's `counts`[c][0], `minors` and
// `majors` (the king's weight follows the weight table, though it is never
// counted in: a king is only ever taken after an illegal move, and the
// retract gives it back).
inline constexpr int8_t kWeightLost[7] = {0, 0, 3, 3, 5, 9, 99};
inline constexpr int8_t kMinorsLost[7] = {0, 0, 1, 1, 0, 0, 0};
inline constexpr int8_t kMajorsLost[7] = {0, 0, 0, 0, 1, 2, 0};
inline constexpr int kSinglePush[2] = {8, -8};  // to + this = the square behind, [black, white]
inline constexpr int kACorner[2] = {A8, A1};
inline constexpr int kHCorner[2] = {H8, H1};
}  // namespace move_tables

// Clears the castling right that a rook on its corner `square` carries for
// its colour; returns the key change, 0 when there was none.
inline u64 DropRookRight(int8_t& castle, int square, int colour) {
  if (square == move_tables::kACorner[colour] && (castle & 2)) {
    castle &= 1;
    return castle_keys[1][colour];
  }
  if (square == move_tables::kHCorner[colour] && (castle & 1)) {
    castle &= 2;
    return castle_keys[0][colour];
  }
  return 0;
}

// Plays `move` (one the generators produce for `wtm` here; it may leave the
// own king in check) from the position at `ply`: saves both keys at `ply` and
// derives status[ply + 1] from status[ply].
[[gnu::always_inline]] inline void ApplyMove(SearchBlock* block, int ply, Move move, int wtm) {
  using namespace move_tables;
  Position& pos = block->position;
  // Unsigned fields index the tables without sign extensions.
  const unsigned other = wtm ^ 1;
  const unsigned from = From(move);
  const unsigned to = To(move);
  const unsigned piece = Piece(move);
  unsigned captured = Captured(move);

  PlyStatus& after = block->status[ply + 1];
  after = block->status[ply];
  const int enpassant = after.enpassant;
  u64 key = pos.hash_key;
  block->saved_hash_key[ply] = key;
  block->saved_pawn_hash_key[ply] = pos.pawn_hash_key;
  // An en-passant chance lasts one ply.
  if (enpassant) {
    key ^= enpassant_keys[enpassant];
    after.enpassant = 0;
  }

  const Bitboard from_to = (Bitboard{1} << from) | (Bitboard{1} << to);
  pos.bitboards[wtm][piece] ^= from_to;
  pos.bitboards[wtm][0] ^= from_to;
  key ^= piece_square_keys[wtm][piece][from] ^ piece_square_keys[wtm][piece][to];
  // Saturate: a wrapped counter would read as a capture or pawn move and
  // hide a fifty-move draw.
  if (after.rule50 < 255) after.rule50++;
  pos.board[from] = 0;
  pos.board[to] = static_cast<int8_t>(piece_codes[wtm][piece]);

  if (piece == pawn) {
    after.rule50 = 0;
    u64 pawn_key =
        pos.pawn_hash_key ^ piece_square_keys[wtm][pawn][from] ^ piece_square_keys[wtm][pawn][to];
    if (IsEnPassantCapture(move, enpassant)) {
      const u64 victim_key = ApplyEnPassantVictim(pos, to, wtm);
      key ^= victim_key;
      pawn_key ^= victim_key;
      captured = 0;
    }
    pos.pawn_hash_key = pawn_key;
    if (const int promote = Promote(move)) {
      key ^= ApplyPromotion(pos, to, promote, wtm);
    } else if ((to ^ from) == 16 && (ep_neighbours[to] & pos.bitboards[other][pawn])) {
      // (Of all pawn moves only the double step keeps the file and flips
      // rank bit 1.) It makes an en-passant square only where an enemy pawn
      // can take on it, so transpositions with and without a dead double
      // step share their key.
      after.enpassant = static_cast<uint8_t>(static_cast<int>(to) + kSinglePush[wtm]);
      key ^= enpassant_keys[after.enpassant];
    }
  } else if (piece == king) {
    pos.king_square[wtm] = to;
    const bool castling = to - from == 2 || from - to == 2;
    if (after.castle[wtm] > 0) {
      if (after.castle[wtm] & 2) key ^= castle_keys[1][wtm];
      if (after.castle[wtm] & 1) key ^= castle_keys[0][wtm];
      after.castle[wtm] = castling ? -1 : 0;
    }
    // The rook follows every two-file king move, whatever the status says,
    // because RetractMove brings it back on the same test.
    if (castling) key ^= ToggleCastlingRook(pos, to, wtm);
  } else if (piece == rook && after.castle[wtm] > 0) {
    key ^= DropRookRight(after.castle[wtm], from, wtm);
  }

  if (captured) {
    const Bitboard victim = Bitboard{1} << to;
    pos.bitboards[other][captured] ^= victim;
    pos.bitboards[other][0] ^= victim;
    key ^= piece_square_keys[other][captured][to];
    pos.material -= piece_values[captured][other];
    pos.TotalAllPieces--;
    pos.counts[other][captured]--;
    pos.counts[other][0] -= kWeightLost[captured];
    pos.minors[other] -= kMinorsLost[captured];
    pos.majors[other] -= kMajorsLost[captured];
    after.rule50 = 0;
    if (captured == pawn) pos.pawn_hash_key ^= piece_square_keys[other][pawn][to];
    // Taking a rook in its corner takes the right to castle with it.
    if (captured == rook && after.castle[other] > 0)
      key ^= DropRookRight(after.castle[other], to, other);
  }
  pos.hash_key = key;
}

// Takes back the ApplyMove of the same move at the same ply; only moves made
// and retracted at higher plies may have happened in between.
[[gnu::always_inline]] inline void RetractMove(SearchBlock* block, int ply, Move move, int wtm) {
  using namespace move_tables;
  Position& pos = block->position;
  // Unsigned fields index the tables without sign extensions.
  const unsigned other = wtm ^ 1;
  const unsigned from = From(move);
  const unsigned to = To(move);
  const unsigned piece = Piece(move);
  unsigned captured = Captured(move);

  pos.hash_key = block->saved_hash_key[ply];
  pos.pawn_hash_key = block->saved_pawn_hash_key[ply];

  const Bitboard from_to = (Bitboard{1} << from) | (Bitboard{1} << to);
  pos.bitboards[wtm][piece] ^= from_to;
  pos.bitboards[wtm][0] ^= from_to;
  pos.board[to] = 0;
  pos.board[from] = static_cast<int8_t>(piece_codes[wtm][piece]);

  if (piece == pawn) {
    if (IsEnPassantCapture(move, block->status[ply].enpassant)) {
      RetractEnPassantVictim(pos, to, wtm);
      captured = 0;
    }
    if (const int promote = Promote(move)) RetractPromotion(pos, to, promote, wtm);
  } else if (piece == king) {
    pos.king_square[wtm] = from;
    if (to - from == 2 || from - to == 2) ToggleCastlingRook(pos, to, wtm);
  }

  if (captured) {
    const Bitboard victim = Bitboard{1} << to;
    pos.bitboards[other][captured] |= victim;
    pos.bitboards[other][0] |= victim;
    pos.board[to] = static_cast<int8_t>(piece_codes[other][captured]);
    pos.material += piece_values[captured][other];
    pos.TotalAllPieces++;
    pos.counts[other][captured]++;
    pos.counts[other][0] += kWeightLost[captured];
    pos.minors[other] += kMinorsLost[captured];
    pos.majors[other] += kMajorsLost[captured];
  }
}
