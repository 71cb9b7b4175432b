// The program with several threads under an interface that ponders: each
// move of the engine is answered with the move it predicted (a ponder hit
// while the helpers share the root), and status requests come during every
// search (the root list and block 0's nodes read while helpers merge). Under
// ThreadSanitizer any race ends the program with a report.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "frontend/program_fixture.h"
#include "frontend/scratch_directory.h"

namespace {

// A hint is printed right after the move, or after a search for a reply of
// at most a second; none within this long means the engine does not ponder.
constexpr int kNoHintAfterMs = 20000;

void Pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The rest of the line after the next occurrence of head; empty when none
// comes within patience_ms (0: the program's patience).
std::string NextWordAfter(RunningProgram& program, const std::string& head, int patience_ms = 0) {
  std::string part;
  if (!program.ReadUntil(head, nullptr, patience_ms) || !program.ReadUntil("\n", &part))
    return "";
  while (!part.empty() && (part.back() == '\n' || part.back() == '\r')) part.pop_back();
  return part;
}

TEST(InterfaceRacesTest, PonderHitsAndStatusRequestsWithFourThreads) {
  ScratchDirectory scratch("interface_races");
  RunningProgram::Options options = RunningProgram::InScratch(scratch);
  // A sanitizer's report ends the program at once with a status of its own.
  options.environment.push_back("TSAN_OPTIONS=halt_on_error=1 exitcode=66");
  options.patience_ms = 120000;
  RunningProgram program(options);
  ASSERT_TRUE(program.Started());
  // The helpers start with the first search. Under the sanitizer, on a
  // loaded machine, setting up their split blocks can take the whole second
  // of a move, which then ends with a one-move line and no predicted reply:
  // a short analysis starts them first, and each timed search has its time.
  program.Send("xboard\nprotover 2\npost\nhard\nmt 4\nsmproot 1\nsmpsn 200\nst 1\nnew\n");
  program.Send("analyze\nexit\n");
  ASSERT_TRUE(program.ReadUntil("analyze complete.")) << program.Output();
  program.Send("go\n");
  constexpr int kMoves = 8;
  // The engine owes a move: the last reply it predicted was played.
  bool move_owed = true;
  for (int turn = 0; turn < kMoves; turn++) {
    const std::string move = NextWordAfter(program, "move ");
    ASSERT_FALSE(move.empty()) << "turn " << turn << "\n" << program.Output();
    // The engine ponders on the reply it predicted as soon as it names it.
    // A move made when the time ran out in its fail high's re-search has a
    // one-move line, and may leave it nothing to ponder on: then no hint
    // comes, and the game ends here.
    const std::string hint = NextWordAfter(program, "Hint: ", kNoHintAfterMs);
    if (hint.empty()) {
      move_owed = false;
      break;
    }
    for (int request = 0; request < 3; request++) {
      Pause(150);
      program.Send(".\n");
    }
    program.Send(hint + "\n");
    for (int request = 0; request < 3; request++) {
      Pause(150);
      program.Send(".\n");
    }
  }
  if (move_owed) {
    ASSERT_FALSE(NextWordAfter(program, "move ").empty()) << program.Output();
  }
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0) << program.Output();
  const std::string& output = program.Output();
  EXPECT_EQ(output.find("ThreadSanitizer"), std::string::npos) << output;
  EXPECT_NE(output.find("stat01: "), std::string::npos) << output;
}

}  // namespace
