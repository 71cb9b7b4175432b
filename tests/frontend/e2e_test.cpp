// The built program run as a user runs it: through pipes, as an interface
// does, and on a pseudo-terminal, as at the console.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/program_fixture.h"
#include "frontend/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

// Sets or replaces a variable of the program's environment.
void SetVariable(RunningProgram::Options* options, const std::string& name,
                 const std::string& value) {
  // The compared prefix includes the "=", so a name that merely begins another variable's name
  // does not match it: "BRENOK_BOOK" leaves "BRENOK_BOOK_PATH=..." alone. The entry is changed in
  // place because a second entry with the same name would leave it to the lookup which of the two
  // counts.
  for (auto& entry : options->environment) {
    if (entry.rfind(name + "=", 0) == 0) {
      entry = name + "=" + value;
      return;
    }
  }
  options->environment.push_back(name + "=" + value);
}

// True when the parts stand in text in this order; else the first part not
// found after its predecessor goes to missing.
bool InOrder(const std::string& text, const std::vector<std::string>& parts, std::string* missing) {
  // The search position moves past each match, so matches cannot overlap and a part listed twice
  // needs two occurrences. In "aXbX" the parts {"X", "X"} match at 1 and then, searching from 2,
  // at 3. Text between the parts is ignored, so a caller who must rule out extra lines adds a
  // Count check.
  size_t at = 0;
  for (const auto& part : parts) {
    at = text.find(part, at);
    if (at == std::string::npos) {
      *missing = part;
      return false;
    }
    at += part.size();
  }
  return true;
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // The next search starts one character after the last match, not after its end, so overlapping
  // matches count too: "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

std::string LittleEndian(uint32_t word) {
  std::string bytes(4, '\0');
  // Shifting takes the bytes from the value, lowest first, so the result does not depend on the
  // byte order of the machine running the test. (23 << 16) + 8 is 0x00170008 and becomes 08 00 17
  // 00.
  for (int i = 0; i < 4; i++) bytes[i] = static_cast<char>((word >> (8 * i)) & 0xff);
  return bytes;
}

TEST(EndToEndTest, StartsInOrderAndQuits) {
  ScratchDirectory scratch("brenok-e2e");
  RunningProgram program(RunningProgram::InScratch(scratch));
  ASSERT_TRUE(program.Started());
  // The prompt is the last thing start-up prints, so once it has come the whole start-up text can
  // be checked.
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  const std::string dir = scratch.Path();
  // The directory is spelled out because each message names the full path. The first entry is
  // expected only in a build with BRENOK_FULL set; the others must appear in both builds.
  std::vector<std::string> order = {
#if BRENOK_FULL
    "EPD Kit revision date: 2026.12.20\n",
#endif
    "unable to open book file [" + dir + "/book.bin].\n",
    "book is disabled\n",
    "unable to open book file [" + dir + "/books.bin].\n",
    "\nBrenok v23.8 (1 cpus)\n\n",
    "White(1): ",
  };
  std::string missing;
  EXPECT_TRUE(InOrder(program.Output(), order, &missing)) << missing << "\n" << program.Output();
  // This line belongs to a start under an interface, which InterfaceIsToldToWait covers. A plain
  // start must not print it.
  EXPECT_EQ(program.Output().find("feature done=0"), std::string::npos);
  EXPECT_EQ(program.Output().find("ERROR"), std::string::npos) << program.Output();
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0) << program.Output();
  EXPECT_TRUE(scratch.Exists("log.001"));
  EXPECT_TRUE(scratch.Exists("game.001"));
  // The banner is logged; the book messages came before the log was open.
  const std::string log = scratch.Read("log.001");
  EXPECT_NE(log.find("Brenok v23.8"), std::string::npos) << log;
  // The log joins the prompt and the typed line. The pipe output cannot show that pair, because a
  // pipe does not echo what is sent into it.
  EXPECT_NE(log.find("White(1): quit\n"), std::string::npos) << log;
}

TEST(EndToEndTest, InterfaceIsToldToWait) {
  // Either sign alone must be enough, so each case gives just one of them: the environment
  // variable without arguments, or the argument without the variable.
  struct {
    const char* name;
    std::vector<std::string> args;
    bool environment;
  } cases[] = {
      {"BRENOK_XBOARD set", {}, true},
      {"first argument xboard", {"xboard"}, false},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch("brenok-e2e");
    RunningProgram::Options options = RunningProgram::InScratch(scratch, c.args);
    if (c.environment) SetVariable(&options, "BRENOK_XBOARD", "whatever");
    RunningProgram program(options);
    ASSERT_TRUE(program.Started()) << c.name;
    // No "quit" is needed, since the end of input also ends the program with status 0.
    program.CloseInput();
    EXPECT_EQ(program.ExitCode(), 0) << c.name << "\n" << program.Output();
    // Searching backwards from position 0 matches only at the very start, so the line must come
    // before all other output, the book messages included. The count after it rules out a repeat
    // later on.
    EXPECT_EQ(program.Output().rfind("feature done=0\n", 0), 0u) << c.name << "\n"
                                                                 << program.Output();
    EXPECT_EQ(Count(program.Output(), "feature done=0"), 1) << c.name;
  }
}

TEST(EndToEndTest, ArgumentsRunInTheirPasses) {
  ScratchDirectory scratch("brenok-e2e");
  // The words differ in the passes expected to handle them: "zzlogzz" is tried in both, "zzpathzz"
  // only in the first and "zzplainzz" only in the second. None is a real option, so each attempt
  // leaves an error line that shows when it was made. Only the second pass announces a word with
  // an "(info)" line.
  RunningProgram program(
      RunningProgram::InScratch(scratch, {"zzlogzz", "c", "zzpathzz", "zzplainzz"}));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("end\n");
  EXPECT_EQ(program.ExitCode(), 0);
  const std::string& out = program.Output();
  const auto error = [](const std::string& word) {
    return "ERROR \"" + word + "\" is unknown command-line option\n";
  };
  const auto info = [](const std::string& word) {
    return "(info) command line option \"" + word + "\"\n";
  };
  std::string missing;
  // First pass, before the engine is set up; then the second.
  EXPECT_TRUE(InOrder(
      out,
      {
        error("zzlogzz"), error("zzpathzz"),
#if BRENOK_FULL
            "EPD Kit revision date",
#endif
            info("zzlogzz"), error("zzlogzz"), info("zzplainzz"), error("zzplainzz"), "Brenok v23.8"
      },
      &missing))
      << missing << "\n"
      << out;
  // InOrder would accept further copies of a line between its parts, so the exact number of
  // attempts is checked here: two for the word handled in both passes, one for the directory word.
  // The argument "c" is neither announced nor refused.
  EXPECT_EQ(Count(out, error("zzlogzz")), 2);
  EXPECT_EQ(Count(out, error("zzpathzz")), 1);
  EXPECT_EQ(Count(out, info("zzpathzz")), 0);
  EXPECT_EQ(Count(out, "\"c\""), 0);
}

TEST(EndToEndTest, DirectoriesAndLogNumberFromTheFirstPass) {
  ScratchDirectory scratch("brenok-e2e");
  // Both directories must exist before the start. A log directory that is missing ends the program
  // with status 1, as UnopenableGameFileIsFatal shows.
  fs::create_directories(scratch.File("logs"));
  fs::create_directories(scratch.File("books"));
  // The rc file's directory line runs before the book files are opened; its
  // other lines, the table size among them, run after start-up (the table is
  // then allocated a second time), and "exit" ends the pass early.
  scratch.Write("brenok.rc",
                "bookpath=" + scratch.Path() + "/books\nhash=1m\nzzrczz\nexit\nzzafterexitzz\n");
  RunningProgram program(
      RunningProgram::InScratch(scratch, {"logpath=" + scratch.Path() + "/logs", "log=7"}));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0) << program.Output();
  const std::string& out = program.Output();
  // A directory argument runs once, in the first pass, and is not announced.
  EXPECT_EQ(out.find("(info) command line option \"logpath"), std::string::npos) << out;
  // The log number is handled in both passes. It has to be known before the log is opened, yet the
  // second pass still announces it, unlike the directory argument.
  EXPECT_NE(out.find("(info) command line option \"log=7\"\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("is unknown command-line option"), std::string::npos) << out;
  EXPECT_NE(out.find("unable to open book file [" + scratch.Path() + "/books/book.bin].\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(Count(out, "ERROR \"zzrczz\" is unknown rc-file option\n"), 1) << out;
  std::string missing;
  EXPECT_TRUE(InOrder(out,
                      {"unable to open book file [" + scratch.Path() + "/books/book.bin].\n",
                       "hash table memory = 1M bytes", "Brenok v23.8"},
                      &missing))
      << missing << "\n"
      << out;
  // The one report is that of the rc file's "hash=1m"; the allocation during start-up prints
  // nothing.
  EXPECT_EQ(Count(out, "hash table memory"), 1) << out;
  EXPECT_EQ(out.find("zzafterexitzz"), std::string::npos) << out;
  // The number 7 is padded to three digits and holds for the log and the game file alike. The
  // absent log.001, looked for in both directories, shows that no log was opened earlier under the
  // default number.
  EXPECT_TRUE(scratch.Exists("logs/log.007"));
  EXPECT_TRUE(scratch.Exists("logs/game.007"));
  EXPECT_FALSE(scratch.Exists("log.001"));
  EXPECT_FALSE(scratch.Exists("logs/log.001"));
}

TEST(EndToEndTest, RcFileRunsInTwoPassesAndItsLastLineNeverSticks) {
  ScratchDirectory scratch("brenok-e2e");
  // The editor left no line end after the last line.
  scratch.Write("brenok.rc", "zzrcpathzz\nzzrconezz\nzzrclastzz");
  RunningProgram program(RunningProgram::InScratch(scratch));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("zzafterzz\n");
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0);
  const std::string& out = program.Output();
  const auto error = [](const std::string& line) {
    return "ERROR \"" + line + "\" is unknown rc-file option\n";
  };
  std::string missing;
  EXPECT_TRUE(InOrder(
      out,
      {
        error("zzrcpathzz"),
#if BRENOK_FULL
            "EPD Kit revision date",
#endif
            error("zzrconezz"), error("zzrclastzz"), "Brenok v23.8", "White(1): "
      },
      &missing))
      << missing << "\n"
      << out;
  // Three lines and three errors: although the file is read in two passes, each line is handled in
  // just one of them. The line with "path" in it comes before the engine is set up, the other two
  // after.
  EXPECT_EQ(Count(out, "is unknown rc-file option"), 3) << out;
  // The typed line is read as typed.
  EXPECT_EQ(Count(out, "zzrclastzzzzafterzz"), 0) << out;
  // The input is a pipe and is not echoed, so this text can only come from the program's own
  // answer to the line.
  EXPECT_NE(out.find("zzafterzz"), std::string::npos) << out;
  const std::string log = scratch.Read("log.001");
  EXPECT_NE(log.find("White(1): zzafterzz\n"), std::string::npos) << log;
}

TEST(EndToEndTest, LogAndGameFilesAreNumberedAndNeverOverwritten) {
  ScratchDirectory scratch("brenok-e2e");
  // A number is free only when neither a log nor a game file has it. Logs 001 to 005 make the
  // first pair 006. The lone game.007 blocks 007 for both kinds, so the pair after that is 008.
  for (const char* name : {"log.001", "log.002", "log.003", "log.004", "log.005", "game.007"})
    scratch.Write(name, std::string("earlier ") + name + "\n");
  RunningProgram program(RunningProgram::InScratch(scratch));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  EXPECT_TRUE(scratch.Exists("log.006"));
  EXPECT_TRUE(scratch.Exists("game.006"));
  // Interface mode with "force": the moves are only recorded, and each
  // "ping" is answered once what came before it is done.
  program.Send("xboard\nforce\ne2e4\ne7e5\nping 1\n");
  ASSERT_TRUE(program.ReadUntil("pong 1\n")) << program.Output();
  // After a played game: the next free pair, past game.007.
  program.Send("new\nping 2\n");
  // Waiting for the pong makes sure that "new" has been carried out before the next lines are
  // sent, so the second "new" really meets a game without moves.
  ASSERT_TRUE(program.ReadUntil("pong 2\n")) << program.Output();
  // A new game without a move keeps its pair.
  program.Send("new\nforce\nd2d4\nping 3\n");
  ASSERT_TRUE(program.ReadUntil("pong 3\n")) << program.Output();
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0) << program.Output();

  // The game file holds one line for each half-move. Only the moves of the first game may stand
  // here, because the "new" that followed switched to another file.
  EXPECT_EQ(scratch.Read("game.006"), "       e4\n       e5\n");
  EXPECT_EQ(scratch.Read("game.007"), "earlier game.007\n");
  EXPECT_FALSE(scratch.Exists("log.007"));
  EXPECT_EQ(scratch.Read("game.008"), "       d4\n");
  // The second "new" came before any move was made in the pair 008, so it must not use up 009.
  EXPECT_FALSE(scratch.Exists("log.009"));
  EXPECT_FALSE(scratch.Exists("game.009"));
  for (const char* name : {"log.001", "log.005"})
    EXPECT_EQ(scratch.Read(name), std::string("earlier ") + name + "\n");
  // Every line read is logged with the side to move and the move number.
  const std::string log6 = scratch.Read("log.006");
  std::string missing;
  // The first "new" stands in the old log, at White's second move, because a line is logged when
  // it is read and the files are changed only when it is carried out. The second "new" is
  // therefore the one found in log.008.
  EXPECT_TRUE(InOrder(
      log6, {"White(1): xboard\n", "White(1): e2e4\n", "Black(1): e7e5\n", "White(2): new\n"},
      &missing))
      << missing << "\n"
      << log6;
  const std::string log8 = scratch.Read("log.008");
  EXPECT_TRUE(InOrder(log8, {"White(1): new\n", "White(1): d2d4\n", "Black(1): quit\n"}, &missing))
      << missing << "\n"
      << log8;
}

TEST(EndToEndTest, EndOfInputEndsTheProgram) {
  ScratchDirectory scratch("brenok-e2e");
  RunningProgram program(RunningProgram::InScratch(scratch));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  // The line is sent just before the input closes and must still be read and logged. Reaching the
  // end of input may not discard what was already in the pipe.
  program.Send("zznotamovezz\n");
  program.CloseInput();
  EXPECT_EQ(program.ExitCode(), 0) << program.Output();
  const std::string log = scratch.Read("log.001");
  EXPECT_NE(log.find("White(1): zznotamovezz\n"), std::string::npos) << log;
}

TEST(EndToEndTest, ClosedInterfaceEndsThroughEndOfInputNotASignal) {
  ScratchDirectory scratch("brenok-e2e");
  RunningProgram program(RunningProgram::InScratch(scratch));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  // Nobody reads any more: the answer to the line and the next prompt are
  // written into a pipe without a reader.
  program.CloseOutput();
  // The output is closed before the line is sent, so the answer has no reader. Writing to such a
  // pipe raises SIGPIPE, whose default action would kill the program before it reaches the end of
  // its input.
  program.Send("zznotamovezz\n");
  program.CloseInput();
  // The raw wait status is needed here, because only it tells an end by signal from an exit. The
  // value -1 is ruled out first, since the status macros would give meaningless answers for it.
  const int status = program.Wait();
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_FALSE(WIFSIGNALED(status)) << "signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // It read the line after its output had gone.
  const std::string log = scratch.Read("log.001");
  EXPECT_NE(log.find("White(1): zznotamovezz\n"), std::string::npos) << log;
}

TEST(EndToEndTest, ConsolePromptOnATerminal) {
  ScratchDirectory scratch("brenok-e2e");
  RunningProgram::Options options = RunningProgram::InScratch(scratch);
  options.terminal = true;
  RunningProgram program(options);
  ASSERT_TRUE(program.Started());
  // The prompt stands without a line end while the program waits.
  ASSERT_TRUE(program.ReadUntil("\nWhite(1): ")) << program.Output();
  program.Send("zznotamovezz\n");
  ASSERT_TRUE(program.ReadUntil("zznotamovezz")) << program.Output();
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0) << program.Output();
}

TEST(EndToEndTest, LongEnvironmentValueIsCut) {
  ScratchDirectory scratch("brenok-e2e");
  // The prefix is 13 characters long, so the whole value has 200. It names no existing directory,
  // which makes the program print the path it tried.
  const std::string long_path = "/nonexistent-" + std::string(200 - 13, 'b');
  RunningProgram::Options options = RunningProgram::InScratch(scratch);
  SetVariable(&options, "BRENOK_BOOK_PATH", long_path);
  RunningProgram program(options);
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0);
  // Of the 200 characters 127 are kept: the prefix of 13 and 114 times "b". The file name is added
  // after the cut and stays whole, so the message still ends in "/book.bin".
  EXPECT_NE(program.Output().find("unable to open book file [" + long_path.substr(0, 127) +
                                  "/book.bin].\n"),
            std::string::npos)
      << program.Output();
}

TEST(EndToEndTest, UnopenableGameFileIsFatal) {
  ScratchDirectory scratch("brenok-e2e");
  RunningProgram::Options options = RunningProgram::InScratch(scratch);
  SetVariable(&options, "BRENOK_LOG_PATH", scratch.Path() + "/no-such-directory");
  RunningProgram program(options);
  program.CloseInput();
  EXPECT_EQ(program.ExitCode(), 1) << program.Output();
  EXPECT_NE(program.Output().find("ERROR, unable to open game history file, exiting\n"),
            std::string::npos)
      << program.Output();
  // Without the banner in the output, the program must have given up during start-up and not after
  // it.
  EXPECT_EQ(program.Output().find("Brenok v23.8"), std::string::npos);
}

TEST(EndToEndTest, BookVersionAndDefaultPersonality) {
  // Each book file is this filler followed by a version word in its last four bytes. The major
  // number stands in the upper half of the word and the minor in the lower, so 23.8 is 23 * 65536
  // + 8 = 1507336.
  const std::string body(131072, '\xff');
  struct {
    const char* name;
    uint32_t version;
    bool refused;
  } cases[] = {
      {"version 23.8", (23u << 16) + 8, false},
      {"version 22.9", (22u << 16) + 9, true},
  };
  for (const auto& c : cases) {
    ScratchDirectory scratch("brenok-e2e");
    scratch.Write("book.bin", body + LittleEndian(c.version));
    scratch.Write("books.bin", body + LittleEndian(c.version));
    scratch.Write("bookc.bin", body + LittleEndian(c.version));
    // An empty personality file is enough: its presence alone brings the message about the default
    // personality.
    scratch.Write("brenok.cpf", "");
    RunningProgram program(RunningProgram::InScratch(scratch));
    ASSERT_TRUE(program.ReadUntil("White(1): ")) << c.name << "\n" << program.Output();
    program.Send("quit\n");
    EXPECT_EQ(program.ExitCode(), 0) << c.name;
    const std::string& out = program.Output();
    // All three files carry the old version, but one message is expected, for book.bin. The order
    // check further down runs for both cases, so a refused book must not keep the program from
    // reaching its prompt.
    EXPECT_EQ(Count(out, "\nERROR!  book.bin not made by version 23.0 or later\n"),
              c.refused ? 1 : 0)
        << c.name << "\n"
        << out;
    EXPECT_EQ(Count(out, "unable to open book file"), 0) << c.name << "\n" << out;
    std::string missing;
    EXPECT_TRUE(
        InOrder(out,
                {"found computer opening book file [" + scratch.Path() + "/bookc.bin].\n",
                 "Brenok v23.8", "using default personality file \"brenok.cpf\"\n", "White(1): "},
                &missing))
        << c.name << ": " << missing << "\n"
        << out;
  }
}

}  // namespace
