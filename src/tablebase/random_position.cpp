/*
 * Draws random placements of a table's men until one is legal, rebuilding the bitboards from the
 * board array before testing for check. Even when it fails, the block's previous position has been
 * overwritten.
 */
#include "tablebase/random_position.h"

#include "board/attacks.h"
#include "board/setup.h"
#include "board/tables.h"

namespace {

int TypeOfLetter(char letter) {
  switch (letter) {
    case 'k':
      return king;
    case 'q':
      return queen;
    case 'r':
      return rook;
    case 'b':
      return bishop;
    case 'n':
      return knight;
    default:
      return pawn;
  }
}

}  // namespace

bool PlaceRandomTablePosition(SearchBlock* block, const TableDescriptor& table, int wtm,
                              std::mt19937* random, int attempts) {
  std::uniform_int_distribution<int> square(0, 63);
  for (int attempt = 0; attempt < attempts; attempt++) {
    int8_t* board = block->position.board;
    for (int s = 0; s < 64; s++) board[s] = 0;
    int colour = -1;
    bool clash = false;
    for (const char* letter = table.name; *letter && !clash; letter++) {
      // The first 'k' switches to White and the next to Black, so the name must start with 'k' for
      // colour to be a valid index.
      if (*letter == 'k') colour = colour < 0 ? white : black;
      const int type = TypeOfLetter(*letter);
      const int s = square(*random);
      clash = board[s] != 0 || (type == pawn && (s < 8 || s >= 56));
      board[s] = static_cast<int8_t>(piece_codes[colour][type]);
    }
    // Starting over, rather than redrawing one man, favours no legal placement; each clash uses up
    // an attempt.
    if (clash) continue;
    block->status[0] = block->status[1] = PlyStatus{};
    SetBitboardsFromBoard(block);
    if (!SquareAttacked(block, block->position.king_square[Flip(wtm)], wtm)) return true;
  }
  return false;
}
