// The command line and its words, and the word splitter every command uses.
#pragma once

constexpr int kCommandLineSize = 4096;
constexpr int kMaxArgs = 512;
constexpr int kArgSize = 128;

extern char command_line[kCommandLineSize];
extern char cmd_args[kMaxArgs][kArgSize];

// Cuts a private copy of line into words at any character of delimiters and
// copies the first 512 (each cut to 127 characters) into args; returns the count.
int SplitArguments(const char* line, char args[kMaxArgs][kArgSize], const char* delimiters);
