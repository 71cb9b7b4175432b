// The table tools as a user runs them: what brenok-tbgen leaves on disk, what
// brenok-tbpack refuses to pack, and both on a full disk.
#include "tools/tablebase/table_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "support/board_fixture.h"
#include "support/full_disk.h"
#include "tablebase/best_line.h"
#include "tablebase/descriptors.h"
#include "tablebase/generated_tables.h"
#include "tablebase/table_files.h"
#include "tablebase/verify.h"

namespace {

using tablebase_test::FreshDirectory;
using tablebase_test::RegisterTables;
using tablebase_test::TableNumber;

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a tool's command in this process with the given arguments, as its
// program would run (argv[0] first); a disk limit, when given, holds while
// it runs.
ToolRun RunTool(int (*tool)(int, char**), std::vector<std::string> args, rlim_t disk_bytes = 0) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  ToolRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  if (disk_bytes) {
    FullDisk full(disk_bytes);
    run.status = tool(static_cast<int>(args.size()), argv.data());
  } else {
    run.status = tool(static_cast<int>(args.size()), argv.data());
  }
  run.err = testing::internal::GetCapturedStderr();
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

std::set<std::string> FilesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class TableToolsTest : public ::testing::Test {
 protected:
  void TearDown() override { RegisterTables(""); }
};

// The tables a capture or a promotion leads to are on disk beside the named
// one: without them the engine skips those moves. Here the bishop falls at
// once, and the ending with a lone knight is a draw, not KBN's long mate.
TEST_F(TableToolsTest, TbgenWritesTheTablesItsTableLeadsTo) {
  const std::string directory = FreshDirectory("tbgen-kbnk");
  const ToolRun run = RunTool(TbgenMain, {"brenok-tbgen", directory, "kbnk"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* table : {"knk", "kbk", "kbnk"}) {
    EXPECT_NE(run.out.find(std::string(table) + " "), std::string::npos) << table << run.out;
    const TableDescriptor& d = table_descriptors[TableNumber(table)];
    for (int side = 0; side < 2; side++) {
      const std::string file = directory + "/" + PlainTableFileName(d.number, side, 0);
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
      EXPECT_EQ(std::filesystem::file_size(file), PieceBytes(d, side, 0)) << file;
    }
  }

  ASSERT_EQ(RegisterTables(directory), 4);
  testing::internal::CaptureStdout();
  EXPECT_EQ(VerifyTablebases(), 4);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  SearchBlock* block = FixtureBlock();
  display_options = 4095;
  line_length = 80;
  move_number = 1;
  draw_score[0] = draw_score[1] = 0;
  const int wtm = LoadFixturePosition(block, "1N6/1K6/8/8/8/8/1B6/2k5 b - - 0 1");
  testing::internal::CaptureStdout();
  ShowTablebaseLine(block, wtm);
  const std::string line = testing::internal::GetCapturedStdout();
  EXPECT_EQ(line.rfind("1. ... Kxb2! ", 0), 0u) << line;
  EXPECT_EQ(line.find('#'), std::string::npos) << line;
}

// A plain file is packed only when its name is a table side's and its size
// that side's, as the engine registers it: neither a device without end nor
// a file of another size is read, and nothing is written for them.
TEST_F(TableToolsTest, TbpackRefusesWhatIsNoTableFile) {
  const std::string tables = tablebase_test::GenerateTables({"kqk", "krk"});
  const std::string directory = FreshDirectory("tbpack-refused");
  WriteFile(directory + "/kqk.nbb", std::string(65536, '\x11'));
  WriteFile(directory + "/kqk.nbw", Contents(tables + "/kqk.nbw").substr(1));
  WriteFile(directory + "/krkr.nbb", std::string(1649196, '\0'));
  std::filesystem::create_symlink("/dev/zero", directory + "/krk.nbw");
  struct {
    const char* name;
    std::string file;
    std::string said;
  } cases[] = {
      {"a device", "/dev/zero",
       "brenok-tbpack: /dev/zero is not named as a table file the engine reads (such as kqk.nbw "
       "or krbkbn.0.nbb); not packed\n"},
      {"a device under a table's name", directory + "/krk.nbw",
       "brenok-tbpack: " + directory +
           "/krk.nbw holds 0 bytes, where a table file krk.nbw holds 27030; not packed\n"},
      {"junk of another size", directory + "/kqk.nbb",
       "brenok-tbpack: " + directory +
           "/kqk.nbb holds 65536 bytes, where a table file kqk.nbb holds 28644; not packed\n"},
      {"a byte short", directory + "/kqk.nbw",
       "brenok-tbpack: " + directory +
           "/kqk.nbw holds 25628 bytes, where a table file kqk.nbw holds 25629; not packed\n"},
      {"the side a symmetric table does not store", directory + "/krkr.nbb",
       "brenok-tbpack: " + directory +
           "/krkr.nbb is not named as a table file the engine reads (such as kqk.nbw or "
           "krbkbn.0.nbb); not packed\n"},
  };
  for (const auto& c : cases) {
    const std::set<std::string> before = FilesIn(directory);
    const ToolRun run = RunTool(TbpackMain, {"brenok-tbpack", "-d", directory, c.file});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, c.said) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(FilesIn(directory), before) << c.name;
  }

  // A sound file beside them is packed.
  const ToolRun run = RunTool(TbpackMain, {"brenok-tbpack", "-d", directory, tables + "/krk.nbb"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(directory + "/krk.nbb.emd"));
}

// On a full disk each tool names the file and the system's reason and ends
// with a failure; the old file stays whole and no part of a new one is left.
TEST_F(TableToolsTest, ToolsOnAFullDisk) {
  const std::string tables = tablebase_test::GenerateTables({"kpk"});
  struct {
    const char* name;
    int (*tool)(int, char**);
    std::vector<std::string> args;  // after the program; {} stands for the directory
    const char* file;               // the file the tool cannot write, in the directory
    const char* said;               // its message, after the program's name and the path
  } cases[] = {
      {"tbgen", TbgenMain, {"{}", "krk"}, "krk.nbw", "cannot write {}/krk.nbw: File too large\n"},
      {"tbpack",
       TbpackMain,
       {"-d", "{}", tables + "/kpk.nbw"},
       "kpk.nbw.emd",
       "{}/kpk.nbw.emd cannot be written: File too large\n"},
  };
  for (const auto& c : cases) {
    const std::string directory = FreshDirectory(std::string("full-disk-") + c.name);
    const std::string old_file = "an old file that must survive";
    WriteFile(directory + "/" + c.file, old_file);
    std::vector<std::string> args = {std::string("brenok-") + c.name};
    for (const std::string& arg : c.args) args.push_back(arg == "{}" ? directory : arg);
    const ToolRun run = RunTool(c.tool, args, 8192);
    EXPECT_EQ(run.status, 1) << c.name;
    std::string said = std::string("brenok-") + c.name + ": " + c.said;
    said.replace(said.find("{}"), 2, directory);
    EXPECT_EQ(run.err, said) << c.name;
    EXPECT_EQ(Contents(directory + "/" + c.file), old_file) << c.name;
    EXPECT_EQ(FilesIn(directory), std::set<std::string>{c.file}) << c.name;

    // With room the same run writes the file.
    const ToolRun again = RunTool(c.tool, args);
    EXPECT_EQ(again.status, 0) << c.name << again.err;
    EXPECT_GT(std::filesystem::file_size(directory + "/" + c.file), 8192u) << c.name;
  }
}

}  // namespace
