// The check of the tables' contents on four-men tables, with every table
// their captures and promotions reach.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tablebase/generated_tables.h"
#include "tablebase/probe.h"
#include "tablebase/table_files.h"
#include "tablebase/verify.h"

namespace {

using tablebase_test::RegisterTables;
using tablebase_test::TableNumber;

// The named tables and every table they reach, written to a fresh directory.
std::string WriteWithSubtables(const std::string& name, const std::vector<std::string>& tables) {
  // The returned tables are dropped; the calls matter because the loop below writes out whatever
  // GeneratedSoFar() then holds, not just the names in `tables`.
  for (const std::string& table : tables) tablebase_test::Generated(table);
  const std::string directory = tablebase_test::FreshDirectory(name);
  for (const auto& [number, generated] : tablebase_test::GeneratedSoFar()) {
    std::string error;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function returning a string.
    EXPECT_TRUE(WriteTableFiles(generated, directory, &error)) << error;
  }
  return directory;
}

TEST(VerifySlowTest, SoundFourMenTablesPass) {
  const std::string directory =
      WriteWithSubtables("verify-sound", {"kbbk", "kbnk", "kqkr", "krkn", "kqkq", "kpkp"});
  // Both calls yield the largest number of men, not a count of tables: six names go in and 4 comes
  // back.
  ASSERT_EQ(RegisterTables(directory), 4);
  testing::internal::CaptureStdout();
  EXPECT_EQ(VerifyTablebases(), 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  RegisterTables("");
}

TEST(VerifySlowTest, OnePercentOfAFourMenTableReplaced) {
  struct {
    const char* file;
    unsigned seed;
  } cases[] = {{"kbnk.nbb", 1}, {"kbnk.nbw", 2}, {"kqkr.nbb", 3}, {"kpkp.nbw", 4}};
  const std::string sound = WriteWithSubtables("verify-damaged-sound", {"kbnk", "kqkr", "kpkp"});
  for (const auto& c : cases) {
    // copy_file fails on a file that already exists, so each case needs an empty directory;
    // starting from the sound copies also keeps one case's damage out of the next.
    const std::string directory = tablebase_test::FreshDirectory("verify-damaged");
    for (const auto& file : std::filesystem::directory_iterator(sound))
      std::filesystem::copy_file(file.path(), directory + "/" + file.path().filename().string());
    const std::string path = directory + "/" + c.file;
    std::vector<char> bytes(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The length stays as it was, so the size check at registration passes and only the contents
    // can give the damage away.
    tablebase_test::ReplaceOnePercent(&bytes, c.seed);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::string table = std::string(c.file).substr(0, 4);
    ASSERT_EQ(RegisterTables(directory), 4) << c.file;
    testing::internal::CaptureStdout();
    VerifyTablebases();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("ERROR:  the entries of table " + table + " disagree"), std::string::npos)
        << c.file << " seed " << c.seed << ": " << said;
    // Side 0 is the .nbw file, yet it must be gone for kbnk.nbb as well: damage to one side takes
    // the other with it.
    EXPECT_EQ(TablebaseAvailable(TableNumber(table.c_str()), 0), 0) << c.file;
  }
  RegisterTables("");
}

}  // namespace
