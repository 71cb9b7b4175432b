// Pawn structure, passed pawns and pawn races. Every routine adds into a
// White's-view score: a White term is added, a Black term subtracted.
#pragma once

#include "search/search_block.h"

// Fills colour's bytes of block's pawn_score (pawn files, passed files,
// shelter defects) and adds colour's pawn-structure score into its
// score_mg/score_eg. Depends on the pawns alone, so ScorePosition runs it only
// on a pawn hash miss, for Black and then White, on a zeroed record.
void ScorePawnStructure(SearchBlock* block, int colour);

// Adds colour's passed-pawn terms into block's score_mg/score_eg; needs
// pawn_score to be the record of the current pawns, and colour to have a
// passed pawn.
void ScorePassedPawns(SearchBlock* block, int colour, int wtm);

// Adds the verdict of king-and-pawn endings and of races between unstoppable
// passed pawns into score_eg; for positions where a side has no pieces.
void ScorePawnRaces(SearchBlock* block, int wtm);
