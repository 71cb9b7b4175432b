// Any bytes as a compressed table file: the header reader refuses or builds
// an index, and every block of an index it builds loads and decodes or
// fails, without a crash or a sanitizer report. A header whose length field
// fits the input gets its checksum made right first, so that the fuzzer
// reaches the fields behind it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tablebase/compressed_fuzz.h"
#include "tablebase/compressed_index.h"
#include "tablebase/crc32.h"

namespace {

// A table piece of at most 128 blocks keeps each run short.
constexpr uint64_t kTableBytes = uint64_t{128} * kTableBlockSize;

uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);
  InitCrc32Table();
  if (size >= 84) {
    const uint32_t header_length = BigEndian32(bytes.data() + 64);
    if (header_length >= 84 && header_length <= size) {
      const uint32_t checksum = ComputeCrc32(bytes.data(), header_length - 4);
      for (int i = 0; i < 4; i++)
        bytes[header_length - 4 + i] = static_cast<unsigned char>(checksum >> (24 - 8 * i));
    }
  }
  ReadAndDecodeCompressedFile(bytes, kTableBytes);
  return 0;
}
