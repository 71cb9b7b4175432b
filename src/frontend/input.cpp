#include "frontend/input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "frontend/exit.h"
#include "frontend/game_loop.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "platform/console.h"
#include "search/output.h"
#include "search/root.h"
#include "search/search_block.h"
#include "search/threads.h"
#include "search/time.h"

FILE* input_stream = stdin;
char pending_input[kPendingInputSize];
int batch_mode = 0;
int input_status = 0;
int input_mode_known = 0;
int stdin_handle = -1;
int input_is_pipe = 0;

namespace {

constexpr int kMaxWordLength = kArgSize - 1;
// Lines that arrive during a search keep "=" and "/" inside their words, so
// that a move such as e8=Q reaches the move parser whole.
constexpr const char* kSplitSearchLine = " \t;";
constexpr Move kMoveFields = 0x1fffff;  // from, to, piece, captured, promote

int pending_length = 0;
// A line was cut; its tail is dropped up to its line feed as it arrives.
bool skipping_cut_tail = false;
// The last read of standard input found its end.
bool standard_input_ended = false;

// What standard input had sent beyond the line that opened a command file:
// put aside while the file is read, so that the file's lines come first,
// where the user asked for them, and given back when it ends.
char stashed_input[kPendingInputSize];
int stashed_length = 0;
bool stashed_skipping = false;

// The last line taken from the command input, and whether a command has run
// since; the shell escape trusts only that line.
char typed_line[kCommandLineSize];
bool typed_line_unrun = false;

void RemovePending(int count) {
  memmove(pending_input, pending_input + count, pending_length - count);
  pending_length -= count;
  pending_input[pending_length] = 0;
}

void DropCutTail() {
  if (!skipping_cut_tail) return;
  const char* end = static_cast<const char*>(memchr(pending_input, '\n', pending_length));
  if (!end) {
    RemovePending(pending_length);
    return;
  }
  RemovePending(static_cast<int>(end - pending_input) + 1);
  skipping_cut_tail = false;
}

// The index of the first line feed, -1 when the pending text has none.
int LineEnd() {
  const char* end = static_cast<const char*>(memchr(pending_input, '\n', pending_length));
  return end ? static_cast<int>(end - pending_input) : -1;
}

int LineLimit(int size) { return std::min(size - 1, kMaxLineLength); }

// A word that a split would cut loses its tail without a trace unless the
// reader says so; blanks and tabs separate words in every delimiter set.
void WarnOfLongWords(const char* line) {
  for (const char* p = line; *p;) {
    const size_t run = strcspn(p, " \t");
    if (run > static_cast<size_t>(kMaxWordLength)) {
      PrintMasked(4095, "ERROR: input word too long, cut to %d characters\n", kMaxWordLength);
      return;
    }
    p += run;
    p += strspn(p, " \t");
  }
}

// Moves the head line of pending_input into buffer: the text before the first
// line feed (end), or with no line feed yet (end -1) all pending text, which
// is then longer than the buffer allows.
void TakeLine(char* buffer, int size, int end) {
  const int limit = LineLimit(size);
  int length = end >= 0 ? end : pending_length;
  const int consumed = end >= 0 ? end + 1 : pending_length;
  if (length > limit) {
    PrintMasked(4095, "ERROR: input line too long, cut to %d characters\n", limit);
    length = limit;
    if (end < 0) skipping_cut_tail = true;
  }
  memcpy(buffer, pending_input, length);
  buffer[length] = 0;
  // A Windows line end leaves a trailing blank, which the splitter ignores.
  if (char* cr = static_cast<char*>(memchr(buffer, '\r', length))) *cr = ' ';
  RemovePending(consumed);
  WarnOfLongWords(buffer);
  snprintf(typed_line, sizeof typed_line, "%s", buffer);
  typed_line_unrun = true;
}

// A command file whose last line has no line end: the line is finished here,
// so it runs as the file's own last line instead of being glued to the front
// of the next line read from standard input.
bool FinishUnterminatedFileLine() {
  if (pending_length == 0 || LineEnd() >= 0 || pending_length >= kPendingInputSize - 1)
    return false;
  pending_input[pending_length++] = '\n';
  pending_input[pending_length] = 0;
  return true;
}

// ReadLineIfReady's work: 1 a line, 0 none now, -1 standard input has ended.
int PollLine(char* buffer, int size) {
  buffer[0] = 0;
  DropCutTail();
  int end = LineEnd();
  if (end < 0 && pending_length < LineLimit(size)) {
    if (!InputWaiting()) return 0;
    if (!ReadInputChunk()) return standard_input_ended ? -1 : 0;
    DropCutTail();
    end = LineEnd();
    if (end < 0 && pending_length < LineLimit(size)) return 0;
  }
  TakeLine(buffer, size, end);
  return 1;
}

// The search threads read the move number for their lines under
// output_lock: a change while they run is made under it too.
void SetMoveNumberDuringSearch(int number) {
  output_lock.Lock();
  move_number = number;
  output_lock.Unlock();
}

int EchoMoveNumber() { return side_to_move == black ? move_number - 1 : move_number; }

void PrintStatusRequest(int ply) {
  search_clock = ClockCentiseconds();
  const int elapsed = search_clock - search_start_time;
  // Helpers merge their nodes into block 0 and pick root moves while this
  // runs: both are read under the locks those take.
  const unsigned long long nodes = RootBlockNodes();
  if (xboard) {
    printf("stat01: %d %llu %d %d %d\n", elapsed, nodes, iteration_depth, UnpickedRootMoves(),
           root_move_count);
    fflush(stdout);
    return;
  }
  printf("time:%s nodes:%llu\n", FormatTime(static_cast<unsigned>(elapsed)), nodes);
  fflush(stdout);
  // The console user sees where each thread is in the tree.
  PrintSplitBlockTree(search_blocks[0], 1, 0, ply);
}

// A line that is no command while the engine ponders: the predicted move
// turns the search into the engine's own; another move, or a word that asks
// the engine to move, stops it. 1 when the handling of this poll ends.
int HandlePonderLine() {
  SplitCommandLine(kSplitSearchLine);
  char word[kArgSize];
  snprintf(word, sizeof word, "%s", cmd_args[0]);
  char text[kArgSize];
  snprintf(text, sizeof text, "%s", word);
  const Move move = ParseMoveText(search_blocks[0], text, 0, Flip(root_wtm), 1, 1);
  if (move && (move & kMoveFields) == (ponder_move & kMoveFields)) {
    predicted_moves++;
    input_status = 1;
    // Helpers read the flag as they pick root moves and check the time,
    // both under root_lock.
    root_lock.Lock();
    pondering = 0;
    root_lock.Unlock();
    thinking = 1;
    command_read_time = move_start_time = ClockCentiseconds();
    PrintMasked(128, "predicted move made.\n");
    return 0;
  }
  if (move) {
    input_status = 2;
    abort_search.store(2, std::memory_order_relaxed);
    return 1;
  }
  if (!strcmp(word, "go") || !strcmp(word, "move") || !strcmp(word, "SP")) {
    // The game loop keeps what the ponder search found.
    abort_search.store(2, std::memory_order_relaxed);
    return 1;
  }
  PrintMasked(4095, "Illegal move: %s\n", word);
  return 0;
}

// Runs one line through the interpreter inside the search; 1 when the
// handling of this poll ends.
int RunLineDuringSearch() {
  const int saved_move_number = move_number;
  if (side_to_move == black && !analyze_mode) SetMoveNumberDuringSearch(move_number - 1);
  const int result = ExecuteCommand(search_blocks[0]);
  SetMoveNumberDuringSearch(saved_move_number);
  if (result == 2 || result == 3) {
    if (!thinking || result == 3) {
      // The search unwinds and its caller runs the same line once idle.
      abort_search.store(2, std::memory_order_relaxed);
      input_status = 2;
      return 1;
    }
    // The engine's own search goes on; the game loop runs the line once the
    // engine is idle, so that no line the interface sent is lost.
    PrintMasked(128, "command not legal now.\n");
    if (!DeferLine(command_line))
      PrintMasked(4095, "ERROR.  too many commands wait for the search to end; \"%s\" is dropped\n",
                  command_line);
    return 0;
  }
  if (result == 1) return 0;
  if (analyze_mode) {
    abort_search.store(1, std::memory_order_relaxed);
    input_status = 2;
    return 1;
  }
  if (result == -1) return 0;
  if (pondering) return HandlePonderLine();
  SplitCommandLine(kSplitSearchLine);
  PrintMasked(4095, "unrecognized/illegal command: %s\n", cmd_args[0]);
  return 0;
}

void HandleWaitingLines(int ply) {
  for (;;) {
    const int got = PollLine(command_line, kCommandLineSize);
    if (got < 0) {
      // Nobody will type again: a ponder or analysis search, which only
      // input ends, must stop so that its caller reads the end of input.
      if (!thinking) abort_search.store(1, std::memory_order_relaxed);
      return;
    }
    if (got == 0) return;
    const int words = SplitCommandLine(kSplitSearchLine);
    if (words == 0) {
      PrintMasked(128, "ok.\n");
      return;
    }
    if (!strcmp(cmd_args[0], ".")) {
      PrintStatusRequest(ply);
      if (xboard) return;
      continue;
    }
    PrintMasked(128, root_wtm ? "Black(%d): %s\n" : "White(%d): %s\n", EchoMoveNumber(),
                command_line);
    if (!strcmp(cmd_args[0], "mn")) {
      int number = 0;
      if (words == 2 && ReadNumber(cmd_args[1], 1, kMaxMoveNumber, &number)) {
        SetMoveNumberDuringSearch(number);
        PrintMasked(128, "move number set to %d\n", move_number);
      }
      continue;
    }
    if (!strcmp(cmd_args[0], "?")) {
      // Move now applies to the engine's own search only.
      if (thinking) abort_search.store(1, std::memory_order_relaxed);
      continue;
    }
    if (RunLineDuringSearch()) return;
  }
}

}  // namespace

int ReadInputChunk() {
  if (!input_stream) input_stream = stdin;
  const int room = kPendingInputSize - 1 - pending_length;
  // The readers take a line before the buffer fills, so there is room.
  if (room <= 0) return 1;
  const long got = ReadDescriptor(StreamDescriptor(input_stream), pending_input + pending_length,
                                  static_cast<size_t>(std::min(room, kInputChunkSize)));
  if (got < 0) {
    PrintMasked(4095, "ERROR!  input I/O stream is unreadable, exiting.\n");
    StopThreadsAndExit(1);
  }
  if (got == 0) {
    if (input_stream != stdin) {
      // The file stays the input until its finished last line is taken;
      // the next read sees the end again and switches back.
      if (FinishUnterminatedFileLine()) return 1;
      ReturnInputToStandard();
      standard_input_ended = false;
    } else {
      standard_input_ended = true;
    }
    return 0;
  }
  standard_input_ended = false;
  pending_length += static_cast<int>(got);
  pending_input[pending_length] = 0;
  return 1;
}

int ReadLine(char* buffer, int size) {
  buffer[0] = 0;
  for (;;) {
    DropCutTail();
    const int end = LineEnd();
    if (end >= 0 || pending_length >= LineLimit(size)) {
      TakeLine(buffer, size, end);
      return 1;
    }
    if (!ReadInputChunk()) return -1;
  }
}

int ReadLineIfReady(char* buffer, int size) { return PollLine(buffer, size) > 0 ? 1 : 0; }

void FlushInputBuffer() {
  pending_length = 0;
  pending_input[0] = 0;
  skipping_cut_tail = false;
  stashed_length = 0;
  stashed_skipping = false;
}

void SwitchInputToFile(FILE* file) {
  if (input_stream && input_stream != stdin) {
    // The file read so far is replaced; nothing reads it again, nor what
    // was read ahead of it.
    fclose(input_stream);
  } else {
    memcpy(stashed_input, pending_input, pending_length);
    stashed_length = pending_length;
    stashed_skipping = skipping_cut_tail;
  }
  pending_length = 0;
  pending_input[0] = 0;
  skipping_cut_tail = false;
  input_stream = file;
}

void ReturnInputToStandard() {
  if (!input_stream || input_stream == stdin) return;
  fclose(input_stream);
  input_stream = stdin;
  memcpy(pending_input, stashed_input, stashed_length);
  pending_length = stashed_length;
  pending_input[pending_length] = 0;
  skipping_cut_tail = stashed_skipping;
  stashed_length = 0;
  stashed_skipping = false;
}

int InputWaiting() {
  const int descriptor = StreamDescriptor(stdin);
  // Piped input outside interface mode is read only between searches.
  if (!xboard && !DescriptorIsTerminal(descriptor)) return 0;
  if (batch_mode) return 0;
  if (LineEnd() >= 0) return 1;
  // A terminal hands lines over whole, so a waiting byte is a finished line.
  if (!xboard) return BytesWaiting(descriptor) > 0 ? 1 : 0;
  if (!input_mode_known) {
    input_mode_known = 1;
    stdin_handle = descriptor;
    input_is_pipe = DescriptorIsTerminal(descriptor) ? 0 : 1;
  }
  // A pipe whose writer has gone reports 1, so that the end of file is read.
  const long waiting = BytesWaiting(stdin_handle);
  return static_cast<int>(std::min<long>(waiting, 1 << 30));
}

void ProcessInputDuringSearch(int ply) {
  if (puzzling) {
    // The short search for a move to ponder leaves the line to the game loop.
    abort_search.store(2, std::memory_order_relaxed);
  } else {
    HandleWaitingLines(ply);
  }
  if (log_file) fflush(log_file);
}

int TakeTypedLineMark(const char* line) {
  const bool typed = typed_line_unrun && !strcmp(line, typed_line);
  typed_line_unrun = false;
  return typed ? 1 : 0;
}
