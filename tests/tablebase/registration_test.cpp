/*
 * Tests which table files RegisterTables accepts and what it leaves behind in table_descriptors. A
 * test writes files of chosen sizes into fresh directories, registers a directory list, and then
 * checks the returned men count of the largest table found, the reported errors or the stored file
 * names. Plain files are judged by their size, one for each side of a table or for each piece of a
 * split side, so their contents can be arbitrary. The registration is global and a new call
 * replaces the one before; TearDown empties it.
 */
#include "tablebase/registration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tablebase/cache.h"
#include "tablebase/probe.h"
#include "tablebase/table_files.h"

namespace {

using tablebase_test::FreshDirectory;
using tablebase_test::RegisterTables;
using tablebase_test::TableFileName;
using tablebase_test::TableNumber;
using tablebase_test::WriteTableFile;

// A file of the right size for a side of a table (content does not matter
// to registration).
void WriteSide(const std::string& directory, const char* table, int side, int64_t extra = 0) {
  // The sum is signed so that extra can shrink the file: -25629 on kqk's side 0 leaves it empty.
  // One byte a position in one file is assumed, so split and sixteen-bit sides are written with
  // WriteTableFile directly.
  const int n = TableNumber(table);
  WriteTableFile(
      directory + "/" + TableFileName(n, side),
      static_cast<uint64_t>(static_cast<int64_t>(table_descriptors[n].positions[side]) + extra),
      false);
}

// Returns the stored path, or null when no such file was accepted. A side held in a single file
// uses piece 0.
const char* Registered(const char* table, int side, int piece = 0) {
  return table_descriptors[TableNumber(table)].file_names[side][piece].load();
}

class RegistrationTest : public ::testing::Test {
 protected:
  void TearDown() override { RegisterTables(""); }
};

TEST_F(RegistrationTest, MenCountOfTheLargestTable) {
  struct {
    const char* name;
    std::vector<const char*> tables;
    int men;
  } cases[] = {
      {"nothing", {}, 0},
      {"three men", {"kqk", "kpk"}, 3},
      {"four men", {"kqk", "kbnk"}, 4},
      {"five men", {"kbnkn"}, 5},
      {"six men alone", {"knnknn"}, 6},
  };
  for (const auto& c : cases) {
    const std::string directory = FreshDirectory("men");
    for (const char* table : c.tables) {
      WriteSide(directory, table, 0);
      // Both sides of a symmetric table such as knnknn have the same men, so side 0's file answers
      // for side 1 as well, and TablebaseAvailable must report both below.
      if (!(table_descriptors[TableNumber(table)].flags & kSymmetric))
        WriteSide(directory, table, 1);
    }
    EXPECT_EQ(RegisterTables(directory), c.men) << c.name;
    for (const char* table : c.tables) {
      EXPECT_EQ(TablebaseAvailable(TableNumber(table), 0), 1) << c.name << " " << table;
      EXPECT_EQ(TablebaseAvailable(TableNumber(table), 1), 1) << c.name << " " << table;
    }
  }
}

TEST_F(RegistrationTest, FilesThatFailTheirCheckAreReportedAndLeftOut) {
  // extra is added to the 25629 bytes of kqk's side 0. The last case adds 1401 to reach krk's
  // 27030, a valid size for another table but not under this name.
  struct {
    const char* name;
    int64_t extra;
    const char* said;
  } cases[] = {
      {"one byte short", -1, "holds 25628 bytes, not 25629"},
      {"one byte long", 1, "holds 25630 bytes, not 25629"},
      {"empty", -25629, "holds 0 bytes, not 25629"},
      {"another table's data (krk's side 0)", 27030 - 25629, "holds 27030 bytes, not 25629"},
  };
  for (const auto& c : cases) {
    const std::string directory = FreshDirectory("sizes");
    WriteSide(directory, "kqk", 0, c.extra);
    WriteSide(directory, "kqk", 1);
    WriteSide(directory, "krk", 0);
    std::string said;
    // The other files still register, and the engine goes on.
    EXPECT_EQ(RegisterTables(directory, 1 << 20, &said), 3) << c.name;
    EXPECT_NE(said.find("ERROR:  table file " + directory + "/kqk.nbw " + c.said),
              std::string::npos)
        << c.name << ": " << said;
    // Only the faulty side is dropped; the other side of the same table and the other table stay
    // registered.
    EXPECT_EQ(Registered("kqk", 0), nullptr) << c.name;
    EXPECT_NE(Registered("kqk", 1), nullptr) << c.name;
    EXPECT_NE(Registered("krk", 0), nullptr) << c.name;
  }
}

TEST_F(RegistrationTest, DirectoryList) {
  // kqk's two sides lie in different directories, so a table has to be collected across the list.
  // The list mixes both separators, comma and semicolon, and starts with a directory that cannot
  // be read, which must be reported and skipped.
  const std::string a = FreshDirectory("list-a");
  const std::string b = FreshDirectory("list-b");
  WriteSide(a, "kqk", 0);
  WriteSide(b, "krk", 0);
  WriteSide(b, "kqk", 1);
  std::string said;
  EXPECT_EQ(
      RegisterTables(testing::TempDir() + "no-such-directory," + a + ";" + b + "/", 1 << 20, &said),
      3);
  EXPECT_NE(said.find("ERROR:  tablebase directory \"" + testing::TempDir() +
                      "no-such-directory\" cannot be read"),
            std::string::npos)
      << said;
  EXPECT_EQ(std::string(Registered("kqk", 0)), a + "/kqk.nbw");
  EXPECT_EQ(std::string(Registered("kqk", 1)), b + "/kqk.nbb");  // no second separator
  EXPECT_EQ(std::string(Registered("krk", 0)), b + "/krk.nbw");
  EXPECT_EQ(Registered("krk", 1), nullptr);

  // An empty element is the working directory.
  const std::string here = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is changed only around the
  // registration and restored before the results are checked.
  ASSERT_EQ(chdir(a.c_str()), 0);
  const int men = RegisterTables(";" + b);
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_EQ(men, 3);
  // An empty element must add no separator, as "/kqk.nbw" would name a file in the root directory.
  EXPECT_EQ(std::string(Registered("kqk", 0)), "kqk.nbw");

  // A new registration forgets the old one.
  EXPECT_EQ(RegisterTables(b), 3);
  EXPECT_EQ(Registered("kqk", 0), nullptr);
  EXPECT_EQ(RegisterTables(""), 0);
  EXPECT_EQ(Registered("krk", 0), nullptr);
}

TEST_F(RegistrationTest, PiecesOfASplitSideMayLieInTwoDirectories) {
  const int table = TableNumber("krbkbn");
  const std::string a = FreshDirectory("pieces-a");
  const std::string b = FreshDirectory("pieces-b");
  const uint64_t total = table_descriptors[table].positions[1];
  // The names and sizes below assume three pieces: two of 2147483648 bytes and a last one with the
  // rest.
  ASSERT_EQ(FilePieces(table_descriptors[table], 1), 3);
  WriteTableFile(a + "/" + TableFileName(table, 1, 0), kFilePieceBytes, false);
  WriteTableFile(a + "/" + TableFileName(table, 1, 1), kFilePieceBytes, false);
  WriteTableFile(b + "/" + TableFileName(table, 1, 2), total - 2 * kFilePieceBytes, false);
  // A full-sized last piece is not a last piece.
  const std::string c = FreshDirectory("pieces-c");
  WriteTableFile(c + "/" + TableFileName(table, 1, 2), kFilePieceBytes, false);
  std::string said;
  // The count is 6 although piece 2 is refused, because pieces are checked and registered one by
  // one.
  EXPECT_EQ(RegisterTables(a + "," + c, 1 << 20, &said), 6);
  EXPECT_NE(said.find("krbkbn.2.nbb holds 2147483648 bytes"), std::string::npos) << said;
  EXPECT_EQ(Registered("krbkbn", 1, 2), nullptr);
  EXPECT_EQ(RegisterTables(a + "," + b), 6);
  EXPECT_EQ(std::string(Registered("krbkbn", 1, 0)), a + "/krbkbn.0.nbb");
  EXPECT_EQ(std::string(Registered("krbkbn", 1, 1)), a + "/krbkbn.1.nbb");
  EXPECT_EQ(std::string(Registered("krbkbn", 1, 2)), b + "/krbkbn.2.nbb");
}

TEST_F(RegistrationTest, PlainFileWinsOverCompressedForms) {
  const std::string directory = FreshDirectory("forms");
  WriteSide(directory, "kqk", 0);
  // Both forms offer kqk's side 0; the stored name shows which one was taken.
  WriteTableFile(directory + "/kqk.nbw.emd", 100, false);
  EXPECT_EQ(RegisterTables(directory), 3);
  EXPECT_EQ(std::string(Registered("kqk", 0)), directory + "/kqk.nbw");
}

// A sixteen-bit table holds two bytes an entry: its files are measured so,
// a split one piece by piece, and a file cut short is refused like any.
TEST_F(RegistrationTest, SixteenBitFilesAreMeasuredInTwoByteEntries) {
  const int wide = TableNumber("krnknn");
  const uint64_t bytes = 2 * table_descriptors[wide].positions[0];
  // The last case has the size that would fit one-byte entries, so accepting it would show that
  // the entry width was ignored.
  struct {
    const char* name;
    uint64_t size;
    bool registered;
  } cases[] = {
      {"two bytes an entry", bytes, true},
      {"one entry short", bytes - 2, false},
      {"half an entry short", bytes - 1, false},
      {"one byte an entry", bytes / 2, false},
  };
  for (const auto& c : cases) {
    const std::string directory = FreshDirectory("wide");
    WriteTableFile(directory + "/" + TableFileName(wide, 0), c.size, false);
    std::string said;
    EXPECT_EQ(RegisterTables(directory, 1 << 20, &said), c.registered ? 6 : 0) << c.name;
    EXPECT_EQ(Registered("krnknn", 0) != nullptr, c.registered) << c.name << ": " << said;
    if (!c.registered) {
      EXPECT_NE(said.find("krnknn.nbw holds " + std::to_string(c.size) + " bytes, not " +
                          std::to_string(bytes)),
                std::string::npos)
          << c.name << ": " << said;
    }
  }

  // A split sixteen-bit side: every piece but the last holds 2^31 bytes,
  // the last the rest of the two-byte entries.
  const int split = TableNumber("kqrpkq");
  const TableDescriptor& d = table_descriptors[split];
  const int pieces = FilePieces(d, 0);
  const uint64_t last = 2 * d.positions[0] - (pieces - 1) * kFilePieceBytes;
  // More than two pieces are needed so that piece pieces - 2, checked below, is not just the first
  // one.
  ASSERT_GT(pieces, 2);
  const std::string directory = FreshDirectory("wide-split");
  for (int piece = 0; piece + 1 < pieces; piece++)
    WriteTableFile(directory + "/" + TableFileName(split, 0, piece), kFilePieceBytes, false);
  const std::string last_name = directory + "/" + TableFileName(split, 0, pieces - 1);
  // Two bytes are one entry: the last piece alone is refused, and the full pieces before it keep
  // the count at 6.
  WriteTableFile(last_name, last - 2, false);
  std::string said;
  EXPECT_EQ(RegisterTables(directory, 1 << 20, &said), 6);
  EXPECT_NE(said.find(last_name + " holds " + std::to_string(last - 2) + " bytes, not " +
                      std::to_string(last)),
            std::string::npos)
      << said;
  EXPECT_NE(Registered("kqrpkq", 0, pieces - 2), nullptr);
  EXPECT_EQ(Registered("kqrpkq", 0, pieces - 1), nullptr);
  WriteTableFile(last_name, last, false);
  EXPECT_EQ(RegisterTables(directory), 6);
  EXPECT_EQ(std::string(Registered("kqrpkq", 0, pieces - 1)), last_name);
}

// Directory and file names are built without a fixed buffer: a directory
// longer than any name buffer of a kilobyte still registers its tables.
TEST_F(RegistrationTest, ALongDirectoryNameRegistersItsTables) {
  std::string directory = FreshDirectory("long");
  // Six levels of a slash and 200 characters add 1206 characters in total, while each single name
  // stays within the 255 bytes that common file systems allow.
  for (int level = 0; level < 6; level++) directory += "/" + std::string(200, 'a' + level);
  std::filesystem::create_directories(directory);
  ASSERT_GT(directory.size(), 1200u);
  WriteSide(directory, "kqk", 0);
  EXPECT_EQ(RegisterTables(directory), 3);
  EXPECT_EQ(std::string(Registered("kqk", 0)), directory + "/kqk.nbw");
}

}  // namespace
