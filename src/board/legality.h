// Legality of a move and of a set-up position.
#pragma once

#include "search/search_block.h"

// Room for every pseudo-legal move of one position. The set-up checks allow
// up to ten queens and fifteen men beside the king, and no game move breaks
// those limits (a promotion trades a pawn for a piece), so the richest army
// is ten queens (27 moves at most each), five rooks (14), the king's 8 steps
// and 2 castlings. Such armies can have more than 220 pseudo-legal moves.
constexpr int kMaxPositionMoves = 10 * 27 + 5 * 14 + 8 + 2;

// 1 when move is legal for wtm in the block's position with status[ply] as
// its castling and en-passant state; 0 otherwise and for move 0. Makes its
// trial on the scratch ply, so status[129..130] and the key slots of ply 129
// are overwritten.
int VerifyLegalMove(SearchBlock* block, int ply, int wtm, Move move);

// 1 when move, stored for some other position (a hash move or a killer), can
// be played here as the generators would produce it; it may still leave the
// own king in check.
int VerifyPseudoLegal(const SearchBlock* block, int ply, int wtm, Move move);

// 0 when the set-up is possible; otherwise prints every fault and returns 1.
// Also refuses a position whose side not to move (`side_to_move` names the
// side to move) is in check.
int CheckPositionLegality(const SearchBlock* block);
