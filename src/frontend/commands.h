// The command line and its words, and the word splitter every command uses.
#pragma once

constexpr int kCommandLineSize = 4096;
constexpr int kMaxArgs = 512;
constexpr int kArgSize = 128;

extern char command_line[kCommandLineSize];
extern char cmd_args[kMaxArgs][kArgSize];
extern int cmd_arg_count;  // words of the last split of command_line into cmd_args

// The delimiter sets lines are split with.
inline constexpr const char* kSplitDefault = " \t;=/";   // every line with fewer than 7 "/"
inline constexpr const char* kSplitFen = " \t;=";        // a FEN placement keeps its "/"
inline constexpr const char* kSplitBook = " \t;";        // book files, "create" lines, "channel"
inline constexpr const char* kSplitFileName = " \t=";    // file and path commands
inline constexpr const char* kSplitTest = "\t ;=";       // "test"
inline constexpr const char* kSplitLoadFile = " \t;\n";  // lines read from a "load" file

// Cuts a private copy of line into words at any character of delimiters and
// copies the first 512 (each cut to 127 characters) into args; returns the
// count. line may be one of the args buffers.
int SplitArguments(const char* line, char args[kMaxArgs][kArgSize], const char* delimiters);

// Splits command_line again into cmd_args and cmd_arg_count with another
// delimiter set; commands that take a file name use it so that "/" (and
// "=" or ";" where their set says so) stays inside the name. Returns the count.
int SplitCommandLine(const char* delimiters);
