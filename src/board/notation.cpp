#include "board/notation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "frontend/game_state.h"
#include "frontend/output.h"

namespace {

constexpr int kScratch = kScratchPly;  // 129: candidates are made here
constexpr int kTextSize = 64;          // longer move text names no move
constexpr int kSanSize = 16;           // "Ng1xf3=Q#" is the longest form
constexpr int kOpen = -1;              // a field the text did not give
constexpr int kNoSuchPromotion = 7;    // a promotion no move has

constexpr char kOutputLetters[] = " PNBRQK";
// A lower-case "b" is missing on purpose: a leading "b" names the b-file.
constexpr char kPieceLetters[] = "  PpNnBBRrQqKk";
constexpr char kPromotionLetters[] = "  PpNnBbRrQqKk";

constexpr const char* kKingSideForms[] = {"o-o", "o-o+", "O-O", "O-O+", "0-0", "0-0+"};
constexpr const char* kQueenSideForms[] = {"o-o-o", "o-o-o+", "O-O-O", "O-O-O+", "0-0-0", "0-0-0+"};

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

// The type a letter of table names, 0 when it is not in the table (the two
// leading blanks of the tables are no letters).
int LetterType(const char* table, char c) {
  for (int i = 2; table[i]; i++)
    if (table[i] == c) return i / 2;
  return 0;
}

int PromotionType(char c) {
  const int type = LetterType(kPromotionLetters, c);
  return type ? type : kNoSuchPromotion;
}

// What a move text asks for; kOpen fields match anything.
struct MoveQuery {
  int piece = kOpen;  // kOpen only for coordinate text, which allows any piece
  int from_file = kOpen;
  int from_rank = kOpen;
  int to_file = kOpen;
  int to_rank = kOpen;
  int promote = kOpen;
  bool capture = false;  // the move must take a man
  bool check = false;    // the move must give check
  bool readable = true;
};

bool Matches(const MoveQuery& q, Move m) {
  if (q.piece != kOpen && Piece(m) != q.piece) return false;
  if (q.from_file != kOpen && File(From(m)) != q.from_file) return false;
  if (q.from_rank != kOpen && Rank(From(m)) != q.from_rank) return false;
  if (q.to_file != kOpen && File(To(m)) != q.to_file) return false;
  if (q.to_rank != kOpen && Rank(To(m)) != q.to_rank) return false;
  if (q.capture && !Captured(m)) return false;
  if (q.promote != kOpen && Promote(m) != q.promote) return false;
  return true;
}

int KingAttacked(const SearchBlock* block, int colour) {
  const int square = block->position.king_square[colour];
  return square < 64 && SquareAttacked(block, square, Flip(colour));
}

// The one move of the candidates that fits the query, else 0 after the
// message (unless silent). Candidates from the ponder list are legal already;
// the others are tried on the scratch ply.
Move FindMove(SearchBlock* block, const MoveQuery& q, const char* text, int ply, int wtm,
              int silent, int from_ponder_list) {
  Move moves[kMaxPositionMoves];
  Move* end = moves;
  if (from_ponder_list) {
    const int count = ponder_move_count < 256 ? ponder_move_count : 256;
    for (int i = 0; i < count; i++)
      if (ponder_move_list[i]) *end++ = ponder_move_list[i];
  } else {
    block->status[kScratch] = block->status[ply];
    end = ListCaptureMoves(block, kScratch, wtm, moves);
    end = ListQuietMoves(block, kScratch, wtm, end);
  }
  Move found = 0;
  int survivors = 0;
  if (q.readable) {
    for (const Move* m = moves; m < end; m++) {
      if (!Matches(q, *m)) continue;
      if (!from_ponder_list) {
        ApplyMove(block, kScratch, *m, wtm);
        const bool dropped =
            KingAttacked(block, wtm) || (q.check && !KingAttacked(block, Flip(wtm)));
        RetractMove(block, kScratch, *m, wtm);
        if (dropped) continue;
      }
      found = *m;
      survivors++;
    }
  }
  if (survivors == 1) return found;
  if (!silent) {
    if (survivors == 0)
      PrintMasked(4095, "Illegal move: %s\n", text);
    else
      PrintMasked(4095, "Illegal move (ambiguous): %s\n", text);
  }
  return 0;
}

// Reads SAN (steps after the coordinate test) into the query. work is a
// private, bounded copy that is cut up as the fields are taken off it.
void ReadSan(char* work, int wtm, MoveQuery* q) {
  if (char* mate = strchr(work, '#')) *mate = 0;
  for (const char* form : kKingSideForms) {
    if (strcmp(work, form) == 0) {
      q->piece = king;
      q->from_file = File(E1);
      q->from_rank = q->to_rank = wtm ? 0 : 7;
      q->to_file = File(G1);
      return;
    }
  }
  for (const char* form : kQueenSideForms) {
    if (strcmp(work, form) == 0) {
      q->piece = king;
      q->from_file = File(E1);
      q->from_rank = q->to_rank = wtm ? 0 : 7;
      q->to_file = File(C1);
      return;
    }
  }
  // A pawn never needs its own file before a push, so "bb5" is a bishop
  // typed in lower case, while a lone leading "b" names the b-file.
  if (work[0] == 'b' && work[1] == 'b') work[0] = 'B';
  if (char* plus = strchr(work, '+')) {
    *plus = 0;
    q->check = true;
  }
  int length = static_cast<int>(strlen(work));
  if (char* equals = strchr(work, '=')) {
    q->promote = PromotionType(equals[1]);
    *equals = 0;
    length = static_cast<int>(equals - work);
  } else if (length > 0 && LetterType(kPromotionLetters, work[length - 1])) {
    q->promote = LetterType(kPromotionLetters, work[length - 1]);
    work[--length] = 0;
  }
  if (length > 0 && IsRankDigit(work[length - 1])) {
    q->to_rank = work[length - 1] - '1';
    work[--length] = 0;
  }
  if (length > 0 && IsFileLetter(work[length - 1])) {
    q->to_file = work[length - 1] - 'a';
    work[--length] = 0;
  }
  char* rest = work;
  q->piece = pawn;
  if (length > 0 && LetterType(kPieceLetters, rest[0])) {
    q->piece = LetterType(kPieceLetters, rest[0]);
    rest++;
    length--;
  }
  if (length > 0 && rest[length - 1] == 'x') {
    q->capture = true;
    rest[--length] = 0;
  }
  if (length == 0) return;
  if (IsFileLetter(rest[0])) {
    q->from_file = rest[0] - 'a';
    if (length == 2) {
      if (IsRankDigit(rest[1]))
        q->from_rank = rest[1] - '1';
      else
        q->readable = false;
    } else if (length > 2 && IsRankDigit(rest[1])) {
      q->from_rank = rest[1] - '1';
    }
  } else if (IsRankDigit(rest[0])) {
    q->from_rank = rest[0] - '1';
  } else {
    q->readable = false;
  }
}

// Copies src into a buffer of kSanSize bytes, cut to fit.
void CopySan(char* dst, const char* src) {
  size_t length = strnlen(src, kSanSize - 1);
  memcpy(dst, src, length);
  dst[length] = 0;
}

// Appends src to the SAN being built at *p.
void Append(char** p, const char* src) {
  while (*src) *(*p)++ = *src++;
  **p = 0;
}

void AppendSquare(char** p, int square) {
  *(*p)++ = static_cast<char>('a' + File(square));
  *(*p)++ = static_cast<char>('1' + Rank(square));
  **p = 0;
}

// True when the form reads back, silently, as move and nothing else.
bool NamesMove(SearchBlock* block, const char* form, Move move, int ply, int wtm) {
  char copy[kSanSize];
  CopySan(copy, form);
  return ParseMoveText(block, copy, ply, wtm, 1, 0) == move;
}

}  // namespace

const char* MoveToSan(SearchBlock* block, Move move, int ply, int wtm) {
  // Several search threads write their lines with it at once.
  thread_local char text[kSanSize];
  if (move == 0) {
    CopySan(text, "null");
    return text;
  }
  const int from = From(move), to = To(move), piece = Piece(move);
  const int captured = Captured(move), promote = Promote(move);
  if (piece == king && std::abs(to - from) == 2) {
    CopySan(text, File(to) == File(G1) ? "O-O" : "O-O-O");
  } else {
    char promotion[3] = "";
    if (promote) {
      promotion[0] = '=';
      promotion[1] = kOutputLetters[promote];
      promotion[2] = 0;
    }
    const char letter[2] = {piece == pawn ? '\0' : kOutputLetters[piece], 0};
    const char* capture = captured ? "x" : "";

    char long_form[kSanSize];
    char* p = long_form;
    Append(&p, letter);
    AppendSquare(&p, from);
    Append(&p, capture);
    AppendSquare(&p, to);
    Append(&p, promotion);
    if (output_long > 0) {
      CopySan(text, long_form);
      return text;
    }

    // The shortest forms first; the first one that reads back as exactly
    // this move is the SAN.
    char forms[3][kSanSize];
    int form_count = 0;
    auto build = [&](const char* prefix, bool with_capture) {
      char* q = forms[form_count++];
      *q = 0;
      Append(&q, prefix);
      if (with_capture) Append(&q, capture);
      AppendSquare(&q, to);
      Append(&q, promotion);
    };
    const char from_file[2] = {static_cast<char>('a' + File(from)), 0};
    const char from_rank[2] = {static_cast<char>('1' + Rank(from)), 0};
    if (piece == pawn && !captured) {
      build("", false);
      build(from_file, false);
    } else if (piece == pawn) {
      build(from_file, true);
    } else {
      char prefix[4];
      build(letter, true);
      snprintf(prefix, sizeof prefix, "%s%s", letter, from_file);
      build(prefix, true);
      snprintf(prefix, sizeof prefix, "%s%s", letter, from_rank);
      build(prefix, true);
    }
    const char* chosen = long_form;
    for (int i = 0; i < form_count; i++) {
      if (NamesMove(block, forms[i], move, ply, wtm)) {
        chosen = forms[i];
        break;
      }
    }
    CopySan(text, chosen);
  }
  if (!output_long) {
    block->status[kScratch] = block->status[ply];
    ApplyMove(block, kScratch, move, wtm);
    if (KingAttacked(block, Flip(wtm))) {
      Move evasions[kMaxPositionMoves];
      const Move* end = ListEscapeMoves(block, kScratch + 1, Flip(wtm), evasions);
      const size_t length = strlen(text);
      text[length] = end == evasions ? '#' : '+';
      text[length + 1] = 0;
    }
    RetractMove(block, kScratch, move, wtm);
  }
  return text;
}

Move ParseMoveText(SearchBlock* block, char* text, int ply, int wtm, int silent,
                   int from_ponder_list) {
  if (!text) return 0;
  if (char* p = strchr(text, '!')) *p = 0;
  if (char* p = strchr(text, '?')) *p = 0;
  if (!text[0]) return 0;
  if (IsFileLetter(text[0]) && IsRankDigit(text[1]) && IsFileLetter(text[2]) &&
      IsRankDigit(text[3]))
    return ParseCoordinateMove(block, text, ply, wtm, silent, from_ponder_list);
  MoveQuery q;
  char work[kTextSize];
  if (strlen(text) < sizeof work) {
    snprintf(work, sizeof work, "%s", text);
    ReadSan(work, wtm, &q);
  } else {
    q.readable = false;
  }
  return FindMove(block, q, text, ply, wtm, silent, from_ponder_list);
}

Move ParseCoordinateMove(SearchBlock* block, char* text, int ply, int wtm, int silent,
                         int from_ponder_list) {
  MoveQuery q;
  if (IsFileLetter(text[0]) && IsRankDigit(text[1]) && IsFileLetter(text[2]) &&
      IsRankDigit(text[3])) {
    q.from_file = text[0] - 'a';
    q.from_rank = text[1] - '1';
    q.to_file = text[2] - 'a';
    q.to_rank = text[3] - '1';
    // "e7e8q", "e7e8=Q" and "e7e8Q" alike; a "+" is no promotion letter.
    if (text[4] == 0 || text[4] == ' ')
      q.promote = 0;
    else if (text[4] == '=')
      q.promote = PromotionType(text[5]);
    else
      q.promote = PromotionType(text[4]);
  } else {
    q.readable = false;
  }
  return FindMove(block, q, text, ply, wtm, silent, from_ponder_list);
}
