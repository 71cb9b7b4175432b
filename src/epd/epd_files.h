// What the EPD commands share about files: whole records from a file with
// blank lines skipped, and one file named twice.
#pragma once

#include <cstdio>

// The next line of the file that is not blank, a heap string; null at the
// end of the file. number counts the records read (blank lines do not count).
char* EGReadRecordLine(FILE* file, long* number);

// true when both names reach the same file (the same name, or two names of
// one existing file): writing the one would destroy the other.
bool EGSameFile(const char* a, const char* b);

// Prints "Input and output are the same file: <name>" when they are; true
// when they are.
bool EGRefuseSameFile(const char* input, const char* output);
