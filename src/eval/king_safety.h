// King placement and king safety: the pawn shelter in front of a king
// combined with the tropism the enemy pieces have built up toward it.
#pragma once

#include "search/search_block.h"

// Rows: shelter defects 0..15; columns: enemy tropism 0..15. Derived from the
// "king safety pawn-shield vector" and "king safety tropism vector" terms.
constexpr int kKingSafetyRows = 16;
constexpr int kKingSafetyColumns = 16;
extern int king_safety_table[kKingSafetyRows][kKingSafetyColumns];

// Recomputes king_safety_table from the two vectors; run at start-up and after
// every change of a personality term. Entries are written whole, so a search
// running meanwhile reads old or new values, never torn ones.
void BuildKingSafetyTable();

// Adds the king of colour's endgame placement and middlegame safety into
// score_mg/score_eg (White's view). The castling status is read at ply; the
// "score" command passes 1. Reads the enemy's king_tropism and
// can_attack_king, so the piece terms and the material step must run first;
// the enemy's tropism is clamped into the table's range and stored back.
void ScoreKingSafety(SearchBlock* block, int colour, int ply = 1);
