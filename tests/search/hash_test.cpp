#include "search/hash.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "eval/personality.h"
#include "search/aligned_memory.h"

namespace {

constexpr int kWindow = 999999;

// A key whose bucket and hash path group are both the first ones of the
// smallest tables, plus a distinct high part.
uint64_t KeyInFirstBucket(uint64_t n) { return (n + 1) << 40; }

class HashTest : public ::testing::Test {
 protected:
  // The tables are shared with the other search tests: these tests run on
  // small ones and give back the sizes they found.
  static void SetUpTestSuite() {
    if (!trans_ref || !hash_path || !pawn_hash) AllocateHashTables();
    saved_bytes[0] = trans_ref_entries * sizeof(TransRefEntry);
    saved_bytes[1] = hash_path_entries * sizeof(HashPathEntry);
    saved_bytes[2] = pawn_hash_entries * sizeof(PawnHashSlot);
  }
  static void TearDownTestSuite() {
    ResizeHashPath(saved_bytes[1]);
    ResizePawnHash(saved_bytes[2]);
    ResizeTransRef(saved_bytes[0]);
  }
  static inline uint64_t saved_bytes[3] = {};
  void SetUp() override {
    ResizeTransRef(65536);  // 4096 entries, clears all three tables
    ResizeHashPath(65536);  // 64 entries
    ResizePawnHash(16384);  // 512 entries
    ASSERT_NE(trans_ref, nullptr);
    ASSERT_NE(hash_path, nullptr);
    ASSERT_NE(pawn_hash, nullptr);
    ClearHashTables();
    trans_ref_age = 7;
    block = std::make_unique<SearchBlock>();
    block->position.hash_key = 0x1234567890abcdefULL;
    null_move_reduction = 3;
    iteration_depth = 9;
  }

  // The four words of the key's bucket.
  TransRefEntry* BucketOf(uint64_t key) { return trans_ref + (key & trans_ref_mask); }

  int Probe(int ply, int depth, int wtm, int alpha, int beta, int* value) {
    return ProbeTransposition(block.get(), ply, depth, wtm, alpha, beta, value);
  }

  std::unique_ptr<SearchBlock> block;
};

TEST_F(HashTest, ProbeResultsByBoundAndDraft) {
  const struct {
    const char* name;
    int bound;
    int stored_value;
    int draft;
    int depth;
    int alpha;
    int beta;
    int result;
    int value;  // expected in the out argument when result is 1
  } cases[] = {
      {"lower bound at or above beta cuts", kLowerBound, 120, 6, 6, 0, 100, 1, 120},
      {"lower bound below beta does not", kLowerBound, 80, 6, 6, 0, 100, 0, 0},
      {"upper bound at or below alpha cuts", kUpperBound, -20, 6, 5, 0, 100, 1, -20},
      {"upper bound above alpha hints no null move", kUpperBound, 50, 6, 5, 0, 100, 2, 0},
      {"exact value decides", kExactValue, 40, 4, 4, 0, 100, 1, 40},
      {"exact value outside the window decides", kExactValue, 400, 4, 4, 0, 100, 1, 400},
      {"move only never decides", kMoveOnly, 0, 9, 1, 0, 100, 0, 0},
      {"shallow entry: no cutoff, hint kept", kUpperBound, -50, 3, 7, 0, 100, 2, 0},
      {"too shallow for the hint", kUpperBound, -50, 2, 7, 0, 100, 0, 0},
      {"hint needs a value below beta", kExactValue, 100, 3, 7, 0, 100, 0, 0},
      {"lower bound never hints", kLowerBound, -50, 3, 7, 0, 100, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearHashTables();
    trans_ref_age = 7;
    const int move = 0x1234;
    StoreTransposition(block.get(), 3, c.draft, 1, c.bound, c.stored_value, move);
    int value = -77777;
    EXPECT_EQ(Probe(3, c.depth, 1, c.alpha, c.beta, &value), c.result);
    // The move is handed out whatever the draft.
    EXPECT_EQ(block->hash_move[3], move);
    if (c.result == 1) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST_F(HashTest, SidesHaveDifferentKeys) {
  StoreTransposition(block.get(), 2, 5, 1, kExactValue, 33, 0x111);
  int value = 0;
  EXPECT_EQ(Probe(2, 5, 0, -kWindow, kWindow, &value), 0);
  EXPECT_EQ(block->hash_move[2], 0);
  StoreTransposition(block.get(), 2, 5, 0, kExactValue, -33, 0x222);
  EXPECT_EQ(Probe(2, 5, 1, -kWindow, kWindow, &value), 1);
  EXPECT_EQ(value, 33);
  EXPECT_EQ(block->hash_move[2], 0x111);
  EXPECT_EQ(Probe(2, 5, 0, -kWindow, kWindow, &value), 1);
  EXPECT_EQ(value, -33);
  EXPECT_EQ(block->hash_move[2], 0x222);
}

TEST_F(HashTest, TornEntryReadsAsAMiss) {
  // Two threads store two positions into the same slot at once and each
  // writes one word: the entry then holds one store's data and the other's
  // check word, and neither position may take it for its own.
  const uint64_t key_a = KeyInFirstBucket(1);
  const uint64_t key_b = KeyInFirstBucket(2);
  const uint64_t data_a = PackTransRef(55, 8, 0x333, kExactValue, 7);
  const uint64_t data_b = PackTransRef(-70, 9, 0x444, kExactValue, 7);
  TransRefEntry& slot = BucketOf(key_a)[0];
  slot.data.store(data_b);
  slot.data_xor_key.store(data_a ^ key_a);
  for (uint64_t key : {key_a, key_b}) {
    block->position.hash_key = key;
    block->hash_move[4] = 99;
    int value = 0;
    EXPECT_EQ(Probe(4, 1, 1, -kWindow, kWindow, &value), 0);
    EXPECT_EQ(block->hash_move[4], 0);
  }
  // The whole store of either position is found again.
  slot.data_xor_key.store(data_b ^ key_b);
  block->position.hash_key = key_b;
  int value = 0;
  EXPECT_EQ(Probe(4, 1, 1, -kWindow, kWindow, &value), 1);
  EXPECT_EQ(value, -70);
}

TEST_F(HashTest, ReplacementPrefersOldThenShallowEntries) {
  const struct {
    const char* name;
    int ages[4];
    int drafts[4];
    int replaced;
  } cases[] = {
      {"all current: smallest draft", {7, 7, 7, 7}, {5, 3, 3, 7}, 1},
      {"all current: first of equal drafts", {7, 7, 7, 7}, {4, 4, 4, 4}, 0},
      {"an older entry before a shallower current one", {7, 7, 6, 7}, {5, 1, 9, 2}, 2},
      {"the shallowest of the older entries", {6, 7, 5, 7}, {8, 1, 3, 2}, 2},
      {"entries of age 0 are older too", {7, 0, 7, 0}, {1, 0, 2, 0}, 1},
  };
  const uint64_t key = KeyInFirstBucket(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransRefEntry* bucket = BucketOf(key);
    for (int i = 0; i < 4; i++) {
      const uint64_t other = KeyInFirstBucket(20 + i);
      const uint64_t data = PackTransRef(i, c.drafts[i], 0, kLowerBound, c.ages[i]);
      bucket[i].data.store(data);
      bucket[i].data_xor_key.store(data ^ other);
    }
    block->position.hash_key = key;
    StoreTransposition(block.get(), 1, 12, 1, kLowerBound, 500, 0x555);
    for (int i = 0; i < 4; i++) {
      const uint64_t data = bucket[i].data.load();
      const bool holds_new = (data ^ bucket[i].data_xor_key.load()) == key;
      EXPECT_EQ(holds_new, i == c.replaced) << "entry " << i;
      if (!holds_new) {
        EXPECT_EQ(TransRefDraft(data), c.drafts[i]) << "entry " << i;
      }
    }
  }
}

TEST_F(HashTest, StoreOverwritesTheEntryOfItsKey) {
  const uint64_t key = KeyInFirstBucket(3);
  block->position.hash_key = key;
  TransRefEntry* bucket = BucketOf(key);
  // The key's entry is the deepest of the bucket and the only current one.
  for (int i = 0; i < 4; i++) {
    const uint64_t data = PackTransRef(0, 1, 0, kLowerBound, 2);
    bucket[i].data.store(data);
    bucket[i].data_xor_key.store(data ^ KeyInFirstBucket(30 + i));
  }
  const uint64_t data = PackTransRef(10, 20, 0x66, kExactValue, 7);
  bucket[2].data.store(data);
  bucket[2].data_xor_key.store(data ^ key);
  StoreTransposition(block.get(), 1, 2, 1, kUpperBound, -5, 0x77);
  EXPECT_EQ(bucket[2].data.load(), PackTransRef(-5, 2, 0x77, kUpperBound, 7));
  for (int i : {0, 1, 3}) EXPECT_EQ(TransRefDraft(bucket[i].data.load()), 1);
}

TEST_F(HashTest, MateScoresCountFromTheProbingPly) {
  const struct {
    const char* name;
    int store_ply;
    int value;
    int probe_ply;
    int expected;
  } cases[] = {
      {"mate stored at ply 5 read at ply 3", 5, 32768 - 9, 3, 32768 - 7},
      {"mate read at the same ply", 5, 32768 - 9, 5, 32768 - 9},
      {"mated stored at ply 6 read at ply 2", 6, 6 - 32768 + 3, 2, 6 - 32768 + 3 - 4},
      {"ordinary score unchanged", 9, 32000, 1, 32000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearHashTables();
    StoreTransposition(block.get(), c.store_ply, 4, 1, kLowerBound, c.value, 0);
    int value = 0;
    EXPECT_EQ(Probe(c.probe_ply, 4, 1, -kWindow, -kWindow + 1, &value), 1);
    EXPECT_EQ(value, c.expected);
  }
}

TEST_F(HashTest, ProbeRefreshesTheAge) {
  trans_ref_age = 3;
  StoreTransposition(block.get(), 1, 4, 1, kLowerBound, 10, 0x99);
  trans_ref_age = 4;
  int value = 0;
  EXPECT_EQ(Probe(1, 9, 1, 0, 1, &value), 0);
  const uint64_t key = SideKey(block->position.hash_key, 1);
  TransRefEntry* bucket = BucketOf(key);
  int found = 0;
  for (int i = 0; i < 4; i++) {
    const uint64_t data = bucket[i].data.load();
    if ((data ^ bucket[i].data_xor_key.load()) != key) continue;
    found++;
    EXPECT_EQ(data, PackTransRef(10, 4, 0x99, kLowerBound, 4));
  }
  EXPECT_EQ(found, 1);
}

TEST_F(HashTest, PVMoveKeepsAnEntryButItsMove) {
  StoreTransposition(block.get(), 1, 6, 1, kExactValue, 25, 0x101);
  StorePVMove(block.get(), 1, 0x202);
  int value = 0;
  EXPECT_EQ(Probe(1, 6, 1, -kWindow, kWindow, &value), 1);
  EXPECT_EQ(value, 25);
  EXPECT_EQ(block->hash_move[1], 0x202);

  // A new position gets a move-only entry of age 0.
  block->position.hash_key ^= 0xffff000000000000ULL;
  StorePVMove(block.get(), 0, 0x303);
  const uint64_t key = SideKey(block->position.hash_key, 0);
  TransRefEntry* bucket = BucketOf(key);
  int found = 0;
  for (int i = 0; i < 4; i++) {
    if ((bucket[i].data.load() ^ bucket[i].data_xor_key.load()) != key) continue;
    found++;
    EXPECT_EQ(bucket[i].data.load(), PackTransRef(0, 0, 0x303, kMoveOnly, 0));
  }
  EXPECT_EQ(found, 1);
}

// An exact store keeps the rest of its line; an exact hit inside the window
// brings it back under the move that led to the node.
TEST_F(HashTest, ExactHitFetchesTheStoredLine) {
  const int ply = 4;
  PVRecord& stored = block->pv[ply - 1];
  stored.pathl = 9;
  for (int p = ply; p < 9; p++) stored.path[p] = 1000 + p;
  StoreTransposition(block.get(), ply, 5, 1, kExactValue, 30, 1000 + ply);

  block->pv[ply - 1] = PVRecord{};
  block->current_move[ply - 1] = 777;
  int value = 0;
  EXPECT_EQ(Probe(ply, 5, 1, 0, 100, &value), 1);
  const PVRecord& line = block->pv[ply - 1];
  EXPECT_EQ(line.pathl, 9);
  EXPECT_EQ(line.pathh, 0);
  EXPECT_EQ(line.pathd, 9);
  EXPECT_EQ(line.path[ply - 1], 777);
  for (int p = ply; p < 9; p++) EXPECT_EQ(line.path[p], 1000 + p) << "ply " << p;

  // Outside the window nothing is fetched.
  block->pv[ply - 1] = PVRecord{};
  EXPECT_EQ(Probe(ply, 5, 1, 40, 100, &value), 1);
  EXPECT_EQ(block->pv[ply - 1].pathl, 0);
}

TEST_F(HashTest, FetchedLineStopsAtTheLastPly) {
  const int ply = 120;
  PVRecord& stored = block->pv[ply - 1];
  stored.pathl = 128;  // eight moves from ply 120
  for (int p = ply; p < 128; p++) stored.path[p] = 2000 + p;
  StoreTransposition(block.get(), ply, 3, 1, kExactValue, 0, 2000 + ply);
  // The hash path entry claims 20 moves, as a deeper store would have.
  const uint64_t key = SideKey(block->position.hash_key, 1);
  HashPathEntry* group = hash_path + (key & hash_path_mask);
  HashPathEntry* entry = nullptr;
  for (int i = 0; i < 16; i++)
    if (group[i].key.load() == key) entry = &group[i];
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->length.load(), 8);
  for (int i = 8; i < 20; i++) entry->path[i].store(3000 + i);
  entry->length.store(20);

  block->pv[ply - 1] = PVRecord{};
  int value = 1;
  EXPECT_EQ(Probe(ply, 3, 1, -10, 10, &value), 1);
  EXPECT_EQ(value, 0);
  const PVRecord& line = block->pv[ply - 1];
  EXPECT_EQ(line.pathl, 128);
  EXPECT_EQ(line.pathh, 1);
  EXPECT_EQ(line.path[127], 2000 + 127);
}

TEST_F(HashTest, MissingLineIsMarkedAtTheHit) {
  block->pv[0].pathl = 3;
  StoreTransposition(block.get(), 1, 2, 1, kExactValue, 5, 0x10);
  // The line's entry has been taken by other lines since.
  for (uint64_t i = 0; i < hash_path_entries; i++) {
    hash_path[i].key.store(0);
    hash_path[i].age.store(kHashPathEmptyAge);
  }
  block->pv[0] = PVRecord{};
  int value = 0;
  EXPECT_EQ(Probe(1, 2, 1, 0, 10, &value), 1);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(block->pv[0].pathl, 1);
  EXPECT_EQ(block->pv[0].pathh, 1);
}

TEST_F(HashTest, HashPathStoreTakesOnlyFreeOrStaleEntries) {
  const uint64_t key = KeyInFirstBucket(5);
  block->position.hash_key = key;
  block->pv[0].pathl = 3;
  block->pv[0].path[1] = 0x41;
  block->pv[0].path[2] = 0x42;
  // Every entry of the group was used in this search or the last one.
  for (int i = 0; i < 16; i++) {
    hash_path[i].key.store(KeyInFirstBucket(40 + i));
    hash_path[i].age.store(i % 2 ? 7 : 6);
  }
  StoreTransposition(block.get(), 1, 2, 1, kExactValue, 5, 0x41);
  for (int i = 0; i < 16; i++) EXPECT_NE(hash_path[i].key.load(), key) << "entry " << i;
  // Two searches old is stale: the first such entry takes the line.
  hash_path[9].age.store(5);
  hash_path[12].age.store(1);
  StoreTransposition(block.get(), 1, 2, 1, kExactValue, 5, 0x41);
  EXPECT_EQ(hash_path[9].key.load(), key);
  EXPECT_EQ(hash_path[9].length.load(), 2);
  EXPECT_EQ(hash_path[9].age.load(), 7);
  EXPECT_EQ(hash_path[9].path[0].load(), 0x41);
  EXPECT_EQ(hash_path[9].path[1].load(), 0x42);
  EXPECT_EQ(hash_path[12].key.load(), KeyInFirstBucket(52));
}

TEST_F(HashTest, ClearEmptiesEveryTable) {
  StoreTransposition(block.get(), 1, 2, 1, kExactValue, 5, 0x10);
  PawnHashEntry pawns{};
  pawns.key = 0xabcdef;
  pawns.score_mg = 12;
  StorePawnHash(pawns);
  ClearHashTables();
  EXPECT_EQ(trans_ref_age.load(), 0);
  int value = 0;
  EXPECT_EQ(Probe(1, 0, 1, -kWindow, kWindow, &value), 0);
  for (uint64_t i = 0; i < trans_ref_entries; i++) {
    ASSERT_EQ(trans_ref[i].data.load(), 0u) << "entry " << i;
    ASSERT_EQ(trans_ref[i].data_xor_key.load(), 0u) << "entry " << i;
  }
  for (uint64_t i = 0; i < hash_path_entries; i++)
    ASSERT_EQ(hash_path[i].age.load(), kHashPathEmptyAge) << "entry " << i;
  PawnHashEntry read{};
  EXPECT_FALSE(ProbePawnHash(0xabcdef, &read));
}

TEST_F(HashTest, SizeCommandsRoundToPowersOfTwo) {
  const int slots = aligned_block_count;
  const struct {
    const char* name;
    void (*resize)(uint64_t);
    uint64_t bytes;
    const uint64_t* entries;
    const uint64_t* mask;
    uint64_t expected_entries;
    uint64_t expected_mask;
  } cases[] = {
      {"hash 100000", ResizeTransRef, 100000, &trans_ref_entries, &trans_ref_mask, 4096, 4092},
      {"phash 100000", ResizeHashPath, 100000, &hash_path_entries, &hash_path_mask, 128, 112},
      {"phash 64K", ResizeHashPath, 65536, &hash_path_entries, &hash_path_mask, 64, 48},
      {"hashp 20000", ResizePawnHash, 20000, &pawn_hash_entries, &pawn_hash_mask, 512, 511},
      {"hashp 1M", ResizePawnHash, 1048576, &pawn_hash_entries, &pawn_hash_mask, 32768, 32767},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.resize(c.bytes);
    EXPECT_EQ(*c.entries, c.expected_entries);
    EXPECT_EQ(*c.mask, c.expected_mask);
    EXPECT_EQ(aligned_block_count, slots);
  }
  EXPECT_EQ(reinterpret_cast<uintptr_t>(trans_ref) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(hash_path) % 64, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pawn_hash) % 32, 0u);
  // The new tables are empty and usable to their last entry.
  for (uint64_t i = 0; i < hash_path_entries; i++)
    ASSERT_EQ(hash_path[i].age.load(), kHashPathEmptyAge);
  block->position.hash_key = ~uint64_t{0};
  StoreTransposition(block.get(), 1, 2, 1, kLowerBound, 5, 0x10);
  int value = 0;
  EXPECT_EQ(Probe(1, 2, 1, 0, 1, &value), 1);
}

TEST_F(HashTest, ResizedTransRefTableStartsEmpty) {
  StoreTransposition(block.get(), 1, 2, 1, kLowerBound, 5, 0x10);
  trans_ref_age = 9;
  ResizeTransRef(131072);
  EXPECT_EQ(trans_ref_entries, 8192u);
  EXPECT_EQ(trans_ref_age.load(), 0);
  int value = 0;
  EXPECT_EQ(Probe(1, 0, 1, -kWindow, kWindow, &value), 0);
}

// A table left at 0 entries by a failed allocation is never touched: every
// probe misses and every store is dropped.
TEST_F(HashTest, AbsentTablesAreNeverProbed) {
  TransRefEntry* saved_trans_ref = trans_ref;
  HashPathEntry* saved_hash_path = hash_path;
  PawnHashSlot* saved_pawn_hash = pawn_hash;
  const uint64_t saved_entries[3] = {trans_ref_entries, hash_path_entries, pawn_hash_entries};
  const uint64_t saved_masks[3] = {trans_ref_mask, hash_path_mask, pawn_hash_mask};

  // The state a failed size command leaves behind.
  trans_ref = nullptr;
  trans_ref_entries = 0;
  trans_ref_mask = trans_ref_entries - 4;
  pawn_hash = nullptr;
  pawn_hash_entries = 0;
  pawn_hash_mask = 0;
  block->hash_move[2] = 5;
  StoreTransposition(block.get(), 2, 3, 1, kExactValue, 10, 0x10);
  StorePVMove(block.get(), 1, 0x10);
  int value = 0;
  EXPECT_EQ(ProbeTransposition(block.get(), 2, 0, 1, -kWindow, kWindow, &value), 0);
  EXPECT_EQ(block->hash_move[2], 0);
  ClearHashTables();
  PawnHashEntry pawns{};
  pawns.key = 77;
  StorePawnHash(pawns);
  EXPECT_FALSE(ProbePawnHash(77, &pawns));

  // Without a hash path table an exact hit still decides, and its line ends
  // at the hit, marked.
  trans_ref = saved_trans_ref;
  trans_ref_entries = saved_entries[0];
  trans_ref_mask = saved_masks[0];
  hash_path = nullptr;
  hash_path_entries = 0;
  hash_path_mask = hash_path_entries - 16;
  ClearHashTables();
  block->pv[1].pathl = 5;
  StoreTransposition(block.get(), 2, 3, 1, kExactValue, 10, 0x10);
  block->pv[1] = PVRecord{};
  EXPECT_EQ(ProbeTransposition(block.get(), 2, 3, 1, 0, 100, &value), 1);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(block->pv[1].pathl, 2);
  EXPECT_EQ(block->pv[1].pathh, 1);

  hash_path = saved_hash_path;
  pawn_hash = saved_pawn_hash;
  hash_path_entries = saved_entries[1];
  pawn_hash_entries = saved_entries[2];
  hash_path_mask = saved_masks[1];
  pawn_hash_mask = saved_masks[2];
}

TEST_F(HashTest, PawnRecordsRoundTripAndTornOnesMiss) {
  PawnHashEntry entry{};
  entry.key = 0x0123456789abcdefULL;
  entry.score_mg = -37;
  entry.score_eg = 51;
  entry.defects_fgh[white] = 3;
  entry.pawn_files[black] = 0x81;
  entry.passed_files[white] = 0x10;
  StorePawnHash(entry);
  PawnHashEntry read{};
  ASSERT_TRUE(ProbePawnHash(entry.key, &read));
  EXPECT_EQ(read.key, entry.key);
  EXPECT_EQ(read.score_mg, -37);
  EXPECT_EQ(read.score_eg, 51);
  EXPECT_EQ(read.defects_fgh[white], 3);
  EXPECT_EQ(read.pawn_files[black], 0x81);
  EXPECT_EQ(read.passed_files[white], 0x10);
  // The table holds the key XOR-ed with the data words, not the key.
  PawnHashSlot& slot = pawn_hash[entry.key & pawn_hash_mask];
  EXPECT_NE(slot.words[0].load(), entry.key);
  PawnHashEntry untouched{};
  untouched.score_mg = 999;
  EXPECT_FALSE(ProbePawnHash(entry.key + pawn_hash_entries, &untouched));

  // Another structure with the same index, written over one data word.
  slot.words[2].store(slot.words[2].load() ^ 0x400);
  EXPECT_FALSE(ProbePawnHash(entry.key, &untouched));
  EXPECT_EQ(untouched.score_mg, 999);
}

// Writers store positions of one bucket and one hash path group while
// readers probe them: every hit must be the result stored for that position,
// and a line fetched while the group is being rewritten stays in its record.
TEST_F(HashTest, ConcurrentStoresNeverGiveAnotherPositionsResult) {
  constexpr int kPositions = 6;
  constexpr int kRounds = 100000;
  std::atomic<int> wrong_hits{0};
  std::atomic<int> hits{0};
  std::atomic<int> bad_lines{0};
  // Readers start once something is stored: on a loaded machine they could
  // otherwise run all their rounds before a writer is scheduled at all.
  std::atomic<int> stores{0};
  auto value_of = [](int n) { return 100 * (n + 1); };
  auto move_of = [](int n) { return 0x100 + n; };
  std::vector<std::thread> threads;
  for (int writer = 0; writer < 2; writer++) {
    threads.emplace_back([=, &stores] {
      auto own = std::make_unique<SearchBlock>();
      for (int round = 0; round < kRounds; round++) {
        const int n = (round + writer) % kPositions;
        own->position.hash_key = KeyInFirstBucket(100 + n);
        PVRecord& line = own->pv[2];
        line.pathl = static_cast<uint8_t>(3 + round % 100);
        for (int p = 3; p < line.pathl; p++) line.path[p] = move_of(n);
        StoreTransposition(own.get(), 3, 5 + round % 7, 1, kExactValue, value_of(n), move_of(n));
        stores.fetch_add(1, std::memory_order_release);
      }
    });
  }
  for (int reader = 0; reader < 2; reader++) {
    threads.emplace_back([&, reader] {
      auto own = std::make_unique<SearchBlock>();
      while (stores.load(std::memory_order_acquire) == 0) std::this_thread::yield();
      for (int round = 0; round < kRounds; round++) {
        const int n = (round + reader) % kPositions;
        own->position.hash_key = KeyInFirstBucket(100 + n);
        int found = 0;
        if (ProbeTransposition(own.get(), 3, 1, 1, -kWindow, kWindow, &found) != 1) continue;
        hits++;
        if (found != value_of(n) || own->hash_move[3] != move_of(n)) wrong_hits++;
        if (own->pv[2].pathl < 3 || own->pv[2].pathl > kMaxPly) bad_lines++;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong_hits.load(), 0);
  EXPECT_EQ(bad_lines.load(), 0);
  EXPECT_GT(hits.load(), 0);
}

}  // namespace
