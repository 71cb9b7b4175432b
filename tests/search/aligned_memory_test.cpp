#include "search/aligned_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/output.h"

namespace {

uintptr_t Address(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

// Every test gives back the slots it took, so the registry holds only the
// blocks of the program's own tables between tests.
class AlignedMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { first_slot = aligned_block_count; }
  void TearDown() override {
    for (int i = first_slot; i < aligned_block_count; i++) std::free(aligned_blocks[i].raw);
    aligned_block_count = first_slot;
  }
  int first_slot = 0;
};

TEST_F(AlignedMemoryTest, BlocksStartOnTheirAlignment) {
  const struct {
    const char* name;
    size_t alignment;
    size_t size;
  } cases[] = {
      {"search block", 2048, 100000},
      {"trans/ref table", 64, 4096 * 16},
      {"hash path table", 64, 128 * 536},
      {"pawn hash table", 32, 512 * 32},
      {"odd size", 64, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int slot = aligned_block_count;
    void* block = nullptr;
    AlignedMalloc(&block, c.alignment, c.size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Address(block) % c.alignment, 0u);
    ASSERT_EQ(aligned_block_count, slot + 1);
    EXPECT_EQ(aligned_blocks[slot].aligned, block);
    // The raw block is the allocator's: the aligned one lies in its first
    // alignment - 1 bytes, so the whole size fits behind it.
    EXPECT_GE(Address(block), Address(aligned_blocks[slot].raw));
    EXPECT_LT(Address(block), Address(aligned_blocks[slot].raw) + c.alignment);
    std::memset(block, 0xa5, c.size);
  }
}

TEST_F(AlignedMemoryTest, RemallocReusesTheSlotOfTheBlock) {
  char* first = nullptr;
  char* second = nullptr;
  AlignedMalloc(&first, 64, 4096);
  AlignedMalloc(&second, 32, 512 * 32);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const int count = aligned_block_count;
  const int slot = count - 1;
  AlignedRemalloc(&second, 32, 2048 * 32);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Address(second) % 32, 0u);
  EXPECT_EQ(aligned_block_count, count);
  EXPECT_EQ(aligned_blocks[slot].aligned, second);
  EXPECT_EQ(aligned_blocks[slot - 1].aligned, first);
  std::memset(second, 0x5a, 2048 * 32);
}

TEST_F(AlignedMemoryTest, FailedBlockCanBeAllocatedLater) {
  // A request the allocator can never meet leaves the caller a null pointer
  // and a registered slot holding null.
  void* table = nullptr;
  AlignedMalloc(&table, 64, SIZE_MAX - 8);
  EXPECT_EQ(table, nullptr);
  const int slot = aligned_block_count - 1;
  EXPECT_EQ(aligned_blocks[slot].raw, nullptr);
  EXPECT_EQ(aligned_blocks[slot].aligned, nullptr);
  // A later size command replaces the null table through that slot.
  AlignedRemalloc(&table, 32, 4096);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Address(table) % 32, 0u);
  EXPECT_EQ(aligned_blocks[slot].aligned, table);
  EXPECT_EQ(aligned_block_count, slot + 1);
}

TEST_F(AlignedMemoryTest, FullRegistryGivesNull) {
  while (aligned_block_count < kAlignedBlockSlots) {
    void* block = nullptr;
    AlignedMalloc(&block, 32, 64);
    ASSERT_NE(block, nullptr);
  }
  void* block = reinterpret_cast<void*>(1);
  AlignedMalloc(&block, 32, 64);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(aligned_block_count, kAlignedBlockSlots);
}

TEST(AlignedMemoryDeathTest, UnregisteredPointerEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string log_name = std::string(BRENOK_BINARY_DIR) + "/aligned_memory_death.log";
  std::remove(log_name.c_str());
  EXPECT_EXIT(
      {
        // The message goes to the log as well as to standard output.
        log_file = std::fopen(log_name.c_str(), "w");
        int not_registered = 0;
        void* pointer = &not_registered;
        AlignedRemalloc(&pointer, 32, 64);
      },
      ::testing::ExitedWithCode(1), "");
  FILE* log = std::fopen(log_name.c_str(), "r");
  ASSERT_NE(log, nullptr);
  char text[128] = {};
  const size_t read = std::fread(text, 1, sizeof text - 1, log);
  std::fclose(log);
  std::remove(log_name.c_str());
  EXPECT_EQ(std::string(text, read), "ERROR  AlignedRemalloc() given an invalid pointer\n");
}

}  // namespace
