// The EPD command set's hook into the interpreter: start-up, recognition of
// the 26 command words that begin with "epd", dispatch to their handlers,
// and what every handler shares (its words, the argument-count rule, the
// output routines and the current game).
#pragma once

#include <cstdint>

struct EPDGame;

constexpr int kEGCommandCount = 26;
constexpr int kEGOutputBufferSize = 256;

// The command words and their one-line help texts, by index (alphabetical
// by word); filled by EGInitialize.
extern const char* EGCommandNames[kEGCommandCount];
extern const char* EGCommandHelp[kEGCommandCount];

// The handlers read their words from the token list and return nonzero for
// success, 0 for failure.
using EGCommandHandler = int16_t (*)();

// The words of the last line the hook examined (split at white space only,
// no quoting), in line order, each a heap copy, kept until the next line;
// token 0 is the command word.
struct EGToken {
  char* text;
  EGToken* prev;
  EGToken* next;
};
struct EGTokenListHead {
  EGToken* head;
  EGToken* tail;
  int count;
};
extern EGTokenListHead EGTokenList;

// Shared by the handlers: a message is formatted into it and printed.
extern char EGOutputBuffer[kEGOutputBufferSize];

// The glue's game: the tags "epdstpv" sets, and, during a referee link, the
// referee's game. Created at start-up.
extern EPDGame* EGCurrentGame;

// Prints the kit's revision line, starts the kit, fills the command tables
// and opens the current game; once, at start-up.
void EGInitialize();

// Rebuilds the token list from line; 1 when its first token is exactly one of
// the command words, else 0 (also for a line without tokens).
int EGRecognizeCommand(const char* line);

// Runs the command line names; its result means nothing to the interpreter.
int EGDispatchCommand(const char* line);

// The number of tokens, the command word included; token n (null past the
// last).
int EPDTokenCount();
const char* EPDTokenAt(int n);

// The index of the command word, -1 when word is none of them.
int EPDGlueCommandIndex(const char* word);

// The argument-count rule: true when the line has exactly parameters words
// after the command word; otherwise prints the command's count message.
bool EGParameterCountIs(int parameters);

// The command set's own output: buffered standard output, never the log.
void PrintGlueLine(const char* text);  // text and a line end
void PrintGlueText(const char* text);
void EGPrintBuffer();
// Formats into EGOutputBuffer and prints it; a message too long for the
// buffer is printed whole from a buffer of its size.
void EGPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The handlers of this module: the two help commands and the four that are
// not implemented.
int16_t EGCmdHelp();
int16_t EGCmdMore();
int16_t EGCmdTest();
int16_t EGCmdLpgn();
int16_t EGCmdLink();  // also "epdcics"
