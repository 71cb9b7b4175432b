// Each test process gets a temporary directory of its own. ctest runs every
// test case as a separate process, many at once, so fixed file names under a
// shared temporary directory would let one test remove another's files.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

std::string process_directory;

void RemoveProcessDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(process_directory, ignored);
}

// A forked death-test child also exits through atexit: only the process that
// made the directory removes it.
pid_t owner = 0;
void RemoveIfOwner() {
  if (getpid() == owner) RemoveProcessDirectory();
}

struct ProcessTempDir {
  ProcessTempDir() {
    // A death test's child runs the program again and must see its parent's
    // directory.
    const char* inherited = getenv("TEST_TMPDIR");
    if (inherited && *inherited) return;
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/brenok-test-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    process_directory = pattern;
    owner = getpid();
    // The test framework's TempDir() reads this variable and expects a
    // trailing slash.
    setenv("TEST_TMPDIR", (process_directory + "/").c_str(), 1);
    atexit(RemoveIfOwner);
  }
} process_temp_dir;

}  // namespace
