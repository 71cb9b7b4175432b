// Paths for files written beside another file: the folder a path names,
// whether anything stands at a name, and making a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// Joining adds a slash only where one is needed: the empty folder gives bare "bitmaps", and "/"
// gives "/bitmaps", not "//bitmaps". For "a//b.tex" only the last slash is cut, so the folder is
// "a/" and joins to "a/bitmaps".
TEST(PathsTest, TheFolderOfAPathJoinsBackToAFileBesideIt) {
  struct {
    const char* path;
    const char* folder;
    const char* beside;  // JoinPath(folder, "bitmaps")
  } cases[] = {
      {"games.pgn.html", "", "bitmaps"},
      {"out/games.pgn.html", "out", "out/bitmaps"},
      {"/tmp/a/b.tex", "/tmp/a", "/tmp/a/bitmaps"},
      {"/b.tex", "/", "/bitmaps"},
      {"a//b.tex", "a/", "a/bitmaps"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryOfPath(c.path), c.folder) << c.path;
    EXPECT_EQ(JoinPath(DirectoryOfPath(c.path), "bitmaps"), c.beside) << c.path;
  }
}

TEST(PathsTest, AnythingAtANameCountsAndAFolderIsMadeOnce) {
  const fs::path root =
      fs::path(testing::TempDir()) / ("paths-test-" + std::to_string(std::random_device()()));
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string folder = (root / "bitmaps").string();
  const std::string file = (root / "plain").string();
  const std::string dangling = (root / "dangling").string();
  std::ofstream(file) << "x";
  fs::create_symlink(root / "nowhere", dangling);

  EXPECT_FALSE(PathExists(folder));
  EXPECT_TRUE(PathExists(file));
  EXPECT_TRUE(PathExists(dangling)) << "a link that leads nowhere still stands at its name";
  EXPECT_FALSE(PathExists((root / "plain" / "inside").string()));

  EXPECT_TRUE(MakeDirectory(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(MakeDirectory(folder)) << "a folder already there is what was asked for";
  // Successful calls need not reset errno, so it is cleared to make sure the value checked comes
  // from this call.
  errno = 0;
  // mkdir reports EEXIST for a folder and for a plain file alike, so the result has to depend on
  // what stands at the name.
  EXPECT_FALSE(MakeDirectory(file)) << "a plain file is no folder";
  EXPECT_EQ(errno, EEXIST);
  errno = 0;
  // Only the last part of a path is made; a missing parent is an error.
  EXPECT_FALSE(MakeDirectory((root / "missing" / "bitmaps").string()));
  EXPECT_EQ(errno, ENOENT);
  fs::remove_all(root);
}

}  // namespace
