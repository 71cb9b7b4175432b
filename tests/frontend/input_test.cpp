/*
 * Feeds bytes to standard input through a pipe, a pseudo-terminal or a command file, and checks
 * how they become command lines and how such lines steer a search. ReadLine, ReadLineIfReady and
 * InputWaiting share pending_input, where text already read waits until it is taken, so the tests
 * look there as well as at the returned line. SearchInputTest calls ProcessInputDuringSearch with
 * no search running: mode flags, counters and the ponder move list are set by hand, and the
 * outcome is read from abort_search, input_status and pending_input. Where only the treatment of a
 * command matters, StandIn replaces its handler.
 */
#include "frontend/input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
// GCC 12 under the sanitizers warns of a value it cannot see set inside
// std::regex's own code, a known false alarm; the warning stays on for the
// rest of the file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/setup.h"
#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/game_loop.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/stdin_fixture.h"
#include "search/search_block.h"
#include "search/time.h"
#include "support/board_fixture.h"
#if BRENOK_FULL
#include "epd/epd_hook.h"
#endif

namespace {

// Expected outcome of one ReadLine call: 1 with the line, or -1 at the end of input. The rows pair
// -1 with an empty text, so the buffer must not keep the line read before.
struct Read {
  int result;
  std::string line;
};

TEST(ReadLineTest, TakesLinesFromThePipe) {
  // Both exceed the 4095 characters that fit a command line with its terminating zero, and the
  // second is longer than the pending buffer too.
  const std::string a5000(5000, 'a'), b9000(9000, 'b');
  struct {
    const char* name;
    std::string input;
    // Closes the writing end before the first read, so that the end of file follows the text. In
    // rows without it, reads must not outnumber the lines, or the next read would wait on the open
    // pipe.
    bool close_after;
    std::vector<Read> reads;
    std::string left;     // pending_input afterwards
    // With null the output must be empty altogether. A message does not always mean a changed
    // line: the word of 200 characters is reported, yet the line comes back whole.
    const char* message;  // expected in the output, or null
  } cases[] = {
      {"CR LF leaves one trailing blank", "move e4\r\n", false, {{1, "move e4 "}}, "", nullptr},
      {"only the first CR becomes a blank", "a\rb\r\n", false, {{1, "a b\r"}}, "", nullptr},
      {"two lines in one read", "new\ngo\n", false, {{1, "new"}, {1, "go"}}, "", nullptr},
      {"an empty line", "\n", false, {{1, ""}}, "", nullptr},
      {"partial line at end of file stays",
       "sd 5\nquit",
       true,
       {{1, "sd 5"}, {-1, ""}},
       "quit",
       nullptr},
      {"end of file at once", "", true, {{-1, ""}, {-1, ""}}, "", nullptr},
      {"a long line is cut to the buffer",
       a5000 + "\nnext\n",
       false,
       {{1, std::string(4095, 'a')}, {1, "next"}},
       "",
       "ERROR: input line too long, cut to 4095 characters\n"},
      {"a line longer than the pending buffer is cut, its tail dropped",
       b9000 + "\nok\n",
       false,
       {{1, std::string(4095, 'b')}, {1, "ok"}},
       "",
       "ERROR: input line too long, cut to 4095 characters\n"},
      {"a long word is reported",
       "input " + std::string(200, 'x') + "\n",
       false,
       {{1, "input " + std::string(200, 'x')}},
       "",
       "ERROR: input word too long, cut to 127 characters\n"},
  };
  for (const auto& c : cases) {
    // Made anew for each row, since a row may end with text still pending, as the one that leaves
    // "quit" does.
    StdinReplacement in;
    // The whole input is written before anything is read, so a row has to fit into what the pipe
    // can hold; the longest is 9004 bytes.
    in.Write(c.input);
    if (c.close_after) in.CloseWriter();
    testing::internal::CaptureStdout();
    // Results are collected first and checked after the capture, because gtest reports failures on
    // standard output and they would land in the captured text.
    std::vector<Read> got;
    for (size_t i = 0; i < c.reads.size(); i++) {
      const int result = ReadLine(command_line);
      // The line is copied here, as the next read overwrites command_line.
      got.push_back({result, command_line});
    }
    const std::string output = testing::internal::GetCapturedStdout();
    for (size_t i = 0; i < c.reads.size(); i++) {
      EXPECT_EQ(got[i].result, c.reads[i].result) << c.name << " read " << i;
      EXPECT_EQ(got[i].line, c.reads[i].line) << c.name << " read " << i;
    }
    EXPECT_EQ(std::string(pending_input), c.left) << c.name;
    if (c.message)
      EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ": " << output;
    else
      EXPECT_EQ(output, "") << c.name;
  }
}

// Sixteen bytes hold fifteen characters and the terminating zero, so the line ends at "o". The
// tail from "p" on must be dropped, or the second read would return it in place of "next".
TEST(ReadLineTest, SmallBufferCutsTheLine) {
  StdinReplacement in;
  in.Write("abcdefghijklmnopqrstuvwxyz\nnext\n");
  char buffer[16];
  testing::internal::CaptureStdout();
  EXPECT_EQ(ReadLine(buffer, sizeof buffer), 1);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_STREQ(buffer, "abcdefghijklmno");
  EXPECT_NE(output.find("cut to 15 characters"), std::string::npos) << output;
  EXPECT_EQ(ReadLine(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "next");
}

// The first ReadLine takes both lines from the pipe and leaves "go" in pending_input. The pipe
// itself is then empty, so InputWaiting must look at the pending text too, or the command would
// sit unnoticed until more input came.
TEST(ReadLineTest, SecondLineOfOneReadIsReportedAtOnce) {
  StdinReplacement in;
  // Piped input is polled only in interface mode.
  xboard = 1;
  in.Write("new\ngo\n");
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_STREQ(command_line, "new");
  EXPECT_STREQ(pending_input, "go\n");
  EXPECT_NE(InputWaiting(), 0);
  EXPECT_EQ(ReadLineIfReady(command_line), 1);
  EXPECT_STREQ(command_line, "go");
  EXPECT_EQ(InputWaiting(), 0);
}

TEST(ReadLineTest, CommandFileEndsBackOnStandardInput) {
  const std::string path = testing::TempDir() + "brenok_input_test_commands.txt";
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fputs("sd 3\nhash 1m", file);  // the last line has no line end
  fclose(file);

  StdinReplacement in;
  // ReadLine follows input_stream, so pointing it at the opened file is all that makes the file
  // the source of commands.
  input_stream = fopen(path.c_str(), "rb");
  ASSERT_NE(input_stream, nullptr);
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_STREQ(command_line, "sd 3");
  // The unfinished last line still runs as the file's own line...
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_STREQ(command_line, "hash 1m");
  EXPECT_NE(input_stream, stdin);
  // ...and then the file ends, leaving nothing to stick to typed input.
  EXPECT_EQ(ReadLine(command_line), -1);
  EXPECT_EQ(input_stream, stdin);
  EXPECT_STREQ(pending_input, "");
  in.Write("new\n");
  // The -1 above ended only the file: the next call reads standard input again and succeeds.
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_STREQ(command_line, "new");
  remove(path.c_str());
}

// Of the last line's 5000 characters 4095 are returned and 905 are left over, with no line feed to
// end them. Both that tail and any state for skipping it must end with the file.
TEST(ReadLineTest, CutLastLineOfACommandFileLeavesTypedInputWhole) {
  const std::string path = testing::TempDir() + "brenok_input_test_long_last_line.txt";
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  fputs(("sd 3\n" + std::string(5000, 'x')).c_str(), file);  // no line end after it
  fclose(file);

  StdinReplacement in;
  input_stream = fopen(path.c_str(), "rb");
  ASSERT_NE(input_stream, nullptr);
  // The capture only keeps the message about the cut line out of the test's output.
  testing::internal::CaptureStdout();
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_STREQ(command_line, "sd 3");
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_EQ(std::string(command_line), std::string(4095, 'x'));
  EXPECT_EQ(ReadLine(command_line), -1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(input_stream, stdin);
  // Two lines are typed so that a loss would show: if the skipping went on into standard input,
  // "new" would be swallowed and "next" returned.
  in.Write("new\nnext\n");
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_STREQ(command_line, "new");
  remove(path.c_str());
}

// Closing the descriptor under the stream makes the read fail with an error, which is not the same
// as an end of file. EXPECT_EXIT runs the block in a child process, so the broken input_stream
// does not reach the other tests.
TEST(ReadLineTest, UnreadableInputEndsTheProgram) {
  EXPECT_EXIT(
      {
        FILE* broken = tmpfile();
        close(fileno(broken));
        input_stream = broken;
        ReadInputChunk();
      },
      testing::ExitedWithCode(1), "");
}

TEST(ReadLineTest, FlushDiscardsPendingInput) {
  StdinReplacement in;
  in.Write("one\ntwo\n");
  // Eight bytes are both lines with their line feeds, so the flush has two complete commands to
  // discard.
  in.Pull(8);
  FlushInputBuffer();
  EXPECT_STREQ(pending_input, "");
  in.Write("three\n");
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_STREQ(command_line, "three");
}

// Follows one pipe through its states in order, each step relying on what the one before left in
// the pipe or in pending_input.
TEST(InputWaitingTest, PipeOutsideAndInsideInterfaceMode) {
  StdinReplacement in;
  in.Write("ping 1\n");
  // Piped input without interface mode is read only between searches.
  EXPECT_EQ(InputWaiting(), 0);
  xboard = 1;
  // The result is the number of bytes waiting: "ping 1" and its line feed make 7.
  EXPECT_EQ(InputWaiting(), 7);
  EXPECT_EQ(input_mode_known, 1);
  EXPECT_EQ(input_is_pipe, 1);
  // Batch mode hides the input without using it up; the same line can be read once the flag is
  // cleared.
  batch_mode = 1;
  EXPECT_EQ(InputWaiting(), 0);
  batch_mode = 0;
  ASSERT_EQ(ReadLineIfReady(command_line), 1);
  EXPECT_STREQ(command_line, "ping 1");
  EXPECT_EQ(InputWaiting(), 0);
  // Without a complete line the call returns 0 and does not wait, unlike ReadLine.
  EXPECT_EQ(ReadLineIfReady(command_line), 0);
  // A partial line is read but not taken.
  in.Write("par");
  EXPECT_EQ(ReadLineIfReady(command_line), 0);
  EXPECT_STREQ(pending_input, "par");
  // The new bytes join the "par" already pending, and the line feed completes the line.
  in.Write("tial\n");
  EXPECT_EQ(ReadLineIfReady(command_line), 1);
  EXPECT_STREQ(command_line, "partial");
  // A closed pipe counts as input; the read that follows finds its end.
  in.CloseWriter();
  EXPECT_EQ(InputWaiting(), 1);
  // ReadLineIfReady gives the same 0 for an ended input as for none yet; the end is told apart
  // only by the -1 of ReadLine.
  EXPECT_EQ(ReadLineIfReady(command_line), 0);
  EXPECT_EQ(ReadLine(command_line), -1);
}

TEST(InputWaitingTest, TerminalIsPolledAtTheConsole) {
  // The master side plays the keyboard. O_NOCTTY keeps the terminal from becoming the controlling
  // terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) GTEST_SKIP() << "no pseudo-terminal";
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    // The replacement lives in its own block, so it is gone before the master side is closed.
    StdinReplacement in(terminal);
    EXPECT_EQ(InputWaiting(), 0);
    ASSERT_EQ(write(master, "sd 4\n", 5), 5);
    int waiting = 0;
    // The line discipline hands the line over asynchronously.
    for (int i = 0; i < 1000 && !waiting; i++) {
      waiting = InputWaiting();
      // Up to 1000 tries with a pause of one millisecond give the line about a second to arrive,
      // and the loop ends as soon as it has.
      if (!waiting) usleep(1000);
    }
    EXPECT_NE(waiting, 0);
    ASSERT_EQ(ReadLineIfReady(command_line), 1);
    EXPECT_STREQ(command_line, "sd 4");
  }
  close(master);
}

// ReadLine marks the text it hands out, and TakeTypedLineMark answers 1 once for exactly that
// text. Asking about another text uses the mark up as well, so the line has to be read again
// before the mark can be found.
TEST(InputTest, TypedLineMarkCountsOnce) {
  StdinReplacement in;
  in.Write("!echo hi\n");
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_EQ(TakeTypedLineMark("!echo other"), 0);  // another text, and the mark is spent
  EXPECT_EQ(TakeTypedLineMark(command_line), 0);
  in.Write("!echo hi\n");
  ASSERT_EQ(ReadLine(command_line), 1);
  EXPECT_EQ(TakeTypedLineMark(command_line), 1);
  EXPECT_EQ(TakeTypedLineMark(command_line), 0);
}

// The search-time handler, with the standard position as the game position.
class SearchInputTest : public testing::Test {
 protected:
  // The table tests also call this at the start of each row and TearDown at its end, so both must
  // be fit to run many times within one test.
  void SetUp() override {
    block_ = FixtureBlock();
    SetStandardPosition(block_);
    side_to_move = 1;
    move_number = 1;
    thinking = pondering = puzzling = analyze_mode = 0;
    initialized = 0;
    abort_search.store(0);
    input_status = 0;
    predicted_moves = 0;
    ponder_move = 0;
    // This number and the settings below come back in the status lines: 12345 nodes, depth 7, and
    // 2 of 3 root moves left because the first is already picked.
    block_->nodes = 12345;
    iteration_depth = 7;
    root_move_count = 3;
    root_moves[0].status = kRootPicked;
    root_moves[1].status = 0;
    root_moves[2].status = 0;
    search_start_time = ClockCentiseconds();
    // White's moves in the game position, as pondering lists them.
    Move* end = ListCaptureMoves(block_, 0, 1, ponder_move_list);
    // Quiet moves are added behind the captures, and the distance from the start of the list gives
    // the count.
    end = ListQuietMoves(block_, 0, 1, end);
    ponder_move_count = static_cast<int>(end - ponder_move_list);
  }
  void TearDown() override {
    thinking = pondering = puzzling = analyze_mode = 0;
    initialized = 0;
    abort_search.store(0);
    input_status = 0;
    // A refused line is kept for the game loop; none may reach another test.
    ClearDeferredLines();
  }
  // Runs the handler on the lines (all pending at once) and returns the output.
  std::string Handle(StdinReplacement& in, const std::string& lines) {
    in.Write(lines);
    // Pulling exactly the written length puts all lines into pending_input before the handler
    // runs, so what is left there afterwards shows where it stopped.
    in.Pull(lines.size());
    testing::internal::CaptureStdout();
    // The argument is the number of plies that the console status lists, which is why its expected
    // text has entries 1 to 3.
    ProcessInputDuringSearch(3);
    return testing::internal::GetCapturedStdout();
  }
  SearchBlock* block_ = nullptr;
};

// The search running: the engine's own, pondering, analysis, or the short
// search for a move to ponder.
enum Mode { kThinking, kPondering, kAnalysis, kPuzzling };

TEST_F(SearchInputTest, LinesDuringASearch) {
  struct {
    const char* name;
    Mode mode;
    int interface;
    const char* lines;
    // Expected abort_search: 0 lets the search go on, 1 and 2 stop it.
    int abort;
    // Expected input_status: 1 means the predicted move was made and the search continues, 2 goes
    // with a line kept for the caller. Stopping alone does not make it 2, as the SP row shows.
    int status;
    // The prompt in it names the side opposite root_wtm: "Black" while the engine searches for
    // White, "White" while it ponders as Black.
    const char* output;  // regular expression the whole output must match
    const char* left;    // pending_input afterwards
  } cases[] = {
      {"empty line answers ok. and ends the poll", kThinking, 0, "\n?\n", 0, 0, "ok\\.\n", "?\n"},
      {"? moves now during the own search", kThinking, 0, "?\n", 1, 0, "Black\\(1\\): \\?\n", ""},
      {"? is ignored while pondering", kPondering, 0, "?\n", 0, 0, "White\\(1\\): \\?\n", ""},
      {"? is ignored in analysis", kAnalysis, 0, "?\n", 0, 0, "Black\\(1\\): \\?\n", ""},
      {"console status lists the plies, then the next line", kThinking, 0, ".\n?\n", 1, 0,
       "time: *[0-9.:]+ nodes:12345\n1:2/3  2:[0-9]+/[0-9]+  3:[0-9]+/[0-9]+  \n"
       "Black\\(1\\): \\?\n",
       ""},
      {"interface status ends the poll", kThinking, 1, ".\n?\n", 0, 0,
       "stat01: [0-9]+ 12345 7 2 3\n", "?\n"},
      {"unknown word during the own search", kThinking, 0, "xyzzy 3\n", 0, 0,
       "Black\\(1\\): xyzzy 3\nunrecognized/illegal command: xyzzy\n", ""},
      {"move text during the own search", kThinking, 0, "e4\n", 0, 0,
       "Black\\(1\\): e4\nunrecognized/illegal command: e4\n", ""},
      {"the predicted move in SAN", kPondering, 0, "e4\n", 0, 1,
       "White\\(1\\): e4\npredicted move made\\.\n", ""},
      {"the predicted move in coordinates", kPondering, 0, "e2e4\n", 0, 1,
       "White\\(1\\): e2e4\npredicted move made\\.\n", ""},
      {"another legal move stops the ponder search", kPondering, 0, "d4\nsd 3\n", 2, 2,
       "White\\(1\\): d4\n", "sd 3\n"},
      {"SP stops the ponder search, the line not kept", kPondering, 0, "SP\n", 2, 0,
       "White\\(1\\): SP\n", ""},
      {"no move while pondering", kPondering, 0, "Ke5\n?\n", 0, 0,
       "White\\(1\\): Ke5\nIllegal move: Ke5\nWhite\\(1\\): \\?\n", ""},
      {"a move stops the analysis", kAnalysis, 0, "e4\n", 1, 2, "Black\\(1\\): e4\n", ""},
      {"the short search leaves the line unread", kPuzzling, 0, "e4\n", 2, 0, "", "e4\n"},
      {"mn sets the move number", kThinking, 0, "mn 12\n", 0, 0,
       "Black\\(1\\): mn 12\nmove number set to 12\n", ""},
      {"mn without one argument is ignored", kThinking, 0, "mn\n", 0, 0, "Black\\(1\\): mn\n", ""},
  };
  for (const auto& c : cases) {
    // Undoes what the row before changed. After "mn 12", for example, the prompts would show 12
    // where the rows expect 1.
    SetUp();
    StdinReplacement in;
    xboard = c.interface;
    // White is to move in the game position: the engine searches for White,
    // except while it ponders as Black on White's expected e2e4.
    root_wtm = c.mode == kPondering ? 0 : 1;
    thinking = c.mode == kThinking;
    // Analysis runs with the pondering flag set as well; analyze_mode is what tells the two apart.
    pondering = c.mode == kPondering || c.mode == kAnalysis;
    analyze_mode = c.mode == kAnalysis;
    puzzling = c.mode == kPuzzling;
    // Set in every mode, so the other rows also show that e4 counts as a prediction only while
    // pondering: in the own search it is refused, and in analysis it stops the search.
    ponder_move = FindFixtureMove(block_, 0, 1, "e2e4");
    const std::string output = Handle(in, c.lines);
    // regex_match has to cover the whole output, so any extra line fails the row.
    EXPECT_TRUE(std::regex_match(output, std::regex(c.output))) << c.name << ": " << output;
    EXPECT_EQ(abort_search.load(), c.abort) << c.name;
    EXPECT_EQ(input_status, c.status) << c.name;
    EXPECT_STREQ(pending_input, c.left) << c.name;
    // A correct prediction turns the ponder search into the engine's own: the two flags change
    // places and the search is not aborted.
    if (c.status == 1) {
      EXPECT_EQ(thinking, 1) << c.name;
      EXPECT_EQ(pondering, 0) << c.name;
      EXPECT_EQ(predicted_moves, 1) << c.name;
    }
    TearDown();
  }
}

TEST_F(SearchInputTest, InterfaceStatusPrintsItsFieldsAsSignedNumbers) {
  StdinReplacement in;
  xboard = 1;
  thinking = 1;
  // A start time read after the clock of the request: the difference is
  // negative and must read as such, not as a count near 2^32.
  search_start_time = ClockCentiseconds() + 500;
  // The start lies 500 centiseconds ahead, so the elapsed time stays negative even if the test
  // runs slowly.
  const std::string output = Handle(in, ".\n");
  EXPECT_TRUE(std::regex_match(output, std::regex("stat01: -[0-9]+ 12345 7 2 3\n"))) << output;
}

// Stand-in handlers for rows whose commands live elsewhere.
int handler_calls = 0;
// The move number as the handler saw it during its call, which can differ from the value before
// and after.
int handler_move_number = 0;
// What StandIn returns. The tables use 1 for an ordinary command, -1 for "think now" and 3 for a
// handler that stops the ponder search itself.
int stand_in_result = 1;
int StandIn(SearchBlock*) {
  handler_calls++;
  handler_move_number = move_number;
  return stand_in_result;
}

// Puts StandIn into one row of the global command_table for as long as the object lives. Only the
// handler is exchanged, so the row's other fields still decide whether the command is allowed
// during a search. The word must name an existing row, since its index is used directly.
class StandInRow {
 public:
  explicit StandInRow(const char* word) : index_(FindCommandRow(word, nullptr, 0)) {
    saved_ = command_table[index_].handler;
    command_table[index_].handler = StandIn;
    // Each new object starts the count at 0, so a table row sees only its own calls.
    handler_calls = 0;
  }
  ~StandInRow() { command_table[index_].handler = saved_; }

 private:
  int index_;
  CommandHandler saved_;
};

TEST_F(SearchInputTest, CommandResultsDuringASearch) {
  struct {
    const char* name;
    const char* word;  // the row given a stand-in handler
    int result;        // what the stand-in returns
    Mode mode;
    // The "?" in second place is a probe. If the handler goes on to it during the own search,
    // abort_search becomes 1 and nothing is left; if the first line ended the poll, "?" is still
    // pending.
    const char* lines;
    // A 0 shows that the command was refused or deferred without its handler being run.
    int calls;
    int abort;
    int status;
    const char* message;  // expected in the output, or null
    const char* left;
  } cases[] = {
      {"a refused command during the own search", "hash", 1, kThinking, "hash 64m\n?\n", 0, 1, 0,
       "command not legal now.\n", ""},
      {"a refused command stops the ponder search", "hash", 1, kPondering, "hash 64m\n?\n", 0, 2, 2,
       nullptr, "?\n"},
      {"a refused command stops the analysis", "hash", 1, kAnalysis, "hash 64m\n", 0, 2, 2, nullptr,
       ""},
      {"a stopping command stops the own search", "force", 1, kThinking, "force\n?\n", 0, 2, 2,
       nullptr, "?\n"},
      {"a command that runs, then the next line", "sd", 1, kThinking, "sd 9\n?\n", 1, 1, 0, nullptr,
       ""},
      {"think now is ignored during the own search", "beep", -1, kThinking, "beep\n?\n", 1, 1, 0,
       nullptr, ""},
      {"think now is ignored while pondering", "beep", -1, kPondering, "beep\n", 1, 0, 0, nullptr,
       ""},
      {"think now stops the analysis", "beep", -1, kAnalysis, "beep\n", 1, 1, 2, nullptr, ""},
      {"a handler's own 3 stops the ponder search", "new", 3, kPondering, "new\n", 1, 2, 2, nullptr,
       ""},
  };
  for (const auto& c : cases) {
    SetUp();
    StdinReplacement in;
    // Declared inside the loop, so the real handler is back before the next row replaces another
    // one.
    StandInRow row(c.word);
    stand_in_result = c.result;
    root_wtm = 0;
    thinking = c.mode == kThinking;
    pondering = c.mode == kPondering || c.mode == kAnalysis;
    analyze_mode = c.mode == kAnalysis;
    const std::string output = Handle(in, c.lines);
    EXPECT_EQ(handler_calls, c.calls) << c.name;
    EXPECT_EQ(abort_search.load(), c.abort) << c.name;
    EXPECT_EQ(input_status, c.status) << c.name;
    EXPECT_STREQ(pending_input, c.left) << c.name;
    if (c.message) {
      EXPECT_NE(output.find(c.message), std::string::npos) << c.name << ": " << output;
    }
    // Also clears the refused lines, such as "hash 64m", that the handler kept for later.
    TearDown();
  }
  // The variable outlives the test, and later ones expect the ordinary result.
  stand_in_result = 1;
}

// During the own search with Black to move the handler sees 4 for a move number of 5, and the 5 is
// back once it returns. In analysis the number is passed on unchanged.
TEST_F(SearchInputTest, MoveNumberIsOneLessWhileBlackIsToMove) {
  StdinReplacement in;
  StandInRow row("sd");
  thinking = 1;
  side_to_move = 0;
  move_number = 5;
  Handle(in, "sd 9\n");
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(handler_move_number, 4);
  EXPECT_EQ(move_number, 5);
  analyze_mode = 1;
  pondering = 1;
  thinking = 0;
  Handle(in, "sd 9\n");
  EXPECT_EQ(handler_move_number, 5);
}

TEST_F(SearchInputTest, EndOfInputStopsAPonderSearch) {
  StdinReplacement in;
  xboard = 1;
  pondering = 1;
  // Nothing is written or pulled first: the closed pipe alone must count as input for the handler,
  // which xboard makes it poll.
  in.CloseWriter();
  testing::internal::CaptureStdout();
  ProcessInputDuringSearch(1);
  testing::internal::GetCapturedStdout();
  // Nobody can answer any more: the search stops and its caller reads the end.
  EXPECT_EQ(abort_search.load(), 1);
  EXPECT_EQ(ReadLine(command_line), -1);
}

#if BRENOK_FULL
// The same line gets two treatments: during the own search it is refused with a message and the
// search goes on, while a ponder search is stopped for it and the line kept.
TEST_F(SearchInputTest, EpdCommandIsRefusedDuringASearch) {
  StdinReplacement in;
  const char* saved = EGCommandNames[15];
  // Borrows one entry of the global name table, so that the word is known as an EPD command.
  EGCommandNames[15] = "epdnoop";
  initialized = 1;
  thinking = 1;
  const std::string output = Handle(in, "epdnoop\n");
  EXPECT_NE(output.find("command not legal now.\n"), std::string::npos) << output;
  EXPECT_EQ(abort_search.load(), 0);
  thinking = 0;
  pondering = 1;
  Handle(in, "epdnoop\n");
  EXPECT_EQ(abort_search.load(), 2);
  EXPECT_EQ(input_status, 2);
  // The checks above are EXPECT and not ASSERT, so a failure does not return early and the
  // borrowed entry is still put back.
  EGCommandNames[15] = saved;
}
#endif

}  // namespace
