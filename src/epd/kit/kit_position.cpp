/*
 * Moves positions between EPD records and the kit's current state, judges whether the current
 * position is legal, and clears the move history. The legality test is what the move generator
 * leans on: castling rights and the en-passant square are checked against the board here and taken
 * as given there. It reads the shared piece counts, which it refreshes first. Records made here
 * belong to the caller.
 */
#include "epd/kit/kit_position.h"

#include <cstdlib>

#include "epd/kit/epd_text.h"
#include "epd/kit/kit_moves.h"

namespace {

// The first operand of the first operation of that mnemonic as a decimal
// number (white space and a sign allowed, up to the first other character),
// or fallback when there is none.
int16_t ClockOperand(const EPDRecord* record, int index, int16_t fallback) {
  const EPDOperation* operation = EPDFindOperationByIndex(record, index);
  if (!operation || !operation->first_operand || !operation->first_operand->text) return fallback;
  // Text without a leading number gives 0, not the fallback. A number too large for long comes
  // back as the limit of long and is then held at the 16-bit edge.
  const long value = strtol(operation->first_operand->text, nullptr, 10);
  // The clocks are 16-bit fields; a number beyond them is held at their edge.
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

EPDCode At(int square) { return EPDCurrentBoard.squares[square]; }

// Each piece beyond the usual set must be a promoted pawn, so it uses up one missing pawn. Six
// pawns and three queens pass with 2 - 2 = 0; seven pawns and three queens fail with 1 - 2 = -1.
// The counts must be current.
bool WithinPromotionBudget(int colour) {
  const int16_t* counts = EPDPieceCounts[colour];
  int spare = 8 - counts[EPDKindPawn];
  constexpr struct {
    int kind, usual;
  } kPieces[] = {{EPDKindKnight, 2}, {EPDKindBishop, 2}, {EPDKindRook, 2}, {EPDKindQueen, 1}};
  for (const auto& piece : kPieces) {
    if (counts[piece.kind] > piece.usual) spare -= counts[piece.kind] - piece.usual;
    if (spare < 0) return false;
  }
  return true;
}

// Castling is generated and played without looking for the king and rook at home, so a right
// without its rook would put a new rook on the board.
bool CastlingAtHome() {
  constexpr struct {
    int16_t bit;
    int king_square, rook_square;
    EPDCode king, rook;
  } kRights[] = {{EPDCastleWhiteKing, 4, 7, EPDWhiteKing, EPDWhiteRook},
                 {EPDCastleWhiteQueen, 4, 0, EPDWhiteKing, EPDWhiteRook},
                 {EPDCastleBlackKing, 60, 63, EPDBlackKing, EPDBlackRook},
                 {EPDCastleBlackQueen, 60, 56, EPDBlackKing, EPDBlackRook}};
  for (const auto& right : kRights)
    if ((EPDCurrentEnvironment.castling & right.bit) &&
        (At(right.king_square) != right.king || At(right.rook_square) != right.rook))
      return false;
  return true;
}

bool PossibleEnPassant() {
  const int square = EPDCurrentEnvironment.ep_square;
  if (square == EPDNoSquare) return true;
  // Must come before the board is read at this square and its neighbours.
  if (square < 0 || square > 63) return false;
  // The pawn that has just moved must stand beyond the square, with its starting square empty. For
  // White to move and square 44, a black pawn is on 36, and 44 and 52 are vacant. Whether a pawn
  // can capture is not asked.
  if (EPDCurrentEnvironment.active_colour == EPDWhite)
    return square / 8 == 5 && At(square - 8) == EPDBlackPawn && At(square) == EPDVacant &&
           At(square + 8) == EPDVacant;
  return square / 8 == 2 && At(square + 8) == EPDWhitePawn && At(square) == EPDVacant &&
         At(square - 8) == EPDVacant;
}

}  // namespace

// A record keeps its clocks as operations and not as fields; without them the position starts at
// halfmove 0 and move 1.
void EPDSetCurrentFromRecord(const EPDRecord* record) {
  const EPDBoard board = EPDUnpackBoard(record->packed_board);
  EPDSetCurrentPosition(board.squares, record->active_colour, record->castling,
                        record->ep_square, ClockOperand(record, EPDOpHmvc, 0),
                        ClockOperand(record, EPDOpFmvn, 1));
}

EPDRecord* EPDRecordFromBoard(const EPDCode* board, int16_t active_colour, int16_t castling,
                              int16_t ep_square) {
  EPDRecord* record = EPDNewRecord();
  EPDBoard copy;
  for (int square = 0; square < 64; square++) copy.squares[square] = board[square];
  record->packed_board = EPDPackBoard(copy);
  record->active_colour = active_colour;
  record->castling = castling;
  record->ep_square = ep_square;
  return record;
}

EPDRecord* EPDRecordFromCurrent() {
  return EPDRecordFromBoard(EPDCurrentBoard.squares, EPDCurrentEnvironment.active_colour,
                            EPDCurrentEnvironment.castling, EPDCurrentEnvironment.ep_square);
}

char* EPDEncodePosition(const EPDCode* board, int16_t active_colour, int16_t castling,
                        int16_t ep_square) {
  // The record is only a carrier for the encoder and is released here; the text goes to the
  // caller, who releases it.
  EPDRecord* record = EPDRecordFromBoard(board, active_colour, castling, ep_square);
  char* text = EPDEncode(record);
  EPDReleaseRecord(record);
  return text;
}

int EPDIsLegalPosition() {
  // Both loops below and WithinPromotionBudget read these counts, so they are refreshed first.
  EPDCountPieces();
  for (int colour = EPDWhite; colour <= EPDBlack; colour++) {
    if (EPDPieceCounts[colour][EPDKindPawn] > 8) return 0;
    if (!WithinPromotionBudget(colour)) return 0;
  }
  // Exactly one king each, because the check test at the end looks at a single king square per
  // side.
  for (int colour = EPDWhite; colour <= EPDBlack; colour++)
    if (EPDPieceCounts[colour][EPDKindKing] != 1) return 0;
  for (int file = 0; file < 8; file++)
    if (EPDKindOfCode[At(file)] == EPDKindPawn || EPDKindOfCode[At(56 + file)] == EPDKindPawn)
      return 0;
  if (!CastlingAtHome() || !PossibleEnPassant()) return 0;
  // The kings are located, so the attack test below has both squares.
  if (EPDPassiveKingAttacked()) return 0;
  return 1;
}

// Forgets the outstanding moves without taking them back: the board stays as they left it and
// becomes the new starting point. EPDUnwindAllMoves is the one that restores the earlier position.
void EPDClearHistory() {
  if (EPDPly <= 0) return;
  EPDMoveTreeTop = EPDMoveTree;
  EPDPlayedMoveHistoryTop = EPDPlayedMoveHistory;
  EPDEnvironmentStackTop = EPDEnvironmentStack;
  // With the ply at 0 the next generated list starts at the beginning of the move tree again.
  EPDPly = 0;
}

void EPDResetKit() {
  // Comes first, so that no environment saved from the old game is left on the stack for the new
  // one.
  EPDClearHistory();
  SetKitInitialArray();
}
