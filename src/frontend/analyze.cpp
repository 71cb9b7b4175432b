#include "frontend/analyze.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/game.h"
#include "board/notation.h"
#include "book/book.h"
#include "frontend/cmd_display.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/game_view.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "search/iterate.h"

namespace {

const char* SideName(int wtm) { return wtm ? "White" : "Black"; }

void Prompt() {
  if (xboard) return;
  printf("analyze.%s(%d): ", SideName(side_to_move), move_number);
  fflush(stdout);
}

// Searches the game position until a line of input stops it (or the search
// ends by itself at a depth limit or a forced end).
void AnalyzePosition() {
  SearchBlock* block = search_blocks[0];
  block->status[1] = block->status[0];
  last_pv.pathl = 0;
  last_pv.pathd = 0;
  input_status = 0;
  pondering = 1;
  {
    const GameViewHold hold(block);
    IterativeDeepening(side_to_move, 1, 0);
  }
  pondering = 0;
  if (move_from_book) moves_out_of_book = 0;
}

// The next line to handle into command_line: the one that stopped the
// search, or one read now. 0 at the end of input.
int NextLine() {
  if (input_status) return 1;
  for (;;) {
    if (ReadLine(command_line) < 0) return 0;
    PrintMasked(128, "%s\n", command_line);
    // A chess server keeps sending clock updates that have no meaning here.
    const int words = SplitCommandLine(kSplitBook);
    if (words == 0 || !strstr(cmd_args[0], "timeleft")) return 1;
    Prompt();
  }
}

// "back" [n]: n half-moves taken back (at most to White's first move), then
// the game replayed up to there.
void TakeBack(SearchBlock* block, int count) {
  for (int i = 0; i < count; i++) {
    if (side_to_move == white) move_number--;
    side_to_move = Flip(side_to_move);
  }
  if (move_number <= 0) {
    move_number = 1;
    side_to_move = white;
  }
  snprintf(command_line, kCommandLineSize, "reset %d", move_number);
  ExecuteCommand(block);
}

// The whole line without the blanks around it, for the move parser.
void LineAsMoveText(char* text, int size) {
  const char* start = command_line + strspn(command_line, " \t");
  snprintf(text, size, "%s", start);
  int length = static_cast<int>(strlen(text));
  while (length > 0 && strchr(" \t", text[length - 1])) text[--length] = 0;
}

void PlayAnalysisMove(SearchBlock* block) {
  char text[kCommandLineSize];
  LineAsMoveText(text, sizeof text);
  char line[kCommandLineSize];
  snprintf(line, sizeof line, "%s", command_line);
  const Move move = ParseMoveText(block, text, 0, side_to_move, 1, 0);
  if (!move) {
    printf("illegal move: %s\n", line);
    fflush(stdout);
    return;
  }
  char san[kMoveTextSize];
  snprintf(san, sizeof san, "%s", MoveToSan(block, move, 0, side_to_move));
  WriteGameSlot(CurrentSlot(), san);
  PrintMasked(128, "%s(%d): ", SideName(side_to_move), move_number);
  PrintMasked(128, "%s\n", san);
  SpeakWord(san);
  MakeGameMove(block, move, side_to_move);
  last_mate_score = 0;
  if (log_file) PrintBoard(log_file, block->position);
  side_to_move = Flip(side_to_move);
  if (side_to_move == white) move_number++;
}

}  // namespace

void AnalyzeMode() {
  SearchBlock* block = search_blocks[0];
  const int saved_swindle_mode = swindle_mode;
  swindle_mode = 0;
  ponder_move = 0;
  analyze_mode = 1;
  if (!xboard) display_options |= 1 | 2 | 4;
  printf("Analyze Mode: type \"exit\" to terminate.\n");
  fflush(stdout);
  for (;;) {
    AnalyzePosition();
    Prompt();
    if (!NextLine()) break;
    const int words = SplitCommandLine(kSplitBook);
    if (words > 0 && !strcmp(cmd_args[0], "exit")) break;
    if (words > 0 && MatchCommandWord("back", cmd_args[0])) {
      // More half-moves than the game has take it back to its start.
      int64_t count = 1;
      if (words > 1 && !ReadNumber(cmd_args[1], INT64_MIN, INT64_MAX, &count)) count = INT64_MAX;
      const int most = 2 * move_number;
      TakeBack(block, static_cast<int>(std::clamp<int64_t>(count, 0, most)));
      continue;
    }
    if (ExecuteCommand(block) != kNotACommand) continue;
    PlayAnalysisMove(block);
  }
  printf("analyze complete.\n");
  fflush(stdout);
  analyze_mode = 0;
  pondering = 0;
  swindle_mode = saved_swindle_mode;
}

int CommandAnalyze(SearchBlock*) {
  if (!analyze_mode) AnalyzeMode();
  return kCommandDone;
}
