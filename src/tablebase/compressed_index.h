// The header of a compressed table file and the block index built from it:
// where each block lies and the file's code for its blocks.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tablebase/huffman.h"

// A compressed file begins with these 64 bytes, the text padded with zeros.
inline constexpr char kCompressedFileBanner[64] =
    "Brenok compressed endgame table, coded 8192-byte blocks, v1\n";

constexpr int kMatchDistanceSlots = 24;
constexpr uint32_t kCompressedIndexMagic = 0x5abc947f;
// Registration reads only files of 8192-byte blocks.
constexpr int kTableBlockLog2 = 13;
constexpr int kTableBlockSize = 1 << kTableBlockLog2;

// The fixed part of the header: banner, header length, block size, distance
// slots, block count and four fixed bytes.
constexpr int kHeaderFixedBytes = 80;
constexpr unsigned char kHeaderFixedTail[4] = {0, 64, 1, 245};

// One allocation, freed whole by FreeCompressedIndex. Block offsets are
// 32-bit, so a compressed file holds at most 4 GB. An anchor per sixteen
// blocks and a 16-bit delta per block keep the offsets at about 2.25 bytes a
// block: block i lies at anchor[i / 16] + delta[i] when bit 3 of i is clear,
// at anchor[i / 16 + 1] - delta[i] when it is set, so no delta spans more
// than eight blocks.
struct CompressedIndex {
  int16_t decode_table[kSymbolTableEntries];  // the block code, 13-bit look-up
  int32_t distances[kMatchDistanceSlots];     // bytes back of each match slot
  uint32_t* block_anchors;                    // block_count / 16 + 2 offsets
  uint16_t* block_deltas;                     // block_count + 1 deltas
  int32_t block_size_log2;
  int32_t block_size;
  int32_t last_block_size;  // decoded bytes of the last block
  int32_t block_count;
  uint32_t magic;
  uint32_t memory_bytes;  // the allocation, counted in egtb_decode_memory
};

// Failure codes: (check number x 256) + kind, kind 2 read failure, 5 out of
// memory, 6 corrupt file, 7 bad argument.
constexpr int kIndexNoOutput = 164103;
constexpr int kIndexShortFixedPart = 165122;
constexpr int kIndexBadBanner = 165634;
constexpr int kIndexBadBlockSizeOrLength = 167430;
constexpr int kIndexBadDistanceSlots = 168198;
constexpr int kIndexBadFixedTail = 169478;
constexpr int kIndexNoHeaderMemory = 169989;
constexpr int kIndexShortHeader = 171014;
constexpr int kIndexBadChecksum = 172550;
constexpr int kIndexNoMemory = 177669;
constexpr int kIndexBadCodeLengths = 189190;
constexpr int kIndexBadCode = 190726;
constexpr int kIndexBadBlockCount = 166406;   // no block, or more than the table holds
constexpr int kIndexHeaderTooShort = 166662;  // the header cannot hold its own fields
constexpr int kIndexNoFileSize = 166914;      // the file's length could not be had
constexpr int kIndexLengthsPastEnd = 173574;  // the block lengths run past the header
constexpr int kIndexBlocksPastFile = 174086;  // the blocks end beyond the file or 4 GB
constexpr int kIndexDeltaTooWide = 174342;    // eight blocks span more than 65535 bytes

// Reads the header of a compressed file open at its start and builds its
// index in *out: 0, or a failure code with *out null and nothing kept. The
// header is checked before anything is allocated: its length against the
// file's, its block count against its length and against max_data_bytes,
// the most that the table piece can hold. Adds the index's size to
// egtb_decode_memory. The file position afterwards is not defined.
int ReadCompressedIndex(CompressedIndex** out, FILE* file, uint64_t max_data_bytes);

// Frees an index of ReadCompressedIndex (null does nothing).
void FreeCompressedIndex(CompressedIndex* index);

// File offset of block i (0 to block_count; block_count gives the end of
// the last block).
inline uint32_t GetBlockOffset(const CompressedIndex* index, int32_t i) {
  return (i & 8) ? index->block_anchors[(i >> 4) + 1] - index->block_deltas[i]
                 : index->block_anchors[i >> 4] + index->block_deltas[i];
}

// The decoded bytes of each block but the last.
inline uint32_t CompressedBlockSize(const CompressedIndex& index) {
  return static_cast<uint32_t>(index.block_size);
}

// The table bytes the file holds.
inline uint64_t CompressedDataBytes(const CompressedIndex& index) {
  return static_cast<uint64_t>(index.block_count - 1) * index.block_size + index.last_block_size;
}

// Decoded bytes of block i.
inline int32_t DecodedBlockLength(const CompressedIndex* index, int32_t i) {
  return i == index->block_count - 1 ? index->last_block_size : index->block_size;
}
