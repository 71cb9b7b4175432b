/*
 * Checks ComputeCrc32 against fixed checksums and against a slow reference that works bit by bit
 * without a lookup table, so that a wrong table entry cannot hide in both. Each test fills the
 * table itself before its first checksum and so can run alone.
 */
#include "tablebase/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// The same checksum by its other definition: the common reflected CRC-32
// of 0xEDB88320, bit by bit, from 0 and without a final inversion, over the
// complemented bytes.
uint32_t BitwiseChecksum(const unsigned char* data, size_t length) {
  uint32_t c = 0;
  for (size_t i = 0; i < length; i++) {
    // The cast drops the high bits that ~ sets when the byte is promoted to int; without it the
    // upper 24 bits of c would be flipped too. Byte 255 becomes 0 and leaves c at 0, which is why
    // its known checksum is 0.
    c ^= static_cast<unsigned char>(~data[i]);
    for (int bit = 0; bit < 8; bit++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return c;
}

TEST(Crc32Test, KnownChecksums) {
  InitCrc32Table();
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    uint32_t checksum;
  } cases[] = {
      {"abc", {'a', 'b', 'c'}, 0xCADBBEC2u},
      {"nothing", {}, 0},
      {"one zero byte: table entry 0", {0}, 0x2D02EF8Du},
      {"one byte 1: table entry 1", {1}, 0x5A05DF1Bu},
      {"one byte 255: table entry 255", {255}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ComputeCrc32(c.bytes.data(), static_cast<int64_t>(c.bytes.size())), c.checksum);
  }
  const unsigned char byte = 7;
  EXPECT_EQ(ComputeCrc32(&byte, -1), 0u) << "a negative length counts no byte";
}

TEST(Crc32Test, AgreesWithTheBitwiseDefinitionAndSurvivesASecondInit) {
  InitCrc32Table();
  std::mt19937 random(13);
  std::vector<unsigned char> data(5000);
  for (unsigned char& b : data) b = static_cast<unsigned char>(random());
  const size_t lengths[] = {1, 2, 3, 255, 256, 4095, 5000};
  std::vector<uint32_t> first;
  for (size_t length : lengths) {
    SCOPED_TRACE(length);
    first.push_back(ComputeCrc32(data.data(), static_cast<int64_t>(length)));
    EXPECT_EQ(first.back(), BitwiseChecksum(data.data(), length));
  }
  // Filling the table again must give the same entries, not build on the old ones.
  InitCrc32Table();
  for (size_t i = 0; i < std::size(lengths); i++) {
    EXPECT_EQ(ComputeCrc32(data.data(), static_cast<int64_t>(lengths[i])), first[i]);
  }
}

}  // namespace
