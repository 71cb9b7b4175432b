// Writes the seed files of the two compressed-table fuzz targets: small
// files of the writer, and single blocks of them in the block target's
// input layout. Run once by hand from the source root; its output is
// committed.
//
//   cmake --build build/release --target brenok_tablebase_tools
//   g++ -O2 -std=c++20 -Isrc -I. tools/tablebase/make_fuzz_seeds.cpp \
//     build/release/libbrenok_tablebase_tools.a build/release/libbrenok_core.a -o make_fuzz_seeds
//   ./make_fuzz_seeds
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tablebase/compressed_index.h"
#include "tools/tablebase/emd_writer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Table-like bytes: mostly one value, a value that repeats every 64 and a
// little noise.
Bytes Sample(size_t size, unsigned seed) {
  srand(seed);
  Bytes bytes(size);
  for (size_t i = 0; i < size; i++) {
    bytes[i] = (i % 64 + i / 64) % 5 ? 0 : static_cast<unsigned char>(120 - i % 9);
    if (rand() % 40 == 0) bytes[i] = static_cast<unsigned char>(rand());
  }
  return bytes;
}

void Save(const std::string& path, const Bytes& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fclose(file) != 0) {
    fprintf(stderr, "%s cannot be written\n", path.c_str());
    exit(1);
  }
}

Bytes Compress(const Bytes& plain) {
  Bytes file;
  CompressedTableStats stats;
  std::string error;
  if (!CompressTable(plain.data(), plain.size(), &file, &stats, &error)) {
    fprintf(stderr, "%s\n", error.c_str());
    exit(1);
  }
  return file;
}

uint32_t BigEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A one-block file in the block target's layout: decoded length - 1,
// description length, distances, description, block.
Bytes BlockSeed(const Bytes& file) {
  const uint32_t header_length = BigEndian32(file.data() + 64);
  const size_t stream_at = kHeaderFixedBytes + 8;
  const size_t description_at = stream_at + (13 * 26 + 7) / 8;
  // The packed 13-bit values: block length, last block's length, distances.
  auto value = [&](int i) {
    uint32_t v = 0;
    for (int bit = 0; bit < 13; bit++) {
      const size_t at = 13 * i + bit;
      v = v << 1 | ((file[stream_at + at / 8] >> (7 - at % 8)) & 1);
    }
    return v;
  };
  const uint32_t decoded = value(1) ? value(1) : 8192;
  const size_t description = header_length - 4 - description_at;
  Bytes seed = {
      static_cast<unsigned char>((decoded - 1) >> 8), static_cast<unsigned char>(decoded - 1),
      static_cast<unsigned char>(description >> 8), static_cast<unsigned char>(description)};
  for (int slot = 0; slot < kMatchDistanceSlots; slot++) {
    seed.push_back(static_cast<unsigned char>(value(2 + slot) >> 8));
    seed.push_back(static_cast<unsigned char>(value(2 + slot)));
  }
  seed.insert(seed.end(), file.begin() + description_at, file.begin() + header_length - 4);
  seed.insert(seed.end(), file.begin() + header_length, file.end());
  return seed;
}

}  // namespace

int main() {
  const std::string index_seeds = "tests/tablebase/seeds/compressed_index";
  const std::string block_seeds = "tests/tablebase/seeds/block_decoder";
  std::filesystem::create_directories(index_seeds);
  std::filesystem::create_directories(block_seeds);
  Bytes noise(300);
  for (unsigned char& b : noise) b = static_cast<unsigned char>(rand());
  Save(index_seeds + "/one_block.emd", Compress(Sample(3000, 1)));
  Save(index_seeds + "/three_blocks.emd", Compress(Sample(2 * 8192 + 100, 2)));
  Save(index_seeds + "/stored.emd", Compress(noise));
  Save(block_seeds + "/short_block", BlockSeed(Compress(Sample(2000, 3))));
  Save(block_seeds + "/whole_block", BlockSeed(Compress(Sample(8192, 4))));
  return 0;
}
