#include "board/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "board/tables.h"

namespace {

constexpr uint32_t kFirstOutputs[4] = {0x039b11bf, 0x4890d6a4, 0x37539b8a, 0xa7e3a104};

TEST(RandomTest, FirstOutputsOfTheSharedGenerator) {
  ResetRandom();
  for (int n = 0; n < 4; n++) EXPECT_EQ(NextRandom(), kFirstOutputs[n]) << "output " << n;
}

TEST(RandomTest, PrivateGeneratorGivesTheSameSequence) {
  RandomGenerator generator{};
  ResetRandom();
  // Well past one turn of the 55-word state, so the wrap of i and j is covered.
  for (int n = 0; n < 500; n++) {
    const uint32_t shared = NextRandom();
    ASSERT_EQ(NextRandomFrom(&generator), shared) << "output " << n;
    if (n < 4) {
      EXPECT_EQ(shared, kFirstOutputs[n]) << "output " << n;
    }
  }
}

TEST(RandomTest, ResetStartsAgain) {
  ResetRandom();
  NextRandom();
  NextRandom();
  ResetRandom();
  EXPECT_EQ(NextRandom(), kFirstOutputs[0]);
}

// Making the hash keys must not draw from the running generator: the book
// choice and the skill noise rely on its sequence from a fresh start.
TEST(RandomTest, HashKeysLeaveTheSharedGeneratorAlone) {
  ResetRandom();
  EXPECT_EQ(NextRandom(), kFirstOutputs[0]);
  BuildHashKeys();
  EXPECT_EQ(NextRandom(), kFirstOutputs[1]);
  BuildHashKeys();
  EXPECT_EQ(NextRandom(), kFirstOutputs[2]);
  EXPECT_EQ(castle_keys[0][black], 0x557723689550B69Bull);
}

// Concurrent callers may interleave in any order, but every output must be
// one of the sequence's and none may be lost or repeated.
TEST(RandomTest, ConcurrentCallersTakeDistinctOutputs) {
  constexpr int kThreads = 4, kDraws = 20000;
  RandomGenerator reference{};
  std::multiset<uint32_t> expected;
  for (int n = 0; n < kThreads * kDraws; n++) expected.insert(NextRandomFrom(&reference));
  ResetRandom();
  std::vector<std::vector<uint32_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&drawn, t]() {
      for (int n = 0; n < kDraws; n++) drawn[t].push_back(NextRandom());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::multiset<uint32_t> seen;
  for (const auto& values : drawn) seen.insert(values.begin(), values.end());
  EXPECT_TRUE(seen == expected);
}

}  // namespace
