/*
 * Holds the kit's current position and work areas, and the functions that start, set, copy, count
 * and pack them. InitEpdKit must run before the work areas are used, as their pointers are null
 * until then. The functions that set a position replace the board and environment and then locate
 * the kings, but leave the move list alone, so a caller that needs moves has to generate them
 * afterwards.
 */
#include "epd/kit/kit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "epd/kit/kit_legal.h"

EPDBoard EPDCurrentBoard;
EPDEnvironment EPDCurrentEnvironment;
EPDMoveList EPDCurrentMoveList;
int16_t EPDPly = 0;

EPDMove* EPDMoveTree = nullptr;
EPDMove* EPDMoveTreeTop = nullptr;
EPDMoveFrame* EPDPlayedMoveHistory = nullptr;
EPDMoveFrame* EPDPlayedMoveHistoryTop = nullptr;
EPDEnvironment* EPDEnvironmentStack = nullptr;
EPDEnvironment* EPDEnvironmentStackTop = nullptr;

int16_t EPDPieceCounts[2][6];
int16_t EPDColorCounts[2];
EPDGameListHead EPDGameList = {nullptr, nullptr};

// Rows run from a1 upwards, so White's men stand at the top of the text. A black rook is 1 * 6 + 3
// = 9.
const EPDBoard EPDInitialBoard = {{
    3,  1,  2,  4,  5,  2,  1,  3,   // rank 1
    0,  0,  0,  0,  0,  0,  0,  0,   // rank 2
    12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12,  //
    6,  6,  6,  6,  6,  6,  6,  6,   // rank 7
    9,  7,  8,  10, 11, 8,  7,  9,   // rank 8
}};
// The last two values are the king squares: e1 is 4 and e8 is 7 * 8 + 4 = 60.
const EPDEnvironment EPDInitialEnvironment = {EPDWhite, EPDCastleAll, EPDNoSquare, 0, 1, 4, 60};

namespace {

// Static storage keeps the pointer from EPDBoardCopy valid after the call, and its contents
// unaffected by later changes to the current board.
EPDBoard board_copy;

}  // namespace

void InitEpdKit() {
  // The games of an earlier start are the caller's; the kit only forgets them.
  EPDGameList = {nullptr, nullptr};
  EPDPly = 0;
  // The three areas are allocated together, so this one pointer tells whether all of them exist.
  if (!EPDMoveTree) {
    EPDMoveTree = static_cast<EPDMove*>(EPDMemoryGrab(sizeof(EPDMove) * EPDMoveTreeSize));
    EPDPlayedMoveHistory =
        static_cast<EPDMoveFrame*>(EPDMemoryGrab(sizeof(EPDMoveFrame) * EPDStackSize));
    EPDEnvironmentStack =
        static_cast<EPDEnvironment*>(EPDMemoryGrab(sizeof(EPDEnvironment) * EPDStackSize));
  }
  // The tops go back to their bases on every call, which drops any moves still outstanding.
  EPDMoveTreeTop = EPDMoveTree;
  EPDPlayedMoveHistoryTop = EPDPlayedMoveHistory;
  EPDEnvironmentStackTop = EPDEnvironmentStack;
  EPDCurrentMoveList = {0, EPDMoveTree, EPDMoveTree};
  // The position has to be in place before moves are generated from it.
  SetKitInitialArray();
  GenerateKitMoves();
}

void* EPDMemoryGrab(size_t size) {
  // malloc(0) may return null, which would be mistaken for exhausted memory.
  void* pointer = malloc(size ? size : 1);
  if (!pointer) EPDFatal("EPDMemoryGrab");
  return pointer;
}

void EPDMemoryRelease(void* pointer) { free(pointer); }

void EPDFatal(const char* text) {
  // Pending normal output is flushed first so that it comes before the error message.
  fflush(stdout);
  fprintf(stderr, "EPD Fatal error: %s.\n", text);
  exit(1);
}

void SetKitInitialArray() {
  EPDCurrentBoard = EPDInitialBoard;
  EPDCurrentEnvironment = EPDInitialEnvironment;
  LocateKitKings();
}

void LocateKitKings() {
  // Both squares are cleared first, so a missing king leaves -1 and not the square of an earlier
  // position.
  EPDCurrentEnvironment.white_king = EPDNoSquare;
  EPDCurrentEnvironment.black_king = EPDNoSquare;
  for (int16_t square = 0; square < 64; square++) {
    if (EPDCurrentBoard.squares[square] == EPDWhiteKing)
      EPDCurrentEnvironment.white_king = square;
    else if (EPDCurrentBoard.squares[square] == EPDBlackKing)
      EPDCurrentEnvironment.black_king = square;
  }
}

// Expects 64 codes at board and stores the other values unchecked. The king squares are not
// parameters; they are derived from the new board.
void EPDSetCurrentPosition(const EPDCode* board, int16_t active_colour, int16_t castling,
                           int16_t ep_square, int16_t halfmove_clock, int16_t fullmove_number) {
  memcpy(EPDCurrentBoard.squares, board, sizeof EPDCurrentBoard.squares);
  EPDCurrentEnvironment.active_colour = active_colour;
  EPDCurrentEnvironment.castling = castling;
  EPDCurrentEnvironment.ep_square = ep_square;
  EPDCurrentEnvironment.halfmove_clock = halfmove_clock;
  EPDCurrentEnvironment.fullmove_number = fullmove_number;
  LocateKitKings();
}

const EPDCode* EPDBoardCopy() {
  board_copy = EPDCurrentBoard;
  return board_copy.squares;
}

void EPDCountPieces() {
  memset(EPDPieceCounts, 0, sizeof EPDPieceCounts);
  memset(EPDColorCounts, 0, sizeof EPDColorCounts);
  for (const EPDCode code : EPDCurrentBoard.squares) {
    // An empty square has colour 2, which would index past both count arrays.
    if (code >= EPDVacant) continue;
    EPDColorCounts[EPDColorOfCode[code]]++;
    EPDPieceCounts[EPDColorOfCode[code]][EPDKindOfCode[code]]++;
  }
}

// With a rook (3) on a1 and a knight (1) on b1, byte 0 becomes 1 * 16 + 3 = 19.
EPDPackedBoard EPDPackBoard(const EPDBoard& board) {
  EPDPackedBoard packed;
  for (int k = 0; k < 32; k++)
    packed.bytes[k] = static_cast<uint8_t>((board.squares[2 * k + 1] & 15) * 16 +
                                           (board.squares[2 * k] & 15));
  return packed;
}

EPDBoard EPDUnpackBoard(const EPDPackedBoard& packed) {
  EPDBoard board;
  for (int square = 0; square < 64; square++) board.squares[square] = EPDPackedSquare(packed, square);
  return board;
}
