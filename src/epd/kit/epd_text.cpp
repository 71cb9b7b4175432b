/*
 * Converts one EPD line to a record and a record back to a line. Decoding moves a single cursor,
 * passed by reference, through placement, colour, castling and en passant, then through one
 * operation at a time until the text ends. Each reader leaves the cursor where the next one
 * expects it, so their order is fixed, and the first failure discards the whole record. Both
 * directions sort the record's operations, so encoding also changes the record it is given.
 */
#include "epd/kit/epd_text.h"

#include <cstring>

#include "epd/kit/kit_strings.h"

namespace {

bool IsMnemonicChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void SkipWhiteSpace(const char*& p) {
  while (*p && EPDIsWhiteSpace(*p)) p++;
}

// Two squares share a byte, so the neighbour's nibble is masked out and kept. Square 5 with code 9
// goes to byte 2, whose high nibble becomes 9 while square 4 in the low nibble stays.
void SetSquare(EPDRecord* record, int square, EPDCode code) {
  uint8_t& byte = record->packed_board.bytes[square / 2];
  byte = square % 2 ? static_cast<uint8_t>((byte & 0x0f) | (code << 4))
                    : static_cast<uint8_t>((byte & 0xf0) | code);
}

// Squares are filled from rank 8 down, at rank * 8 + file. In "3p4" as the first rank the run
// covers squares 56 to 58, the pawn lands on 59 and the last run brings file to 8.
bool ReadPlacement(const char*& p, EPDRecord* record) {
  int rank = 7, file = 0;
  for (; *p && !EPDIsWhiteSpace(*p); p++) {
    const char c = *p;
    if (c == '/') {
      // A slash needs a full rank before it and another rank to come, which keeps rank from
      // dropping below 0.
      if (file != 8 || rank == 0) return false;
      rank--;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      const int run = c - '0';
      // Without this check a long run would spill into the squares of the next higher rank.
      if (file + run > 8) return false;
      for (int i = 0; i < run; i++) SetSquare(record, rank * 8 + file++, EPDVacant);
    } else if (EPDIsPieceChar(c) && file < 8) {
      const int colour = c >= 'A' && c <= 'Z' ? EPDWhite : EPDBlack;
      SetSquare(record, rank * 8 + file++, EPDCodeOfColorKind[colour][EPDPieceFromChar(c)]);
    } else {
      return false;
    }
  }
  return file == 8 && rank == 0 && *p;  // ended by white space, not the end
}

bool ReadColour(const char*& p, EPDRecord* record) {
  SkipWhiteSpace(p);
  if (!EPDIsColorChar(*p)) return false;
  record->active_colour = static_cast<int16_t>(EPDColorFromChar(*p++));
  // The colour is a single letter, so "wb" fails here. The line may not end after it either,
  // because the castling field must follow.
  if (!*p || !EPDIsWhiteSpace(*p)) return false;
  SkipWhiteSpace(p);
  return *p != 0;
}

bool ReadCastling(const char*& p, EPDRecord* record) {
  if (*p == '-') {
    p++;
  } else {
    constexpr struct {
      char letter;
      int16_t bit;
    } kLetters[] = {{'K', EPDCastleWhiteKing},
                    {'Q', EPDCastleWhiteQueen},
                    {'k', EPDCastleBlackKing},
                    {'q', EPDCastleBlackQueen}};
    // Each letter is tried once, in the order K, Q, k, q. "Kq" gives 1 + 8 = 9, while "qK" or "KK"
    // leaves a letter at the cursor and fails the white-space test below.
    for (const auto& letter : kLetters) {
      if (*p != letter.letter) continue;
      record->castling |= letter.bit;
      if (!*++p) return false;
    }
  }
  if (!*p || !EPDIsWhiteSpace(*p)) return false;
  SkipWhiteSpace(p);
  return *p != 0;
}

bool ReadEnPassant(const char*& p, EPDRecord* record) {
  if (*p == '-') {
    p++;
  } else {
    if (!EPDIsFileChar(p[0]) || !EPDIsRankChar(p[1])) return false;
    record->ep_square = static_cast<int16_t>(EPDRankFromChar(p[1]) * 8 + EPDFileFromChar(p[0]));
    p += 2;
  }
  // Unlike the earlier fields this one may end the line, since operations are optional.
  if (*p && !EPDIsWhiteSpace(*p)) return false;
  SkipWhiteSpace(p);
  return true;
}

// Copies [begin, end) into a new heap string.
char* Slice(const char* begin, const char* end) {
  const size_t length = static_cast<size_t>(end - begin);
  char* text = static_cast<char*>(EPDMemoryGrab(length + 1));
  memcpy(text, begin, length);
  // The source range has no terminator of its own; an empty range gives an empty string, not null.
  text[length] = 0;
  return text;
}

// One operand at p; null (p anywhere) when the line ends inside it.
EPDOperand* ReadOperand(const char*& p) {
  EPDOperand* operand = EPDAllocOperand();
  if (*p == '"') {
    // The next quote closes the string and there is no escape, so semicolons and white space
    // before it belong to the text.
    const char* close = strchr(p + 1, '"');
    if (!close) {
      EPDReleaseOperand(operand);
      return nullptr;
    }
    operand->kind = EPDOperandQuoted;
    operand->text = Slice(p + 1, close);
    p = close + 1;
    return operand;
  }
  const char* end = p;
  while (*end && !EPDIsWhiteSpace(*end) && *end != ';') end++;
  // A symbol stopped by the end of the line cannot be followed by its ";", so the operation is
  // incomplete.
  if (!*end) {
    EPDReleaseOperand(operand);
    return nullptr;
  }
  operand->kind = EPDOperandSymbol;
  operand->text = Slice(p, end);
  p = end;
  return operand;
}

// One operation from its mnemonic to its ";" into the record.
bool ReadOperation(const char*& p, EPDRecord* record) {
  const char* end = p;
  while (IsMnemonicChar(*end)) end++;
  // An empty mnemonic is refused, so a stray ";" or punctuation ends decoding with a failure.
  if (end == p) return false;
  EPDOperation* operation = EPDAllocOperation();
  operation->mnemonic = Slice(p, end);
  p = end;
  SkipWhiteSpace(p);
  while (*p != ';') {
    EPDOperand* operand = *p ? ReadOperand(p) : nullptr;
    if (!operand) {
      // The operation is not linked to the record yet, so releasing the record would not reach it.
      EPDReleaseOperation(operation);
      return false;
    }
    EPDAppendOperand(operation, operand);
    // White space after an operand is optional: two adjacent quoted strings are read as two
    // operands.
    SkipWhiteSpace(p);
  }
  p++;
  EPDAppendOperation(record, operation);
  // Trailing white space, such as a line feed, is consumed here so that the caller's loop sees the
  // end of the text.
  SkipWhiteSpace(p);
  return true;
}

void PutPlacement(EPDTextBuilder& text, const EPDRecord* record) {
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const EPDCode code = EPDPackedSquare(record->packed_board, rank * 8 + file);
      // Codes from EPDVacant up have no piece letter, so they count as empty and never index the
      // letter table. A run is written when a man or the end of the rank stops it.
      if (code >= EPDVacant) {
        empty++;
        continue;
      }
      if (empty) EPDTextPutChar(text, static_cast<char>('0' + empty));
      empty = 0;
      char letter = EPDPieceLetters[EPDKindOfCode[code]][0];
      if (EPDColorOfCode[code] == EPDBlack) letter = static_cast<char>(letter - 'A' + 'a');
      EPDTextPutChar(text, letter);
    }
    if (empty) EPDTextPutChar(text, static_cast<char>('0' + empty));
    if (rank) EPDTextPutChar(text, '/');
  }
}

}  // namespace

EPDRecord* EPDDecodeRecord(const char* line) {
  const char* p = line;
  SkipWhiteSpace(p);
  if (!*p) return nullptr;
  EPDRecord* record = EPDNewRecord();
  // The && chain stops at the first field that fails, so a later reader never starts from a
  // misplaced cursor.
  bool ok = ReadPlacement(p, record) && ReadColour(p, record) && ReadCastling(p, record) &&
            ReadEnPassant(p, record);
  while (ok && *p) ok = ReadOperation(p, record);
  if (!ok) {
    EPDReleaseRecord(record);
    return nullptr;
  }
  EPDSortRecordOperations(record);
  return record;
}

char* EPDEncode(EPDRecord* record) {
  EPDSortRecordOperations(record);
  EPDTextBuilder text;
  EPDTextBegin(text);
  PutPlacement(text, record);
  // A colour that is not set (2) is written as white.
  EPDTextPut(text, record->active_colour == EPDBlack ? " b " : " w ");
  if (!record->castling) EPDTextPutChar(text, '-');
  // The letters come out in the one order that ReadCastling accepts.
  if (record->castling & EPDCastleWhiteKing) EPDTextPutChar(text, 'K');
  if (record->castling & EPDCastleWhiteQueen) EPDTextPutChar(text, 'Q');
  if (record->castling & EPDCastleBlackKing) EPDTextPutChar(text, 'k');
  if (record->castling & EPDCastleBlackQueen) EPDTextPutChar(text, 'q');
  EPDTextPutChar(text, ' ');
  // The range test also keeps the two letter tables from being indexed outside 0 to 7.
  if (record->ep_square < 0 || record->ep_square > 63) {
    EPDTextPutChar(text, '-');
  } else {
    EPDTextPut(text, EPDFileLetters[record->ep_square % 8]);
    EPDTextPut(text, EPDRankLetters[record->ep_square / 8]);
  }
  for (const EPDOperation* operation = record->first_operation; operation;
       operation = operation->next) {
    EPDTextPutChar(text, ' ');
    EPDTextPut(text, operation->mnemonic ? operation->mnemonic : "");
    for (const EPDOperand* operand = operation->first_operand; operand; operand = operand->next) {
      const char* operand_text = operand->text ? operand->text : "";
      EPDTextPutChar(text, ' ');
      if (operand->kind == EPDOperandQuoted) {
        EPDTextPutChar(text, '"');
        EPDTextPut(text, operand_text);
        EPDTextPutChar(text, '"');
      } else {
        EPDTextPut(text, operand_text);
      }
    }
    EPDTextPutChar(text, ';');
  }
  return EPDTextFinish(text);
}
