// Any bytes as one block of a compressed file with a code of their own: the
// input gives the block's decoded length, the 24 distances, the description
// of the block code's lengths and the block's bytes, and the target wraps
// them in a well-formed header. Reading the code and decoding the block
// (whole, and in parts) either works or fails, without a crash or a
// sanitizer report.
//
// Input: 2 bytes decoded length - 1 (mod 8192), 2 bytes n, 48 bytes of 24
// distances (mod 8192), n bytes of code-length description, then the
// block's bytes (at most 8192).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tablebase/compressed_fuzz.h"
#include "tablebase/compressed_index.h"
#include "tablebase/crc32.h"
#include "tools/tablebase/bit_writer.h"

namespace {

constexpr size_t kFixedInput = 4 + 2 * kMatchDistanceSlots;

uint32_t BigEndian16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

void PutBigEndian32(std::vector<unsigned char>* out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) (*out)[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kFixedInput) return 0;
  const uint32_t decoded_length = BigEndian16(data) % kTableBlockSize + 1;
  const size_t description = BigEndian16(data + 2);
  if (kFixedInput + description > size) return 0;
  const uint8_t* block = data + kFixedInput + description;
  const size_t block_length = size - kFixedInput - description;
  if (block_length == 0 || block_length > kTableBlockSize) return 0;

  std::vector<unsigned char> file(kHeaderFixedBytes + 8, 0);
  memcpy(file.data(), kCompressedFileBanner, sizeof kCompressedFileBanner);
  file[70] = kTableBlockLog2;
  file[71] = kMatchDistanceSlots;
  PutBigEndian32(&file, 72, 1);
  memcpy(file.data() + 76, kHeaderFixedTail, 4);
  BitWriter writer(&file);
  const uint32_t mask = kTableBlockSize - 1;
  writer.Put(static_cast<uint32_t>(block_length) & mask, kTableBlockLog2);
  writer.Put(decoded_length & mask, kTableBlockLog2);
  for (int slot = 0; slot < kMatchDistanceSlots; slot++) {
    writer.Put(BigEndian16(data + 4 + 2 * slot) & mask, kTableBlockLog2);
  }
  writer.Flush();
  file.insert(file.end(), data + kFixedInput, block);
  file.resize(file.size() + 4);
  PutBigEndian32(&file, 64, static_cast<uint32_t>(file.size()));
  InitCrc32Table();
  PutBigEndian32(&file, file.size() - 4,
                 ComputeCrc32(file.data(), static_cast<int64_t>(file.size() - 4)));
  file.insert(file.end(), block, block + block_length);

  ReadAndDecodeCompressedFile(file, kTableBlockSize);
  return 0;
}
