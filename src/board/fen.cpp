#include "board/fen.h"

#include <cstdio>
#include <cstring>

#include "board/legality.h"
#include "board/setup.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/output.h"

namespace {

constexpr int kWordSize = 128;
// The words come from SplitArguments, whose words are this long.
static_assert(kWordSize == kArgSize);

// Only the first 23 characters take part in reading a placement: the index of
// a man's letter minus 6 is its board code.
constexpr char kPlacementLetters[] = "kqrbnp*PNBRQK*12345678/KQkqabcdefgh :";
constexpr int kPlacementCharacters = 23;

// Callers hand in words of at most 128 bytes; a word that fills them all
// without an end is read only that far.
int WordLength(const char* word) {
  int length = 0;
  while (length < kWordSize && word[length]) length++;
  return length;
}

int PlacementIndex(char c) {
  for (int i = 0; i < kPlacementCharacters; i++)
    if (kPlacementLetters[i] == c) return i;
  return -1;
}

// Reads the placement into board; 1 when a rank held more than 8 squares.
int ReadPlacement(const char* word, int8_t board[64]) {
  const int length = WordLength(word);
  int rank = 7;
  int on_rank = 0;
  for (int n = 0; n < length; n++) {
    const int i = PlacementIndex(word[n]);
    if (i < 0) break;
    if (i <= 13) {
      if (on_rank + 1 > 8) {
        printf("more than 8 squares on one rank\n");
        return 1;
      }
      if (i != 6 && i != 13) board[rank * 8 + on_rank] = static_cast<int8_t>(i - 6);
      on_rank++;
    } else if (i <= 21) {
      on_rank += i - 13;
      if (on_rank > 8) {
        printf("more than 8 squares on one rank\n");
        return 1;
      }
    } else {
      if (--rank < 0) break;  // the eighth "/" ends the placement
      on_rank = 0;
    }
  }
  return 0;
}

// Each letter adds its bit value, so a repeated letter lands on other bits;
// that is how the position text has always been read.
int ReadCastling(const char* word, int8_t castle[2]) {
  const int length = WordLength(word);
  castle[black] = castle[white] = 0;
  if (length == 0 || strcmp(word, "-") == 0 || word[0] == '-') return 0;
  int faults = 0;
  for (int n = 0; n < length; n++) {
    switch (word[n]) {
      case 'K':
        castle[white] += 1;
        break;
      case 'Q':
        castle[white] += 2;
        break;
      case 'k':
        castle[black] += 1;
        break;
      case 'q':
        castle[black] += 2;
        break;
      default:
        printf("castling status is bad.\n");
        faults = 1;
    }
  }
  return faults;
}

// square is -1 when the field names none; 1 on a fault.
int ReadEnPassant(const char* word, int* square) {
  *square = -1;
  if (WordLength(word) == 0 || word[0] == '-') return 0;
  if (word[0] >= 'a' && word[0] <= 'h' && word[1] >= '1' && word[1] <= '8') {
    *square = (word[1] - '1') * 8 + (word[0] - 'a');
    return 0;
  }
  printf("enpassant status is bad.\n");
  return 1;
}

// An en-passant square says a pawn has just passed over it with two steps:
// the pawn stands beyond it, and the square itself and the one the pawn
// left are empty. A square the move generator may capture onto "en passant"
// while a man stands on it would corrupt every make and retract on it.
int EnPassantFitsBoard(int square, const int8_t board[64]) {
  if (Rank(square) == 5) return board[square - 8] == -pawn;
  if (Rank(square) == 2) return board[square + 8] == pawn;
  return 0;
}

int EnPassantSquaresEmpty(int square, const int8_t board[64]) {
  const int origin = Rank(square) == 5 ? square + 8 : square - 8;
  return board[square] == 0 && board[origin] == 0;
}

// Each right needs its king and rook at home; a right without them would let
// the generator castle a king or rook that is not there.
int CastlingFitsBoard(const int8_t castle[2], const int8_t board[64]) {
  int fits = 1;
  if (castle[white] & 3 && board[E1] != king) fits = 0;
  if (castle[white] & 2 && board[A1] != rook) fits = 0;
  if (castle[white] & 1 && board[H1] != rook) fits = 0;
  if (castle[black] & 3 && board[E8] != -king) fits = 0;
  if (castle[black] & 2 && board[A8] != -rook) fits = 0;
  if (castle[black] & 1 && board[H8] != -rook) fits = 0;
  return fits;
}

// The same test ApplyMove makes after a double step: an enemy pawn of the
// side to move stands beside the pawn that passed over square.
int EnPassantCapturable(int square, int wtm, const int8_t board[64]) {
  const int pawn_square = wtm ? square - 8 : square + 8;
  const int capturer = wtm ? pawn : -pawn;
  if (wtm ? Rank(square) != 5 : Rank(square) != 2) return 0;
  if (File(pawn_square) > 0 && board[pawn_square - 1] == capturer) return 1;
  if (File(pawn_square) < 7 && board[pawn_square + 1] == capturer) return 1;
  return 0;
}

}  // namespace

int TrySetBoardFromFEN(SearchBlock* block, int count, char args[][128], int from_stored) {
  static char empty_word[1] = "";
  // Words the caller did not give are read as empty, never from beyond count.
  const char* placement = count > 0 ? args[0] : empty_word;
  const char* side_word = count > 1 ? args[1] : empty_word;
  int faults = 0;

  int8_t board[64] = {};
  faults |= ReadPlacement(placement, board);

  int wtm = black;
  if (side_word[0] == 'w') {
    wtm = white;
  } else if (side_word[0] != 'b') {
    printf("side to move is bad\n");
    faults = 1;
  }

  int8_t castle[2] = {0, 0};
  if (count > 2) faults |= ReadCastling(args[2], castle);

  int enpassant = -1;
  if (count > 3) faults |= ReadEnPassant(args[3], &enpassant);

  Position& position = block->position;
  memcpy(position.board, board, sizeof board);
  PlyStatus& status = block->status[0];
  status.castle[black] = castle[black];
  status.castle[white] = castle[white];
  status.rule50 = 0;
  status.enpassant = 0;

  if (enpassant >= 0) {
    if (!EnPassantFitsBoard(enpassant, board)) {
      printf("enpassant status is bad (must be on 3rd/6th rank only.\n");
      faults = 1;
      enpassant = -1;
    } else if (!EnPassantSquaresEmpty(enpassant, board)) {
      printf("enpassant status is bad.\n");
      faults = 1;
      enpassant = -1;
    }
  }

  if (!CastlingFitsBoard(castle, board)) {
    printf("ERROR-- castling status does not match board position\n");
    faults = 1;
  }

  if (enpassant >= 0 && EnPassantCapturable(enpassant, wtm, board))
    status.enpassant = static_cast<uint8_t>(enpassant);

  SetBitboardsFromBoard(block);
  side_to_move = wtm;
  if (CheckPositionLegality(block)) faults = 1;

  if (faults) {
    const char* quoted = from_stored ? initial_fen : placement;
    const int limit = from_stored ? static_cast<int>(sizeof initial_fen) : kWordSize;
    const int length = static_cast<int>(strnlen(quoted, limit));
    PrintMasked(4095, "bad string = \"%.*s\"\n", length, quoted);
    // The standard array, as the message says, never the stored start: after
    // a "setboard" the stored start is the position the refused text was
    // meant to replace, and a faulty stored text must not be parsed again.
    // The game no longer starts from the stored text either.
    if (!from_stored) initial_fen[0] = 0;
    SetStandardPosition(block);
    PrintMasked(4095, "Illegal position, using normal initial chess position\n");
  } else {
    if (log_file) PrintBoard(log_file, position);
    block->rep_index[black] = block->rep_index[white] = 0;
    status.rule50 = 0;
  }
  // A new position either way: nothing learned in the old one applies.
  if (!from_stored) {
    last_mate_score = 0;
    ClearKillersAndRepetition();
    last_pv.pathl = 0;
    last_pv.pathd = 0;
    block->pv[0].pathl = 0;
    block->pv[0].pathd = 0;
    moves_out_of_book = 0;
  }
  return !faults;
}

void SetBoardFromFEN(SearchBlock* block, int count, char args[][128], int from_stored) {
  TrySetBoardFromFEN(block, count, args, from_stored);
}
