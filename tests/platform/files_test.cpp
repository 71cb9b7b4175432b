/*
 * Checks on real files that a replacement swaps new contents in whole or leaves the old ones as
 * they were. Typically a test calls BeginReplacement, writes through the stream it hands out, and
 * ends with FinishReplacement or AbandonReplacement; then it reads the target back and counts
 * directory entries to catch a stray temporary. The last two tests use the same per-test directory
 * for NameLeadsToOpenFile and FirstReadError, which work on descriptors of files already open.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/full_disk.h"

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the caller goes on.
  std::ofstream(path, std::ios::binary) << bytes;
}

// What lies in the directory besides the given names: a replacement must
// leave no temporary file behind, whether it succeeded or not.
int OtherEntries(const fs::path& directory, int expected) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(directory)) {
    (void)entry;
    count++;
  }
  // Goes negative when an expected file is gone, so a comparison with 0 catches a lost target as
  // well as a leftover.
  return count - expected;
}

class ReplacementTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        fs::path(testing::TempDir()) /
        ("replace-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }
  fs::path directory_;
};

TEST_F(ReplacementTest, ReplacesTheTargetOnlyWhenComplete) {
  const fs::path target = directory_ / "game.pgn";
  WriteWhole(target, "old contents\n");
  // 0640 differs from the 0644 a new file gets under the common umask 022, so the check below
  // shows that the old file's mode is carried over.
  chmod(target.c_str(), 0640);
  ReplacementFile replacement = BeginReplacement(target.c_str(), "w");
  ASSERT_NE(replacement.file, nullptr);
  fputs("new contents\n", replacement.file);
  // Until it is finished, the old file stands.
  EXPECT_EQ(ReadWhole(target), "old contents\n");
  ASSERT_TRUE(FinishReplacement(&replacement));
  EXPECT_EQ(ReadWhole(target), "new contents\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(OtherEntries(directory_, 1), 0);
}

TEST_F(ReplacementTest, AFullDiskKeepsTheOldFile) {
  const fs::path target = directory_ / "game.pgn";
  const std::string old_contents(1000, 'o');
  WriteWhole(target, old_contents);
  ReplacementFile replacement = BeginReplacement(target.c_str(), "wb");
  ASSERT_NE(replacement.file, nullptr);
  bool finished;
  {
    // The 64 blocks of 1024 bytes make 65536, far beyond the 4096 given here. The object must
    // outlive FinishReplacement, since bytes still buffered in the stream may meet the error only
    // there.
    FullDisk full(4096);
    const std::string block(1024, 'n');
    for (int i = 0; i < 64; i++) fwrite(block.data(), 1, block.size(), replacement.file);
    finished = FinishReplacement(&replacement);
  }
  EXPECT_FALSE(finished);
  EXPECT_NE(errno, 0);
  EXPECT_EQ(ReadWhole(target), old_contents);
  EXPECT_EQ(OtherEntries(directory_, 1), 0);
}

TEST_F(ReplacementTest, AnAbandonedReplacementLeavesNothing) {
  const fs::path target = directory_ / "new.pgn";
  ReplacementFile replacement = BeginReplacement(target.c_str(), "w");
  ASSERT_NE(replacement.file, nullptr);
  fputs("half", replacement.file);
  AbandonReplacement(&replacement);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(OtherEntries(directory_, 0), 0);
}

TEST_F(ReplacementTest, ALinkKeepsPointingAtTheReplacedFile) {
  const fs::path real = directory_ / "real.pgn";
  const fs::path link = directory_ / "link.pgn";
  WriteWhole(real, "old\n");
  fs::create_symlink(real, link);
  ReplacementFile replacement = BeginReplacement(link.c_str(), "w");
  ASSERT_NE(replacement.file, nullptr);
  fputs("new\n", replacement.file);
  ASSERT_TRUE(FinishReplacement(&replacement));
  // Renaming a new file onto the link's own name would turn the link into a plain file and leave
  // real.pgn with its old text; these two checks exclude that.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadWhole(real), "new\n");
}

TEST_F(ReplacementTest, ANewFileInAMissingDirectoryFailsWithTheReason) {
  const fs::path target = directory_ / "missing" / "game.pgn";
  ReplacementFile replacement = BeginReplacement(target.c_str(), "w");
  EXPECT_EQ(replacement.file, nullptr);
  EXPECT_EQ(errno, ENOENT);
  // A replacement that never began may still be finished: the null stream is tolerated and gives
  // false.
  EXPECT_FALSE(FinishReplacement(&replacement));
}

TEST_F(ReplacementTest, ADeviceIsWrittenInPlace) {
  ReplacementFile replacement = BeginReplacement("/dev/null", "w");
  ASSERT_NE(replacement.file, nullptr);
  // An empty temporary name marks writing in place; a rename here would put a plain file where the
  // device stands.
  EXPECT_TRUE(replacement.temporary.empty());
  fputs("gone\n", replacement.file);
  EXPECT_TRUE(FinishReplacement(&replacement));
  EXPECT_TRUE(fs::exists("/dev/null"));
}

// A name is matched with an open file by what it leads to, not by its text:
// another path or a link to the file is the file; only a plain file counts.
TEST_F(ReplacementTest, ANameLeadsToTheOpenFileByAnyPath) {
  const fs::path written = directory_ / "log.001";
  const fs::path other = directory_ / "other";
  WriteWhole(other, "other\n");
  FILE* open = fopen(written.c_str(), "wb");
  ASSERT_NE(open, nullptr);
  fs::create_symlink(written, directory_ / "link");
  FILE* device = fopen("/dev/null", "rb");
  ASSERT_NE(device, nullptr);
  const struct {
    const char* what;
    std::string name;
    int descriptor;
    int leads;
  } cases[] = {
      {"its name", written.string(), fileno(open), 1},
      {"another path", (directory_ / "." / "log.001").string(), fileno(open), 1},
      {"a link", (directory_ / "link").string(), fileno(open), 1},
      {"another file", other.string(), fileno(open), 0},
      {"a missing name", (directory_ / "missing").string(), fileno(open), 0},
      {"no descriptor", written.string(), -1, 0},
      {"a device, open under its own name", "/dev/null", fileno(device), 0},
  };
  // The table holds bare descriptor numbers, so both streams stay open until the loop is done.
  for (const auto& c : cases)
    EXPECT_EQ(NameLeadsToOpenFile(c.name.c_str(), c.descriptor), c.leads) << c.what;
  fclose(device);
  fclose(open);
}

// A plain file that opens may still refuse its first read; the test of it
// takes nothing from the stream.
TEST_F(ReplacementTest, TheFirstReadOfAPlainFileIsTriedWithoutMovingIt) {
  const fs::path plain = directory_ / "plain";
  WriteWhole(plain, "abc");
  FILE* file = fopen(plain.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(FirstReadError(fileno(file)), 0);
  // Nothing is buffered yet, so getc reads at the descriptor's own offset; had the check moved it
  // by one byte, this would give 'b'.
  EXPECT_EQ(getc(file), 'a');
  fclose(file);
  FILE* memory = fopen("/proc/self/mem", "rb");
  if (!memory) GTEST_SKIP() << "no /proc/self/mem";
  EXPECT_EQ(FirstReadError(fileno(memory)), EIO) << "nothing lies at address 0";
  fclose(memory);
}

}  // namespace
