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

constexpr int kBookIndexSlots = 32768;
constexpr long kBookIndexBytes = kBookIndexSlots * 4L;  // the clusters start here
constexpr int kBookRecordBytes = 16;
constexpr long kBookTrailerBytes = 4;
// The reading buffer's size, and so the most records one cluster may hold.
constexpr int kBookBufferRecords = 8000;

// One move out of one position. status is the status byte << 24 plus a
// 24-bit count (times played in book.bin, the "play" weight in a start book).
struct BookRecord {
  uint64_t key;
  uint32_t status;
  float learn;  // learned value in pawns
};

// Status byte bits: the move's annotation marks and the results of the games
// it was played in. A game without a result counts as won by both sides.
enum BookStatus : int {
  kMarkBlunder = 0x01,     // "??"
  kMarkMistake = 0x02,     // "?"
  kMarkEqual = 0x04,       // "="
  kMarkGood = 0x08,        // "!"
  kMarkBrilliant = 0x10,   // "!!"
  kBlackWon = 0x20,        // "0-1"
  kDrawn = 0x40,           // "1/2-1/2"
  kWhiteWon = 0x80,        // "1-0"
};
constexpr uint32_t kBookCountMask = 0xffffff;

// A cluster's records, read into it one cluster at a time by the probe, the
// predicted reply, learning and "learn clear".
extern BookRecord book_buffer[kBookBufferRecords];

// The slot of a key: its top 15 bits.
constexpr int BookSlot(uint64_t key) { return static_cast<int>(key >> 49); }

// The book key of a move: the slot bits of the position before it, the low
// 48 bits of the position after it, complemented when Black moved, so that
// all moves out of one position share a cluster and the colours never mix.
constexpr uint64_t BookKey(uint64_t key_before, uint64_t key_after, int wtm) {
  const uint64_t after = wtm ? key_after : ~key_after;
  return (key_before & 0xffff000000000000ull) | (after & 0x0000ffffffffffffull);
}

// Little-endian numbers whatever the machine. The Pack routines store into
// one shared 8-byte scratch buffer and return it; the caller copies or writes
// the bytes before the next pack call.
int32_t UnpackInt32(const unsigned char* bytes);
uint64_t UnpackInt64(const unsigned char* bytes);
float UnpackFloat(const unsigned char* bytes);
const unsigned char* PackInt32LE(int32_t value);
const unsigned char* PackInt64LE(uint64_t value);
const unsigned char* PackFloatLE(float value);

// n (at most kBookBufferRecords) records from the file's current position;
// 1 when all n were read. A learned value that is no finite number reads as 0.
int ReadBookRecords(FILE* file, int n, BookRecord* records);
// Writes n records (at most kBookBufferRecords) at the current position with
// one write; 1 when all were written.
int WriteBookRecords(FILE* file, int n, const BookRecord* records);

// Where a position's cluster lies in a book and how many records it holds.
struct BookCluster {
  int32_t offset;  // 0: the slot has no cluster
  int count;
};

// Reads the cluster of the slot of position_key into book_buffer. Returns 1
// with the cluster (offset 0, count 0 when the slot has none); 0 when the
// index entry, the count or the records lie outside the file or the buffer,
// or a read fails, after an error message naming the book: nothing is read
// from such a cluster.
int ReadBookCluster(FILE* file, uint64_t position_key, BookCluster* cluster);
// The same for the cluster at a known offset (one taken from the index).
int ReadBookClusterAt(FILE* file, int32_t offset, BookCluster* cluster);

// Writes the count records of book_buffer back over the cluster at offset
// (only learned values change) and flushes the file; 1 on success.
int RewriteBookCluster(FILE* file, const BookCluster& cluster);

// 1 when file is long enough to hold an index and a trailer (the smallest
// book there is); else prints why name is refused and returns 0.
int BookFileLongEnough(FILE* file, const char* name);

// The major version in a book's trailing word, 0 when it cannot be read.
int BookMajorVersion(FILE* file);

// Opens book.bin (read-write, else read-only), books.bin and bookc.bin from
// book_path as start-up does, each checked: a book.bin made by a version
// older than the oldest layout this program reads closes both books, and a
// file too short to be a book is not used. Files still open are closed
// first, so "book on" can run it again.
void OpenBookFiles();

// Reopens the book just built under name in its own role, as start-up
// opens that role, each check included: book.bin, books.bin or bookc.bin
// of book_path (by name, link or another path), leaving the other handles
// as they are; the start book the probe consults follows a start book it
// was. A book that is none of these is opened as the main book. 1 when the
// main book is now another file, whose cluster offsets are not the old
// ones.
int ReopenRebuiltBook(const char* name);

// Closes every book file and clears all four handles.
void CloseBookFiles();
