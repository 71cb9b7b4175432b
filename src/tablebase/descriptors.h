// The table descriptors: one record per table of the fixed table list, with
// its index calculators and the run-time fields that registration and the
// block cache fill in.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "search/spin_lock.h"
#include "tablebase/indexer.h"
#include "tablebase/table_list.h"

// A split side has at most 17 pieces of 2^31 bytes; one slot to spare.
constexpr int kMaxFilePieces = 18;

struct CompressedIndex;
struct CacheBucket;

struct TableDescriptor {
  // The calculators are set in before main, from the files that make them.
  constexpr TableDescriptor(int32_t table, const TableListEntry& entry)
      : number(table), flags(entry.flags), positions{entry.positions[0], entry.positions[1]} {
    for (int c = 0; c < 8; c++) name[c] = entry.name[c];
  }

  // Fixed data of the program.
  int32_t number;  // the table's place in table_descriptors
  uint8_t flags;   // TableFlag bits
  // [0] for positions with the first-named side to move, [1] the second.
  TableIndexer index_fn[2] = {};
  char name[8] = {};
  uint64_t positions[2];

  // Run-time fields, per side (side 0 only for a symmetric table) and piece.
  // file_names: the path of a registered piece, null when the piece is
  // absent or was dropped; probes read it while the cache may drop it, so
  // it is atomic. The paths themselves belong to registration.
  std::atomic<const char*> file_names[2][kMaxFilePieces] = {};
  // Guards the side's open files: opening, seeking, reading and closing.
  SpinLock file_lock[2];
  FILE* files[2][kMaxFilePieces] = {};
  // The header of a compressed piece, null for a plain one.
  CompressedIndex* block_index[2][kMaxFilePieces] = {};
  // The side's 32 cache buckets, made when its first piece registers.
  CacheBucket* cache_buckets[2] = {};
};

extern std::array<TableDescriptor, kTableCount> table_descriptors;

// Entries of one file piece: the bytes of a side are cut into pieces of
// 2^31 bytes when the table is split.
constexpr uint64_t kFilePieceBytes = uint64_t{1} << 31;

// Bytes per entry of a table: 2 for a wide16 table, else 1.
inline int EntryBytes(const TableDescriptor& table) { return table.flags & kWide16 ? 2 : 1; }

// The side whose data a probe of `side` reads: a symmetric table stores
// only side 0.
inline int StoredSide(const TableDescriptor& table, int side) {
  return table.flags & kSymmetric ? 0 : side;
}

// How many file pieces hold a side: (positions x entry bytes) / 2^31 + 1 for
// a split table, else one.
inline int FilePieces(const TableDescriptor& table, int side) {
  if (!(table.flags & kSplit)) return 1;
  return static_cast<int>((table.positions[side] * EntryBytes(table)) >> 31) + 1;
}

// The entry bytes piece `piece` of a side holds: every piece of a split side
// but the last holds 2^31 bytes; 0 for a piece the side has not.
inline uint64_t PieceBytes(const TableDescriptor& table, int side, int piece) {
  const uint64_t bytes = table.positions[side] * EntryBytes(table);
  if (!(table.flags & kSplit)) return piece == 0 ? bytes : 0;
  const uint64_t before = static_cast<uint64_t>(piece) * kFilePieceBytes;
  if (before >= bytes) return 0;
  return bytes - before < kFilePieceBytes ? bytes - before : kFilePieceBytes;
}
