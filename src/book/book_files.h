// The opening book files and the little-endian numbers they are written in.
// Every book has one layout: an index of 32,768 cluster offsets, the clusters
// of 16-byte records, and a trailing version word (major << 16 + minor).
#pragma once

#include <cstdint>
#include <cstdio>

// Open book files, null when absent. book_file (book.bin) is probed for every
// engine move and takes the learned values; books_file (books.bin) is the
// start book against people and bookc_file (bookc.bin) the one against
// computers; start_book_file is whichever start book the probe consults.
extern FILE* book_file;
extern FILE* books_file;
extern FILE* bookc_file;
extern FILE* start_book_file;

// Book settings the new-game reset puts back to their start-up values.
extern int book_width;     // best-ranked moves the choice considers (default 5)
extern int book_learning;  // learning enabled (default 1)

// The oldest book major version this program reads.
constexpr int kOldestBookMajorVersion = 23;

// The signed 32-bit value whose four little-endian bytes start at bytes.
int32_t UnpackInt32(const unsigned char* bytes);
