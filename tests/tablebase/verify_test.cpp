/*
 * Checks that the content check keeps sound three-men tables without a word and drops a table
 * whose file has the right size but wrong entries. Each test registers a directory first, since
 * the check works on what registration took, then captures stdout for the error message and asks
 * which table sides are still available. Damaged cases work on a copy of the generated directory
 * with one file overwritten.
 */
#include "tablebase/verify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tablebase/generated_tables.h"
#include "tablebase/probe.h"
#include "tablebase/table_files.h"

namespace {

using tablebase_test::RegisterTables;
using tablebase_test::TableNumber;

class VerifyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    generated_ = tablebase_test::GenerateTables({"kqk", "krk", "kpk", "knk", "kbk"});
  }
  // Registration is state shared by the whole process; gtest runs this even after a failed ASSERT
  // has left the test body early, so no table stays registered for the next test.
  void TearDown() override { RegisterTables(""); }

  // A directory of the generated tables with one file replaced by bytes.
  std::string WithFile(const std::string& name, const std::vector<char>& bytes) {
    const std::string directory = tablebase_test::FreshDirectory("verify");
    for (const auto& file : std::filesystem::directory_iterator(generated_))
      std::filesystem::copy_file(file.path(), directory + "/" + file.path().filename().string());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the caller registers the directory.
    std::ofstream(directory + "/" + name, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return directory;
  }
  static std::vector<char> Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }

  std::string generated_;
};

TEST_F(VerifyTest, SoundTablesPass) {
  // The 3 is the largest number of men among the tables, not how many there are: five were
  // generated.
  ASSERT_EQ(RegisterTables(generated_), 3);
  testing::internal::CaptureStdout();
  EXPECT_EQ(VerifyTablebases(), 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  for (const char* name : {"kqk", "krk", "kpk", "knk", "kbk"}) {
    EXPECT_EQ(TablebaseAvailable(TableNumber(name), 0), 1) << name;
    EXPECT_EQ(TablebaseAvailable(TableNumber(name), 1), 1) << name;
  }
}

TEST_F(VerifyTest, FilesOfTheRightSizeWithTheWrongContents) {
  std::vector<char> junk(28644);
  // 131 is odd, so the bytes run through all 256 values before repeating: 7, 138, 13 and so on.
  // The length is that of krk.nbb, which gets the junk past the size check.
  for (size_t i = 0; i < junk.size(); i++) junk[i] = static_cast<char>(i * 131 + 7);
  // An entry of 0 is a draw and 127 marks an index without a value, so the last two cases are
  // files of legitimate entries that are wrong only as a whole.
  struct {
    const char* name;
    const char* file;
    std::vector<char> bytes;
    const char* table;
  } cases[] = {
      {"junk", "krk.nbb", junk, "krk"},
      // Every lone-king side of the three-men tables has 28644 entries.
      {"another table's side", "krk.nbb", Contents(generated_ + "/kqk.nbb"), "krk"},
      {"all draws", "kqk.nbw", std::vector<char>(25629, 0), "kqk"},
      {"no value anywhere", "kpk.nbb", std::vector<char>(84012, 127), "kpk"},
  };
  for (const auto& c : cases) {
    const std::string directory = WithFile(c.file, c.bytes);
    ASSERT_EQ(RegisterTables(directory), 3) << c.name;
    testing::internal::CaptureStdout();
    // Still 3 with a table dropped, because the other three-men tables remain.
    EXPECT_EQ(VerifyTablebases(), 3) << c.name;
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(std::string("ERROR:  the entries of table ") + c.table + " disagree"),
              std::string::npos)
        << c.name << ": " << said;
    EXPECT_NE(said.find(directory + "/" + c.file), std::string::npos) << c.name << ": " << said;
    // Both sides of that table are left out, the others stay.
    EXPECT_EQ(TablebaseAvailable(TableNumber(c.table), 0), 0) << c.name;
    // Holds for the side whose own file was sound too: a bad kqk.nbw also takes out kqk.nbb.
    EXPECT_EQ(TablebaseAvailable(TableNumber(c.table), 1), 0) << c.name;
    EXPECT_EQ(TablebaseAvailable(TableNumber("knk"), 0), 1) << c.name;
  }
}

// 1% of a side's bytes replaced by other values is found at registration and
// the table left out, whichever bytes the damage hit.
TEST_F(VerifyTest, OnePercentOfTheBytesReplaced) {
  // Several seeds on one file vary the damage; for kqk.nbb it is about 286 of 28644 bytes.
  struct {
    const char* file;
    unsigned seed;
  } cases[] = {{"kqk.nbb", 1}, {"kqk.nbb", 2}, {"kqk.nbb", 3}, {"kqk.nbb", 4}, {"kqk.nbw", 1},
               {"kqk.nbw", 2}, {"krk.nbb", 1}, {"krk.nbw", 1}, {"kpk.nbb", 1}, {"kpk.nbw", 1}};
  for (const auto& c : cases) {
    const std::string name = std::string(c.file) + " seed " + std::to_string(c.seed);
    std::vector<char> bytes = Contents(generated_ + "/" + c.file);
    tablebase_test::ReplaceOnePercent(&bytes, c.seed);
    // The three letters before the dot name the table: "kqk.nbb" gives "kqk".
    const std::string table = std::string(c.file).substr(0, 3);
    const std::string directory = WithFile(c.file, bytes);
    ASSERT_EQ(RegisterTables(directory), 3) << name;
    testing::internal::CaptureStdout();
    VerifyTablebases();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("ERROR:  the entries of table " + table + " disagree"), std::string::npos)
        << name << ": " << said;
    EXPECT_EQ(TablebaseAvailable(TableNumber(table.c_str()), 0), 0) << name;
    EXPECT_EQ(TablebaseAvailable(TableNumber(table.c_str()), 1), 0) << name;
  }
}

}  // namespace
