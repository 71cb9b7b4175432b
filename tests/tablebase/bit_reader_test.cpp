/*
 * Checks that TakeBits returns bits from the most significant end of each byte and that BitsLeft
 * follows every take. The cases cover reads that cross byte borders, takes of more than 16 bits,
 * and takes beyond the end of the data.
 */
#include "tablebase/bit_reader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BitReaderTest, TakesMostSignificantBitsFirstAcrossRefills) {
  // 1010 1100 | 0101 0011 | 1111 0000 | 0000 1111 | 1000 0001 | 0111 1110
  const unsigned char data[] = {0xAC, 0x53, 0xF0, 0x0F, 0x81, 0x7E};
  BitReader reader;
  StartBitReader(&reader, data, sizeof data);
  const struct {
    int bits;
    uint32_t value;
  } takes[] = {
      {1, 1},       {3, 0b010},   {8, 0xC5},  {4, 0x3},  // the first 16 bits
      {13, 0x1E01}, {16, 0xF02F}, {3, 0b110}, {0, 0},
  };
  // Six bytes hold 48 bits and the takes add up to exactly that, so the count ends at 0. The last
  // take, of no bits, must return 0 and leave the count alone.
  int64_t left = 48;
  for (const auto& take : takes) {
    SCOPED_TRACE(take.bits);
    EXPECT_EQ(TakeBits(&reader, take.bits), take.value);
    left -= take.bits;
    EXPECT_EQ(BitsLeft(reader), left);
  }
}

TEST(BitReaderTest, MoreThanSixteenBitsComeAsSixteenThenTheRest) {
  const unsigned char data[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  BitReader reader;
  StartBitReader(&reader, data, sizeof data);
  EXPECT_EQ(TakeBits(&reader, 4), 0x1u);
  EXPECT_EQ(TakeBits(&reader, 17), 0x468Au);  // 0010 0011 0100 0101 0
  // The 17-bit take used the first bit of the 6, so the remaining 110 and the six digits 789ABC
  // make 0x6789ABC.
  EXPECT_EQ(TakeBits(&reader, 27), 0x6789ABCu);
  EXPECT_EQ(BitsLeft(reader), 0);
}

TEST(BitReaderTest, PastTheEndReadsZerosWithoutTouchingTheBytesBeyond) {
  // Exactly sized on the heap, so that a read past the end is an error of
  // the address checker in the sanitizer builds.
  for (uint32_t size : {0u, 1u, 2u, 3u, 5u}) {
    SCOPED_TRACE(size);
    // Size 0 still gets one byte, so the reader is given a real pointer whose byte it must not
    // use.
    std::unique_ptr<unsigned char[]> data(new unsigned char[size + (size == 0)]);
    // All ones, so a zero read later cannot have come from the data.
    for (uint32_t i = 0; i < size; i++) data[i] = 0xFF;
    BitReader reader;
    StartBitReader(&reader, data.get(), size);
    for (uint32_t i = 0; i < size; i++) EXPECT_EQ(TakeBits(&reader, 8), 0xFFu);
    EXPECT_EQ(BitsLeft(reader), 0);
    EXPECT_EQ(TakeBits(&reader, 16), 0u);
    EXPECT_EQ(TakeBits(&reader, 16), 0u);
    EXPECT_EQ(BitsLeft(reader), -32) << "the bits taken past the end count against it";
  }
}

}  // namespace
