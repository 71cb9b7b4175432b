// The kit's move engine on its own board: the pseudo-legal generator,
// execution and retraction with full save and restore, the attack and check
// tests. Legality is learned by executing a move: EPDExecute flags a move
// that leaves the mover's king attacked, and the caller retracts it.
#pragma once

#include "epd/kit/kit.h"

// Generates every pseudo-legal move of the side to move into a new current
// list (flags 0), placed behind the list the last executed move came from.
// false, with an empty list, when the move tree has no room for it.
bool EPDGeneratePL();

// Plays the move (a record of the current list, which the caller has made
// current) and sets its executed, check and illegal flags. false, with
// nothing played, when EPDMaxPly moves are already outstanding.
bool EPDExecute(EPDMove* move);

// Undoes the last executed move, which must be move; restores the list.
void RetractKitMove(EPDMove* move);

// Same move when from, to, moving and captured codes and special agree.
bool EPDMovesEqual(const EPDMove& a, const EPDMove& b);

// The first record of the current list equal to move, or null.
EPDMove* EPDFindGeneratedMove(const EPDMove& move);

// Executes the current list's record equal to move (so its flags land on the
// list), making it current; the record, or null when the list has no such
// move or it cannot be played.
EPDMove* EPDExecuteUpdate(const EPDMove& move);

// Retract the last executed move (EPDPly > 0), or every executed move.
void EPDUnwindLastMove();
void EPDUnwindAllMoves();

// The side to move passes its turn (a game record may say so): the other
// side is to move, no en-passant square stands, the move number goes on
// after Black's turn and the fifty-move count stays (no move was made). Only
// with no move outstanding (EPDPly 0); the caller generates moves anew.
void EPDPassTurn();

// 1 when a man of colour (0 white, any other black) attacks square; no
// square (-1) is never attacked.
bool KitSquareAttacked(int colour, int square);
inline bool KitSquareAttackedByBlack(int square) { return KitSquareAttacked(EPDBlack, square); }
inline bool EPDAttackedByWhite(int square) { return KitSquareAttacked(EPDWhite, square); }

// The side to move is in check.
bool EPDKingInCheck();
// The side not to move is in check: a position that cannot arise.
bool EPDPassiveKingAttacked();
