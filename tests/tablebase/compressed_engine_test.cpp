// The built engine with compressed tables of its own generator and writer,
// as a user runs it: "egtb" registers them and reports the memory of their
// headers and decoders, the best line and a search's mate are those the
// plain files give, and "cache" resizes the cache under them.
#include <gtest/gtest.h>

#include <string>

#include "frontend/program_fixture.h"
#include "tablebase/compressed_tables.h"

namespace {

struct Session {
  std::string registration;  // what the first "egtb" prints
  std::string line;          // the best line of KQ against K
  std::string line_after_resize;
  std::string search;  // a search of KR against K, to its move
};

// Runs the engine on the tables of directory.
Session Play(const std::string& directory) {
  ScratchDirectory scratch("compressed-engine");
  RunningProgram::Options options = RunningProgram::InScratch(scratch);
  options.environment.back() = "BRENOK_TB_PATH=" + directory;
  RunningProgram program(options);
  EXPECT_TRUE(program.Started());
  Session session;
  program.Send("egtb\n");
  EXPECT_TRUE(program.ReadUntil("piece tablebase files found\n", &session.registration));
  program.Send("setboard 8/8/8/4k3/8/8/8/KQ6 w - -\negtb\necho line-end\n");
  EXPECT_TRUE(program.ReadUntil("line-end", &session.line)) << session.line;
  program.Send("cache 64K\negtb\necho line-end\n");
  EXPECT_TRUE(program.ReadUntil("EGTB cache memory = 64K bytes.\n"));
  EXPECT_TRUE(program.ReadUntil("line-end", &session.line_after_resize));
  program.Send("setboard 8/8/8/8/3k4/8/8/KR6 w - -\nsd 6\ngo\n");
  EXPECT_TRUE(program.ReadUntil("move ", &session.search)) << session.search;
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
  EXPECT_EQ(with_compressed.line, with_plain.line);
  EXPECT_EQ(
      with_compressed.line_after_resize.substr(with_compressed.line_after_resize.find("egtb")),
      with_compressed.line.substr(with_compressed.line.find("egtb")));
  // The search's lines end with the mate the tables give.
  EXPECT_NE(with_compressed.search.find("Mat"), std::string::npos) << with_compressed.search;
  EXPECT_NE(with_compressed.search.find("<EGTB>"), std::string::npos) << with_compressed.search;
}

}  // namespace
