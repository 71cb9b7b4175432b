/*
 * Checks the arithmetic that finds the whole large pages inside a block, and that advising the
 * system about a block leaves its bytes alone. The first test uses made-up addresses that are
 * never read; the second fills real memory.
 */
#include "platform/pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr uintptr_t kPage = kLargePageBytes;
constexpr uintptr_t kBase = uintptr_t{0x7f0000000000};  // on a large page boundary

// The start is rounded up to a page boundary and the end down. From kBase + 1, 2 * kPage - 1 bytes
// end exactly on the second boundary and hold one page; one byte less holds none.
TEST(PagesTest, WholeLargePagesLieInsideTheBlock) {
  const struct {
    const char* name;
    uintptr_t start;
    size_t bytes;
    uintptr_t first;
    size_t whole;
  } cases[] = {
      {"smaller than a page", kBase, kPage - 1, kBase, 0},
      {"one page exactly", kBase, kPage, kBase, kPage},
      {"a page and a bit", kBase, kPage + 4096, kBase, kPage},
      {"one byte past a boundary", kBase + 1, 2 * kPage, kBase + kPage, kPage},
      {"ends on the second boundary", kBase + 1, 2 * kPage - 1, kBase + kPage, kPage},
      {"ends one byte short of it", kBase + 1, 2 * kPage - 2, kBase + kPage, 0},
      {"ends before the first boundary", kBase - 4096, 4096, kBase, 0},
      {"ends on the first boundary", kBase - 4096, 4096 + kPage, kBase, kPage},
      {"a 64 MB table behind the allocator's header", kBase - 4096 + 64, (64 << 20) + 63,
       kBase, 31 * kPage},
      {"empty", kBase + 12345, 0, kBase + kPage, 0},
      {"at the top of the address space", UINTPTR_MAX - 4095, 4096, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PageSpan span = WholeLargePages(c.start, c.bytes);
    EXPECT_EQ(span.bytes, c.whole);
    // With no whole page the start has no meaning, so the first column of such rows is not
    // compared.
    if (c.whole == 0) continue;
    EXPECT_EQ(span.start, c.first);
    EXPECT_EQ(span.start % kPage, 0u);
    EXPECT_GE(span.start, c.start);
    EXPECT_LE(span.start + span.bytes, c.start + c.bytes);
  }
}

// The advice changes how the pages are mapped, never what they hold: a table
// advised after it was filled keeps every byte.
TEST(PagesTest, AdviceKeepsTheContents) {
  // Wherever malloc places it, a block this long holds at least two whole large pages.
  const size_t bytes = 3 * kPage + 4096;
  unsigned char* block = static_cast<unsigned char*>(std::malloc(bytes));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < bytes; i++) block[i] = static_cast<unsigned char>(i * 131 + 7);
  AdviseLargePages(block, bytes);
  // Counting gives one failure instead of one for each wrong byte.
  size_t wrong = 0;
  for (size_t i = 0; i < bytes; i++) wrong += block[i] != static_cast<unsigned char>(i * 131 + 7);
  EXPECT_EQ(wrong, 0u);
  std::free(block);
}

}  // namespace
