// Test-only helpers for board tests: a small FEN reader that writes a
// block's board and ply-0 status, move text for comparing lists, and a
// field-by-field comparison of two positions.
#pragma once

#include <string>
#include <vector>

#include "search/search_block.h"

// Builds the board tables once and returns search block 0.
SearchBlock* FixtureBlock();

// Sets block's board and status[0] from a FEN record (placement, side,
// castling, en-passant square, optional half-move clock) and rebuilds the
// position. Returns the side to move (1 White); fails the test on a
// malformed record.
int LoadFixturePosition(SearchBlock* block, const char* fen);

// "Ng1h3", "Pb7a8xR=Q": the moving man, from, to, the captured type and the
// promotion, so two texts are equal only when the move words are.
std::string FixtureMoveText(Move move);

// The texts of the moves in [begin, end), joined by blanks.
std::string FixtureListText(const Move* begin, const Move* end);

// Finds the move whose coordinate text ("e2e4", "e7e8q") matches among the
// captures and quiet moves of wtm at ply; 0 when there is none.
Move FindFixtureMove(SearchBlock* block, int ply, int wtm, const char* text);

// Empty when the two positions agree in every field, else the name of the
// first field that differs.
std::string PositionDifference(const Position& a, const Position& b);

// Rebuilds the position from block's board and status[ply] in a fresh block
// (a castled status counts as no rights) and reports the first field of
// block's position that differs from it.
std::string DifferenceFromRecomputed(SearchBlock* block, int ply);
