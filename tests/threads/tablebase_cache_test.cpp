// The tablebase block cache under many threads at once: every byte read is
// the file's, whether the block was cached, loaded by this thread, or
// loaded by two threads at once; a cache smaller than the threads probing
// it fails reads but never answers wrongly.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "tablebase/cache.h"
#include "tablebase/table_files.h"

namespace {

using tablebase_test::PatternByte;

constexpr int kKpk = 1;
constexpr uint64_t kKpkEntries = 81664;

struct Tally {
  std::atomic<int> wrong{0};
  std::atomic<int> failed{0};
  std::atomic<int> read{0};
};

void ReadAtRandom(int seed, int reads, Tally* tally) {
  std::mt19937 random(static_cast<unsigned>(seed));
  std::uniform_int_distribution<uint64_t> entry(0, kKpkEntries - 1);
  for (int i = 0; i < reads; i++) {
    const uint64_t index = entry(random);
    const int byte = ReadCachedTableByte(kKpk, 0, static_cast<uint32_t>(index / kTableBlockBytes),
                                         static_cast<uint32_t>(index % kTableBlockBytes));
    if (byte == kNoTableValue)
      tally->failed++;
    else if (byte != PatternByte(index))
      tally->wrong++;
    else
      tally->read++;
  }
}

void ReadOnThreads(int threads, int reads, Tally* tally) {
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; t++) workers.emplace_back(ReadAtRandom, t, reads, tally);
  for (std::thread& worker : workers) worker.join();
}

class TablebaseCacheThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string directory = tablebase_test::FreshDirectory("threads");
    tablebase_test::WriteTableFile(directory + "/kpk.nbw", kKpkEntries, true);
    directory_ = directory;
  }
  void TearDown() override { tablebase_test::RegisterTables(""); }
  std::string directory_;
};

TEST_F(TablebaseCacheThreadsTest, EveryThreadReadsTheFilesBytes) {
  const int threads = std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
  struct {
    const char* name;
    uint32_t blocks;
  } cases[] = {{"all blocks fit", 16}, {"half the blocks fit", 5}, {"two blocks", 2}};
  for (const auto& c : cases) {
    ASSERT_EQ(tablebase_test::RegisterTables(directory_, c.blocks * kCachedBlockBytes), 3);
    Tally tally;
    ReadOnThreads(threads, 3000, &tally);
    EXPECT_EQ(tally.wrong.load(), 0) << c.name;
    EXPECT_GT(tally.read.load(), 0) << c.name;
    // With room for all ten blocks no miss has to evict, so none fails.
    if (c.blocks >= 16) {
      EXPECT_EQ(tally.failed.load(), 0) << c.name;
    }
  }
}

TEST_F(TablebaseCacheThreadsTest, CacheSmallerThanTheThreads) {
  ASSERT_EQ(tablebase_test::RegisterTables(directory_, kCachedBlockBytes), 3);
  Tally tally;
  ReadOnThreads(8, 2000, &tally);
  EXPECT_EQ(tally.wrong.load(), 0);
  EXPECT_GT(tally.read.load(), 0);
  EXPECT_EQ(tally.read.load() + tally.failed.load(), 8 * 2000);
}

}  // namespace
