// The game position as the commands that show or save it must see it.
//
// Search block 0 holds the game position only while no search runs: a
// search makes its moves on that block, and the ponder search starts from
// the predicted move made there. So every search of the game position holds
// a copy of it for its whole length, and "display", "savepos", "history" and
// "savegame", which run during a search, read the copy.
#pragma once

#include "board/position.h"
#include "search/search_block.h"

struct GameView {
  Position position;
  PlyStatus status;  // castling rights and en-passant target of the position
  int side_to_move;
  int move_number;
  // The game-history slot of the half-move about to be played: the number
  // of half-moves recorded so far.
  int CurrentSlot() const;
};

// The game position: the copy held by the running search, else block's
// position with the game's side to move and move number.
GameView CurrentGameView(const SearchBlock* block);

// Holds a copy of the game position while it lives; made before a search (or
// the ponder move) changes block 0. Holds do not nest: an inner one would
// copy a position that is no longer the game's.
class GameViewHold {
 public:
  explicit GameViewHold(const SearchBlock* block);
  ~GameViewHold();
  GameViewHold(const GameViewHold&) = delete;
  GameViewHold& operator=(const GameViewHold&) = delete;

 private:
  bool held_;
};
