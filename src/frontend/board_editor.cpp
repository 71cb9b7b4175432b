#include "frontend/board_editor.h"

#include <cstdio>
#include <cstring>

#include "board/legality.h"
#include "board/setup.h"
#include "frontend/cmd_position.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"

namespace {

// Index / 2 is the piece type; the case of the letter is not the colour.
constexpr char kPieceLetters[] = "xXPpNnBbRrQqKk";

// The standard arrangement of rank 1 from a1 to h1 (Black's rank 8 mirrors it).
constexpr int kBackRank[8] = {rook, knight, bishop, queen, king, bishop, knight, rook};

// The square a file letter and a rank digit name, -1 when either is off the
// board: a file past "h" must not run on into the next rank.
int SquareOf(char file, char rank) {
  if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return -1;
  return (file - 'a') + 8 * (rank - '1');
}

// Places a man of colour (type 0 empties) on the square word names at
// offset; reports a square off the board.
void PlaceMan(SearchBlock* block, const char* word, int offset, int type, int colour) {
  const int square = SquareOf(word[offset], word[offset + 1]);
  if (square < 0) {
    printf("unrecognized square %s\n", word);
    fflush(stdout);
    return;
  }
  block->position.board[square] = static_cast<int8_t>(colour == white ? type : -type);
}

// 1 when the first and last two ranks are full and ranks 1 and 8 hold the
// standard arrangement; -1 when they are full otherwise; 0 when not full.
int BackRanksState(const int8_t* board) {
  for (int rank : {0, 1, 6, 7})
    for (int file = 0; file < 8; file++)
      if (!board[rank * 8 + file]) return 0;
  for (int file = 0; file < 8; file++)
    if (board[file] != kBackRank[file] || board[56 + file] != -kBackRank[file]) return -1;
  return 1;
}

// The rights of one side whose king stands on its e-file square: queen side
// (2) with its rook in the a corner, king side (1) with its rook in the h corner.
int CastlingRights(const int8_t* board, int colour) {
  const int sign = colour == white ? 1 : -1;
  const int home = colour == white ? 0 : 56;
  if (board[home + 4] != sign * king) return 0;
  int rights = 0;
  if (board[home] == sign * rook) rights |= 2;
  if (board[home + 7] == sign * rook) rights |= 1;
  return rights;
}

void FinishEditing(SearchBlock* block) {
  PlyStatus& status = block->status[0];
  const int8_t* board = block->position.board;
  status.enpassant = 0;
  // With all four home ranks full the men have not moved unless they were
  // set up in another order (a shuffled start), which cannot castle.
  const int full = BackRanksState(board);
  if (full) {
    const int rights = full > 0 ? 3 : 0;
    status.castle[white] = status.castle[black] = static_cast<int8_t>(rights);
  } else {
    status.castle[white] = static_cast<int8_t>(CastlingRights(board, white));
    status.castle[black] = static_cast<int8_t>(CastlingRights(board, black));
  }
  status.rule50 = 0;
  SetBitboardsFromBoard(block);
  if (CheckPositionLegality(block)) {
    SetStandardPosition(block);
    PrintMasked(4095, "Illegal position, using normal initial chess position\n");
  } else if (log_file) {
    PrintBoard(log_file, block->position);
  }
  // The initial position that replaces a refused one is as new a game
  // position as the edited one.
  move_number = 1;
  block->rep_index[white] = block->rep_index[black] = 0;
  moves_out_of_book = 0;
}

}  // namespace

void EditBoard(SearchBlock* block) {
  int colour = white;
  for (;;) {
    if (input_stream == stdin && !xboard) {
      printf("edit(%s): ", colour == white ? "white" : "black");
      fflush(stdout);
    }
    // At the end of input the board is taken as edited so far: a position
    // left half derived would not match its own board.
    if (ReadLine(command_line) < 0) break;
    if (SplitCommandLine(kSplitBook) == 0) continue;
    const char* word = cmd_args[0];
    if (xboard) PrintMasked(128, "edit.command:%s\n", word);
    if (!strcmp(word, "white")) {
      colour = white;
    } else if (!strcmp(word, "black")) {
      colour = black;
    } else if (!strcmp(word, "#")) {
      memset(block->position.board, 0, sizeof block->position.board);
    } else if (!strcmp(word, "c")) {
      colour = Flip(colour);
    } else if (!strcmp(word, "end") || !strcmp(word, ".")) {
      break;
    } else if (!strcmp(word, "d")) {
      PrintBoard(stdout, block->position);
      fflush(stdout);
    } else if (strlen(word) == 3) {
      const char* letter = strchr(kPieceLetters, word[0]);
      if (letter) PlaceMan(block, word, 1, static_cast<int>(letter - kPieceLetters) / 2, colour);
    } else if (strlen(word) == 2) {
      PlaceMan(block, word, 0, pawn, colour);
    } else {
      printf("unrecognized piece %s\n", word);
      fflush(stdout);
    }
  }
  FinishEditing(block);
}

int CommandEdit(SearchBlock* block) {
  EditBoard(block);
  StartGameAtPosition(block, 0);
  return kCommandDone;
}
