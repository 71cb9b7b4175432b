#include "eval/draw_rules.h"

#include <cstdlib>

#include "board/tables.h"
#include "eval/pieces.h"
#include "frontend/game_state.h"

namespace {

constexpr Bitboard kFilesBToG = 0x7E7E7E7E7E7E7E7Eull;
constexpr Bitboard kEdgeSquares = 0xFF818181818181FFull;

// Rook pawns only: the defender holds when its king reaches the corner in
// front of the pawns, unless a bishop of the corner's colour or enough other
// material drives it out.
int RookPawnsCanWin(const Position& position, int colour, int wtm) {
  const int enemy_colour = Flip(colour);
  const int weight = position.counts[colour][0];
  const Bitboard pawns = position.bitboards[colour][pawn];
  const bool a_pawns = pawns & file_mask[0];
  const bool h_pawns = pawns & file_mask[7];
  if (weight > 3) return 1;
  if (weight == 3 && position.bitboards[colour][knight]) return 1;

  const Bitboard bishops = position.bitboards[colour][bishop];
  if (bishops) {
    if (position.counts[enemy_colour][0] > 0) return 1;
    // White promotes on a8 (light) and h8 (dark), Black on a1 (dark) and h1
    // (light): a bishop of the corner's colour drives the king out of it.
    const Bitboard a_corner_colour = colour == white ? kLightSquares : kDarkSquares;
    if ((bishops & a_corner_colour) && a_pawns) return 1;
    if ((bishops & ~a_corner_colour) && h_pawns) return 1;
  }
  // Pawns on both rook files, with no piece or with either bishop: the
  // defender cannot hold both corners.
  if (a_pawns && h_pawns) return 1;

  const int file = a_pawns ? 0 : 7;
  const int corner = colour == white ? 56 + file : file;
  const int defender_distance =
      KingDistance(position.king_square[enemy_colour], corner) - (wtm == enemy_colour ? 1 : 0);
  if (defender_distance < 2) return 0;
  const Bitboard on_file = pawns & file_mask[file];
  const int front = colour == white ? MostSignificantBit(on_file) : LeastSignificantBit(on_file);
  const int pawn_moves = RankDistance(corner, front);
  const int attacker_distance = KingDistance(position.king_square[colour], corner);
  const int tempo = wtm == colour ? 1 : 0;
  if (defender_distance <= attacker_distance - tempo &&
      defender_distance - 1 <= pawn_moves - tempo) {
    return 0;
  }
  return 1;
}

int PiecesCanWin(const Position& position, int colour) {
  const int enemy_colour = Flip(colour);
  const int weight = position.counts[colour][0];
  const int enemy_weight = position.counts[enemy_colour][0];
  if (weight < 4) return 0;
  if (weight - enemy_weight < 4 && !(kEdgeSquares & set_mask[position.king_square[enemy_colour]])) {
    return 0;
  }
  if (weight != 6) return 1;

  // Two minor pieces.
  const Bitboard knights = position.bitboards[colour][knight];
  const Bitboard bishops = position.bitboards[colour][bishop];
  if (enemy_weight == 3 && (knights || position.bitboards[enemy_colour][bishop])) return 0;
  // Two bishops mate only when they run on both colours; a pair on opposite
  // colours against a bare king therefore can win, like bishop and knight.
  if (!knights && (!(bishops & kDarkSquares) || !(bishops & kLightSquares))) return 0;
  if (!bishops && enemy_weight == 0 && !position.bitboards[enemy_colour][pawn]) return 0;
  return 1;
}

}  // namespace

int SideCanWin(SearchBlock* block, int colour, int wtm) {
  const Position& position = block->position;
  const Bitboard pawns = position.bitboards[colour][pawn];
  if (!pawns) return PiecesCanWin(position, colour);
  if (pawns & kFilesBToG) return 1;
  return RookPawnsCanWin(position, colour, wtm);
}

int DrawnByMaterial(SearchBlock* block, int score) {
  const Position& position = block->position;
  if (position.bitboards[white][pawn] | position.bitboards[black][pawn]) return kNotDrawn;
  if (std::abs(score) > 31744) return kNotDrawn;
  const int white_weight = position.counts[white][0];
  const int black_weight = position.counts[black][0];
  if (white_weight + black_weight < 4) return kNoMate;
  if (white_weight < 5 && black_weight < 5) return kDrawish;
  if (white_weight == 5 || white_weight > 6) return kNotDrawn;
  if (black_weight == 5 || black_weight > 6) return kNotDrawn;
  const bool white_two_knights = white_weight == 6 && !position.bitboards[white][bishop];
  const bool black_two_knights = black_weight == 6 && !position.bitboards[black][bishop];
  if ((white_two_knights && position.material > 0) ||
      (black_two_knights && position.material < 0)) {
    return kDrawish;
  }
  return score == draw_score[side_to_move] && white_weight == black_weight ? kDrawish : kNotDrawn;
}
