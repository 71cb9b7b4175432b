// Kit games: the Seven Tag Roster values, a termination and the moves
// played, each with the position it was played from. The games are chained
// newest first in EPDGameList, which does not own them.
#pragma once

#include "epd/kit/kit.h"

struct EPDGameMove {
  EPDMove move;                 // with its check, mate and SAN flags; a pass has no squares
  EPDEnvironment environment;   // before the move
  EPDPackedBoard board;         // before the move
  EPDGameMove* previous;
  EPDGameMove* next;
};

struct EPDGame {
  char* tags[EPDTagCount];  // heap strings, by EPDTagNameTable
  int16_t termination;      // EPDTermination
  EPDGameMove* first_move;
  EPDGameMove* last_move;
  // The position before the first move, for a game that may have none yet
  // (a game set up on a board of its own); unset means the initial array.
  bool has_start;
  EPDEnvironment start_environment;
  EPDPackedBoard start_board;
  EPDGame* next;  // towards the list's tail
  EPDGame* previous;
};

// A new game, linked at the head of EPDGameList.
EPDGame* OpenKitGame();
// A new game with seven empty tags, termination "*", no moves, not linked.
EPDGame* NewKitGameRecord();
void LinkKitGame(EPDGame* game);
void EPDUnlinkGame(EPDGame* game);
// Frees the game and all it owns; does not unlink. Null is ignored.
void EPDFreeGame(EPDGame* game);
// Unlinks and frees. Null is ignored.
void EPDDiscardGame(EPDGame* game);

// The kit's current position becomes the game's start.
void EPDSetGameStart(EPDGame* game);

// Appends the move with the kit's current position; callers append before
// they execute the move.
void EPDAppendGameMove(EPDGame* game, const EPDMove& move);
EPDGameMove* EPDMakeGameMoveEntry(const EPDMove& move);
// Appends a passed turn (from and to -1) with the kit's current position.
void EPDAppendGamePass(EPDGame* game);
inline bool EPDIsGamePass(const EPDGameMove& entry) { return entry.move.from < 0; }
void EPDLinkGameMove(EPDGame* game, EPDGameMove* entry);
void EPDUnlinkGameMove(EPDGame* game, EPDGameMove* entry);
void EPDFreeGameMove(EPDGameMove* entry);  // null is ignored
// Frees the moves from the last backwards.
void EPDFreeGameMoves(EPDGame* game);
