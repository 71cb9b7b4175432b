// An engine that waits uses no processor: with helper threads running and
// pondering on, the program is brought to each state in which it waits for
// its user or interface, and its processor ticks are read before and after
// a wait of some seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontend/program_fixture.h"
#include "frontend/scratch_directory.h"

namespace {

// User and system clock ticks the process has used so far; -1 when they
// cannot be read.
long ProcessTicks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), {});
  // The command name in parentheses may hold blanks: count from after it.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> field;
  for (std::string word; fields >> word;) field.push_back(word);
  // After the name: state is field 3 of the file, utime 14 and stime 15.
  if (field.size() < 13) return -1;
  return std::stol(field[11]) + std::stol(field[12]);
}

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TEST(IdleEngineTest, WaitingEngineUsesNoProcessor) {
  struct {
    const char* name;
    bool interface;
    const char* start;   // brings the engine to search once
    const char* reached; // output that says the search is over
    const char* then;    // what makes it wait
  } cases[] = {
      {"force mode after the engine's move", true, "new\ngo\n", "move ", "force\n"},
      {"after the game ended", true, "setboard 7k/8/6K1/8/8/8/8/R7 w - -\ngo\n", "1-0", ""},
      {"after analysis", true, "new\nanalyze\n", "\t", "exit\n"},
      // Piped console input is read only between searches, so the engine
      // does not ponder there: it waits for the opponent's move.
      {"at a piped console, the opponent to move", false, "go\n", "Black(1): ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch("idle_engine");
    RunningProgram::Options options = RunningProgram::InScratch(scratch);
    options.patience_ms = 120000;
    RunningProgram program(options);
    ASSERT_TRUE(program.Started());
    if (c.interface) program.Send("xboard\nprotover 2\npost\n");
    program.Send("hard\nmt 4\nst 1\n");
    program.Send(c.start);
    ASSERT_TRUE(program.ReadUntil(c.reached)) << program.Output();
    Pause(500);
    program.Send(c.then);
    // The helpers may spin for a moment after the search before they sleep.
    Pause(1000);
    const long before = ProcessTicks(program.Pid());
    Pause(3000);
    const long after = ProcessTicks(program.Pid());
    ASSERT_GE(before, 0);
    // A clock tick is a hundredth of a second: three seconds of one spinning
    // core would be some 300.
    EXPECT_LE(after - before, 5) << "ticks used while waiting";
    program.Send("quit\n");
    EXPECT_EQ(program.ExitCode(), 0) << program.Output();
  }
}

}  // namespace
