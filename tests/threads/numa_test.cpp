// NUMA placement: the processor lists of the system's node directories, the
// node exchange that makes node 0 the main thread's, and the discovery's
// report on this machine.
#include "platform/numa.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "search/numa.h"

namespace {

// Builds an expected mask with one bit per processor: Bits({1, 3}) is 2 + 8 = 10. Numbers must lie
// in 0 to 63, as a shift by 64 or more is undefined.
constexpr uint64_t Bits(std::initializer_list<int> cpus) {
  uint64_t mask = 0;
  for (int cpu : cpus) mask |= uint64_t{1} << cpu;
  return mask;
}

// A mask has room for processors 0 to 63 and higher ones are dropped: 62-70 leaves bits 62 and 63,
// 64-127 leaves none. An empty item between commas is skipped.
TEST(NumaTest, ProcessorListsBecomeMasks) {
  struct {
    const char* text;
    uint64_t mask;
  } cases[] = {
      {"0-3\n", Bits({0, 1, 2, 3})},
      {"0-3,8,10-11\n", Bits({0, 1, 2, 3, 8, 10, 11})},
      {"5", Bits({5})},
      {"", 0},
      {"\n", 0},
      {"62-70", Bits({62, 63})},
      {"64-127", 0},
      {"1,,3", Bits({1, 3})},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseProcessorList(c.text), c.mask) << '"' << c.text << '"';
}

class NodeDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One directory per test: ctest runs the tests of a program side by side.
    root_ = std::filesystem::path(BRENOK_BINARY_DIR) /
            (std::string("numa_nodes_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before its TearDown may have left behind.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Makes one entry of the imitated node directory; a null cpus leaves it without a cpulist file.
  void Node(const std::string& name, const char* cpus) {
    std::filesystem::create_directories(root_ / name);
    if (cpus) std::ofstream(root_ / name / "cpulist") << cpus;
  }

  std::filesystem::path root_;
};

TEST_F(NodeDirectoryTest, NodesAreReadByTheirNumbers) {
  Node("node0", "0-3\n");
  Node("node1", "4-7\n");
  Node("node3", "8,9\n");  // node 2 missing: a hole in the numbering
  Node("node4", nullptr);  // no processor list at all
  Node("possible", "0-4\n");
  Node("nodeX", "10\n");
  uint64_t masks[kMaxNumaNodes];
  // The result is the highest node number, 4, though node 2 is absent and node 4 has no list; both
  // get an empty mask. Names without a number after "node" are ignored.
  EXPECT_EQ(ReadNumaNodes(root_.c_str(), masks), 4);
  EXPECT_EQ(masks[0], Bits({0, 1, 2, 3}));
  EXPECT_EQ(masks[1], Bits({4, 5, 6, 7}));
  EXPECT_EQ(masks[2], 0u);
  EXPECT_EQ(masks[3], Bits({8, 9}));
  EXPECT_EQ(masks[4], 0u);
}

TEST_F(NodeDirectoryTest, NoNodeDirectoryMeansNoNodes) {
  uint64_t masks[kMaxNumaNodes];
  // An empty directory and an absent one both give -1, while node 0 alone gives 0.
  EXPECT_EQ(ReadNumaNodes(root_.c_str(), masks), -1);
  EXPECT_EQ(ReadNumaNodes((root_ / "absent").c_str(), masks), -1);
  Node("node0", "0-14\n");
  EXPECT_EQ(ReadNumaNodes(root_.c_str(), masks), 0);
  EXPECT_EQ(masks[0], (uint64_t{1} << 15) - 1);
}

TEST(NumaTest, TheMainThreadsNodeBecomesNodeZero) {
  const uint64_t masks[] = {Bits({0, 1}), Bits({2, 3}), Bits({4, 5}), Bits({4, 6})};
  struct {
    const char* name;
    int cpu;
    int exchanged;
  } cases[] = {
      {"already on node 0", 1, 0},     {"on node 1", 3, 1},  {"first node holding it", 4, 2},
      {"only on the last node", 6, 3}, {"on no node", 9, 0}, {"unknown processor", -1, 0},
      {"processor 64", 64, 0},
  };
  // Processor 4 is in masks 2 and 3 and the lower node wins. A result of 0 also stands for a
  // processor found nowhere or outside the mask, so nothing is exchanged.
  for (const auto& c : cases) EXPECT_EQ(NumaNodeToExchange(masks, 3, c.cpu), c.exchanged) << c.name;
}

TEST(NumaTest, HelpersKeepToTheNodeOfTheirBlocks) {
  const int saved = numa_highest_node;
  numa_highest_node = 1;
  for (int t : {0, 1, 2, 3, 62, 63}) EXPECT_EQ(NumaNodeOfThread(t), t % 2) << t;
  numa_highest_node = 3;
  // Threads go round the nodes: with nodes 0 to 3, thread 6 gets 6 % 4 = 2.
  EXPECT_EQ(NumaNodeOfThread(6), 2);
  numa_highest_node = saved;
}

// The discovery runs once per program: a fresh program shows its report.
TEST(NumaDiscoveryTest, ReportsThisMachine) {
  // This style starts the test binary anew for the child, so no earlier test can have done the
  // discovery there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  uint64_t masks[kMaxNumaNodes];
  const int highest = ReadNumaNodes(kSystemNodeDirectory, masks);
  // A node without processors turns the placement off.
  bool placed = highest > 0;
  for (int node = 0; node <= highest; node++)
    if (!masks[node]) placed = false;
  // The text is a regular expression, hence the escaped dots. It is matched against the child's
  // standard error, which is why the child copies its captured output there.
  const std::string expected =
      highest > 0
          ? "System is NUMA\\. " + std::to_string(highest + 1) + " nodes reported by the system"
          : std::string("\nInitializing multiple threads\\.\nSystem is SMP, not NUMA\\.\n");
  EXPECT_EXIT(
      {
        testing::internal::CaptureStdout();
        DiscoverNumaNodes();
        DiscoverNumaNodes();  // the second call finds it done
        const std::string text = testing::internal::GetCapturedStdout();
        std::fprintf(stderr, "%s", text.c_str());
        std::exit((numa_enabled != 0) == placed ? 0 : 2);
      },
      testing::ExitedWithCode(0), expected);
}

}  // namespace
