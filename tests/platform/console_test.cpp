#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(ConsoleTest, PipeReportsWaitingBytesAndClosedEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_EQ(BytesWaiting(ends[0]), 0);
  EXPECT_EQ(DescriptorIsTerminal(ends[0]), 0);
  ASSERT_EQ(write(ends[1], "e4\nd4\n", 6), 6);
  EXPECT_EQ(BytesWaiting(ends[0]), 6);
  char buffer[16];
  EXPECT_EQ(ReadDescriptor(ends[0], buffer, sizeof buffer), 6);
  EXPECT_EQ(BytesWaiting(ends[0]), 0);
  close(ends[1]);
  // A closed pipe counts as input so that the end of file gets read.
  EXPECT_EQ(BytesWaiting(ends[0]), 1);
  EXPECT_EQ(ReadDescriptor(ends[0], buffer, sizeof buffer), 0);
  close(ends[0]);
}

}  // namespace
