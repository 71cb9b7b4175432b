// Standard input as the engine sees it: a terminal or a pipe, read unbuffered
// and polled without blocking.
#pragma once

#include <cstddef>
#include <cstdio>

// The descriptor under a stdio stream, for the unbuffered reads and the poll.
int StreamDescriptor(FILE* stream);

// 1 when the descriptor is a terminal.
int DescriptorIsTerminal(int descriptor);

// Reads up to size bytes, repeating a read interrupted by a signal; returns
// the byte count, 0 at end of file, -1 on a read error.
long ReadDescriptor(int descriptor, char* buffer, size_t size);

// Bytes waiting on the descriptor without blocking: the count available, 1
// when the other end has closed (so that the end of file is read and
// handled), 0 when nothing waits.
long BytesWaiting(int descriptor);

// Ignores the signals a console engine must survive: the interrupt signal
// (in interface mode) and a broken pipe (a closed interface ends the program
// through end of file instead).
void IgnoreInterruptSignal();
void IgnoreBrokenPipeSignal();
