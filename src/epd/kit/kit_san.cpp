#include "epd/kit/kit_san.h"

#include <cstring>

#include "epd/kit/kit_moves.h"

namespace {

constexpr int16_t EPDSANStyle::*kStyleFields[EPDSANStyleFields] = {
    &EPDSANStyle::capture_mark,  &EPDSANStyle::lower_case,      &EPDSANStyle::check_mark,
    &EPDSANStyle::castling_form, &EPDSANStyle::promotion_form,  &EPDSANStyle::pawn_capture_target,
    &EPDSANStyle::mate_mark,     &EPDSANStyle::ep_suffix,       &EPDSANStyle::draw_mark,
    &EPDSANStyle::move_dash,     &EPDSANStyle::origin_file,     &EPDSANStyle::origin_rank,
};
enum StyleField {
  kCaptureMark, kLowerCase, kCheckMark, kCastlingForm, kPromotionForm, kPawnCaptureTarget,
  kMateMark, kEpSuffix, kDrawMark, kMoveDash, kOriginFile, kOriginRank,
};
constexpr int16_t kFieldRanges[EPDSANStyleFields] = {5, 2, 3, 5, 4, 2, 4, 2, 2, 2, 3, 3};

constexpr const char* kCaptureMarks[5] = {"x", "", ":", "*", "-"};
constexpr const char* kCheckMarks[3] = {"+", "", "ch"};
constexpr const char* kMateMarks[4] = {"#", "", "+", "++"};
constexpr const char* kCastlingTexts[4][2] = {
    {"O-O", "O-O-O"}, {"0-0", "0-0-0"}, {"OO", "OOO"}, {"00", "000"}};

// The text being written. No style writes more than 15 characters, and the
// buffer takes none beyond them, so it can never be overrun.
struct EPDSANBuffer {
  char text[EPDSANSize];
  int16_t length;
};

void EPDSANEncodeChar(EPDSANBuffer& buffer, char c) {
  if (buffer.length < EPDSANSize - 1) buffer.text[buffer.length++] = c;
}
void EPDSANPutString(EPDSANBuffer& buffer, const char* text) {
  while (*text) EPDSANEncodeChar(buffer, *text++);
}
void EPDSANPutFile(EPDSANBuffer& buffer, int square) {
  EPDSANPutString(buffer, EPDFileLetters[square % 8]);
}
void EPDSANPutRank(EPDSANBuffer& buffer, int square) {
  EPDSANPutString(buffer, EPDRankLetters[square / 8]);
}
void EPDSANPutSquare(EPDSANBuffer& buffer, int square) {
  EPDSANPutFile(buffer, square);
  EPDSANPutRank(buffer, square);
}
void EPDSANPutCapture(EPDSANBuffer& buffer, int capture_mark) {
  EPDSANPutString(buffer, kCaptureMarks[capture_mark]);
}

bool IsCapture(const EPDMove& move) {
  return move.captured != EPDVacant || move.special == EPDSpecialEnPassant;
}
bool IsPromotion(const EPDMove& move) { return move.special >= EPDSpecialPromoteKnight; }
bool IsCastling(const EPDMove& move) {
  return move.special == EPDSpecialCastleKing || move.special == EPDSpecialCastleQueen;
}

void PutPromotion(EPDSANBuffer& buffer, const EPDMove& move, int form) {
  const char* letter = EPDPieceLetters[EPDPromotedKind[move.special]];
  if (form == 0) EPDSANEncodeChar(buffer, '=');
  if (form == 2) EPDSANEncodeChar(buffer, '/');
  if (form == 3) EPDSANEncodeChar(buffer, '(');
  EPDSANPutString(buffer, letter);
  if (form == 3) EPDSANEncodeChar(buffer, ')');
}

// A piece's letter, the origin parts asked for, the capture mark (or a
// dash for a non-capture when the style wants one) and the target.
void PutPieceMove(EPDSANBuffer& buffer, const EPDMove& move, const EPDSANStyle& style,
                  bool with_file, bool with_rank) {
  EPDSANPutString(buffer, EPDPieceLetters[EPDKindOfCode[move.moving]]);
  if (with_file) EPDSANPutFile(buffer, move.from);
  if (with_rank) EPDSANPutRank(buffer, move.from);
  if (IsCapture(move))
    EPDSANPutCapture(buffer, style.capture_mark);
  else if (style.move_dash == 1)
    EPDSANEncodeChar(buffer, '-');
  EPDSANPutSquare(buffer, move.to);
}

void WriteBody(EPDSANBuffer& buffer, const EPDMove& move, const EPDSANStyle& style) {
  const bool capture = IsCapture(move);
  const bool needs_file = move.flags & EPDFlagSanFile, needs_rank = move.flags & EPDFlagSanRank;
  switch (EPDKindOfCode[move.moving]) {
    case EPDKindKnight:
    case EPDKindBishop:
    case EPDKindRook:
    case EPDKindQueen:
      PutPieceMove(buffer, move, style,
                   needs_file || style.origin_file == 1 || (style.origin_file == 2 && needs_rank),
                   needs_rank || style.origin_rank == 1 || (style.origin_rank == 2 && needs_file));
      return;
    case EPDKindKing:
      if (IsCastling(move) && style.castling_form < 4) {
        EPDSANPutString(buffer, kCastlingTexts[style.castling_form]
                                              [move.special == EPDSpecialCastleQueen]);
        return;
      }
      // A king never needs its origin: there is one of each colour.
      PutPieceMove(buffer, move, style, style.origin_file == 1, style.origin_rank == 1);
      return;
    default:  // a pawn
      EPDSANPutFile(buffer, move.from);
      if (style.origin_rank == 1) EPDSANPutRank(buffer, move.from);
      if (capture) {
        EPDSANPutCapture(buffer, style.capture_mark);
        if (style.pawn_capture_target == 1)
          EPDSANPutFile(buffer, move.to);
        else
          EPDSANPutSquare(buffer, move.to);
        if (move.special == EPDSpecialEnPassant && style.ep_suffix == 1)
          EPDSANPutString(buffer, "ep");
      } else {
        if (style.move_dash == 1) EPDSANEncodeChar(buffer, '-');
        if (style.origin_file == 1) EPDSANPutFile(buffer, move.to);
        EPDSANPutRank(buffer, move.to);
      }
      if (IsPromotion(move)) PutPromotion(buffer, move, style.promotion_form);
      return;
  }
}

// Which style fields can change this move's text; the others may be left at
// 0 without changing it. Erring towards "can" only costs time.
void RelevantFields(const EPDMove& move, bool relevant[EPDSANStyleFields]) {
  const bool capture = IsCapture(move);
  const bool mate = move.flags & EPDFlagCheckmate;
  relevant[kCaptureMark] = capture;
  relevant[kLowerCase] = true;
  relevant[kCheckMark] = (move.flags & EPDFlagCheck) && !mate;
  relevant[kCastlingForm] = IsCastling(move);
  relevant[kPromotionForm] = IsPromotion(move);
  relevant[kPawnCaptureTarget] = capture && EPDKindOfCode[move.moving] == EPDKindPawn;
  relevant[kMateMark] = mate;
  relevant[kEpSuffix] = move.special == EPDSpecialEnPassant;
  relevant[kDrawMark] = move.flags & EPDFlagDraw;
  relevant[kMoveDash] = !capture;
  relevant[kOriginFile] = true;
  relevant[kOriginRank] = true;
}

// Letters every text of the move holds, whatever the style: the target's
// file (a pawn push writes it as its origin file), its rank unless a pawn
// capture may name the file alone, and a piece's letter. Castling may be
// written without any of them. present holds the folded input's letters.
bool CouldMatch(const EPDMove& move, const bool present[128]) {
  if (IsCastling(move)) return true;
  const int kind = EPDKindOfCode[move.moving];
  if (!present[static_cast<int>(EPDFileLetters[move.to % 8][0])]) return false;
  if (!(kind == EPDKindPawn && IsCapture(move)) &&
      !present[static_cast<int>(EPDRankLetters[move.to / 8][0])])
    return false;
  return kind == EPDKindPawn || present[EPDPieceLetters[kind][0] - 'A' + 'a'];
}

// The position of a style in the stepping order (field 0 fastest).
int StyleIndex(const EPDSANStyle& style, const int16_t limits[EPDSANStyleFields]) {
  int index = 0;
  for (int f = EPDSANStyleFields - 1; f >= 0; f--) index = index * limits[f] + style.*kStyleFields[f];
  return index;
}

}  // namespace

void EPDMoveToSANStyled(const EPDMove& move, char out[EPDSANSize], const EPDSANStyle& style) {
  EPDSANBuffer buffer;
  buffer.length = 0;
  if (move.flags & EPDFlagIllegal) EPDSANEncodeChar(buffer, '*');
  WriteBody(buffer, move, style);
  if ((move.flags & EPDFlagCheck) && !(move.flags & EPDFlagCheckmate))
    EPDSANPutString(buffer, kCheckMarks[style.check_mark]);
  if (move.flags & EPDFlagCheckmate) EPDSANPutString(buffer, kMateMarks[style.mate_mark]);
  if ((move.flags & EPDFlagDraw) && style.draw_mark == 1) EPDSANEncodeChar(buffer, '=');
  if (style.lower_case == 1)
    for (int i = 0; i < buffer.length; i++)
      if (buffer.text[i] >= 'A' && buffer.text[i] <= 'Z') buffer.text[i] += 'a' - 'A';
  memset(buffer.text + buffer.length, 0, EPDSANSize - buffer.length);
  memcpy(out, buffer.text, EPDSANSize);
}

void EPDMoveToSAN(const EPDMove& move, char out[EPDSANSize]) {
  EPDMoveToSANStyled(move, out, EPDSANStyle{});
}

int EPDSANOptionsNext(EPDSANStyle& style, const int16_t limits[EPDSANStyleFields]) {
  for (int f = 0; f < EPDSANStyleFields; f++) {
    int16_t& value = style.*kStyleFields[f];
    if (++value < limits[f]) return 0;
    value = 0;
  }
  return 1;
}

void EPDSANDecodeLimits(int16_t limits[EPDSANStyleFields]) {
  for (int f = 0; f < EPDSANStyleFields; f++) limits[f] = 1;
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    const EPDMove& move = EPDCurrentMoveList.items[i];
    const bool capture = IsCapture(move);
    const bool raised[EPDSANStyleFields] = {
        capture,
        true,
        (move.flags & EPDFlagCheck) != 0,
        IsCastling(move),
        IsPromotion(move),
        EPDKindOfCode[move.moving] == EPDKindPawn,
        (move.flags & EPDFlagCheckmate) != 0,
        move.special == EPDSpecialEnPassant,
        (move.flags & EPDFlagDraw) != 0,
        !capture,
        !(move.flags & EPDFlagSanFile),
        !(move.flags & EPDFlagSanRank),
    };
    for (int f = 0; f < EPDSANStyleFields; f++)
      if (raised[f]) limits[f] = kFieldRanges[f];
  }
}

// Every style is a candidate, but a field that cannot change a move's text
// cannot make it match either. So each move steps only through its own
// fields, in the same order, and its first match is its earliest style in
// the full order; the move with the earliest one wins, ties to the list's
// first. That is the answer of trying every style in turn, without the
// hundreds of thousands of texts a failing input would cost.
const EPDMove* EPDSANDecodeFlexible(const char* text) {
  const size_t length = strlen(text);
  if (length >= EPDSANSize || EPDCurrentMoveList.count == 0) return nullptr;
  char folded[EPDSANSize] = {};
  bool present[128] = {};
  for (size_t i = 0; i < length; i++) {
    folded[i] = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 'a' - 'A') : text[i];
    const unsigned char byte = static_cast<unsigned char>(folded[i]);
    if (byte < 128) present[byte] = true;
  }

  int16_t limits[EPDSANStyleFields];
  EPDSANDecodeLimits(limits);
  const EPDMove* best = nullptr;
  int best_index = 0;
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    const EPDMove& move = EPDCurrentMoveList.items[i];
    if (!CouldMatch(move, present)) continue;
    bool relevant[EPDSANStyleFields];
    RelevantFields(move, relevant);
    int16_t own_limits[EPDSANStyleFields];
    for (int f = 0; f < EPDSANStyleFields; f++) own_limits[f] = relevant[f] ? limits[f] : 1;
    EPDSANStyle style{};
    do {
      char written[EPDSANSize];
      EPDMoveToSANStyled(move, written, style);
      if (!strcmp(written, style.lower_case ? folded : text)) {
        const int index = StyleIndex(style, limits);
        if (!best || index < best_index) best = &move, best_index = index;
        break;
      }
    } while (!EPDSANOptionsNext(style, own_limits));
  }
  return best;
}

void EPDCopyGeneratedFlags(EPDMove& move) {
  if (const EPDMove* found = EPDFindGeneratedMove(move)) move.flags = found->flags;
}
