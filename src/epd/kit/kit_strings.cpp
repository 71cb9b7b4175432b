/*
 * Builds zero-terminated heap strings, classifies single characters and reads bounded lines from a
 * file. A builder goes through EPDTextBegin, any number of puts and EPDTextFinish, which hands the
 * buffer to the caller to release. EPDReadLine follows that path itself, while the character tests
 * share one lookup in a short list of letters.
 */
#include "epd/kit/kit_strings.h"

#include <cstring>

#include "epd/kit/kit.h"

char* EPDStringDuplicate(const char* text) {
  const size_t length = strlen(text);
  char* copy = static_cast<char*>(EPDMemoryGrab(length + 1));
  memcpy(copy, text, length + 1);
  return copy;
}

char* EPDStringAppend(char* first, const char* second) {
  const size_t a = strlen(first), b = strlen(second);
  char* joined = static_cast<char*>(EPDMemoryGrab(a + b + 1));
  memcpy(joined, first, a);
  memcpy(joined + a, second, b + 1);
  // Released only after both copies, so second may point into first.
  EPDMemoryRelease(first);
  return joined;
}

char* EPDStringAppendChar(char* first, char c) {
  const char text[2] = {c, 0};
  return EPDStringAppend(first, text);
}

void EPDTextBegin(EPDTextBuilder& text) {
  text.capacity = 64;
  text.length = 0;
  text.data = static_cast<char*>(EPDMemoryGrab(text.capacity));
  text.data[0] = 0;
}

namespace {

void Reserve(EPDTextBuilder& text, size_t more) {
  // The strict comparison keeps a byte for the terminator: length 60 plus 4 in a capacity of 64
  // does not fit and doubles it to 128.
  if (text.length + more < text.capacity) return;
  size_t capacity = text.capacity;
  while (text.length + more >= capacity) capacity *= 2;
  char* wider = static_cast<char*>(EPDMemoryGrab(capacity));
  memcpy(wider, text.data, text.length + 1);
  EPDMemoryRelease(text.data);
  text.data = wider;
  text.capacity = capacity;
}

}  // namespace

void EPDTextPut(EPDTextBuilder& text, const char* part) {
  const size_t length = strlen(part);
  // This may release the old buffer, so part must not point into the builder's own text.
  Reserve(text, length);
  memcpy(text.data + text.length, part, length + 1);
  text.length += length;
}

void EPDTextPutChar(EPDTextBuilder& text, char c) {
  Reserve(text, 1);
  text.data[text.length++] = c;
  text.data[text.length] = 0;
}

char* EPDTextFinish(EPDTextBuilder& text) {
  char* finished = text.data;
  // With capacity 0 the doubling in Reserve would never end, so the builder needs EPDTextBegin
  // before another put.
  text = {nullptr, 0, 0};
  return finished;
}

bool EPDIsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int EPDCharEqualNoCase(char a, char b) {
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return fold(a) == fold(b) ? 1 : 0;
}

namespace {

// The index of c among letters, in either case; -1 if none.
int IndexIn(const char* letters, char c) {
  // Stops at the terminator, so a zero character is never found.
  for (int i = 0; letters[i]; i++)
    if (EPDCharEqualNoCase(letters[i], c)) return i;
  return -1;
}

}  // namespace

int EPDIsFileChar(char c) { return IndexIn("abcdefgh", c) >= 0; }
int EPDFileFromChar(char c) { return IndexIn("abcdefgh", c); }
int EPDIsRankChar(char c) { return IndexIn("12345678", c) >= 0; }
int EPDRankFromChar(char c) { return IndexIn("12345678", c); }
int EPDIsColorChar(char c) { return IndexIn("wb", c) >= 0; }
int EPDColorFromChar(char c) { return IndexIn("wb", c); }
int EPDIsPieceChar(char c) { return IndexIn("PNBRQK", c) >= 0; }
int EPDPieceFromChar(char c) { return IndexIn("PNBRQK", c); }

char* EPDReadLine(FILE* file, bool* too_long) {
  if (too_long) *too_long = false;
  int c = getc(file);
  // An empty line gets past this test and comes back as an empty string, not null.
  if (c == EOF) return nullptr;
  EPDTextBuilder line;
  EPDTextBegin(line);
  // One character past the bound is kept: it may be the carriage return of
  // a line end.
  for (; c != EOF && c != '\n' && line.length <= EPDMaxLineLength; c = getc(file))
    EPDTextPutChar(line, static_cast<char>(c));
  if (line.length > 0 && line.data[line.length - 1] == '\r') line.data[--line.length] = 0;
  // The second test catches a carriage return dropped at the bound with more text after it: the
  // length is back to 65535, yet the line has not ended.
  if (line.length > EPDMaxLineLength || (c != EOF && c != '\n')) {
    EPDMemoryRelease(EPDTextFinish(line));
    if (too_long) *too_long = true;
    return nullptr;
  }
  return EPDTextFinish(line);
}

bool EPDIsBlankLine(const char* text) {
  for (; *text; text++)
    if (!EPDIsWhiteSpace(*text)) return false;
  return true;
}
