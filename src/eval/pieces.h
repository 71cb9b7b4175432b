// The piece terms of the evaluation: knights, bishops, rooks and queens
// (placement, outposts, files, traps, mobility and tropism toward the enemy
// king) and the development of the opening.
#pragma once

#include "board/types.h"
#include "search/search_block.h"

// Squares of a1's colour and of a8's colour.
constexpr Bitboard kDarkSquares = 0xAA55AA55AA55AA55ull;
constexpr Bitboard kLightSquares = ~kDarkSquares;

constexpr int FileDistance(int a, int b) {
  return File(a) > File(b) ? File(a) - File(b) : File(b) - File(a);
}
constexpr int RankDistance(int a, int b) {
  return Rank(a) > Rank(b) ? Rank(a) - Rank(b) : Rank(b) - Rank(a);
}
// The number of king moves between two squares.
constexpr int KingDistance(int a, int b) {
  return FileDistance(a, b) > RankDistance(a, b) ? FileDistance(a, b) : RankDistance(a, b);
}

// Each adds colour's term into score_mg/score_eg (White's view) and, while
// can_attack_king[colour] is set, the pieces' tropism into
// king_tropism[colour]; so can_attack_king must be set before, and the kings
// scored after, all of them.
void ScoreKnights(SearchBlock* block, int colour);
void ScoreBishops(SearchBlock* block, int colour);
void ScoreRooks(SearchBlock* block, int colour);
void ScoreQueens(SearchBlock* block, int colour);

// Adds colour's development (middlegame only) into score_mg; the castling
// status at ply is compared with the root's (ply 1), so the "score" command,
// which evaluates the root itself, passes 1.
void ScoreDevelopment(SearchBlock* block, int colour, int ply);
