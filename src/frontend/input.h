// Command input: the byte stream of standard input (a terminal or a pipe) or
// of a command file turned into lines, the poll the search makes without
// blocking, and the handling of the lines that arrive while a search runs.
#pragma once

#include <cstdio>

#include "frontend/commands.h"

constexpr int kInputChunkSize = 2048;    // one unbuffered read
constexpr int kPendingInputSize = 8192;  // a read plus the longest partial line, with room
constexpr int kMaxLineLength = kCommandLineSize - 1;

// The stream lines are read from: standard input, or a command file (the rc
// file at start-up, a file of the "input" command) until its end of file.
extern FILE* input_stream;

// Raw bytes read but not yet taken as lines, always zero-terminated.
extern char pending_input[kPendingInputSize];

extern int batch_mode;  // searches never poll input
// Set by the search-time handler: 0 nothing, 1 the predicted move was made,
// 2 a line waits in command_line to be run once the search has stopped.
extern int input_status;

// The poll's view of standard input in interface mode, fixed at its first
// interface-mode poll.
extern int input_mode_known;
extern int stdin_handle;
extern int input_is_pipe;

// Reads up to 2048 bytes of input_stream into pending_input; 1 when bytes
// were added, 0 at end of file (a command file is then closed and standard
// input becomes input_stream again). A read error ends the program.
int ReadInputChunk();

// The next line into buffer (size bytes; its line feed dropped, a carriage
// return turned into a blank, a line too long for the buffer cut with a
// message); 1 with a line, -1 at end of file. Blocks until a line is there.
int ReadLine(char* buffer, int size = kCommandLineSize);

// As ReadLine, but 1 only when a whole line is there now, else 0: it blocks
// at most for the one read that InputWaiting announced.
int ReadLineIfReady(char* buffer, int size = kCommandLineSize);

// Discards all pending input.
void FlushInputBuffer();

// Makes file the command input. Its lines are read before whatever standard
// input has sent beyond the line that named the file, which waits until the
// file ends. A command file that was the input is closed (nothing reads it
// again).
void SwitchInputToFile(FILE* file);

// Ends the command file (at its end or at "exit"): it is closed with its
// unread lines, and standard input is read again from where the file took
// over. Nothing when standard input is the input.
void ReturnInputToStandard();

// Non-zero when input waits; never blocks.
int InputWaiting();

// Handles the waiting lines during a search ("." status, "mn", "?" move now,
// ponder hits, any other command); ply is the polling node's. Main thread only.
void ProcessInputDuringSearch(int ply);

// 1 when line is the line last taken from the command input and no command
// has been run since it was taken; clears that mark. The interpreter asks this
// once per line, so that lines of personality files and lines the program
// builds itself never count as typed.
int TakeTypedLineMark(const char* line);
