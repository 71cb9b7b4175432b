#include "tablebase/cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tablebase/probe.h"
#include "tablebase/registration.h"
#include "tablebase/table_files.h"

namespace {

using tablebase_test::FreshDirectory;
using tablebase_test::PatternByte;
using tablebase_test::RegisterTables;
using tablebase_test::TableFileName;
using tablebase_test::TableNumber;
using tablebase_test::WriteTableFile;

// kpk's side 0 holds 81664 entries: ten blocks, the last one short.
constexpr int kKpk = 1;
constexpr uint64_t kKpkEntries = 81664;

class TablebaseCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = FreshDirectory("cache");
    path_ = directory_ + "/" + TableFileName(kKpk, 0);
    WriteTableFile(path_, kKpkEntries, true);
  }
  void TearDown() override { RegisterTables(""); }

  int Read(uint32_t block, uint32_t offset) { return ReadCachedTableByte(kKpk, 0, block, offset); }
  static int Expected(uint32_t block, uint32_t offset) {
    return PatternByte(uint64_t{block} * kTableBlockBytes + offset);
  }

  std::string directory_;
  std::string path_;
};

TEST_F(TablebaseCacheTest, BytesOfBlocks) {
  ASSERT_EQ(RegisterTables(directory_), 3);
  struct {
    const char* name;
    uint32_t block;
    uint32_t offset;
  } cases[] = {
      {"first byte", 0, 0},
      {"last byte of a block", 0, 8191},
      {"next block", 1, 0},
      {"a byte with the high bit set", 2, 3},
      {"a positive byte", 2, 7},
      {"last block, first byte", 9, 0},
      {"last entry of the side", 9, kKpkEntries - 9 * 8192 - 1},
      {"a block read again", 0, 8191},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Read(c.block, c.offset), Expected(c.block, c.offset)) << c.name;
  EXPECT_LT(Expected(2, 3), 0);
  EXPECT_GT(Expected(2, 7), 0);
}

TEST_F(TablebaseCacheTest, OneBlockCacheEvictsOnEveryOtherBlock) {
  ASSERT_EQ(RegisterTables(directory_, kCachedBlockBytes), 3);
  ASSERT_EQ(TablebaseCacheBlocks(), 1u);
  for (uint32_t block : {0u, 1u, 0u, 5u, 5u, 9u, 0u})
    EXPECT_EQ(Read(block, 100), Expected(block, 100)) << block;
}

TEST_F(TablebaseCacheTest, LeastRecentlyUsedBlockIsTheOneReplaced) {
  ASSERT_EQ(RegisterTables(directory_, 2 * kCachedBlockBytes), 3);
  for (uint32_t block : {0u, 1u, 0u, 2u}) ASSERT_EQ(Read(block, 7), Expected(block, 7));
  // With the file gone, only what the cache holds can still be read: blocks
  // 0 and 2, not block 1, which was used least recently when 2 came in.
  CloseTableFiles();
  std::filesystem::remove(path_);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Read(0, 7), Expected(0, 7));
  EXPECT_EQ(Read(2, 7), Expected(2, 7));
  EXPECT_EQ(Read(1, 7), kNoTableValue);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("cannot open table file " + path_), std::string::npos) << said;
  // The piece is dropped for good: the next miss fails without a word.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Read(3, 7), kNoTableValue);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(TablebaseAvailable(kKpk, 0), 0);
}

// In a cache of many blocks a block read again and again stays, however many
// others pass through; one left alone goes when the others fill the cache.
TEST_F(TablebaseCacheTest, AHotBlockOutlivesAStreamOfOthers) {
  const int kpkp = TableNumber("kpkp");
  const std::string path = directory_ + "/" + TableFileName(kpkp, 0);
  const uint64_t entries = table_descriptors[kpkp].positions[0];  // 472 blocks
  WriteTableFile(path, entries, true);
  WriteTableFile(directory_ + "/" + TableFileName(kpkp, 1), entries, false);
  ASSERT_EQ(RegisterTables(directory_, 100 * kCachedBlockBytes), 4);
  auto read = [&](uint32_t block) { return ReadCachedTableByte(kpkp, 0, block, 3); };
  auto expected = [](uint32_t block) { return PatternByte(uint64_t{block} * 8192 + 3); };
  ASSERT_EQ(read(0), expected(0));
  ASSERT_EQ(read(1), expected(1));
  for (uint32_t block = 2; block < 400; block++) {
    ASSERT_EQ(read(block), expected(block));
    ASSERT_EQ(read(0), expected(0));
  }
  CloseTableFiles();
  std::filesystem::remove(path);
  testing::internal::CaptureStdout();
  EXPECT_EQ(read(0), expected(0));
  EXPECT_EQ(read(399), expected(399));
  EXPECT_EQ(read(1), kNoTableValue);
  testing::internal::GetCapturedStdout();
}

TEST_F(TablebaseCacheTest, AFailedReadFailsOnlyThatProbe) {
  ASSERT_EQ(RegisterTables(directory_), 3);
  // The file loses its last block after registration: reading it fails,
  // and the piece stays registered.
  CloseTableFiles();
  std::filesystem::resize_file(path_, 9 * 8192);
  EXPECT_EQ(Read(9, 0), kNoTableValue);
  EXPECT_EQ(TablebaseAvailable(kKpk, 0), 1);
  EXPECT_EQ(Read(8, 8191), Expected(8, 8191));
  // Once the file is whole again, the block reads.
  CloseTableFiles();
  WriteTableFile(path_, kKpkEntries, true);
  EXPECT_EQ(Read(9, 0), Expected(9, 0));
}

TEST_F(TablebaseCacheTest, CacheWithoutBlocks) {
  struct {
    const char* name;
    uint32_t bytes;
    uint32_t blocks;
  } cases[] = {{"none", 0, 0},
               {"below a node", 55, 0},
               {"a byte short of one block", kCachedBlockBytes - 1, 0},
               {"one block", kCachedBlockBytes, 1},
               {"three blocks and a bit", 3 * kCachedBlockBytes + 100, 3}};
  for (const auto& c : cases) {
    RegisterTables(directory_, c.bytes);
    EXPECT_EQ(TablebaseCacheBlocks(), c.blocks) << c.name;
    // Without blocks nothing is read: the value is unknown.
    EXPECT_EQ(ProbeTablebaseValue(kKpk, 0, 0) == kNoTableValue, c.blocks == 0) << c.name;
  }
}

// Split sides are read piece by piece: block 2^18 is block 0 of piece 1.
// The pieces are sparse files, with pattern bytes at the places read.
TEST_F(TablebaseCacheTest, SplitPiecesAndOffsetsBeyondFourGigabytes) {
  const int split = TableNumber("krbkbn");  // 5644742400 one-byte entries
  const int wide = TableNumber("kbnkbn");   // one file of 5489194800 entries
  ASSERT_EQ(table_descriptors[split].flags, kSplit);
  ASSERT_FALSE(table_descriptors[wide].flags & kSplit);
  const std::string directory = FreshDirectory("split");
  const uint64_t total = table_descriptors[split].positions[0];
  const uint64_t piece = kFilePieceBytes;
  const uint64_t far = table_descriptors[wide].positions[0] - 1;
  WriteTableFile(directory + "/" + TableFileName(split, 0, 0), piece, false, {piece - 1});
  WriteTableFile(directory + "/" + TableFileName(split, 0, 1), piece, false, {0});
  WriteTableFile(directory + "/" + TableFileName(split, 0, 2), total - 2 * piece, false, {5});
  WriteTableFile(directory + "/" + TableFileName(wide, 0), far + 1, false, {far});
  ASSERT_EQ(RegisterTables(directory), 6);
  EXPECT_EQ(ReadCachedTableByte(split, 0, 262143, 8191), PatternByte(piece - 1));
  EXPECT_EQ(ReadCachedTableByte(split, 0, 262144, 0), PatternByte(0));
  EXPECT_EQ(ReadCachedTableByte(split, 0, 2 * 262144, 5), PatternByte(5));
  EXPECT_EQ(ReadCachedTableByte(wide, 0, static_cast<uint32_t>(far / 8192),
                                static_cast<uint32_t>(far % 8192)),
            PatternByte(far));
}

}  // namespace
