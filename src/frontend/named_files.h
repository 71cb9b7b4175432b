// The files a command names: one way to open one to read, refusing what
// cannot be read as the command means, and one way to write one, through a
// complete new file put in the old one's place.
#pragma once

#include <cstdio>

#include "platform/files.h"

// Opens the file name to read (mode "rb" or "r"). A name that leads to no
// file gives null with *missing set and prints nothing: each command says
// that in its own words. Refused with one line that says why, null with
// *missing clear: a file the engine itself is writing (its log or game file,
// or standard output sent to a file), whose every line read would be written
// back into it without end; a directory, which opens but cannot be read; and
// a file the system will not open or read.
FILE* OpenFileToRead(const char* name, const char* mode, bool* missing);

// 1, after saying so, when name leads to a file the engine itself is
// writing: a command that wrote there would cut the game or the log short.
int RefuseEngineFileAsOutput(const char* name);

// 1, after "ERROR.  <output> is the input file itself; nothing written",
// when output leads to the existing file input names (the same name, a link
// or another path): writing it would destroy what the command reads.
int RefuseInputAsOutput(const char* input, const char* output);

// Begins writing the file name as a new file beside it (mode "w" or "wb";
// "a" or "ab" begin the new file with the old one's contents, so that an
// append that fails leaves the old file whole). The engine's own files are
// refused with a message and *refused set. When file is null and *refused
// is clear, the new file could not be begun, errno says why and nothing is
// printed: each command says it in its own words.
ReplacementFile BeginFileReplacement(const char* name, const char* mode, bool* refused);

// Puts the new file in the old one's place; false, after "ERROR.  unable to
// write <name>: <the system's reason>", when a write, the close or the
// rename failed: the old file is then as it was and no new one is left.
bool FinishFileReplacement(ReplacementFile* replacement, const char* name);
