// Compressed table files built field by field, so that a test can make the
// files the writer never makes: a header that lies, a block of chosen
// symbols, a stream that breaks off. And the reading side: a file's bytes
// as an open file, its index, its decoded blocks.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tablebase/block_decoder.h"
#include "tablebase/compressed_index.h"
#include "tablebase/crc32.h"
#include "tablebase/huffman.h"
#include "tools/tablebase/bit_writer.h"
#include "tools/tablebase/emd_writer.h"

using Bytes = std::vector<unsigned char>;

// Every test may pass a table of any size: the block count check is tested
// on its own.
constexpr uint64_t kAnyTableSize = uint64_t{1} << 40;

struct HeaderSpec {
  std::vector<uint32_t> block_lengths;  // compressed lengths, 8192 for a whole stored block
  uint32_t last_block_size = 8192;
  std::array<uint32_t, kMatchDistanceSlots> distances = {
      1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  std::vector<uint8_t> code_lengths;  // the block code's 1024 lengths; empty: all 0
  int log2 = kTableBlockLog2;
};

inline void PutBigEndian(Bytes* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) (*bytes)[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Sets a header's last four bytes to the checksum of the rest.
inline void RewriteChecksum(Bytes* header) {
  InitCrc32Table();
  const size_t checked = header->size() - 4;
  PutBigEndian(header, checked, ComputeCrc32(header->data(), static_cast<int64_t>(checked)));
}

// The header of spec, with its length field and checksum right.
inline Bytes BuildHeader(const HeaderSpec& spec) {
  const uint32_t blocks = static_cast<uint32_t>(spec.block_lengths.size());
  Bytes header(kHeaderFixedBytes + 8 * size_t{blocks}, 0);
  memcpy(header.data(), kCompressedFileBanner, sizeof kCompressedFileBanner);
  header[70] = static_cast<unsigned char>(spec.log2);
  header[71] = kMatchDistanceSlots;
  PutBigEndian(&header, 72, blocks);
  memcpy(header.data() + 76, kHeaderFixedTail, 4);
  BitWriter writer(&header);
  const uint32_t mask = (1u << spec.log2) - 1;
  for (uint32_t length : spec.block_lengths) writer.Put(length & mask, spec.log2);
  writer.Put(spec.last_block_size & mask, spec.log2);
  for (uint32_t d : spec.distances) writer.Put(d, spec.log2);
  writer.Flush();
  if (spec.code_lengths.empty()) {
    writer.Put(1, 1);  // every length 0
  } else {
    PutCodeLengths(&writer, spec.code_lengths);
  }
  writer.Flush();
  header.resize(header.size() + 4);
  PutBigEndian(&header, 64, static_cast<uint32_t>(header.size()));
  RewriteChecksum(&header);
  return header;
}

// A header followed by the blocks; spec's lengths are those of the blocks.
inline Bytes BuildFile(HeaderSpec spec, const std::vector<Bytes>& blocks) {
  spec.block_lengths.clear();
  for (const Bytes& block : blocks)
    spec.block_lengths.push_back(static_cast<uint32_t>(block.size()));
  Bytes file = BuildHeader(spec);
  for (const Bytes& block : blocks) file.insert(file.end(), block.begin(), block.end());
  return file;
}

// One symbol of a coded block, with the extra bits of a long match.
struct BlockSymbol {
  int symbol;
  uint32_t extra = 0;
  int extra_bits = 0;
};

inline int Match(int slot, int length_code) { return 256 + 32 * slot + length_code; }

// The coded bytes of the symbols under the canonical code of lengths.
inline Bytes EncodeBlock(const std::vector<uint8_t>& lengths,
                         const std::vector<BlockSymbol>& symbols) {
  std::vector<uint32_t> codes(lengths.size());
  AssignCanonicalCodes(lengths.data(), static_cast<int>(lengths.size()), codes.data());
  Bytes out;
  BitWriter writer(&out);
  for (const BlockSymbol& s : symbols) {
    writer.Put(codes[s.symbol], lengths[s.symbol]);
    writer.Put(s.extra, s.extra_bits);
  }
  writer.Flush();
  return out;
}

// Codes the block tests use: every symbol in 10 bits, all in the direct
// part of the decode table; and a skewed code whose symbols from 13 on are
// longer than the direct part (18 and up take 27 or 28 bits).
inline std::vector<uint8_t> FlatCode() { return std::vector<uint8_t>(kSymbolCodeSymbols, 10); }
inline std::vector<uint8_t> SkewedCode() {
  std::vector<uint8_t> lengths(kSymbolCodeSymbols, 28);
  for (int s = 0; s < 18; s++) lengths[s] = static_cast<uint8_t>(s + 1);
  for (int s = 18; s < 36; s++) lengths[s] = 27;
  return lengths;
}

// The writer's file of size bytes at data, its figures in *stats when
// given; a refusal fails the test.
inline Bytes CompressOrFail(const void* data, size_t size, CompressedTableStats* stats = nullptr) {
  Bytes file;
  CompressedTableStats figures;
  std::string error;
  EXPECT_TRUE(CompressTable(static_cast<const unsigned char*>(data), size, &file, &figures, &error))
      << error;
  if (stats) *stats = figures;
  return file;
}

// A file's bytes as a file open for reading at its start.
class TempFile {
 public:
  explicit TempFile(const Bytes& bytes) : file_(tmpfile()) {
    EXPECT_NE(file_, nullptr);
    if (!file_) return;
    EXPECT_EQ(fwrite(bytes.data(), 1, bytes.size(), file_), bytes.size());
    rewind(file_);
  }
  ~TempFile() {
    if (file_) fclose(file_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  FILE* get() const { return file_; }

 private:
  FILE* file_;
};

// An index read from a file's bytes, freed with the object.
struct ReadIndex {
  explicit ReadIndex(const Bytes& bytes, uint64_t max_data_bytes = kAnyTableSize) : file(bytes) {
    code = file.get() ? ReadCompressedIndex(&index, file.get(), max_data_bytes) : -1;
  }
  ~ReadIndex() { FreeCompressedIndex(index); }
  TempFile file;
  CompressedIndex* index = nullptr;
  int code = -1;
};

// A decoder state with an output area of its own.
struct Decoder {
  Decoder() {
    EXPECT_EQ(AllocDecodeBlock(&state), 0);
    area.assign(kTableBlockSize + kDecodeOutputSlack, 0xEE);
    InitDecodeBlock(state, area.data());
  }
  ~Decoder() { free(state); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Loads and decodes block i whole: 0 or the first failure code.
  int Decode(const ReadIndex& read, int32_t i) {
    InitDecodeBlock(state, area.data());
    if (int code = LoadCompressedBlock(state, read.index, read.file.get(), i)) return code;
    return DecodeBlock(state, read.index, state->expected_length);
  }
  Bytes Block() const { return Bytes(area.begin(), area.begin() + state->expected_length); }

  DecodeBlockState* state = nullptr;
  Bytes area;
};

// Every block of a compressed file, decoded and joined: 0 or the first
// failure code.
inline int DecodeWholeFile(const Bytes& file, Bytes* plain,
                           uint64_t max_data_bytes = kAnyTableSize) {
  ReadIndex read(file, max_data_bytes);
  if (read.code) return read.code;
  Decoder decoder;
  plain->clear();
  for (int32_t i = 0; i < read.index->block_count; i++) {
    if (int code = decoder.Decode(read, i)) return code;
    const Bytes block = decoder.Block();
    plain->insert(plain->end(), block.begin(), block.end());
  }
  return 0;
}
