// Program start-up: the directory settings, the two passes over the command
// line and the rc file around the one-time initialisation, and the numbered
// log and game files.
#pragma once

#include "search/search_block.h"

// Directory settings, each at most 127 characters.
constexpr int kPathSize = 128;
extern char book_path[kPathSize];  // book.bin, books.bin, bookc.bin (default ".")
extern char log_path[kPathSize];   // log.NNN and game.NNN (default ".")
extern char tb_path[kPathSize];    // tablebase directories (default "./TB")
extern char rc_path[kPathSize];    // brenok.rc (default ".")

// Room for a directory setting and the longest file name put behind it.
constexpr int kFileNameSize = kPathSize + 32;

extern const char version_text[];  // "23.8"
extern int xboard_done;            // "feature done=1" has been sent to the interface
extern int moves_played;           // a move was played since the log and game files were opened
extern int log_number;             // number of the next log/game file pair, 0 while none is chosen
// Numbers past the three digits of the usual names still make distinct
// names; the scan for a free number stops here so that it ends even in a
// full directory.
constexpr int kLastLogNumber = 99999;

// Copies value into a directory setting, cut to 127 characters.
void SetPath(char* path, const char* value);

// Takes BRENOK_BOOK_PATH, BRENOK_LOG_PATH, BRENOK_TB_PATH and BRENOK_RC_PATH
// into the directory settings when they are set.
void ReadEnvironmentPaths();

// 1 when the interface must be told to wait for the feature list: the
// environment holds BRENOK_XBOARD or the first argument is "xboard".
int InterfaceAnnounced(int argc, char** argv);

// Allocates the root search block (search_blocks[0]) and marks it in use by
// the main thread; 0 when it cannot be had.
SearchBlock* SetUpRootBlock();

// The passes over the command-line arguments and the rc file. Pass 1, before
// SetUpEngine, runs the arguments holding "path" or "log" and the rc lines
// holding "path"; pass 2 runs every argument but "c" and those holding
// "path", and the rc lines without "path".
void RunArgumentPass(int argc, char** argv, int pass);
void RunRcFilePass(int pass);

// The one-time initialisation between the passes: board tables, the initial
// position, the book files, the first log and game files, the hash tables and
// the main thread's split blocks.
void SetUpEngine();

// The number to use for the next log/game file pair: the chosen number (the
// "log" command's), else 1, or the next after a free one was taken, passing
// over every number whose log or game file already exists.
int NextLogFileNumber();

// Opens log.NNN and game.NNN (truncated) in log_path with the next number; a
// game file that cannot be opened ends the program with status 1.
void OpenLogAndGameFiles();

// "\nBrenok v23.8 (N cpus)\n\n".
void PrintBanner();

// Loads "brenok.cpf" from the working directory when it is there.
void LoadDefaultPersonality();
