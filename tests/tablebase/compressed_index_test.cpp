/*
 * Tests the reading of a compressed table's header into an index that gives the file offset and
 * decoded length of a block. A test describes a header in a HeaderSpec, has the fixture build its
 * bytes, and reads them back through ReadIndex, which keeps the reader's code and frees the index.
 * The blocks behind the header are filler, because reading an index decodes none of them; only
 * their lengths count. Refusals are told apart by code, so a damaged header has to pass the checks
 * that come before the one under test.
 */
#include "tablebase/compressed_index.h"

#include <gtest/gtest.h>

#include "tablebase/compressed_file_fixture.h"
#include "tablebase/registration.h"

namespace {

// Each block takes 100 bytes in the file, while the spec's default last block size of 8192 makes
// even the last one decode to a full block.
HeaderSpec WholeBlocks(int count) {
  HeaderSpec spec;
  spec.block_lengths.assign(count, 100);
  return spec;
}

// The header and blocks of spec, the blocks filled with junk.
Bytes FileOf(const HeaderSpec& spec) {
  Bytes file = BuildHeader(spec);
  // The filler gives the file its full length; a file that ends before its last block does is
  // refused.
  for (uint32_t length : spec.block_lengths) file.resize(file.size() + length, 0x5A);
  return file;
}

TEST(CompressedIndexTest, OffsetsComeFromTheLengthsThroughAnchorsAndDeltas) {
  HeaderSpec spec;
  // Every third length is 8192, the one value that 13 bits cannot hold and that is stored as 0.
  // The others stay below it: the largest is 50 + 97 * 38 = 3736.
  for (int i = 0; i < 40; i++) spec.block_lengths.push_back(i % 3 == 0 ? 8192 : 50 + 97 * i);
  spec.last_block_size = 1234;
  const Bytes file = FileOf(spec);
  const uint32_t header_length = static_cast<uint32_t>(BuildHeader(spec).size());
  ReadIndex read(file);
  ASSERT_EQ(read.code, 0);
  const CompressedIndex* index = read.index;
  EXPECT_EQ(index->block_count, 40);
  EXPECT_EQ(index->block_size, 8192);
  EXPECT_EQ(index->block_size_log2, 13);
  EXPECT_EQ(index->last_block_size, 1234);
  EXPECT_EQ(index->magic, kCompressedIndexMagic);
  uint32_t offset = header_length;
  // The loop runs one past the last block: offset 40 is the end of the data, which block 39 needs
  // for its compressed length.
  for (int32_t i = 0; i <= 40; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetBlockOffset(index, i), offset);
    if (i < 40) offset += spec.block_lengths[i];
  }
  EXPECT_EQ(DecodedBlockLength(index, 0), 8192);
  EXPECT_EQ(DecodedBlockLength(index, 39), 1234);
  for (int slot = 0; slot < kMatchDistanceSlots; slot++)
    EXPECT_EQ(index->distances[slot], slot + 1);
}

TEST(CompressedIndexTest, SixteenBlocksShareTheirEndAsTwoAnchors) {
  HeaderSpec spec = WholeBlocks(16);
  const uint32_t header_length = static_cast<uint32_t>(BuildHeader(spec).size());
  ReadIndex read(FileOf(spec));
  ASSERT_EQ(read.code, 0);
  EXPECT_EQ(read.index->block_anchors[0], header_length);
  // Sixteen blocks of 100 bytes end 1600 bytes behind the header. Anchor 1 belongs to the place of
  // block 16, which is that same end, so anchors 1 and 2 coincide.
  EXPECT_EQ(read.index->block_anchors[1], header_length + 1600);
  EXPECT_EQ(read.index->block_anchors[2], header_length + 1600);
  EXPECT_EQ(read.index->block_deltas[15], 100) << "block 15 lies one length before anchor 1";
  EXPECT_EQ(GetBlockOffset(read.index, 15), header_length + 1500);
}

TEST(CompressedIndexTest, ALengthOfZeroIsAWholeBlockAndTheMemoryIsCounted) {
  HeaderSpec spec = WholeBlocks(2);
  spec.block_lengths[0] = 8192;  // written as 0
  spec.last_block_size = 8192;   // written as 0
  // The counter is global and other indexes add to it, so it starts from zero here to compare with
  // this index alone.
  egtb_decode_memory = 0;
  ReadIndex read(FileOf(spec));
  ASSERT_EQ(read.code, 0);
  EXPECT_EQ(GetBlockOffset(read.index, 1) - GetBlockOffset(read.index, 0), 8192u);
  EXPECT_EQ(read.index->last_block_size, 8192);
  EXPECT_EQ(egtb_decode_memory, read.index->memory_bytes);
  // The lower bound for two blocks is the structure itself, two anchors of 4 bytes and three
  // deltas of 2 bytes, the third delta being for the end of the data.
  EXPECT_GE(read.index->memory_bytes, sizeof(CompressedIndex) + 4 * (0 + 2) + 2 * 3);
}

// The header of spec with one change made after it was built (the checksum
// made right again unless the case is about the checksum).
struct Damage {
  const char* name;
  // Receives the whole file, blocks included, and the header length from before the change.
  void (*change)(Bytes* file, size_t header_length);
  bool fix_checksum;
  int code;
};

TEST(CompressedIndexTest, DamagedHeadersAreRefusedWithTheirCode) {
  const Damage cases[] = {
      {"fewer than 80 bytes", [](Bytes* f, size_t) { f->resize(79); }, false, kIndexShortFixedPart},
      {"a banner byte changed", [](Bytes* f, size_t) { (*f)[10] ^= 1; }, true, kIndexBadBanner},
      {"header length 83", [](Bytes* f, size_t) { PutBigEndian(f, 64, 83); }, false,
       kIndexBadBlockSizeOrLength},
      {"block size 2^17", [](Bytes* f, size_t) { (*f)[70] = 17; }, true,
       kIndexBadBlockSizeOrLength},
      {"23 distance slots", [](Bytes* f, size_t) { (*f)[71] = 23; }, true, kIndexBadDistanceSlots},
      {"fixed tail changed", [](Bytes* f, size_t) { (*f)[79] = 0; }, true, kIndexBadFixedTail},
      {"a bit of the length stream flipped", [](Bytes* f, size_t) { (*f)[80 + 8 * 3 + 2] ^= 4; },
       false, kIndexBadChecksum},
      {"the checksum itself changed", [](Bytes* f, size_t h) { (*f)[h - 1] ^= 0x80; }, false,
       kIndexBadChecksum},
      {"the file cut inside the header", [](Bytes* f, size_t h) { f->resize(h - 1); }, false,
       kIndexShortHeader},
      {"a header length beyond the file", [](Bytes* f, size_t) { PutBigEndian(f, 64, 1 << 30); },
       false, kIndexShortHeader},
      {"the file cut inside the last block", [](Bytes* f, size_t) { f->pop_back(); }, false,
       kIndexBlocksPastFile},
      {"no block", [](Bytes* f, size_t) { PutBigEndian(f, 72, 0); }, true, kIndexBadBlockCount},
      {"a block count the header cannot hold", [](Bytes* f, size_t) { PutBigEndian(f, 72, 1000); },
       true, kIndexHeaderTooShort},
      {"a block count near 2^32: more than any table",
       [](Bytes* f, size_t) { PutBigEndian(f, 72, 0xFFFFFFF0u); }, true, kIndexBadBlockCount},
  };
  // Three blocks are few enough that a count of 1000 overruns the header, yet 1000 is still within
  // the fixture's table limit of 2^40 / 8192 = 2^27 blocks. A count of 0xFFFFFFF0 exceeds that
  // limit and gets the other code.
  const HeaderSpec spec = WholeBlocks(3);
  const size_t header_length = BuildHeader(spec).size();
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = FileOf(spec);
    c.change(&file, header_length);
    // The checksum covers the original header length, so a change that cuts the file shorter than
    // that must leave fix_checksum false, or the copy would run past the end.
    if (c.fix_checksum) {
      Bytes header(file.begin(), file.begin() + header_length);
      RewriteChecksum(&header);
      std::copy(header.begin(), header.end(), file.begin());
    }
    ReadIndex read(file);
    EXPECT_EQ(read.code, c.code);
    EXPECT_EQ(read.index, nullptr);
  }
}

// The limit is the table size divided by 8192, rounded up: 2 * 8192 + 1 bytes allow a third block
// for the one byte left over, and an empty table allows none.
TEST(CompressedIndexTest, TheBlockCountMustFitTheTable) {
  const struct {
    const char* name;
    int blocks;
    uint64_t table_bytes;
    int code;
  } cases[] = {
      {"3 blocks of a table of 3 x 8192 bytes", 3, 3 * 8192, 0},
      {"3 blocks of a table of 2 x 8192 + 1 bytes", 3, 2 * 8192 + 1, 0},
      {"3 blocks of a table of 2 x 8192 bytes", 3, 2 * 8192, kIndexBadBlockCount},
      {"1 block of an empty table", 1, 0, kIndexBadBlockCount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadIndex read(FileOf(WholeBlocks(c.blocks)), c.table_bytes);
    EXPECT_EQ(read.code, c.code);
  }
}

TEST(CompressedIndexTest, DescriptionsOfTheBlockCodeAreChecked) {
  HeaderSpec spec = WholeBlocks(1);
  // Lengths 1 and 2 alone fill 1/2 + 1/4 = 3/4 of the code space, so some bit patterns would
  // belong to no symbol.
  spec.code_lengths.assign(kSymbolCodeSymbols, 0);
  spec.code_lengths[3] = 1;
  spec.code_lengths[4] = 2;  // 1 + 1/2: not a complete code
  ReadIndex incomplete(FileOf(spec));
  EXPECT_EQ(incomplete.code, kIndexBadCode);

  // A description cut short: the header ends inside it, so the reader runs
  // into the checksum's place.
  spec.code_lengths = FlatCode();
  Bytes file = FileOf(spec);
  const size_t header_length = BuildHeader(spec).size();
  // The description starts behind the 80 fixed bytes, 8 bytes for the one block, and 26 values of
  // 13 bits: one block length, the last block size and 24 distances. Those 338 bits round up to 43
  // bytes, which puts it at byte 131.
  const size_t lengths_at = 80 + 8 + (13 * 26 + 7) / 8;
  Bytes cut(file.begin(), file.begin() + lengths_at + 1);
  cut.resize(cut.size() + 4);
  // The length field and then the checksum are made to match the cut header; otherwise it would be
  // refused before the description is read.
  PutBigEndian(&cut, 64, static_cast<uint32_t>(cut.size()));
  RewriteChecksum(&cut);
  cut.insert(cut.end(), file.begin() + header_length, file.end());
  ReadIndex short_description(cut);
  EXPECT_EQ(short_description.code, kIndexBadCodeLengths);
}

// Blocks 8 to 15 are measured back from anchor 1 at block 16, and blocks 24 to 31 from anchor 2 at
// block 32. Eight whole blocks make 8 * 8192 = 65536, one more than a 2-byte delta holds. With
// blocks 7 to 14 whole, block 8 lies only 7 * 8192 + 100 = 57444 bytes before its anchor.
TEST(CompressedIndexTest, EightWholeStoredBlocksBehindAnAnchorAreRefused) {
  const struct {
    const char* name;
    int whole_from;  // blocks whole_from .. whole_from + 7 are 8192 bytes
    int code;
  } cases[] = {
      {"blocks 8 to 15 whole: the delta of block 8 would be 65536", 8, kIndexDeltaTooWide},
      {"blocks 7 to 14 whole: no delta spans them all", 7, 0},
      {"blocks 24 to 31 whole", 24, kIndexDeltaTooWide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderSpec spec = WholeBlocks(33);
    for (int i = c.whole_from; i < c.whole_from + 8; i++) spec.block_lengths[i] = 8192;
    ReadIndex read(FileOf(spec));
    EXPECT_EQ(read.code, c.code);
  }
}

// Calls the reader directly, since ReadIndex always passes the address of its own pointer.
TEST(CompressedIndexTest, NoOutputPlaceIsRefused) {
  TempFile file(FileOf(WholeBlocks(1)));
  EXPECT_EQ(ReadCompressedIndex(nullptr, file.get(), kAnyTableSize), kIndexNoOutput);
}

}  // namespace
