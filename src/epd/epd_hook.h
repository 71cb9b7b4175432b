// The EPD command set's hook into the interpreter: start-up, recognition of
// the 26 command words that begin with "epd", and dispatch to their handlers.
#pragma once

#include <cstdint>

constexpr int kEGCommandCount = 26;
constexpr int kEGOutputBufferSize = 256;

// The command words and their one-line help texts, by index (null where a
// command is not built yet); filled by EGInitialize.
extern const char* EGCommandNames[kEGCommandCount];
extern const char* EGCommandHelp[kEGCommandCount];

// The handlers read their words from the token list and return nonzero for
// success, 0 for failure.
using EGCommandHandler = int16_t (*)();

// The words of the last line the hook examined (split at white space only),
// kept until the next one; token 0 is the command word.
constexpr int kEGLineSize = 4096;
constexpr int kEGMaxTokens = kEGLineSize / 2;
struct EGTokenList {
  int count;
  const char* tokens[kEGMaxTokens];
  char text[kEGLineSize];  // the tokens, each zero-terminated
};
extern EGTokenList eg_tokens;

// Shared by the handlers: a message is formatted into it and printed with
// EGPrintBuffer.
extern char EGOutputBuffer[kEGOutputBufferSize];

// Prints the kit's revision line and fills the command tables; once, at
// start-up.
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

// The command set's own output: buffered standard output, never the log.
void PrintGlueLine(const char* text);  // text and a line end
void PrintGlueText(const char* text);
void EGPrintBuffer();
