#include "frontend/suite_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kBlanks = " \t";
constexpr int kPositionFields = 4;
constexpr int kFenClockFields = 2;
constexpr int kOperationNameSize = 32;

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

const char* SkipBlanks(const char* p) { return p + strspn(p, kBlanks); }

int Refuse(SuiteLine* out, const char* reason, const char* near) {
  snprintf(out->error, sizeof out->error, "%s at \"%.24s\"", reason, near);
  return 0;
}

// Appends a field of length bytes to the position text, a blank before all
// but the first; 0 when the text would not fit.
int AppendPositionField(SuiteLine* out, const char* field, size_t length) {
  size_t used = strlen(out->position);
  if (used + length + 2 > sizeof out->position) return 0;
  if (used) out->position[used++] = ' ';
  memcpy(out->position + used, field, length);
  out->position[used + length] = 0;
  return 1;
}

void CopyCut(char* to, size_t size, const char* from, size_t length) {
  const size_t kept = length < size - 1 ? length : size - 1;
  memcpy(to, from, kept);
  to[kept] = 0;
}

// The operation being read and what it does with its operands.
struct Operation {
  char name[kOperationNameSize];
  int operands;
  bool solution;  // this "bm" or "am" fills the solution
  bool moves_ended;  // a word "c0" ended its moves
};

void TakeOperand(SuiteLine* out, Operation& op, const char* text, size_t length) {
  const int index = op.operands++;
  if (op.solution && !op.moves_ended) {
    if (length == 2 && !strncmp(text, "c0", 2)) {
      op.moves_ended = true;
      return;
    }
    if (out->solution_words < kSuiteMoveWords)
      CopyCut(out->moves[out->solution_words], kArgSize, text, length);
    out->solution_words++;
  } else if (!strcmp(op.name, "id") && index == 0) {
    CopyCut(out->id, sizeof out->id, text, length);
    out->has_id = 1;
  }
}

}  // namespace

int ParseSuiteLine(const char* line, SuiteLine* out) {
  memset(out, 0, sizeof *out);
  const char* p = line;
  for (int field = 0; field < kPositionFields; field++) {
    p = SkipBlanks(p);
    // No field holds a ";", so one glued to the last field ends it.
    const size_t length = strcspn(p, " \t;");
    if (length == 0) return Refuse(out, "fewer than four position fields", p);
    if (!AppendPositionField(out, p, length)) return Refuse(out, "position too long", p);
    p += length;
  }
  // A line copied from FEN keeps its two clock fields; they are numbers,
  // never operation names.
  for (int field = 0; field < kFenClockFields; field++) {
    const char* q = SkipBlanks(p);
    const size_t length = strcspn(q, " \t;");
    size_t digits = 0;
    while (digits < length && IsDigit(q[digits])) digits++;
    if (length == 0 || digits != length) break;
    if (!AppendPositionField(out, q, length)) return Refuse(out, "position too long", q);
    p = q + length;
  }
  bool bm_seen = false;
  bool am_seen = false;
  for (;;) {
    p = SkipBlanks(p);
    if (!*p) break;
    if (*p == ';') {
      p++;
      continue;
    }
    if (!IsNameStart(*p)) return Refuse(out, "operation name expected", p);
    size_t length = 0;
    while (IsNameCharacter(p[length])) length++;
    if (length >= kOperationNameSize) return Refuse(out, "operation name too long", p);
    if (p[length] && !strchr(" \t;", p[length]))
      return Refuse(out, "operation name expected", p);
    Operation op{};
    CopyCut(op.name, sizeof op.name, p, length);
    // "bm" wins over "am" wherever each stands; the first of a kind counts.
    if (!strcmp(op.name, "bm") && !bm_seen) {
      bm_seen = true;
      op.solution = true;
      out->solution = kBestMoves;
      out->solution_words = 0;
    } else if (!strcmp(op.name, "am") && !am_seen && !bm_seen) {
      am_seen = true;
      op.solution = true;
      out->solution = kAvoidMoves;
    }
    p += length;
    for (;;) {
      p = SkipBlanks(p);
      if (!*p) break;
      if (*p == ';') {
        p++;
        break;
      }
      if (*p == '"') {
        const char* close = strchr(p + 1, '"');
        if (!close) return Refuse(out, "quote left open", p);
        TakeOperand(out, op, p + 1, close - p - 1);
        p = close + 1;
      } else {
        const size_t word = strcspn(p, " \t;\"");
        TakeOperand(out, op, p, word);
        p += word;
      }
    }
    if (op.solution && out->solution_words == 0) {
      snprintf(out->error, sizeof out->error, "\"%s\" without moves", op.name);
      return 0;
    }
  }
  return 1;
}
