// The kit's heap strings and character classes, and whole lines of text
// from a file. A heap string comes from EPDMemoryGrab and goes back with
// EPDMemoryRelease; the append operations release their first argument.
#pragma once

#include <cstddef>
#include <cstdio>

char* EPDStringDuplicate(const char* text);
char* EPDStringAppend(char* first, const char* second);
char* EPDStringAppendChar(char* first, char c);

// A heap string built by appending, in time linear in its length (the
// writers of EPD lines and PGN text use it; the append operations above copy
// the whole string each time).
struct EPDTextBuilder {
  char* data;
  size_t length;
  size_t capacity;
};
void EPDTextBegin(EPDTextBuilder& text);
void EPDTextPut(EPDTextBuilder& text, const char* part);
void EPDTextPutChar(EPDTextBuilder& text, char c);
// The finished heap string; the builder is empty afterwards.
char* EPDTextFinish(EPDTextBuilder& text);

// The six white-space characters: space, tab, newline, vertical tab, form
// feed, carriage return.
bool EPDIsWhiteSpace(char c);

// Letters compare in either case.
int EPDCharEqualNoCase(char a, char b);
int EPDIsFileChar(char c);   // a-h
int EPDFileFromChar(char c);  // 0-7, -1 if none
int EPDIsRankChar(char c);   // 1-8
int EPDRankFromChar(char c);  // 0-7, -1 if none
int EPDIsColorChar(char c);  // w, b
int EPDColorFromChar(char c);  // 0 white, 1 black, -1 if none
int EPDIsPieceChar(char c);  // P N B R Q K
int EPDPieceFromChar(char c);  // kind 0-5, -1 if none

// The longest line read: a record is a position and a few operations, far
// shorter; a longer line is no record, and one without end (a device, say)
// must not take all memory.
constexpr size_t EPDMaxLineLength = 65535;

// The next line of the file as a heap string without its line feed (a
// carriage return before it is dropped too); null at the end of the file.
// The last line counts even without a line feed. A line longer than
// EPDMaxLineLength gives null too, with *too_long set (when too_long is not
// null; it is cleared otherwise), the file left inside the line.
char* EPDReadLine(FILE* file, bool* too_long);

// 1 when the text holds nothing but white space.
bool EPDIsBlankLine(const char* text);
