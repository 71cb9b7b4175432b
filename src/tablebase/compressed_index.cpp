/*
 * Turns the header of a compressed table file into the in-memory index that block loading and
 * decoding work from. The fixed part is checked first, then the sizes it implies, then the
 * checksum over the whole header, and only after that are the packed fields unpacked. Block
 * lengths are summed into 64-bit file offsets, checked against the file, and squeezed into 32-bit
 * anchors with 16-bit deltas. The result is one heap block that passes to the caller and goes back
 * through FreeCompressedIndex.
 */
#include "tablebase/compressed_index.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "tablebase/crc32.h"
#include "tablebase/registration.h"

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t ReadBigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The file's length, or -1; leaves the file at offset `back`.
int64_t FileLength(FILE* file, long back) {
  if (fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = ftell(file);
  if (length < 0 || fseek(file, back, SEEK_SET) != 0) return -1;
  return length;
}

// The buffers come from malloc, so unique_ptr must release them with free, not delete.
struct FreeDeleter {
  void operator()(void* p) const { free(p); }
};

}  // namespace

// Expects the file positioned at its start, because the fixed part is read from the current
// position. Once out is known to be non-null, any failure leaves *out null and frees what was
// allocated.
int ReadCompressedIndex(CompressedIndex** out, FILE* file, uint64_t max_data_bytes) {
  if (!out) return kIndexNoOutput;
  InitCrc32Table();
  *out = nullptr;

  unsigned char fixed[kHeaderFixedBytes];
  if (fread(fixed, 1, kHeaderFixedBytes, file) != kHeaderFixedBytes) return kIndexShortFixedPart;
  if (memcmp(fixed, kCompressedFileBanner, sizeof kCompressedFileBanner) != 0) {
    return kIndexBadBanner;
  }
  const uint64_t header_length = ReadBigEndian32(fixed + 64);
  const int log2 = fixed[70];
  if (log2 > 16 || header_length < 84) return kIndexBadBlockSizeOrLength;
  if (fixed[71] != kMatchDistanceSlots) return kIndexBadDistanceSlots;
  if (memcmp(fixed + 76, kHeaderFixedTail, 4) != 0) return kIndexBadFixedTail;

  // Nothing in the header is trusted until it is known to fit: the block
  // count must be what the table can hold, and the header must be long
  // enough for the fields that count implies and no longer than the file.
  const uint64_t block_size = uint64_t{1} << log2;
  const uint64_t blocks = ReadBigEndian32(fixed + 72);
  // The limit rounds up, since the last block may be partial: 20000 data bytes in 8192-byte blocks
  // allow 3.
  if (blocks == 0 || blocks > (max_data_bytes + block_size - 1) / block_size) {
    return kIndexBadBlockCount;
  }
  const uint64_t length_stream_at = kHeaderFixedBytes + 8 * blocks;
  // One log2-bit value per block, one for the last block's decoded length and 24 distances make
  // blocks + 25. With log2 13 and 100 blocks that is 1625 bits, rounded up to 204 bytes.
  const uint64_t code_lengths_at = length_stream_at + (log2 * (blocks + 25) + 7) / 8;
  if (code_lengths_at + 1 + 4 > header_length) return kIndexHeaderTooShort;
  const int64_t file_length = FileLength(file, kHeaderFixedBytes);
  if (file_length < 0) return kIndexNoFileSize;
  if (header_length > static_cast<uint64_t>(file_length)) return kIndexShortHeader;

  std::unique_ptr<unsigned char, FreeDeleter> header(
      static_cast<unsigned char*>(malloc(header_length)));
  if (!header) return kIndexNoHeaderMemory;
  memcpy(header.get(), fixed, kHeaderFixedBytes);
  const size_t rest = header_length - kHeaderFixedBytes;
  if (fread(header.get() + kHeaderFixedBytes, 1, rest, file) != rest) return kIndexShortHeader;
  const uint64_t checked = header_length - 4;
  if (ComputeCrc32(header.get(), checked) != ReadBigEndian32(header.get() + checked)) {
    return kIndexBadChecksum;
  }

  const int32_t count = static_cast<int32_t>(blocks);
  const uint32_t anchors = count / 16 + 2;
  // One allocation holds the struct, the anchors and the deltas; the 32-bit array comes first so
  // that both stay aligned. The extra delta is for the end of the last block, which gives that
  // block its length.
  const size_t index_bytes =
      sizeof(CompressedIndex) + anchors * sizeof(uint32_t) + (count + 1) * sizeof(uint16_t);
  std::unique_ptr<CompressedIndex, FreeDeleter> index(
      static_cast<CompressedIndex*>(malloc(index_bytes)));
  if (!index) return kIndexNoMemory;
  std::unique_ptr<uint64_t, FreeDeleter> offset_list(
      static_cast<uint64_t*>(malloc((blocks + 1) * sizeof(uint64_t))));
  if (!offset_list) return kIndexNoMemory;
  uint64_t* offsets = offset_list.get();
  CompressedIndex* x = index.get();
  x->block_anchors = reinterpret_cast<uint32_t*>(x + 1);
  x->block_deltas = reinterpret_cast<uint16_t*>(x->block_anchors + anchors);
  x->block_size_log2 = log2;
  x->block_size = static_cast<int32_t>(block_size);
  x->block_count = count;
  x->memory_bytes = static_cast<uint32_t>(index_bytes);

  // The block lengths (0 standing for a whole block), the last block's
  // decoded length and the distances, packed in log2-bit values; the
  // checksum is no part of them.
  BitReader reader;
  StartBitReader(&reader, header.get() + length_stream_at,
                 static_cast<uint32_t>(checked - length_stream_at));
  // The first block starts right behind the header. The sums are 64-bit so that they cannot wrap
  // before the range check below.
  offsets[0] = header_length;
  for (int32_t i = 0; i < count; i++) {
    const uint64_t length = TakeBits(&reader, log2);
    offsets[i + 1] = offsets[i] + (length ? length : block_size);
  }
  const uint32_t last = TakeBits(&reader, log2);
  x->last_block_size = static_cast<int32_t>(last ? last : block_size);
  for (int slot = 0; slot < kMatchDistanceSlots; slot++) {
    // Zero has no special meaning here: it stays 0, and the decoder rejects a match that uses such
    // a slot.
    x->distances[slot] = static_cast<int32_t>(TakeBits(&reader, log2));
  }
  // The reader supplies zero bits past its end instead of failing, so one check after all the
  // values is enough.
  if (BitsLeft(reader) < 0) return kIndexLengthsPastEnd;

  uint8_t code_lengths[kSymbolCodeSymbols];
  StartBitReader(&reader, header.get() + code_lengths_at,
                 static_cast<uint32_t>(checked - code_lengths_at));
  if (ReadMainCodeLengths(&reader, code_lengths) != 0) return kIndexBadCodeLengths;
  if (BuildSymbolHuffmanTable(x->decode_table, code_lengths) != 0) return kIndexBadCode;

  // Every block must lie inside the file, and offsets are 32-bit.
  if (offsets[count] > static_cast<uint64_t>(file_length) || offsets[count] > UINT32_MAX) {
    return kIndexBlocksPastFile;
  }
  // Anchor j is the offset of block 16j, clamped to the end of the last block: 24 blocks give
  // anchors for 0, 16 and 24.
  for (uint32_t j = 0; j < anchors; j++) {
    const uint64_t first = uint64_t{16} * j;
    x->block_anchors[j] = static_cast<uint32_t>(offsets[first < blocks ? first : blocks]);
  }
  for (int32_t i = 0; i <= count; i++) {
    // The upper half of each group of 16 counts back from the next anchor, so a delta spans at
    // most 8 blocks: block 20 is stored as its distance after block 16, block 27 as its distance
    // before block 32.
    const uint64_t delta = (i & 8) ? x->block_anchors[(i >> 4) + 1] - offsets[i]
                                   : offsets[i] - x->block_anchors[i >> 4];
    // Eight whole stored blocks would span 65536 bytes.
    if (delta > UINT16_MAX) return kIndexDeltaTooWide;
    x->block_deltas[i] = static_cast<uint16_t>(delta);
  }
  x->magic = kCompressedIndexMagic;
  // Counted only on success, when ownership leaves the unique_ptr.
  egtb_decode_memory += index_bytes;
  *out = index.release();
  return 0;
}

void FreeCompressedIndex(CompressedIndex* index) { free(index); }
