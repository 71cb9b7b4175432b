#include "frontend/interpreter.h"

#include <cstring>

#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "platform/process.h"
#if BRENOK_FULL
#include "epd/epd_hook.h"
#endif

namespace {

// A FEN placement holds seven "/"; such a line keeps them inside its words.
constexpr int kFenSlashes = 7;

// 1 when the second word of line, cut at delimiters, is exactly word.
int SecondWordIs(const char* line, const char* delimiters, const char* word) {
  const char* p = line + strspn(line, delimiters);
  p += strcspn(p, delimiters);
  p += strspn(p, delimiters);
  const size_t length = strcspn(p, delimiters);
  return length == strlen(word) && !strncmp(p, word, length);
}

// The book builder's line names the book file first; a file name holding "/"
// is cut by the first split, so the second word is looked for as the
// builder's own split sees it too.
const char* BookBuildSecondWord() {
  if (cmd_arg_count >= 2 && !strcmp(cmd_args[1], "create")) return cmd_args[1];
  if (SecondWordIs(command_line, kSplitBook, "create")) return "create";
  return cmd_arg_count >= 2 ? cmd_args[1] : nullptr;
}

void RunShellEscape(int typed) {
  if (xboard) return;
  if (!typed) {
    PrintMasked(4095, "ERROR.  a shell command runs only from the command input\n");
    return;
  }
  RunShellCommand(strchr(command_line, '!') + 1);
}

}  // namespace

int CountSlashes(const char* text) {
  int count = 0;
  for (const char* p = text; *p; p++)
    if (*p == '/') count++;
  return count;
}

int MatchCommandWord(const char* name, const char* typed) {
  return strncmp(name, typed, strlen(typed)) == 0 ? 1 : 0;
}

int ExecuteCommand(SearchBlock* block) {
  // Asked first, so that no line built or re-entered below counts as typed.
  const int typed = TakeTypedLineMark(command_line);
  SplitCommandLine(CountSlashes(command_line) >= kFenSlashes ? kSplitFen : kSplitDefault);
  if (cmd_arg_count == 0) return kCommandDone;
  if (cmd_args[0][0] == '#') return kCommandDone;
  const bool busy = thinking || pondering;
#if BRENOK_FULL
  if (initialized && EGRecognizeCommand(command_line)) {
    if (busy) return kRefusedBusy;
    EGDispatchCommand(command_line);
    return kCommandDone;
  }
#endif
  if (command_line[0] == '!') {
    RunShellEscape(typed);
    return kCommandDone;
  }
  const int index = FindCommandRow(cmd_args[0], BookBuildSecondWord(), 1);
  if (index < 0) return kNotACommand;
  const CommandRow& row = command_table[index];
  if (busy && row.busy == WhileBusy::kRefuse) return kRefusedBusy;
  if (busy && row.busy == WhileBusy::kStop) return kDoneStopSearch;
  if (row.resplit) SplitCommandLine(row.resplit);
  return row.handler(block);
}
