// The book command and the book builder: PGN games replayed into one record
// per move, sorted in chunks, merged, grouped by key, filtered and written
// as a book file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "search/search_block.h"

// One move of one game, the unit the builder sorts. 10 bytes, so that a
// chunk of 4,000,000 records takes 40 MB.
struct [[gnu::packed]] SortRecord {
  uint64_t key;
  uint8_t status;         // the move's marks and its game's result bits
  uint8_t colour_weight;  // bit 7: White moved; bits 0-6: the "play" weight
};
static_assert(sizeof(SortRecord) == 10, "sort records are 10 bytes on disk and in memory");

constexpr int kSortChunkRecords = 4000000;
// Records per chunk file: kSortChunkRecords, lowered only by tests that
// need several chunks from a small game file.
extern int book_chunk_records;
constexpr int kMergeBufferRecords = 1000;  // per chunk file while merging
constexpr int kMaxPlayWeight = 127;        // a start-book weight has 7 bits

// The "book" command and the book-building line (words[1] "create"): words
// as split with " \t;". Returns an interpreter result: 2 (nothing done) for
// a build, "off" or "on" while a search runs.
int BookCommand(SearchBlock* block, int count, char words[][128]);

// The mark bits of an annotation suffix: "??" 0x01, "?" 0x02, "=" 0x04,
// "!" 0x08, "!!" 0x10; "?!" and "!?" give 0x0A.
int ParseMoveMarks(const char* text);

// The status word of a book record for a group of moves: the status byte
// and weight bits as given, plus the play count in a main book, saturated
// at 24 bits so that it never spills into the status byte.
uint32_t GroupStatusWord(uint32_t status, int count, int main_book);

// -1, 0 or 1 as a's key is below, equal to or above b's, unsigned.
int CompareBookKeys(const SortRecord& a, const SortRecord& b);

// The chunk files of one build and its new book until it is in place. Each
// name is new when it is taken (no file of that name existed), so two builds
// in one directory, or a user's own files, never collide; whatever is left
// is removed when the object goes.
class BuildFiles {
 public:
  // target: the book to build; its directory holds the build's files.
  explicit BuildFiles(std::string target) : target_(std::move(target)) {}
  BuildFiles(const BuildFiles&) = delete;
  BuildFiles& operator=(const BuildFiles&) = delete;
  ~BuildFiles();

  // The new book, open for reading and writing; null when it cannot be made.
  FILE* CreateBook();
  // Sorts n records and writes them as the next chunk; 0 after an error
  // message when the chunk could not be written whole.
  int WriteSortedRun(SortRecord* records, int n);
  const std::vector<std::string>& Chunks() const { return chunks_; }
  // Closes the new book and puts it in the target's place; 0 when that
  // fails (the target is then unchanged).
  int InstallBook();

 private:
  // A new file named stem plus a number, opened with mode (which holds "x").
  FILE* CreateUnique(const std::string& stem, const char* mode, std::string* name);

  std::string target_;
  std::string book_name_;
  FILE* book_ = nullptr;
  std::vector<std::string> chunks_;
};

// The chunk files merged in key order: equal keys come from the
// lower-numbered chunk first.
class ChunkMerger {
 public:
  ChunkMerger() = default;
  ChunkMerger(const ChunkMerger&) = delete;
  ChunkMerger& operator=(const ChunkMerger&) = delete;
  ~ChunkMerger();
  // Opens and primes the chunks; 0 after an error message when one cannot
  // be opened or read.
  int Open(const std::vector<std::string>& names);
  // The next record in key order; 0 at the end of every chunk, also when a
  // record's key is 0. -1 after an error message when a chunk read failed.
  int Next(SortRecord* record);

 private:
  struct Chunk {
    FILE* file = nullptr;
    SortRecord buffer[kMergeBufferRecords];
    int count = 0;  // records in the buffer
    int next = 0;   // the next of them
  };
  int Fill(Chunk* chunk);
  std::vector<Chunk*> chunks_;
};
