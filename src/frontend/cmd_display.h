// Display, output, log and path commands: the output classes shown, the move
// notation, the line width and noise level, the board, settings and help
// texts, the log and game files, the alarm and speech announcements, and the
// book, log and tablebase directories.
#pragma once

#include <cstddef>

#include "frontend/startup.h"
#include "search/search_block.h"

// The program that speaks the engine's announcements, run without a shell
// with the words to say as its arguments (default "./Speak").
extern char speech_program[kPathSize];

// The help file, looked for in the working directory and then in book_path.
inline constexpr const char* kHelpFileName = "brenok.hlp";

// Says text (a move or one of the announcement words; blanks separate the
// words) through the speech program when speech is on. A program that is
// missing says nothing.
void SpeakWord(const char* text);

// Copies into out (size bytes) the text of line after its first `words`
// words, as typed: words are cut at blanks, tabs and "=", and the blanks
// around the rest are dropped, but "/" and inner blanks stay, so a file or
// directory name arrives whole. Empty when nothing follows.
void TextAfterWords(const char* line, int words, char* out, size_t size);

int CommandDisplay(SearchBlock* block);     // "display" [class word or "*"]
int CommandOutput(SearchBlock* block);      // "output" long|short
int CommandLineLength(SearchBlock* block);  // "linelength" [n]
int CommandNoise(SearchBlock* block);       // "noise" n
int CommandTrace(SearchBlock* block);       // "trace" n
int CommandInfo(SearchBlock* block);        // "info"
int CommandHelp(SearchBlock* block);        // "help" [topic]
int CommandAlarm(SearchBlock* block);       // "alarm" on|off
int CommandSpeech(SearchBlock* block);      // "speech" on|off
int CommandLog(SearchBlock* block);         // "log" on|off|n|+count [file]
int CommandPath(SearchBlock* block);        // "logpath", "bookpath", "tbpath" path
