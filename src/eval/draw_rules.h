// Material judgements: whether a side can still win, and whether the
// position is a dead or drawish draw for lack of mating material.
#pragma once

#include "search/search_block.h"

// 1 when colour has material and pawns with which it could still win, else 0.
int SideCanWin(SearchBlock* block, int colour, int wtm);

enum DrawnResult : int { kNotDrawn = 0, kDrawish = 1, kNoMate = 2 };

// kNoMate when no side can mate (a draw to claim), kDrawish when a draw offer
// is reasonable, else kNotDrawn. score is the caller's value of the position
// from the side to move's view.
int DrawnByMaterial(SearchBlock* block, int score);
