#include "frontend/test_suite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "book/book_files.h"
#include "frontend/cmd_position.h"
#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/eval_symmetry.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/suite_file.h"
#include "frontend/suite_line.h"
#include "search/hash.h"
#include "search/iterate.h"

namespace {

constexpr const char* kBanner =
    "======================================================================\n";
constexpr const char* kScriptSplit = " ;";
constexpr int kIdBannerWidth = 66;
constexpr int kTitleWordsWidth = 65;
constexpr int kTitleBannerWidth = 67;

// One run of a suite: its file, where it is in it, and what it added up.
struct SuiteRun {
  SuiteFile input;
  SuiteTally tally;
  // The books the probe would consult, kept aside so that no suite position
  // is answered from a book, and put back when the run ends.
  FILE* book;
  FILE* start_book;
};

void SetBooksAside(SuiteRun& run) {
  run.book = book_file;
  run.start_book = start_book_file;
  book_file = nullptr;
  start_book_file = nullptr;
}

void RestoreBooks(const SuiteRun& run) {
  book_file = run.book;
  start_book_file = run.start_book;
}

void PrintIdBanner(const char* id) {
  PrintMasked(4095, "%s", kBanner);
  PrintMasked(4095, "! ");
  PrintMasked(4095, "%s ", id);
  for (int column = static_cast<int>(strlen(id)); column < kIdBannerWidth; column++) printf(" ");
  PrintMasked(4095, "!\n");
  PrintMasked(4095, "%s", kBanner);
}

void PrintTitleBanner(char words[][kArgSize], int count) {
  PrintMasked(4095, "%s", kBanner);
  PrintMasked(4095, "! ");
  int width = 0;
  for (int i = 1; i < count && width <= kTitleWordsWidth; i++) {
    PrintMasked(4095, "%s ", words[i]);
    width += static_cast<int>(strlen(words[i])) + 1;
  }
  for (; width < kTitleBannerWidth; width++) printf(" ");
  PrintMasked(4095, "!\n");
  PrintMasked(4095, "%s", kBanner);
}

// Sets the game position from FEN words as a FEN line at the console does;
// 0 when the board refused them (it then stands at the initial position).
int SetUpSuitePosition(char words[][kArgSize], int count) {
  SearchBlock* block = search_blocks[0];
  const int taken = TrySetBoardFromFEN(block, count, words, 0);
  StartGameAtPosition(block, 1);
  return taken;
}

// Reads a solution word as a move of the side to move and adds it to the
// list; a word that is no legal move is answered by the move reader and the
// board, and one past the list's room is dropped with a warning.
void AddSolutionMove(const SuiteRun& run, char* word) {
  SearchBlock* block = search_blocks[0];
  char text[kArgSize];
  snprintf(text, sizeof text, "%s", word);
  const Move move = ParseMoveText(block, word, 0, side_to_move, 0, 0);
  if (!move) {
    PrintBoard(stdout, block->position);
    ReportSuiteLine(run.input, "solution move \"%s\" is not legal here", text);
    return;
  }
  if (test_solution_count >= kMaxTestSolutions) {
    ReportSuiteLine(run.input, "only %d solution moves are kept, \"%s\" dropped",
                    kMaxTestSolutions, text);
    return;
  }
  test_solutions[test_solution_count++] = move;
  PrintMasked(4095, "%d. %s", test_solution_count, MoveToSan(block, move, 0, side_to_move));
  PrintMasked(4095, test_avoid ? "? " : "  ");
}

// Searches the game position for the side to move as for the engine's own
// move, adds the search to the tally and, when judged, judges its move.
void SearchAndJudge(SuiteRun& run, bool judged) {
  SearchBlock* block = search_blocks[0];
  PrintMasked(4095, "\n");
  ClearHashTables();
  block->status[1] = block->status[0];
  // The previous position's line would only be refused move by move.
  last_pv.pathd = 0;
  last_pv.pathl = 0;
  thinking = 1;
  IterativeDeepening(side_to_move, 1, 0);
  thinking = 0;
  if (!judged) return;
  SuiteTally& tally = run.tally;
  tally.depth_sum += static_cast<float>(iteration_depth);
  tally.centiseconds += search_clock - search_start_time;
  tally.nodes += block->nodes;
  const PVRecord& line = block->pv[0];
  const Move chosen = line.pathl > 1 ? line.path[1] : 0;
  const bool correct = IsTestAnswer(chosen);
  if (correct)
    tally.right++;
  else
    tally.wrong++;
  PrintMasked(4095, correct ? "----------------------> solution correct (%d/%d).\n"
                            : "----------------------> solution incorrect (%d/%d).\n",
              tally.right, tally.right + tally.wrong);
}

void FinishSuite(SuiteRun& run) {
  CloseSuiteFile(run.input);
  if (run.tally.right + run.tally.wrong > 0) PrintSuiteSummary(run.tally);
  RestoreBooks(run);
  ClearTestState();
  ReturnInputToStandard();
}

// One EPD line: its position set up, its solution read, searched and judged.
void RunEpdLine(SuiteRun& run, const char* text) {
  static SuiteLine line;
  if (!ParseSuiteLine(text, &line)) {
    ReportSuiteLine(run.input, "%s; line skipped", line.error);
    return;
  }
  if (line.solution == kNoSolution)
    PrintMasked(4095, "Warning. am/bm field missing, input string follows\n%s\n", text);
  if (line.has_id) PrintIdBanner(line.id);
  static char words[kMaxArgs][kArgSize];
  const int count = SplitArguments(line.position, words, kSplitFen);
  if (!SetUpSuitePosition(words, count)) {
    ReportSuiteLine(run.input, "position refused; line skipped");
    return;
  }
  test_solution_count = 0;
  test_avoid = line.solution == kAvoidMoves;
  if (line.solution != kNoSolution) {
    PrintMasked(4095, "solution ");
    const int kept = line.solution_words < kSuiteMoveWords ? line.solution_words : kSuiteMoveWords;
    for (int i = 0; i < kept; i++) AddSolutionMove(run, line.moves[i]);
    if (line.solution_words > kept)
      ReportSuiteLine(run.input, "only %d solution moves are kept", kMaxTestSolutions);
  }
  // A line without a solution is searched for its analysis, but there is
  // nothing to judge it by.
  SearchAndJudge(run, line.solution != kNoSolution);
}

bool IsPositionCommand(const char* word) {
  const int row = FindCommandRow(word, nullptr, 1);
  if (row < 0) return false;
  const CommandHandler handler = command_table[row].handler;
  return handler == CommandSetboard || handler == CommandFenLine;
}

// A script line that is no command: played as a move of the side to move,
// as the game loop would.
void PlayScriptMove(const SuiteRun& run, const char* text) {
  SearchBlock* block = search_blocks[0];
  char move_text[kCommandLineSize];
  snprintf(move_text, sizeof move_text, "%s", text + strspn(text, " \t"));
  move_text[strcspn(move_text, " \t;")] = 0;
  const Move move = ParseMoveText(block, move_text, 0, side_to_move, 0, 0);
  if (!move) {
    ReportSuiteLine(run.input, "\"%s\" is neither a command nor a legal move", text);
    return;
  }
  WriteGameSlot(CurrentSlot(), MoveToSan(block, move, 0, side_to_move));
  MakeGameMove(block, move, side_to_move);
  if (side_to_move == black) move_number++;
  side_to_move = Flip(side_to_move);
}

// One script line; false at "end". position_taken tells whether the board
// took the last position set up, since only then is a solution searched.
bool RunScriptLine(SuiteRun& run, const char* text, bool& position_taken) {
  static char words[kMaxArgs][kArgSize];
  const int count = SplitArguments(text, words, kScriptSplit);
  if (count == 0) return true;
  if (!strcmp(words[0], "end")) return false;
  if (!strcmp(words[0], "title")) {
    PrintTitleBanner(words, count);
  } else if (!strcmp(words[0], "solution")) {
    if (!position_taken) {
      ReportSuiteLine(run.input, "no position to search; solution skipped");
      return true;
    }
    test_solution_count = 0;
    test_avoid = 0;
    PrintMasked(4095, "solution ");
    for (int i = 1; i < count; i++) {
      char* word = words[i];
      const size_t length = strlen(word);
      if (length && word[length - 1] == '?') test_avoid = 1;
      if (length && word[length - 1] == '!') test_avoid = 0;
      if (length && strchr("?!", word[length - 1])) word[length - 1] = 0;
      AddSolutionMove(run, word);
    }
    SearchAndJudge(run, true);
  } else if (IsPositionCommand(words[0]) && (count > 2 || CountSlashes(words[0]) >= 4)) {
    // Set up here rather than by the command, so that a refused position
    // is known and its solution not searched in the initial position.
    static char fen[kMaxArgs][kArgSize];
    const int fen_count = SplitArguments(text, fen, kSplitFen);
    const int skip = CountSlashes(fen[0]) >= 4 ? 0 : 1;
    position_taken = SetUpSuitePosition(fen + skip, fen_count - skip);
    if (!position_taken) ReportSuiteLine(run.input, "position refused");
  } else {
    snprintf(command_line, sizeof command_line, "%s", text);
    if (ExecuteCommand(search_blocks[0]) == kNotACommand) PlayScriptMove(run, text);
  }
  return true;
}

// The line and the reply the last search expected belong to a suite's
// position, not to the game that goes on.
void ForgetExpectedLine() {
  ponder_move = 0;
  last_pv.pathd = 0;
  last_pv.pathl = 0;
}

}  // namespace

void ClearTestState() {
  test_solution_count = 0;
  test_avoid = 0;
  test_exit_count = 99;
}

void PrintSuiteSummary(const SuiteTally& tally) {
  const int total = tally.right + tally.wrong;
  if (total <= 0) return;
  const uint64_t divisor = tally.centiseconds > 1 ? static_cast<uint64_t>(tally.centiseconds) : 1;
  PrintMasked(4095, "\n\n\n");
  PrintMasked(4095, "test results summary:\n\n");
  PrintMasked(4095, "total positions searched..........%12d\n", total);
  PrintMasked(4095, "number right......................%12d\n", tally.right);
  PrintMasked(4095, "number wrong......................%12d\n", tally.wrong);
  PrintMasked(4095, "percentage right..................%12d\n", tally.right * 100 / total);
  PrintMasked(4095, "percentage wrong..................%12d\n", tally.wrong * 100 / total);
  PrintMasked(4095, "total nodes searched..............%12llu\n",
              static_cast<unsigned long long>(tally.nodes));
  PrintMasked(4095, "average search depth..............%12.1f\n",
              tally.depth_sum / static_cast<float>(total));
  // Shown whole: a long run on many threads passes the range of an int.
  PrintMasked(4095, "nodes per second..................%12llu\n",
              static_cast<unsigned long long>(tally.nodes * 100 / divisor));
  PrintMasked(4095, "total time........................%12s\n",
              FormatTime(static_cast<unsigned>(tally.centiseconds > 0 ? tally.centiseconds : 0)));
}

void RunEpdTestSuite(const char* file_name) {
  SuiteRun run{};
  if (!OpenSuiteFile(run.input, file_name)) return;
  SetBooksAside(run);
  static char text[kCommandLineSize];
  while (const int got = ReadSuiteFileLine(run.input, text)) {
    if (got < 0 || !text[strspn(text, " \t")]) continue;
    RunEpdLine(run, text);
  }
  FinishSuite(run);
}

void RunTestSuite(const char* file_name) {
  PrintMasked(4095, "\n");
  SuiteRun run{};
  if (!OpenSuiteFile(run.input, file_name)) return;
  static char text[kCommandLineSize];
  int got = 0;
  // The first line decides the form; it may be too long or the file empty.
  do {
    got = ReadSuiteFileLine(run.input, text);
  } while (got < 0);
  if (got == 0 || !strstr(text, "title")) {
    CloseSuiteFile(run.input);
    RunEpdTestSuite(file_name);
    return;
  }
  SetBooksAside(run);
  bool position_taken = true;
  bool going_on = RunScriptLine(run, text, position_taken);
  while (going_on && (got = ReadSuiteFileLine(run.input, text)) != 0)
    if (got > 0) going_on = RunScriptLine(run, text, position_taken);
  FinishSuite(run);
}

int CommandTest(SearchBlock*) {
  if (cmd_arg_count < 2) {
    printf("usage:  test <filename> [exitcnt]\n");
    return kCommandDone;
  }
  char name[kArgSize];
  snprintf(name, sizeof name, "%s", cmd_args[1]);
  if (cmd_arg_count > 2) test_exit_count = atoi(cmd_args[2]);
  RunTestSuite(name);
  ClearTestState();
  ForgetExpectedLine();
  return kCommandDone;
}

int CommandEvtest(SearchBlock*) {
  if (cmd_arg_count < 2) {
    printf("usage:  evtest <filename>\n");
    return kCommandDone;
  }
  char name[kArgSize];
  snprintf(name, sizeof name, "%s", cmd_args[1]);
  RunEvalSymmetryTest(name);
  ForgetExpectedLine();
  return kCommandDone;
}
