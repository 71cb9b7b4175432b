// Classed output with its log mirror, the game-history file and the small
// text formatters (times, sizes, the board diagram).
#pragma once

#include <cstdint>
#include <cstdio>

#include "board/position.h"

extern int display_options;  // output classes shown (default 3327)
extern FILE* log_file;       // log.NNN, or null
extern FILE* history_file;   // game.NNN, or null

// Prints when mask shares a bit with display_options, always flushes stdout,
// and writes every message to the log whatever its mask.
void PrintMasked(int mask, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes to the log only (nothing when none is open), and flushes it.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reports, once for each log file, the first write to it that failed (the
// disk full, say): straight to standard output, since the log cannot say it.
// PrintMasked and LogPrintf check after every write; other writers of the
// log (the board diagram) are caught by the next check.
void CheckLogWrites();

// Each formatter returns its own buffer, overwritten by its next call.
const char* FormatTime(unsigned centiseconds);
const char* FormatTimeShort(unsigned centiseconds);
const char* FormatTimeHMS(unsigned centiseconds);
const char* FormatByteSize(uint64_t bytes);

void PrintBoard(FILE* stream, const Position& position);

// 1 when file is open on a plain file the engine itself is writing: the log,
// the game file, or standard output or standard error sent to a file.
int FileIsBeingWritten(FILE* file);

// 1 when name leads to one of those files (by any path or link), before it
// is opened: writing it would overwrite the game or the log under the engine.
int NameIsBeingWritten(const char* name);

// Records a half-move without a move in the game-history file and gives the
// move to the other side.
void RecordPass();
