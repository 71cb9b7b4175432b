// What the EPD commands share about files: one named to be read, whole
// records from it with blank lines skipped and over-long lines refused, and
// one file named twice.
#pragma once

#include <cstdio>

// An EPD file being read record by record.
struct EGRecordFile {
  FILE* file = nullptr;
  const char* name = "";
  long lines = 0;        // lines read, blank ones too: the number a message gives
  bool refused = false;  // a line too long to be a record stopped the reading
};

// Opens the file name to read its records; false when it cannot be read.
// The engine's own log and game files, a directory and a file the system
// will not read are refused with the front end's message; a missing file is
// said with "Can't open <name> for reading" when say_missing, else the
// command's fault line alone reports it.
bool EGOpenRecordFile(EGRecordFile* input, const char* name, bool say_missing);

void EGCloseRecordFile(EGRecordFile* input);

// The next line of the file that is not blank, a heap string; null at the
// end of the file, and after a line longer than the kit reads, which is
// reported with the file's name and its line number and sets refused.
// number counts the records read (blank lines do not count).
char* EGReadRecordLine(EGRecordFile* input, long* number);

// true when both names reach the same file (the same name, or two names of
// one existing file): writing the one would destroy the other.
bool EGSameFile(const char* a, const char* b);

// Prints "Input and output are the same file: <name>" when they are; true
// when they are.
bool EGRefuseSameFile(const char* input, const char* output);
