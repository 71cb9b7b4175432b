// Any bytes as lines typed at the engine: each line goes through
// ExecuteCommand on the game position, and a line that is no command is
// tried as a move and, when legal, played as the game loop plays the
// opponent's move (history slot, clocks, draw claims and the position audit,
// which ends the program on any inconsistency). Each input starts a fresh
// game.
//
// The engine's own move ("go" and the like) is not searched; the searches
// that commands start themselves (analysis) stop after two plies. Left out,
// or kept to names without a directory, are the lines that would end the
// fuzzer (quit), run for long (benchmarks, test suites, annotation, book
// builds), change the thread count, or reach files outside the target's own
// directory.
//
// In the full configuration the EPD command set is on, as after start-up,
// so that its handlers take the lines whose first word is theirs; their
// files follow the same rules, and an enumeration goes two plies deep at
// most.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#if BRENOK_FULL
#include "epd/epd_hook.h"
#include "epd/kit/kit.h"
#endif
#include "frontend/cmd_display.h"
#include "frontend/cmd_tables.h"
#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/game_loop.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/new_game.h"
#include "frontend/output.h"
#include "fuzz/fuzz_engine.h"
#include "search/search_block.h"

namespace {

constexpr int kFuzzSearchDepth = 2;
// Table sizes the commands may ask for: enough for every size rule, small
// enough that clearing a table costs nothing.
constexpr int64_t kFuzzTableMemory = 4 << 20;

// First words of rows left out whatever follows them.
constexpr const char* kLeftOut[] = {
    "end",     "bench",    "bench1",  "bench2",    "bench3",    "bench+1", "bench+2",
    "bench+3", "test",     "evtest",  "annotate",  "perf",      "perft",   "book",
    "smpmt",   "log",      "logpath", "speech",
};
// First words of rows that read a file: kept while the line names none
// outside the working directory.
constexpr const char* kReaders[] = {
    "input", "read", "load", "list", "name", "help",
};
// Rows that write a file, and the few names they may write: what the
// readers can find again, without filling the directory with files.
constexpr const char* kWriters[] = {"savegame", "savepos", "personality"};
constexpr const char* kWrittenNames[] = {"", "*", "fuzz.pgn", "fuzz.fen", "fuzz", "fuzz.cpf"};

template <size_t n>
bool Listed(const char* word, const char* const (&list)[n]) {
  for (const char* entry : list)
    if (!strcmp(word, entry)) return true;
  return false;
}

// The row the interpreter would run line with, split as it splits; -1 for
// none (a move, a comment, an empty line).
int RowOf(const char* line) {
  static char words[kMaxArgs][kArgSize];
  const int count =
      SplitArguments(line, words, CountSlashes(line) >= 7 ? kSplitFen : kSplitDefault);
  if (count == 0) return -1;
  static char book_words[kMaxArgs][kArgSize];
  const int book_count = SplitArguments(line, book_words, kSplitBook);
  const bool builds_book = book_count >= 2 && !strcmp(book_words[1], "create");
  return FindCommandRow(words[0], builds_book ? "create" : (count >= 2 ? words[1] : nullptr), 0);
}

// The file a writer's line names ("" for none), as its command takes it:
// the rest of the line after the command word ("personality" and "save").
const char* WrittenName(const char* line, const char* writer) {
  static char name[kCommandLineSize];
  static char words[kMaxArgs][kArgSize];
  if (strcmp(writer, "personality")) {
    TextAfterWords(line, 1, name, sizeof name);
    return name;
  }
  const int count = SplitArguments(line, words, kSplitFileName);
  if (count < 2 || strcmp(words[1], "save")) return "";
  TextAfterWords(line, 2, name, sizeof name);
  return name;
}

#if BRENOK_FULL

constexpr int kFuzzEnumerationDepth = 2;

// The EPD commands that write a file, the token that names it when the
// command has its count of tokens, and the names it may take. An appended
// file and the link's pair are removed before each input, so that none
// grows from one input to the next.
constexpr const char* kEpdWrittenNames[] = {"fuzz.epd", "fuzz.pgn"};
constexpr const char* kEpdAppendedNames[] = {"fuzz.apgn"};
constexpr const char* kEpdLinkNames[] = {"fuzz"};
constexpr const char* kEpdRemovedFiles[] = {"fuzz.apgn", "fuzz.pc0", "fuzz.pc1"};

// Records for the readers to start from, written once: no command line may
// write this name. They carry clocks, moves in other notations, scores and
// lines, and an analysis result.
constexpr const char kEpdSuiteName[] = "fuzz-suite.epd";
constexpr const char kEpdSuite[] =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - id \"start\"; bm e4;\n"
    "r3k2r/8/8/8/8/8/8/R3K2R b Kq - hmvc 7; fmvn 40; bm O-O-O; pv O-O-O Kf1; ce 30;\n"
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - acd 1; acn 10; acs 1; bm Ra8#; ce 32766; id \"mate\"; "
    "pv Ra8#;\n"
    "4k3/8/8/8/8/8/4P3/4K3 w - - am e2e3; pm Kd2; sm e2-e4;\n";

struct EpdWriter {
  const char* word;
  int tokens;
  int written;
  const char* const* names;
  size_t name_count;
};

template <size_t n>
constexpr EpdWriter Writer(const char* word, int tokens, int written,
                           const char* const (&names)[n]) {
  return {word, tokens, written, names, n};
}

constexpr EpdWriter kEpdWriters[] = {
    Writer("epdapgn", 2, 1, kEpdAppendedNames), Writer("epdbfix", 3, 2, kEpdWrittenNames),
    Writer("epdcomm", 2, 1, kEpdLinkNames),     Writer("epdenum", 4, 3, kEpdWrittenNames),
    Writer("epdpfdn", 3, 2, kEpdWrittenNames),  Writer("epdpfdr", 3, 2, kEpdWrittenNames),
    Writer("epdpfga", 3, 2, kEpdWrittenNames),  Writer("epdpfop", 4, 3, kEpdWrittenNames),
    Writer("epdspgn", 2, 1, kEpdWrittenNames),
};

// A line the EPD hook takes (its tokens are then in the glue's list): run
// when its files stay in the directory and are among the names above.
bool EpdLineAllowed() {
  const int count = EPDTokenCount();
  for (int i = 1; i < count; i++)
    if (const char* token = EPDTokenAt(i); token && strchr(token, '/')) return false;
  const char* word = EPDTokenAt(0);
  if (!strcmp(word, "epdenum") && count == 4) {
    // Depths the handler refuses are kept: that is argument handling too.
    const long depth = strtol(EPDTokenAt(1), nullptr, 10);
    if (depth > kFuzzEnumerationDepth && depth <= EPDMaxPly) return false;
  }
  for (const EpdWriter& writer : kEpdWriters) {
    if (strcmp(word, writer.word) || count != writer.tokens) continue;
    for (size_t i = 0; i < writer.name_count; i++)
      if (!strcmp(EPDTokenAt(writer.written), writer.names[i])) return true;
    return false;
  }
  return true;
}

#endif

bool Allowed(const char* line) {
  // The interpreter refuses a shell escape it did not read itself; the
  // harness does not lean on that.
  if (line[0] == '!') return false;
#if BRENOK_FULL
  // Asked first, as the interpreter asks it.
  if (EGRecognizeCommand(line)) return EpdLineAllowed();
#endif
  const int row = RowOf(line);
  if (row < 0) return true;
  const char* word = command_table[row].words[0];
  if (!word) return false;  // the book builder's row
  if (Listed(word, kLeftOut)) return false;
  // Analysis takes its lines from a command file, searching again after
  // each: a personality file of two hundred lines makes two hundred
  // searches. Analysis from standard input ends at once.
  if (!strcmp(word, "analyze") && input_stream != stdin) return false;
  if (strchr(line, '/') && (Listed(word, kReaders) || Listed(word, kWriters))) return false;
  if (Listed(word, kWriters)) return Listed(WrittenName(line, word), kWrittenNames);
  return true;
}

void StartFreshGame() {
#if BRENOK_FULL
  for (const char* name : kEpdRemovedFiles) remove(name);
#endif
  ReturnInputToStandard();
  FlushInputBuffer();
  ClearDeferredLines();
  xboard = 0;
  display_options = 0;
  analyze_mode = pondering = thinking = 0;
  ResetForNewGame();
}

void RunLine(SearchBlock* block, const char* line) {
  snprintf(command_line, kCommandLineSize, "%s", line);
  search_depth_limit = kFuzzSearchDepth;
  const int result = ExecuteCommand(block);
  if (result != kNotACommand) return;
  SplitCommandLine(" \t;");
  char text[kArgSize];
  snprintf(text, sizeof text, "%s", cmd_args[0]);
  const Move move = ParseMoveText(block, text, 0, side_to_move, 1, 0);
  if (move) PlayOpponentMove(block, move);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every read of standard input (the pager, "read" without a file, the
  // editor, analysis) finds its end at once.
  if (!freopen("/dev/null", "rb", stdin)) return 0;
  SetUpEngineForFuzzing();
  table_memory_limit = kFuzzTableMemory;
  // Small tables: every new game clears them.
  for (const char* line : {"hash 64K", "phash 64K", "hashp 16K"}) {
    snprintf(command_line, kCommandLineSize, "%s", line);
    ExecuteCommand(search_blocks[0]);
  }
  SaveNewGameSettings();
#if BRENOK_FULL
  // As once the command line's second pass is done: the EPD hook is asked.
  initialized = 1;
  if (FILE* suite = fopen(kEpdSuiteName, "w")) {
    fputs(kEpdSuite, suite);
    fclose(suite);
  }
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SearchBlock* block = search_blocks[0];
  StartFreshGame();
  char line[kCommandLineSize];
  size_t start = 0;
  while (start < size) {
    const uint8_t* end = static_cast<const uint8_t*>(memchr(data + start, '\n', size - start));
    const size_t stop = end ? static_cast<size_t>(end - data) : size;
    // A line holds no zero byte and is cut to the command line's room, as
    // the line reader gives it.
    size_t length = 0;
    for (size_t i = start; i < stop && length < sizeof line - 1; i++)
      if (data[i]) line[length++] = static_cast<char>(data[i]);
    line[length] = 0;
    if (Allowed(line)) RunLine(block, line);
    start = stop + 1;
  }
  return 0;
}
