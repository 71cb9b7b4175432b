/*
 * Compresses made-up data with the project's writer and reads it back with the decoder, asking for
 * the same bytes. The data is chosen around the 8192-byte block: sizes just below, at and above
 * it, blocks that shrink well and random ones that have to be stored as they are. Other tests pin
 * the statistics, the sizes reached and the inputs the writer must refuse. The random data comes
 * from fixed seeds, so a failure repeats.
 */
#include "tools/tablebase/emd_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "tablebase/compressed_file_fixture.h"

namespace {

Bytes RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

// Bytes shaped like a table: long runs of one value, values that repeat
// with the period of a man's square, a little noise.
Bytes TableLike(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (size_t i = 0; i < size; i++) {
    const size_t a = i % 64, b = (i / 64) % 64, c = i / 4096;
    // About one byte in seven gets a value from 98 to 127 and the rest are 0; c shifts the values
    // every 4096 bytes, so the two halves of a block differ.
    bytes[i] = (a + b) % 7 ? 0 : static_cast<unsigned char>(127 - (a * b + c) % 30);
    if (random() % 50 == 0) bytes[i] = static_cast<unsigned char>(random());
  }
  return bytes;
}

TEST(CompressedWriterTest, EveryKindOfDataReadsBackAsItWas) {
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"one byte", {42}},
      {"one block less a byte of zeros", Bytes(8191, 0)},
      {"exactly one block", TableLike(8192, 1)},
      {"one block and a byte", TableLike(8193, 2)},
      {"two blocks of one value", Bytes(16384, 0x80)},
      {"forty blocks shaped like a table", TableLike(40 * 8192 + 77, 3)},
      {"seven random blocks", RandomBytes(7 * 8192 - 5, 4)},
      {"random blocks among table-like ones",
       [] {
         Bytes data = TableLike(30 * 8192, 5);
         const Bytes noise = RandomBytes(8 * 8192, 6);
         // The noise fills blocks 9 to 16. It must not cover blocks 8 to 15 whole, a layout the
         // writer refuses (see EightStoredWholeBlocksBehindAnAnchorAreRefused).
         std::copy(noise.begin(), noise.end(), data.begin() + 9 * 8192);
         return data;
       }()},
      {"every byte value in turn",
       [] {
         Bytes data(3 * 8192 + 1000);
         for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<unsigned char>(i);
         return data;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompressedTableStats stats;
    const Bytes file = CompressOrFail(c.data.data(), c.data.size(), &stats);
    EXPECT_EQ(stats.file_bytes, file.size());
    EXPECT_EQ(stats.data_bytes, c.data.size());
    // Rounds up, as a part block counts as one: 8193 bytes give 16384 / 8192 = 2 blocks, and 8192
    // bytes give 1.
    EXPECT_EQ(stats.blocks, static_cast<int32_t>((c.data.size() + 8191) / 8192));
    Bytes plain;
    ASSERT_EQ(DecodeWholeFile(file, &plain, c.data.size()), 0) << "read with the table's own size";
    EXPECT_EQ(plain, c.data);
  }
}

TEST(CompressedWriterTest, BlocksThatCodingDoesNotShrinkAreStored) {
  const Bytes noise = RandomBytes(5 * 8192 + 300, 7);
  CompressedTableStats stats;
  const Bytes file = CompressOrFail(noise.data(), noise.size(), &stats);
  // Five whole blocks and the last one of 300 bytes.
  EXPECT_EQ(stats.stored_blocks, 6);
  EXPECT_EQ(file.size(), stats.header_bytes + noise.size())
      << "stored blocks are the bytes as they are";
  EXPECT_TRUE(std::equal(noise.begin(), noise.end(), file.begin() + stats.header_bytes));
}

TEST(CompressedWriterTest, TableLikeDataShrinks) {
  const struct {
    const char* name;
    Bytes data;
    double most;  // of the plain size
  } cases[] = {
      {"all zero", Bytes(50 * 8192, 0), 0.01},
      {"shaped like a table", TableLike(50 * 8192, 8), 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompressedTableStats stats;
    const Bytes file = CompressOrFail(c.data.data(), c.data.size(), &stats);
    EXPECT_EQ(stats.stored_blocks, 0);
    // The file size includes the header, so the 409600 zero bytes must come to less than 4096
    // bytes in total.
    EXPECT_LT(static_cast<double>(file.size()), c.most * static_cast<double>(c.data.size()));
  }
}

TEST(CompressedWriterTest, EightStoredWholeBlocksBehindAnAnchorAreRefused) {
  // Eight stored blocks in a row are not enough for a refusal; their place counts. The refused
  // runs start at 8 and 24, multiples of eight. The run from 7 to 14 is as long but leaves block
  // 15 to shrink, and so is written.
  const struct {
    const char* name;
    int first_noise, noise_blocks;
    bool written;
  } cases[] = {
      {"random blocks 8 to 15", 8, 8, false},
      {"random blocks 24 to 31", 24, 8, false},
      {"random blocks 7 to 14", 7, 8, true},
      {"random blocks 8 to 14", 8, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data(40 * 8192, 0);
    const Bytes noise = RandomBytes(c.noise_blocks * 8192, 9);
    std::copy(noise.begin(), noise.end(), data.begin() + c.first_noise * 8192);
    Bytes file;
    CompressedTableStats stats;
    std::string error;
    EXPECT_EQ(CompressTable(data.data(), data.size(), &file, &stats, &error), c.written);
    if (!c.written) {
      EXPECT_NE(error.find("eight"), std::string::npos) << error;
      continue;
    }
    Bytes plain;
    ASSERT_EQ(DecodeWholeFile(file, &plain), 0);
    EXPECT_EQ(plain, data);
  }
}

TEST(CompressedWriterTest, AnEmptyTableIsRefused) {
  Bytes file;
  CompressedTableStats stats;
  std::string error;
  // A real byte to point at, so that the length of 0 is the only thing wrong with the call.
  const unsigned char nothing = 0;
  EXPECT_FALSE(CompressTable(&nothing, 0, &file, &stats, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
