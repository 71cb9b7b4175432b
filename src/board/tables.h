// Start-up tables: masks, rays, leaper and slider attacks, mobility and the
// pawn-structure masks, plus the fixed value tables and hash-key constants.
// Every table is filled once at start-up and read-only afterwards.
#pragma once

#include "board/types.h"

// Fixed value tables.
inline constexpr int exchange_values[7] = {0, 100, 300, 300, 500, 900, 9900};
inline constexpr int piece_weights[7] = {0, 1, 3, 3, 5, 9, 99};
inline constexpr int piece_codes[2][7] = {{0, -1, -2, -3, -4, -5, -6}, {0, 1, 2, 3, 4, 5, 6}};

// [type][black, white]; the pawn..queen pairs are personality terms, so this
// table is writable and `material` is kept with its current values.
extern int piece_values[7][2];

// Hash-key constants, generated from the first 1,576 outputs of NextRandom.
extern u64 piece_square_keys[2][7][64];
extern u64 enpassant_keys[64];
extern u64 castle_keys[2][2];  // [king side, queen side][colour]

extern Bitboard set_mask[65];
extern Bitboard clear_mask[65];
extern Bitboard rank_mask[8];
extern Bitboard file_mask[8];
extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];
extern Bitboard pawn_attacks[2][64];
extern Bitboard ray_north[65], ray_south[65], ray_east[65], ray_west[65];
extern Bitboard ray_northeast[65], ray_northwest[65], ray_southeast[65], ray_southwest[65];
extern Bitboard rook_lines[64];
extern Bitboard bishop_lines[64];
extern Bitboard between_squares[64][64];
extern int8_t line_direction[64][64];
extern int16_t knight_mobility[64];
extern int8_t lsb_8bit[256];
extern int8_t msb_8bit[256];
extern Bitboard passed_mask[2][64];
extern Bitboard pawn_attack_zone[2][64];
extern Bitboard adjacent_files[64];
extern Bitboard pawn_neighbours[64];
extern Bitboard ep_neighbours[64];
extern Bitboard left_pair_mask[2][8];
extern Bitboard right_pair_mask[2][8];
extern Bitboard pawn_square[4][64];
extern uint8_t outside_files[256][256];

// One slider's magic lookup for one square: the attack set and the mobility
// value of an occupancy sit at the same index of parallel subtables.
struct MagicEntry {
  Bitboard mask;
  u64 multiplier;
  int shift;
  Bitboard* attacks;
  int16_t* mobility;
};
extern MagicEntry rook_magics[64];
extern MagicEntry bishop_magics[64];

inline int MagicIndex(const MagicEntry& m, Bitboard occupied) {
  return static_cast<int>(((occupied & m.mask) * m.multiplier) >> m.shift);
}
inline Bitboard RookAttacks(int square, Bitboard occupied) {
  const MagicEntry& m = rook_magics[square];
  return m.attacks[MagicIndex(m, occupied)];
}
inline Bitboard BishopAttacks(int square, Bitboard occupied) {
  const MagicEntry& m = bishop_magics[square];
  return m.attacks[MagicIndex(m, occupied)];
}
inline Bitboard QueenAttacks(int square, Bitboard occupied) {
  return RookAttacks(square, occupied) | BishopAttacks(square, occupied);
}
// The squares a man of kind `piece` (knight to king) on `from` attacks.
inline Bitboard PieceAttacks(int piece, int from, Bitboard occupied) {
  switch (piece) {
    case knight:
      return knight_attacks[from];
    case bishop:
      return BishopAttacks(from, occupied);
    case rook:
      return RookAttacks(from, occupied);
    case queen:
      return QueenAttacks(from, occupied);
    default:
      return king_attacks[from];
  }
}
inline int RookMobility(int square, Bitboard occupied) {
  const MagicEntry& m = rook_magics[square];
  return m.mobility[MagicIndex(m, occupied)];
}
inline int BishopMobility(int square, Bitboard occupied) {
  const MagicEntry& m = bishop_magics[square];
  return m.mobility[MagicIndex(m, occupied)];
}

// The mobility weights go by rings of the board: 0 is the edge, 1 the ring
// inside it, 3 the four centre squares.
inline int BoardRing(int square) {
  const int file = File(square), rank = Rank(square);
  const int file_edge = file < 7 - file ? file : 7 - file;
  const int rank_edge = rank < 7 - rank ? rank : 7 - rank;
  return file_edge < rank_edge ? file_edge : rank_edge;
}

// The set holding squares[n] for every bit n of index.
Bitboard OccupancyFromIndex(const int* squares, int count, int index);

// Start-up, in this order.
void BuildMaskTables();
void BuildSliderTables();
void BuildAttackTables();
void BuildPawnStructureMasks();

// Fills the hash-key constants from a private, fresh generator, so the shared
// NextRandom sequence is left untouched.
void BuildHashKeys();

// Builds every table above once; safe to call again (later calls do nothing).
void InitBoardTables();
