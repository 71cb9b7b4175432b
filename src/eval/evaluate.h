// The static evaluation: ScorePosition and the term routines the "score"
// command shows one by one.
#pragma once

#include "search/search_block.h"

// The score of block's position at ply in centipawns from the side to move's
// view. The window (alpha, beta) only decides the two lazy exits: a score that
// falls inside it is exact.
int ScorePosition(SearchBlock* block, int ply, int wtm, int alpha, int beta);

// Adds material, the imbalance of major and minor pieces, the bishop pair,
// bishop against knight and the side-to-move bonus (for wtm) into
// score_mg/score_eg (White's view).
void ScoreMaterial(SearchBlock* block, int wtm);

// Adds the mating term of a pawnless ending for the stronger colour (its sign
// taken from that colour): driving the lone king to the edge, to the bishop's
// corner with bishop and knight, and bringing the kings together.
void ScoreLoneKing(SearchBlock* block, int stronger);

// Sets can_attack_king of both colours from the material on the board.
void SetCanAttackKing(SearchBlock* block);
