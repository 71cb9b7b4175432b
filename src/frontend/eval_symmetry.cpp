#include "frontend/eval_symmetry.h"

#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "eval/evaluate.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/suite_file.h"
#include "frontend/suite_line.h"

namespace {

void RunWord(const char* word) {
  snprintf(command_line, sizeof command_line, "%s", word);
  ExecuteCommand(search_blocks[0]);
}

int ScoreGamePosition() {
  SearchBlock* block = search_blocks[0];
  // The block's own copy of the pawn record would answer for the board
  // before the mirror.
  block->pawn_score.key = 0;
  return ScorePosition(block, 0, side_to_move, -99999, 99999);
}

bool AllEqual(const SymmetryScores& s) {
  return s.scores[0] == s.scores[1] && s.scores[1] == s.scores[2] && s.scores[2] == s.scores[3];
}

}  // namespace

SymmetryScores ScoreSymmetricBoards() {
  SymmetryScores result{};
  result.scores[0] = ScoreGamePosition();
  RunWord("flop");
  result.scores[1] = ScoreGamePosition();
  RunWord("flip");
  result.scores[2] = ScoreGamePosition();
  RunWord("flop");
  result.scores[3] = ScoreGamePosition();
  // Flop, flip and flop leave the board flipped; one more flip restores it.
  RunWord("flip");
  return result;
}

void RunEvalSymmetryTest(const char* file_name) {
  SuiteFile input{};
  if (!OpenSuiteFile(input, file_name)) return;
  SearchBlock* block = search_blocks[0];
  static char text[kCommandLineSize];
  static SuiteLine line;
  static char words[kMaxArgs][kArgSize];
  while (const int got = ReadSuiteFileLine(input, text)) {
    if (got < 0) continue;
    const char* first = text + strspn(text, " \t;");
    if (!*first) continue;
    if (!strncmp(first, "end", 3) && (!first[3] || strchr(" \t;", first[3]))) break;
    if (!ParseSuiteLine(text, &line)) {
      ReportSuiteLine(input, "%s; line skipped", line.error);
      continue;
    }
    const int count = SplitArguments(line.position, words, kSplitFen);
    if (!TrySetBoardFromFEN(block, count, words, 0)) {
      ReportSuiteLine(input, "position refused; line skipped");
      continue;
    }
    root_wtm = side_to_move;
    // Castling rights do not survive a mirror, so they would make the four
    // boards differ for a reason that is no fault of the evaluation.
    for (int ply = 0; ply <= 1; ply++) block->status[ply].castle[black] = block->status[ply].castle[white] = 0;
    const SymmetryScores s = ScoreSymmetricBoards();
    if (AllEqual(s)) continue;
    printf("FEN = %s\n", text);
    fflush(stdout);
    PrintBoard(stdout, block->position);
    if (line.has_id) PrintMasked(4095, "id=%s  ", line.id);
    PrintMasked(4095, "wtm=%d  score=%d  %d (flop)  %d (flip)  %d (flop)\n", side_to_move,
                s.scores[0], s.scores[1], s.scores[2], s.scores[3]);
  }
  CloseSuiteFile(input);
  ReturnInputToStandard();
}
