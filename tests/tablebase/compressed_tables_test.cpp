// Compressed tables made from the generated ones: every side reads back
// through writer, header reader and decoder as the generator made it;
// registered under any of the compressed name forms they answer every probe
// as the plain files do, with any cache size; damaged, they are refused with
// a message, or fail the probes of the blocks they cannot serve while the
// rest goes on.
#include "tablebase/compressed_tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/board_fixture.h"
#include "tablebase/cache.h"
#include "tablebase/compressed_file_fixture.h"
#include "tablebase/generated_tables.h"
#include "tablebase/probe.h"
#include "tablebase/registration.h"
#include "tablebase/table_files.h"

namespace {

using namespace tablebase_test;

class CompressedTablesTest : public ::testing::Test {
 protected:
  void TearDown() override { RegisterTables(""); }
};

TEST_F(CompressedTablesTest, EveryThreeMenTableReadsBackAsGenerated) {
  ExpectCompressedRoundTrips({"kpk", "knk", "kbk", "krk", "kqk"});
}

TEST_F(CompressedTablesTest, CompressedTablesAnswerEveryProbeAsThePlainOnes) {
  const std::vector<std::string> names = {"kqk", "krk", "kpk", "kbnk"};
  const std::string plain = tablebase_test::GenerateTables(names);
  const std::string compressed = WriteCompressedTables("compressed-forms", names, -1);
  ASSERT_EQ(RegisterTables(plain), 4);
  struct Side {
    int table, side;
    std::vector<int> values;
  };
  std::vector<Side> sides;
  for (const std::string& name : names) {
    const int table = TableNumber(name.c_str());
    for (int side = 0; side < 2; side++) sides.push_back({table, side, AllValues(table, side)});
  }
  // A cache of one block evicts at every new block, seven blocks now and
  // then, and one large enough keeps every block.
  for (uint32_t blocks : {1u, 7u, 2000u}) {
    SCOPED_TRACE(blocks);
    std::string output;
    ASSERT_EQ(RegisterTables(compressed, blocks * kCachedBlockBytes, &output), 4);
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_GT(egtb_decode_memory, 0u) << "the headers and decoders are counted";
    for (const Side& s : sides) {
      ASSERT_TRUE(TablebaseAvailable(s.table, s.side));
      EXPECT_EQ(AllValues(s.table, s.side), s.values)
          << table_descriptors[s.table].name << " side " << s.side;
    }
  }
  // Whole positions, through the probe: the same scores from both.
  const char* const fens[] = {"8/8/8/4k3/8/8/8/KQ6 w - -",  "8/8/8/4k3/8/8/8/KQ6 b - -",
                              "8/8/8/8/8/2k5/8/KR6 w - -",  "8/8/3k4/8/8/3K4/3P4/8 w - -",
                              "8/8/8/8/3k4/8/8/KBN5 w - -", "8/8/8/8/8/8/6k1/4K1NB b - -"};
  std::vector<int> scores;
  for (const std::string& list : {plain, compressed}) {
    ASSERT_EQ(RegisterTables(list), 4);
    for (const char* fen : fens) {
      SearchBlock* block = FixtureBlock();
      const int wtm = LoadFixturePosition(block, fen);
      block->status[1] = block->status[0];
      int score = 12345;
      ASSERT_EQ(ProbeTablebase(block, 1, wtm, &score), 1) << fen;
      scores.push_back(score);
    }
  }
  const size_t half = std::size(fens);
  EXPECT_EQ(std::vector<int>(scores.begin(), scores.begin() + half),
            std::vector<int>(scores.begin() + half, scores.end()));
}

// One damage done to krk's side-0 file; kqk stays whole.
struct Damage {
  const char* name;
  void (*change)(Bytes* file);
  const char* message;  // what registration says of the file
};

// Makes the header's checksum right again after a change inside it.
void FixChecksum(Bytes* file) {
  Bytes header(file->begin(), file->begin() + HeaderLength(*file));
  RewriteChecksum(&header);
  std::copy(header.begin(), header.end(), file->begin());
}

TEST_F(CompressedTablesTest, DamagedFilesAreRefusedWithAMessageAndTheOthersStillAnswer) {
  const Damage cases[] = {
      {"a bit flipped in the header", [](Bytes* f) { (*f)[90] ^= 0x10; }, "file broken"},
      {"a wrong checksum", [](Bytes* f) { (*f)[HeaderLength(*f) - 2] ^= 0xFF; }, "file broken"},
      {"the file cut inside its blocks", [](Bytes* f) { f->erase(f->end() - 100, f->end()); },
       "file broken"},
      {"the file cut inside its header",
       [](Bytes* f) { f->erase(f->begin() + HeaderLength(*f) - 10, f->end()); }, "file broken"},
      {"a changed banner",
       [](Bytes* f) {
         (*f)[0] = 'b';
         FixChecksum(f);
       },
       "read error"},
      {"a block count more than the table can fill",
       [](Bytes* f) {
         (*f)[75] = 40;
         FixChecksum(f);
       },
       "file broken"},
      {"a last block of another length",
       [](Bytes* f) {
         // The last block's length is the fifth 13-bit value of the packed
         // stream (krk has four blocks): bits 52 to 64 after offset 80 + 32.
         (*f)[80 + 32 + 7] ^= 0x08;
         FixChecksum(f);
       },
       "decodes to"},
  };
  const std::string compressed = WriteCompressedTables("damaged", {"kqk", "krk"});
  const int krk = TableNumber("krk");
  const int kqk = TableNumber("kqk");
  const std::string path = compressed + "/krk.nbw.emd";
  const Bytes whole = ReadBytes(path);
  const std::vector<int> kqk_values = [&] {
    RegisterTables(compressed);
    return AllValues(kqk, 0);
  }();
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes damaged = whole;
    c.change(&damaged);
    WriteBytes(path, damaged);
    std::string output;
    EXPECT_EQ(RegisterTables(compressed, 1 << 22, &output), 3);
    EXPECT_NE(output.find("krk.nbw.emd"), std::string::npos) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_NE(output.find("it is not used"), std::string::npos) << output;
    EXPECT_FALSE(TablebaseAvailable(krk, 0));
    EXPECT_TRUE(TablebaseAvailable(krk, 1));
    EXPECT_EQ(AllValues(kqk, 0), kqk_values);
  }
  WriteBytes(path, whole);
}

TEST_F(CompressedTablesTest, ADamagedBlockFailsItsProbesOnlyAndHealsWithTheFile) {
  const std::string compressed = WriteCompressedTables("damaged-block", {"kpk"});
  const int kpk = TableNumber("kpk");
  const std::string path = compressed + "/kpk.nbw.emd";
  const Bytes whole = ReadBytes(path);
  ASSERT_EQ(RegisterTables(compressed), 3);
  const std::vector<int> values = AllValues(kpk, 0);
  ReadIndex read(whole);
  ASSERT_EQ(read.code, 0);
  // Emptying the cache closes the table files, so the next probe of a block
  // reads the file as it is then. The cache lets go of this storage before
  // the storage goes.
  std::vector<unsigned char> cache(4 * kCachedBlockBytes);
  struct Release {
    ~Release() { InitTablebaseCache(nullptr, 0); }
  } release;
  auto probe_anew = [&](uint64_t index) {
    InitTablebaseCache(cache.data(), static_cast<uint32_t>(cache.size()));
    return ProbeTablebaseValue(kpk, 0, index);
  };

  // Block 5 now begins with a match, which has nothing before it to copy.
  const int32_t target = 5;
  const uint32_t start = GetBlockOffset(read.index, target);
  const uint32_t length = GetBlockOffset(read.index, target + 1) - start;
  ASSERT_LT(length, 8192u) << "block 5 must be coded";
  const Bytes first = LoneMatchStream(whole);
  ASSERT_FALSE(first.empty());
  ASSERT_LE(first.size(), length);
  Patch(path, start, first);
  InitTablebaseCache(cache.data(), static_cast<uint32_t>(cache.size()));
  for (uint64_t index = 0; index < values.size(); index += 97) {
    const int value = ProbeTablebaseValue(kpk, 0, index);
    if (index / 8192 == static_cast<uint64_t>(target)) {
      ASSERT_EQ(value, kNoTableValue) << index;
    } else {
      ASSERT_EQ(value, values[index]) << index;
    }
  }
  EXPECT_TRUE(TablebaseAvailable(kpk, 0)) << "a failed block does not drop the file";
  Patch(path, start, Bytes(whole.begin() + start, whole.begin() + start + first.size()));
  EXPECT_EQ(probe_anew(uint64_t{8192} * target), values[8192 * target]);

  // Bits flipped all over another coded block: each flip decodes or fails
  // the probe, never a crash or a read outside the block.
  const int32_t other = 9;
  const uint32_t other_start = GetBlockOffset(read.index, other);
  const uint32_t other_length = GetBlockOffset(read.index, other + 1) - other_start;
  ASSERT_LT(other_length, 8192u) << "block 9 must be coded";
  int failed = 0;
  for (uint32_t bit = 0; bit < 8 * other_length; bit += 5) {
    const uint32_t at = other_start + bit / 8;
    Patch(path, at, {static_cast<unsigned char>(whole[at] ^ (1 << (bit % 8)))});
    if (probe_anew(uint64_t{8192} * other + bit % 8192) == kNoTableValue) failed++;
    Patch(path, at, {whole[at]});
  }
  EXPECT_GT(failed, 0) << "some flips break the block's stream";
  InitTablebaseCache(cache.data(), static_cast<uint32_t>(cache.size()));
  EXPECT_EQ(AllValues(kpk, 0), values) << "the file serves whole again";
}

}  // namespace
