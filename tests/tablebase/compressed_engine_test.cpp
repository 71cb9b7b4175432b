// The built engine with compressed tables of its own generator and writer,
// as a user runs it: "egtb" registers them and reports the memory of their
// headers and decoders, the best line and a search's mate are those the
// plain files give, and "cache" resizes the cache under them. Damaged
// tables cost the engine those tables only.
#include <gtest/gtest.h>

#include <string>

#include "frontend/program_fixture.h"
#include "tablebase/compressed_index.h"
#include "tablebase/compressed_tables.h"

namespace {

struct Session {
  std::string registration;  // what the first "egtb" prints
  std::string line;          // the best line of KQ against K
  std::string line_after_resize;
  std::string search;  // a search of KR against K, to its move
};

// The moves of a best line, without the prompts before them.
std::string Moves(const std::string& line) {
  const size_t first = line.find("1. ");
  return first == std::string::npos ? "no line in: " + line : line.substr(first);
}

// Runs the engine on the tables of directory.
Session Play(const std::string& directory) {
  ScratchDirectory scratch("compressed-engine");
  RunningProgram::Options options = RunningProgram::InScratch(scratch);
  options.environment.back() = "BRENOK_TB_PATH=" + directory;
  RunningProgram program(options);
  EXPECT_TRUE(program.Started());
  Session session;
  std::string rest;
  program.Send("egtb\n");
  EXPECT_TRUE(program.ReadUntil("piece tablebase files found\n", &session.registration));
  EXPECT_TRUE(program.ReadUntil("White(1): ", &rest));
  session.registration += rest;
  program.Send("setboard 8/8/8/4k3/8/8/8/KQ6 w - -\negtb\n");
  EXPECT_TRUE(program.ReadUntil("#\n", &session.line)) << session.line;
  program.Send("cache 64K\negtb\n");
  EXPECT_TRUE(program.ReadUntil("EGTB cache memory = 64K bytes.\n"));
  EXPECT_TRUE(program.ReadUntil("#\n", &session.line_after_resize));
  // The search probes the tables from depth 7 on.
  program.Send("setboard 8/8/8/8/3k4/8/8/KR6 w - -\nsd 10\ngo\n");
  EXPECT_TRUE(program.ReadUntil("time used:", &session.search)) << session.search;
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0);
  return session;
}

TEST(CompressedEngineTest, CompressedTablesPlayAsThePlainOnes) {
  const std::vector<std::string> names = {"kqk", "krk"};
  const std::string plain = tablebase_test::GenerateTables(names);
  const std::string compressed = tablebase_test::WriteCompressedTables("engine-compressed", names);
  const Session with_plain = Play(plain);
  const Session with_compressed = Play(compressed);
  EXPECT_NE(with_plain.registration.find("3 piece tablebase files found"), std::string::npos)
      << with_plain.registration;
  EXPECT_NE(with_compressed.registration.find("3 piece tablebase files found"), std::string::npos)
      << with_compressed.registration;
  EXPECT_NE(
      with_compressed.registration.find("kb of RAM used for TB indices and decompression tables"),
      std::string::npos)
      << with_compressed.registration;
  EXPECT_EQ(with_plain.registration.find("kb of RAM"), std::string::npos);
  EXPECT_NE(with_compressed.line.find("#"), std::string::npos) << with_compressed.line;
  EXPECT_EQ(Moves(with_compressed.line), Moves(with_plain.line));
  EXPECT_EQ(Moves(with_compressed.line_after_resize), Moves(with_compressed.line));
  // The search finds the mate the tables give, at the tables' hits.
  EXPECT_NE(with_compressed.search.find("Mat"), std::string::npos) << with_compressed.search;
  EXPECT_NE(with_compressed.search.find("<EGTB>"), std::string::npos) << with_compressed.search;
  ASSERT_NE(with_compressed.search.find("hits="), std::string::npos) << with_compressed.search;
  EXPECT_EQ(with_compressed.search.find("hits=0 "), std::string::npos) << with_compressed.search;
}

// A header with a wrong checksum is refused at registration with a message;
// a table side whose every coded block is broken registers (blocks carry no
// checksum) and fails each probe of it. The engine searches a position of
// that table to its move and goes on to the next command.
TEST(CompressedEngineTest, DamagedTablesAreRefusedOrFailTheirProbesAndTheEnginePlaysOn) {
  using namespace tablebase_test;
  const std::string directory = WriteCompressedTables("engine-damaged", {"kqk", "krk"});
  const std::string kqk = directory + "/kqk.nbw.emd";
  Bytes header = ReadBytes(kqk);
  header[HeaderLength(header) - 1] ^= 0xFF;
  WriteBytes(kqk, header);
  const std::string krk = directory + "/krk.nbw.emd";
  const Bytes whole = ReadBytes(krk);
  const Bytes broken = LoneMatchStream(whole);
  ASSERT_FALSE(broken.empty());
  int coded = 0;
  {
    ReadIndex read(whole);
    ASSERT_EQ(read.code, 0);
    for (int32_t i = 0; i < read.index->block_count; i++) {
      const uint32_t start = GetBlockOffset(read.index, i);
      const uint32_t length = GetBlockOffset(read.index, i + 1) - start;
      if (length == static_cast<uint32_t>(DecodedBlockLength(read.index, i))) continue;
      Patch(krk, start, broken);
      coded++;
    }
  }
  ASSERT_GT(coded, 0);

  ScratchDirectory scratch("compressed-engine-damaged");
  RunningProgram::Options options = RunningProgram::InScratch(scratch);
  options.environment.back() = "BRENOK_TB_PATH=" + directory;
  RunningProgram program(options);
  ASSERT_TRUE(program.Started());
  std::string registration, search, next;
  program.Send("egtb\n");
  EXPECT_TRUE(program.ReadUntil("piece tablebase files found\n", &registration));
  EXPECT_NE(registration.find("kqk.nbw.emd - file broken; it is not used"), std::string::npos)
      << registration;
  EXPECT_NE(registration.find("3 piece tablebase files found"), std::string::npos)
      << registration;
  EXPECT_EQ(registration.find("krk.nbw.emd"), std::string::npos) << registration;
  program.Send("setboard 8/8/8/8/3k4/8/8/KR6 w - -\nsd 10\ngo\n");
  EXPECT_TRUE(program.ReadUntil("time used:", &search)) << search;
  EXPECT_NE(search.find("depth"), std::string::npos) << search;
  program.Send("setboard 8/8/8/4k3/8/8/8/KQ6 w - -\nsd 6\ngo\n");
  EXPECT_TRUE(program.ReadUntil("time used:", &next)) << next;
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0);
}

}  // namespace
