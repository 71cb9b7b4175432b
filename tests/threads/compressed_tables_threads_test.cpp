// Compressed tables probed from every thread of the machine at once: each
// answer is the one a single thread reads from the plain files, whether the
// cache holds every block, has to evict on nearly every probe, or holds
// fewer blocks than there are threads (then a probe may fail, but never
// answers wrongly).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tablebase/cache.h"
#include "tablebase/compressed_tables.h"
#include "tablebase/decode_pool.h"
#include "tablebase/probe.h"

namespace {

struct Probe {
  int table, side;
  uint64_t index;
  int value;  // what one thread reads from the plain files
};

TEST(CompressedTablesThreadsTest, EveryThreadGetsTheAnswersOfOneThreadOnThePlainFiles) {
  const std::vector<std::string> names = {"kqk", "krk", "kpk"};
  const std::string plain = tablebase_test::GenerateTables(names);
  const std::string compressed = tablebase_test::WriteCompressedTables("threads-compressed", names);
  ASSERT_EQ(tablebase_test::RegisterTables(plain), 3);
  std::mt19937_64 random(23);
  std::vector<Probe> probes;
  uint32_t blocks = 0;
  for (const std::string& name : names) {
    const int table = tablebase_test::TableNumber(name.c_str());
    for (int side = 0; side < 2; side++) {
      const uint64_t positions = table_descriptors[table].positions[side];
      blocks += static_cast<uint32_t>((positions + 8191) / 8192);
      for (int i = 0; i < 3000; i++) {
        const uint64_t index = random() % positions;
        probes.push_back({table, side, index, ProbeTablebaseValue(table, side, index)});
      }
    }
  }
  std::shuffle(probes.begin(), probes.end(), random);

  // Every thread of the machine, at least four; no more than the engine's
  // largest number of search threads, for which the decoder pool is made.
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 4,
                                 kDecodePoolSize);
  const uint32_t tight = std::min<uint32_t>(static_cast<uint32_t>(threads), blocks - 1);
  const struct {
    const char* name;
    uint32_t cache_blocks;
    bool may_fail;
  } cases[] = {
      {"every block fits", blocks + 4, false},
      {"as many blocks as threads: evictions all the time", tight,
       tight < static_cast<uint32_t>(threads)},
      {"two blocks for all the threads", 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(tablebase_test::RegisterTables(compressed, c.cache_blocks * kCachedBlockBytes), 3);
    std::atomic<int> wrong{0}, failed{0}, right{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
      workers.emplace_back([&, t] {
        // Each thread walks the whole list from its own starting point.
        const size_t n = probes.size();
        for (size_t k = 0; k < n; k += 3) {
          const Probe& p = probes[(k + t * n / threads) % n];
          const int value = ProbeTablebaseValue(p.table, p.side, p.index);
          if (value == kNoTableValue && p.value != kNoTableValue) {
            failed++;
          } else if (value != p.value) {
            wrong++;
          } else {
            right++;
          }
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(right.load(), 0);
    if (!c.may_fail) {
      EXPECT_EQ(failed.load(), 0);
    }
  }
  tablebase_test::RegisterTables("");
}

}  // namespace
