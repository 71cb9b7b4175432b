#include "frontend/game_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/audit.h"
#include "board/game.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/notation.h"
#include "eval/draw_rules.h"
#include "frontend/clocks.h"
#include "frontend/cmd_display.h"
#include "frontend/cmd_game_flow.h"
#include "frontend/commands.h"
#include "frontend/draw_resign.h"
#include "frontend/exit.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/game_view.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/new_game.h"
#include "frontend/output.h"
#include "frontend/ponder.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "platform/console.h"
#include "search/iterate.h"
#include "search/output.h"
#include "search/search_block.h"
#include "search/time.h"

int opponent_wait_start = 0;
int opponent_time_used = 0;
int own_time_used = 0;

namespace {

// Mate scores: 32767 - n is a mate in n plies for the side to move.
constexpr int kMatedNow = -32767;
constexpr int kMatesWithThisMove = 32766;
constexpr int kMateAnnounceBound = 32468;  // larger magnitudes are mate scores
constexpr int kFiftyMoveClaimBound = 31744;

// Where the loop goes on.
enum class Step {
  kTopOfTurn,  // a new turn: after a move, or a move in force mode
  kReady,      // ready for input: after a command, or text that was no move
  kReadLine,   // read the next line
  kRunLine,    // run command_line
  kEngineMove,
};

// Lines the engine's own search refused, each ended by a line feed, in the
// order they came: as much as the input buffer itself holds.
char deferred_text[kPendingInputSize];
int deferred_length = 0;
int deferred_count = 0;

// The opponent's move of this turn, 0 when the engine was told to move.
Move opponent_move = 0;

const char* SideName(int wtm) { return wtm ? "White" : "Black"; }

// Moves the oldest deferred line into command_line; 0 when none waits.
int TakeDeferredLine() {
  if (!deferred_count) return 0;
  const int length = static_cast<int>(strchr(deferred_text, '\n') - deferred_text);
  snprintf(command_line, kCommandLineSize, "%.*s", length, deferred_text);
  deferred_length -= length + 1;
  memmove(deferred_text, deferred_text + length + 1, deferred_length);
  deferred_text[deferred_length] = 0;
  deferred_count--;
  return 1;
}

// Once the engine has sent a result the interface takes the game as over.
void EndGameForInterface() {
  if (xboard) game_over = 1;
}

void SetResult(const char* result) { SetTagText(pgn_result, kResultSize, result); }

// Pondering needs a search that sees the opponent's reply: piped input
// outside interface mode, batch mode and a command file are not polled
// during a search, and a ponder search that never hears the reply would
// never end.
int InputPolledDuringSearch() {
  if (batch_mode || input_stream != stdin) return 0;
  return xboard || DescriptorIsTerminal(StreamDescriptor(stdin));
}

void ClaimDrawsAfterOpponentMove(SearchBlock* block) {
  const int claim = CheckGameDraw(block, side_to_move);
  int claimed = 0;
  if (claim == 1) {
    PrintMasked(128, "I claim a draw by 3-fold repetition.\n");
    if (xboard) PrintMasked(4095, "1/2-1/2 {Drawn by 3-fold repetition}\n");
    claimed = 1;
  } else if (claim == 2) {
    PrintMasked(128, "I claim a draw by the 50 move rule.\n");
    if (xboard) PrintMasked(4095, "1/2-1/2 {Drawn by 50-move rule}\n");
    claimed = 1;
  }
  // A kept ponder result is worth no more than the draw now.
  if (claimed) ponder_value = draw_score[side_to_move];
  if (DrawnByMaterial(block, last_move_value) == kNoMate) {
    PrintMasked(128, "I claim a draw due to insufficient material.\n");
    if (xboard) PrintMasked(4095, "1/2-1/2 {Insufficient material}\n");
    claimed = 1;
  }
  if (claimed) EndGameForInterface();
}

void ClaimDrawsAfterOwnMove(SearchBlock* block, int value) {
  const int claim = CheckGameDraw(block, side_to_move);
  int claimed = 0;
  // A winning engine does not claim the fifty-move draw.
  if (claim == 2 && value < kFiftyMoveClaimBound) {
    PrintMasked(128, "I claim a draw by the 50 move rule after my move.\n");
    if (xboard) PrintMasked(4095, "1/2-1/2 {Drawn by 50-move rule}\n");
    claimed = 1;
  } else if (claim == 1) {
    PrintMasked(128, "I claim a draw by 3-fold repetition after my move.\n");
    if (xboard) PrintMasked(4095, "1/2-1/2 {Drawn by 3-fold repetition}\n");
    claimed = 1;
  }
  if (DrawnByMaterial(block, last_move_value) == kNoMate) {
    PrintMasked(128, "I claim a draw due to insufficient material after my move.\n");
    if (xboard) PrintMasked(4095, "1/2-1/2 {Insufficient material}\n");
    claimed = 1;
  }
  if (claimed) EndGameForInterface();
}

void AnnounceMate(SearchBlock* block, int value) {
  if (value >= 32469 && value <= 32765) {
    const int moves = (32768 - value) / 2;
    PrintMasked(128, "\nmate in %d moves.\n\n", moves);
    KibitzLine(1, side_to_move, 0, 0, moves, block->nodes, 0, " ");
  } else if (value >= -32766 && value <= -32469) {
    const int moves = (32768 + value) / 2;
    PrintMasked(128, "\nmated in %d moves.\n\n", moves);
    KibitzLine(1, side_to_move, 0, 0, -moves, block->nodes, 0, " ");
  }
}

// The engine has no legal move: it is mated or stalemated.
void AnnounceNoMove(int value) {
  game_over = 1;
  if (value == kMatedNow) {
    if (engine_is_white) {
      PrintMasked(4095, "0-1 {Black mates}\n");
      SetResult("0-1");
    } else {
      PrintMasked(4095, "1-0 {White mates}\n");
      SetResult("1-0");
    }
    SpeakWord(" Checkmate");
  } else if (xboard) {
    PrintMasked(4095, "1/2-1/2 {stalemate}\n");
  } else {
    PrintMasked(128, "stalemate\n");
    SpeakWord(" Stalemate");
  }
}

// Shows, charges, records and plays the engine's move; kept_finished is set
// when the move comes from a ponder search that had ended before the
// opponent moved.
void ShowAndPlayMove(SearchBlock* block, Move move, int value, bool kept_finished) {
  const int engine = side_to_move;
  char text[kMoveTextSize];
  snprintf(text, sizeof text, "%s", MoveToSan(block, move, 0, engine));
  SpeakWord(text);
  if (!xboard) SoundAlarm();
  PrintMasked(1, "%s(%d): %s\n", SideName(engine), move_number, text);
  if (xboard) {
    printf("move %s\n", text);
    fflush(stdout);
  }
  const bool mates = value == kMatesWithThisMove;
  if (mates) {
    PrintMasked(4095, engine ? "1-0 {White mates}\n" : "0-1 {Black mates}\n");
    SetResult(engine ? "1-0" : "0-1");
  }
  // The ponder search ran on the opponent's time; the engine's own time
  // starts when the opponent's move was taken.
  own_time_used =
      kept_finished ? ClockCentiseconds() - command_read_time : move_end_time - move_start_time;
  own_time_used = std::max(own_time_used, 0);
  PrintMasked(1, "              time used: %s\n", FormatTime(own_time_used));
  UpdateClock(own_time_used, engine);
  WriteGameSlot(CurrentSlot(), text);
  last_move_value = value;
  if (kibitz_level) {
    if (root_best_depth)
      KibitzLine(2, engine, root_best_depth, search_clock - search_start_time, value, block->nodes,
                 block->egtb_hits, kibitz_text);
    else
      KibitzLine(4, engine, 0, 0, 0, 0, 0, kibitz_text);
  }
  MakeGameMove(block, move, engine);
  side_to_move = Flip(engine);
  if (side_to_move == white) move_number++;
  moves_played = 1;
  ClaimDrawsAfterOwnMove(block, value);
  if (mates) EndGameForInterface();
  if (time_limit.load(std::memory_order_relaxed) > 300 && log_file)
    PrintBoard(log_file, block->position);
  TakePredictedReply(block);
}

// Runs the line that stopped the engine's own search (it waits in
// command_line), now that the engine is idle. 0 when the line ended the
// engine's part in that search: force mode, a new game or another position.
int RunStoppingLine(SearchBlock* block) {
  const u64 key = block->position.hash_key;
  const int side = side_to_move;
  const int number = move_number;
  // "new" has asked for the new game already while the search ran.
  const int new_game = new_game_pending;
  char line[kCommandLineSize];
  snprintf(line, sizeof line, "%s", command_line);
  // Lines put off during the search came before this one.
  while (TakeDeferredLine()) ExecuteCommand(block);
  snprintf(command_line, kCommandLineSize, "%s", line);
  command_read_time = ClockCentiseconds();
  ExecuteCommand(block);
  input_status = 0;
  const bool moved_on =
      block->position.hash_key != key || side_to_move != side || move_number != number;
  if (new_game || new_game_pending || force_mode || moved_on) {
    thinking = 0;
    ponder_result = kNoPonderResult;
    return 0;
  }
  return 1;
}

void BeginTurn() {
  ponder_result = kNoPonderResult;
  if (new_game_pending) ResetForNewGame();
  opponent_wait_start = ClockCentiseconds();
  input_status = 0;
  if (xboard && !xboard_done) {
    xboard_done = 1;
    PrintMasked(128, "feature done=1\n");
  }
}

Step ReadyForInput(SearchBlock* block) {
  // Pings heard during the engine's search are answered after its move.
  AnswerPendingPings();
  if (TakeDeferredLine()) return Step::kRunLine;
  if (ponder_result == kPonderFinished) return Step::kReadLine;
  if (move_number == 1 && side_to_move == white) return Step::kReadLine;
  if (!ponder_enabled || force_mode || game_over || InputWaiting() || !InputPolledDuringSearch())
    return Step::kReadLine;
  switch (Ponder(block)) {
    case PonderExit::kReadLine:
      return Step::kReadLine;
    case PonderExit::kRunWaitingLine:
      return Step::kRunLine;
    case PonderExit::kPlayPredicted:
      PlayOpponentMove(block, ponder_move);
      return force_mode ? Step::kTopOfTurn : Step::kEngineMove;
    case PonderExit::kPlayPredictedThenRunLine:
      PlayOpponentMove(block, ponder_move);
      return RunStoppingLine(block) ? Step::kEngineMove : Step::kTopOfTurn;
  }
  return Step::kReadLine;
}

void ReadCommandLine(SearchBlock* block) {
  if (!xboard) printf("%s(%d): ", SideName(side_to_move), move_number);
  // Replies printed directly must reach an interface before the engine
  // blocks for its next line.
  fflush(stdout);
  const FILE* source = input_stream;
  const int got = ReadLine(command_line);
  LogPrintf("%s(%d): %s\n", SideName(side_to_move), move_number, command_line);
  if (got >= 0) return;
  if (source == stdin) {
    // Nobody is left to type: the same end as "end" typed.
    snprintf(command_line, kCommandLineSize, "end");
    ExecuteCommand(block);
    StopThreadsAndExit(0);
  }
  // A command file has ended; reading goes on from standard input.
  command_line[0] = 0;
}

Step RunLine(SearchBlock* block) {
  command_read_time = ClockCentiseconds();
  const int result = ExecuteCommand(block);
  if (result == kDoneStopSearch) {
    input_status = 0;
    ponder_result = kNoPonderResult;
    return Step::kReady;
  }
  if (result == kThinkNow) {
    AuditPosition(block, 0, 0, "Main(1)");
    opponent_move = 0;
    return force_mode ? Step::kTopOfTurn : Step::kEngineMove;
  }
  if (result != kNotACommand) {
    input_status = 0;
    if (ponder_result != kPonderFinished) ponder_result = kNoPonderResult;
    return Step::kReady;
  }
  SplitCommandLine(" \t;");
  char text[kArgSize];
  snprintf(text, sizeof text, "%s", cmd_args[0]);
  // An interface takes "Illegal move" as the refusal of its last move, so a
  // word that is no move at all is reported as an unknown command.
  if (xboard && !LooksLikeMove(text)) {
    PrintMasked(4095, "Error (unknown command): %s\n", text);
    return Step::kReady;
  }
  const Move move = ParseMoveText(block, text, 0, side_to_move, 0, 0);
  if (!move) return Step::kReady;
  last_pv.path[1] = 0;
  PlayOpponentMove(block, move);
  return force_mode ? Step::kTopOfTurn : Step::kEngineMove;
}

}  // namespace

void SoundAlarm() {
  if (!audible_alarm) return;
  putchar(audible_alarm);
  fflush(stdout);
}

int HasLegalMove(SearchBlock* block, int wtm) {
  // The scratch ply leaves the game position's plies alone.
  block->status[kScratchPly] = block->status[0];
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, kScratchPly, wtm, moves);
  end = ListQuietMoves(block, kScratchPly, wtm, end);
  for (const Move* m = moves; m < end; m++) {
    ApplyMove(block, kScratchPly, *m, wtm);
    const bool legal = !SquareAttacked(block, block->position.king_square[wtm], Flip(wtm));
    RetractMove(block, kScratchPly, *m, wtm);
    if (legal) return 1;
  }
  return 0;
}

int DeferLine(const char* line) {
  // A line never holds a line feed of its own; its end is added here.
  const int length = static_cast<int>(strcspn(line, "\n"));
  if (deferred_length + length + 1 >= kPendingInputSize) return 0;
  memcpy(deferred_text + deferred_length, line, length);
  deferred_length += length;
  deferred_text[deferred_length++] = '\n';
  deferred_text[deferred_length] = 0;
  deferred_count++;
  return 1;
}

int DeferredLinesWaiting() { return deferred_count; }

void ClearDeferredLines() {
  deferred_length = deferred_count = 0;
  deferred_text[0] = 0;
}

void PlayOpponentMove(SearchBlock* block, Move move) {
  char text[kMoveTextSize];
  snprintf(text, sizeof text, "%s", MoveToSan(block, move, 0, side_to_move));
  WriteGameSlot(CurrentSlot(), text);
  MakeGameMove(block, move, side_to_move);
  opponent_time_used = std::max(command_read_time - opponent_wait_start, 0);
  if (!force_mode) PrintMasked(1, "              time used: %s\n", FormatTime(opponent_time_used));
  UpdateClock(opponent_time_used, side_to_move);
  side_to_move = Flip(side_to_move);
  if (side_to_move == white) move_number++;
  moves_played = 1;
  opponent_move = move;
  ClaimDrawsAfterOpponentMove(block);
  AuditPosition(block, 0, move, "Main(1)");
}

int PlayEngineMove(SearchBlock* block) {
  // After its result the engine has no more moves for this game.
  if (xboard && game_over) return 1;
  const int engine = side_to_move;
  engine_is_white = engine;
  const bool kept_finished = ponder_result == kPonderFinished;
  int value = 0;
  const int kept = UsePonderResult(opponent_move, &value);
  opponent_move = 0;
  thinking = 1;
  PVRecord line;
  if (kept) {
    line = ponder_line;
  } else {
    for (;;) {
      snprintf(kibitz_text, kKibitzTextSize, "n/a");
      last_pv.pathl = 0;
      last_pv.pathd = 0;
      block->status[1] = block->status[0];
      input_status = 0;
      {
        const GameViewHold hold(block);
        value = IterativeDeepening(engine, 1, 0);
      }
      if (input_status != 2) break;
      // "force", "new" or a thread count stopped the search; it runs now.
      thinking = 0;
      if (!RunStoppingLine(block)) return 0;
      thinking = 1;
      // A line that came before the search had a move leaves nothing to play.
      if (block->pv[0].pathl >= 2 || !HasLegalMove(block, engine)) break;
    }
    line = block->pv[0];
  }
  bool ended = false;  // the engine sent a result: the interface gets no move
  if (draw_offer_received && AnswerDrawOffer(value) && xboard) ended = true;
  last_pv = line;
  last_search_value = value;
  if (std::abs(value) > kMateAnnounceBound) last_mate_score = value;
  thinking = 0;
  Move played = 0;
  bool no_move = false;  // the engine is mated or stalemated, and has said so
  if (ended) {
    EndGameForInterface();
  } else if (last_pv.pathl < 2) {
    AnnounceNoMove(value);
    no_move = true;
  } else {
    AnnounceMate(block, value);
    if (DecideResignOrDraw(block, value) == kResigned && xboard) {
      EndGameForInterface();
    } else {
      played = last_pv.path[1];
      ShowAndPlayMove(block, played, value, kept && kept_finished);
    }
  }
  const int stm = side_to_move;
  // An interface has heard the engine's stalemate already; a second result
  // line would end a second game. The console keeps the result line after
  // its "stalemate".
  if (!(xboard && no_move) && !HasLegalMove(block, stm) &&
      !SquareAttacked(block, block->position.king_square[stm], Flip(stm))) {
    PrintMasked(4095, "1/2-1/2 {stalemate}\n");
    EndGameForInterface();
  }
  RecordBookUse(block);
  AuditPosition(block, 0, played, "Main(2)");
  RecordLearning();
  if (tournament_mode == 1) {
    snprintf(command_line, kCommandLineSize, "clock");
    ExecuteCommand(block);
    PrintMasked(128, "if clocks are wrong, use 'settc' command to adjust them\n");
  }
  return 1;
}

void GameLoop() {
  SearchBlock* block = search_blocks[0];
  Step step = Step::kTopOfTurn;
  for (;;) {
    switch (step) {
      case Step::kTopOfTurn:
        BeginTurn();
        step = Step::kReady;
        break;
      case Step::kReady:
        step = ReadyForInput(block);
        break;
      case Step::kReadLine:
        ReadCommandLine(block);
        step = Step::kRunLine;
        break;
      case Step::kRunLine:
        step = RunLine(block);
        break;
      case Step::kEngineMove:
        PlayEngineMove(block);
        step = Step::kTopOfTurn;
        break;
    }
  }
}
