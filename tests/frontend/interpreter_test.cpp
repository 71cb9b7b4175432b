/*
 * Checks the command interpreter in two stages: how a typed word selects a row of command_table,
 * and how ExecuteCommand splits a line, answers it itself or hands it to the row's handler. The
 * lookup tests call FindCommandRow directly, while the line tests fill command_line through
 * Interpret or feed the replaced input through InterpretTyped. Where the real command must not
 * run, a StandIn puts a recording handler into the shared table. Globals such as thinking,
 * pondering and xboard steer the interpreter and carry over between tests unless reset.
 */
#include "frontend/interpreter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/stdin_fixture.h"
#include "search/hash.h"
#include "support/board_fixture.h"
#if BRENOK_FULL
#include "epd/epd_hook.h"
#endif

namespace {

// A row's first word, or "#" and its number for the rows without words.
std::string RowName(int row) {
  if (command_table[row].words[0]) return command_table[row].words[0];
  char name[16];
  snprintf(name, sizeof name, "#%d", row + 1);
  return name;
}

// The row a typed word selects, "" when it selects none; every row counts,
// built or not.
std::string Selected(const char* typed, const char* second = nullptr) {
  // A match is named by its row's first word, not by the word that matched, so "quit" comes back
  // as "end" and "cores" as "smpmt". No match is a negative row.
  const int row = FindCommandRow(typed, second, 0);
  return row < 0 ? "" : RowName(row);
}

// A typed word matches as a prefix and the earliest row wins, so each further letter can move the
// choice: "b" gives batch, "be" beep and "ben" bench. Some rows take only their whole word: "hint"
// is found, "hin" finds nothing. Reordering the table or adding a row can therefore change what an
// abbreviation runs.
TEST(CommandTableTest, AbbreviationsSelectTheFirstRowInOrder) {
  struct {
    const char* typed;
    const char* row;
  } cases[] = {
      {"a", "accepted"},
      {"an", "analyze"},
      {"b", "batch"},
      {"be", "beep"},
      {"ben", "bench"},
      {"boo", "logpath"},
      {"c", "channel"},
      {"ca", "cache"},
      {"co", "computer"},
      {"d", "display"},
      {"de", ""},
      {"e", "easy"},
      {"ec", "echo"},
      {"en", "end"},
      {"ex", "exit"},
      {"f", "flip"},
      {"h", "history"},
      {"hi", "history"},
      {"ha", "hard"},
      {"has", "hash"},
      {"i", "input"},
      {"l", "learn"},
      {"le", "learn"},
      {"li", "linelength"},
      {"lo", "load"},
      {"m", "go"},
      {"mo", "go"},
      {"mod", "mode"},
      {"mt", "smpmt"},
      {"n", "name"},
      {"o", "operator"},
      {"p", "phash"},
      {"pe", "personality"},
      {"per", "personality"},
      {"pi", ""},
      {"pl", ""},
      {"pr", ""},
      {"r", "random"},
      {"re", "reset"},
      {"s", "smpgroup"},
      {"se", "search"},
      {"set", "settc"},
      {"setb", "setboard"},
      {"sc", "score"},
      {"t", "echo"},
      {"ti", "echo"},
      {"tit", "echo"},
      {"tim", "time"},
      {"te", "test"},
      {"u", "usage"},
      {"v", "variant"},
      {"w", "whisper"},
      {"wh", "whisper"},
      {"whi", "whisper"},
      {"whit", "white"},
      {"wi", "wild"},
      {"x", "xboard"},
      // Whole names reach their own rows; a longer word never matches a shorter name.
      {"perf", "perf"},
      {"hashp", "hashp"},
      {"bench1", "bench1"},
      {"reada", "read"},
      {"hint", "hint"},
      {"hin", ""},
      {"ed", ""},
      {"edi", "edit"},
      {"flag", "flag"},
      {"fla", ""},
      {"depth", "depth"},
      {"st", "st"},
      {"sd", "sd"},
      {"sn", "sn"},
      {"mn", "mn"},
      {"?", "?"},
      {".", "."},
      {"quit", "end"},
      {"winboard", "xboard"},
      {"bench-2", "bench2"},
      {"bench+3", "bench+3"},
      {"annotateh", "annotate"},
      {"cores", "smpmt"},
      {"tbpath", "logpath"},
      {"book", "book"},
      {"boo", "logpath"},
      {"bookw", "bookw"},
      {"books", ""},
      {"Hash", ""},
      {"xyzzy", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Selected(c.typed), c.row) << "typed \"" << c.typed << "\"";
}

// A word typed in full must not be caught by an earlier row that it happens to abbreviate, or that
// command could not be reached by its own name. A null ends a row's word list, so rows without
// words add nothing.
TEST(CommandTableTest, EveryWordReachesItsOwnRow) {
  std::set<std::string> seen;
  for (int i = 0; i < kCommandRows; i++) {
    for (const char* word : command_table[i].words) {
      if (!word) break;
      const int row = FindCommandRow(word, nullptr, 0);
      // "white" stands twice: the exact row near the top takes the whole word.
      const int expected = seen.count(word) ? FindCommandRow(word, nullptr, 0) : i;
      EXPECT_EQ(row, expected) << word;
      seen.insert(word);
    }
  }
  // These are zero-based indexes: the whole word stops at the exact row 16, while "whit" passes it
  // and reaches the prefix row 119. A row inserted near the top shifts them and the literal row
  // numbers given to StandIn below.
  EXPECT_EQ(FindCommandRow("white", nullptr, 0), 16);
  EXPECT_EQ(FindCommandRow("whit", nullptr, 0), 119);
}

// The two rows without words match on the shape of the line. The book build row looks at the
// second word, where "create" matches and "created" does not. The bare FEN row goes by the
// slashes: "8/8/8/8/k7" has four and matches, "8/8/8/k7" has three and does not.
TEST(CommandTableTest, BookBuildAndBareFenRows) {
  EXPECT_EQ(Selected("new.bin", "create"), "#22");
  EXPECT_EQ(Selected("new.bin", "created"), "");
  // An earlier row still wins over the book build.
  EXPECT_EQ(Selected("book", "create"), "book");
  EXPECT_EQ(Selected("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"), "#98");
  EXPECT_EQ(Selected("8/8/8/8/k7"), "#98");
  EXPECT_EQ(Selected("8/8/8/k7"), "");
}

TEST(CommandTableTest, RowsNotBuiltAreSkipped) {
  // A row without a handler is passed over as if absent: with none in
  // "phash", "p" goes on to the next row it abbreviates.
  const int phash = FindCommandRow("phash", nullptr, 0);
  const int xboard_row = FindCommandRow("xboard", nullptr, 0);
  const CommandHandler saved_phash = command_table[phash].handler;
  const CommandHandler saved_xboard = command_table[xboard_row].handler;
  // The table is shared by the whole test program, so both handlers must be put back. With 1 as
  // the last argument only rows with a handler count: "p" moves on to personality, while "xboard"
  // finds no other row and gives -1.
  command_table[phash].handler = nullptr;
  command_table[xboard_row].handler = nullptr;
  EXPECT_EQ(FindCommandRow("p", nullptr, 1), FindCommandRow("personality", nullptr, 0));
  EXPECT_EQ(FindCommandRow("xboard", nullptr, 1), -1);
  command_table[phash].handler = saved_phash;
  command_table[xboard_row].handler = saved_xboard;
  EXPECT_EQ(FindCommandRow("p", nullptr, 1), phash);
}

TEST(InterpreterTest, CountSlashesAndMatchWord) {
  EXPECT_EQ(CountSlashes(""), 0);
  EXPECT_EQ(CountSlashes("a/b//c"), 3);
  EXPECT_EQ(CountSlashes("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w"), 7);
  struct {
    const char* name;
    const char* typed;
    int match;
  } cases[] = {
      {"hash", "hash", 1}, {"hash", "h", 1},   {"hash", "hashp", 0},
      {"hash", "Hash", 0}, {"hash", "hat", 0}, {"hash", "ash", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchCommandWord(c.name, c.typed), c.match) << c.name << " " << c.typed;
}

// A stand-in handler that records the words it was handed.
std::vector<std::string> handed_words;
int stand_in_calls = 0;
// Returns 1, so a 2 or 3 from ExecuteCommand must come from the interpreter and not from this
// handler. Blank lines and comments give 1 as well, which is why tests also look at
// stand_in_calls.
int RecordWords(SearchBlock*) {
  stand_in_calls++;
  handed_words.assign(cmd_args, cmd_args + cmd_arg_count);
  return 1;
}

// Puts RecordWords into one row of command_table for its own lifetime; the destructor restores the
// old handler, which may be null for a row that is not built. The count and the recorded words are
// globals cleared on construction, so keep one object alive at a time.
class StandIn {
 public:
  explicit StandIn(int row) : row_(row), saved_(command_table[row].handler) {
    command_table[row].handler = RecordWords;
    stand_in_calls = 0;
    handed_words.clear();
  }
  ~StandIn() { command_table[row_].handler = saved_; }

 private:
  int row_;
  CommandHandler saved_;
};

// Writes the line straight into command_line, past the command input, so the interpreter does not
// treat it as typed. A line longer than the buffer is cut but still ends in a null.
int Interpret(const char* line) {
  snprintf(command_line, sizeof command_line, "%s", line);
  return ExecuteCommand(FixtureBlock());
}

using Words = std::vector<std::string>;

TEST(InterpreterTest, SplittingAndLineForms) {
  thinking = pondering = 0;
  xboard = 0;
  EXPECT_EQ(Interpret(""), 1);
  EXPECT_EQ(Interpret("   \t "), 1);
  EXPECT_EQ(Interpret("# a comment"), 1);
  EXPECT_EQ(Interpret("#sd 5"), 1);
  EXPECT_EQ(Interpret("xyzzy"), 0);
  EXPECT_EQ(Interpret("ed"), 0);
  // Splitting depends on the row and on the slashes. The first placement has seven and stays one
  // word. The second line has five, so both "/" and "=" separate words there, giving six times
  // "8", then "w" and "x". The book and book build rows keep both signs, since they may be part of
  // a file name.
  struct {
    const char* name;
    int row;  // 1-based
    const char* line;
    Words words;
  } cases[] = {
      {"7 slashes keep the placement whole",
       97,
       "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       {"setboard", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", "KQkq", "-"}},
      {"6 slashes are cut",
       97,
       "setboard 8/8/8/8/8/8 w=x",
       {"setboard", "8", "8", "8", "8", "8", "8", "w", "x"}},
      {"a bare FEN line", 98, "4k3/8/8/8/8/8/8/4K3 w - -", {"4k3/8/8/8/8/8/8/4K3", "w", "-", "-"}},
      {"the book row keeps = and / in names", 21, "book x=y/z.bin on", {"book", "x=y/z.bin", "on"}},
      {"a book build", 22, "new.bin create games.pgn 60", {"new.bin", "create", "games.pgn", "60"}},
      {"a book build into a directory",
       22,
       "books/new.bin create a/games.pgn 60",
       {"books/new.bin", "create", "a/games.pgn", "60"}},
      {"edi reaches edit", 32, "edi", {"edi"}},
      {"a line of words past the last", 100, "sd 9", {"sd", "9"}},
  };
  for (const auto& c : cases) {
    StandIn stand_in(c.row - 1);
    EXPECT_EQ(Interpret(c.line), 1) << c.name;
    EXPECT_EQ(stand_in_calls, 1) << c.name;
    EXPECT_EQ(handed_words, c.words) << c.name;
    // The slot after the last word must be empty, so a handler that looks one word too far does
    // not read a word left over from an earlier line.
    EXPECT_STREQ(cmd_args[cmd_arg_count], "") << c.name;
  }
  // "ed" skips the edit row even when it is built.
  StandIn edit(31);
  EXPECT_EQ(Interpret("ed"), 0);
  EXPECT_EQ(stand_in_calls, 0);
}

TEST(InterpreterTest, AbbreviationsRunTheFirstCommandInOrder) {
  thinking = pondering = 0;
  xboard = 0;
  const int saved_display = display_options;
  display_options = 3327;
  struct {
    const char* typed;
    const char* output;  // the start of what the command prints
  } cases[] = {
      {"p", "hash path table memory = "},
      {"s", "usage:  smpgroup <threads>\n"},
      {"w", "usage:  whisper <level>\n"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const int result = Interpret(c.typed);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1) << c.typed;
    // rfind with position 0 can match only at the very start, so this is a prefix test and
    // whatever follows the prefix may vary.
    EXPECT_EQ(output.rfind(c.output, 0), 0u) << c.typed << ": " << output;
  }
  display_options = saved_display;
}

TEST(InterpreterTest, TableSizeIsRefusedDuringTheEnginesSearch) {
  const uint64_t entries = trans_ref_entries;
  const TransRefEntry* table = trans_ref;
  thinking = 1;
  testing::internal::CaptureStdout();
  const int result = Interpret("hash 1m");
  const std::string output = testing::internal::GetCapturedStdout();
  thinking = 0;
  EXPECT_EQ(result, 2);
  EXPECT_EQ(output, "") << "the caller, not the interpreter, answers a refusal";
  EXPECT_EQ(trans_ref_entries, entries);
  EXPECT_EQ(trans_ref, table);
}

// Runs each row idle, thinking and pondering (modes 0, 1 and 2), with a StandIn so that no real
// command runs and rows without a handler can be reached. Idle, a row calls its handler once and
// gives 1. In the busy modes a refused row gives 2 and a stopping row 3, both without calling the
// handler; the others still run.
TEST(InterpreterTest, BusyRowsAnswerAtOnce) {
  // The words whose rows return 2 or 3 while a search runs.
  const std::set<std::string> refused = {
      "analyze",  "annotate", "bench",  "bench1", "bench2",  "bench3", "bench+1", "bench+2",
      "bench+3",  "white",    "black",  "cache",  "easy",    "edit",   "egtb",    "evtest",
      "flip",     "flop",     "go",     "hash",   "phash",   "hashp",  "input",   "load",
      "perf",     "perft",    "ponder", "remove", "reset",   "read",   "search",  "settc",
      "setboard", "score",    "test",   "undo",   "variant", "#98"};
  const std::set<std::string> stopping = {"force", "smpmt"};
  int refused_rows = 0, stopping_rows = 0;
  for (int i = 0; i < kCommandRows; i++) {
    const CommandRow& row = command_table[i];
    std::string line;
    if (row.match == WordMatch::kCreateSecond)
      line = "new.bin create games.pgn 60";
    else if (row.match == WordMatch::kBareFen)
      line = "4k3/8/8/8/8/8/8/4K3 w";
    else {
      std::string word = row.words[0];
      // "white" has an exact row before its prefix row: reach the latter by
      // an abbreviation.
      if (FindCommandRow(word.c_str(), nullptr, 0) != i) word.pop_back();
      line = word + " 1";
    }
    // The book build row is named "#22" and stands in neither set, so it runs even during a
    // search, while the bare FEN row "#98" is refused.
    const std::string name = RowName(i);
    const int expected = refused.count(name) ? 2 : stopping.count(name) ? 3 : 1;
    refused_rows += expected == 2;
    stopping_rows += expected == 3;
    StandIn stand_in(i);
    for (int mode = 0; mode < 3; mode++) {
      thinking = mode == 1;
      pondering = mode == 2;
      const int want = mode == 0 ? 1 : expected;
      EXPECT_EQ(Interpret(line.c_str()), want) << name << " mode " << mode;
      EXPECT_EQ(stand_in_calls, want == 1 ? 1 : 0) << name << " mode " << mode;
      // Reset by hand, because one StandIn serves all three modes and clears the count only when
      // constructed.
      stand_in_calls = 0;
    }
  }
  thinking = pondering = 0;
  EXPECT_EQ(refused_rows, 39);  // "white" has two rows
  EXPECT_EQ(stopping_rows, 2);
}

// A line typed at the command input, run as the game loop runs it; -9 when
// no line came.
int InterpretTyped(StdinReplacement& in, const std::string& line) {
  if (!in.Type(line)) return -9;
  return ExecuteCommand(FixtureBlock());
}

bool FileExists(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file) fclose(file);
  return file != nullptr;
}

// The result is 1 whether the shell command ran or not, so the proof is a marker file that the
// command creates. It must appear only when the line came through the command input and xboard is
// 0. Each case removes the marker first, or one left by the case before would count as a run.
TEST(InterpreterTest, ShellEscapeRunsOnlyTypedConsoleLines) {
  const std::string marker = testing::TempDir() + "brenok_shell_escape_ran";
  const std::string line = "!touch " + marker;
  struct {
    const char* name;
    bool typed;
    int interface;
    bool runs;
  } cases[] = {
      {"typed at the console", true, 0, true},
      {"in interface mode", true, 1, false},
      {"not from the command input", false, 0, false},
  };
  for (const auto& c : cases) {
    remove(marker.c_str());
    StdinReplacement in;
    xboard = c.interface;
    testing::internal::CaptureStdout();
    const int result = c.typed ? InterpretTyped(in, line) : Interpret(line.c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_EQ(FileExists(marker), c.runs) << c.name;
  }
  xboard = 0;
  // A line built while a typed line runs is not typed itself.
  StdinReplacement in;
  EXPECT_EQ(InterpretTyped(in, "# first"), 1);
  remove(marker.c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(Interpret(line.c_str()), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(FileExists(marker));
}

#if BRENOK_FULL
// Words from EGCommandNames count only once initialized is set; they need their full spelling in
// the same letter case and give 2 during a search. Slot 15 is lent the word "epdnoop" for the
// cases. With the old name back in the slot, the same word gives 0 even when initialized is set.
TEST(InterpreterTest, EpdHookComesFirstOnceInitialized) {
  const char* saved = EGCommandNames[15];
  EGCommandNames[15] = "epdnoop";
  thinking = pondering = 0;
  struct {
    const char* name;
    int initialized;
    int busy;
    const char* line;
    int result;
  } cases[] = {
      {"before start-up ends the word is no command", 0, 0, "epdnoop", 0},
      {"after it the command runs", 1, 0, "epdnoop", 1},
      {"with arguments", 1, 0, "epdnoop a b", 1},
      {"refused during a search", 1, 1, "epdnoop", 2},
      {"never abbreviated", 1, 0, "epdnoo", 0},
      {"case matters", 1, 0, "EPDNOOP", 0},
      {"a comment is no command", 1, 0, "#epdnoop", 1},
  };
  for (const auto& c : cases) {
    initialized = c.initialized;
    thinking = c.busy;
    EXPECT_EQ(Interpret(c.line), c.result) << c.name;
  }
  initialized = 0;
  thinking = 0;
  EGCommandNames[15] = saved;
  initialized = 1;
  EXPECT_EQ(Interpret("epdnoop"), 0) << "no EPD word is known yet";
  initialized = 0;
}
#endif

}  // namespace
