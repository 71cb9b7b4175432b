#include "frontend/cmd_game_flow.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/game.h"
#include "board/legality.h"
#include "board/notation.h"
#include "board/setup.h"
#include "book/book.h"
#include "frontend/cmd_display.h"
#include "frontend/cmd_time.h"
#include "frontend/commands.h"
#include "frontend/exit.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/named_files.h"
#include "frontend/new_game.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/ponder.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "platform/console.h"
#include "search/threads.h"

namespace {

// Output classes an interface still sees: the engine's moves, thinking lines
// and protocol answers; time, variations, statistics, ply-1 moves and general
// messages would be noise to it.
constexpr int kInterfaceDisplayOptions = 0xf40;

// Pings heard during the engine's own search. An interface sends one or two
// at a time; more than this many unanswered would mean it has stopped
// listening.
constexpr int kMaxPendingPings = 64;
int pending_pings[kMaxPendingPings];
int pending_ping_count = 0;

// "resign" takes at most this many pawns and moves; beyond any score and any
// run of moves in a game.
constexpr int kMaxResignPawns = 1000;
constexpr int kMaxResignMoves = 1000;

int CpuCount() { return max_threads > 1 ? max_threads : 1; }

void ClearExpectedLine() {
  ponder_move = 0;
  last_pv.pathd = 0;
  last_pv.pathl = 0;
}

// Runs a line the command builds itself; its result is not passed on.
void RunBuiltLine(SearchBlock* block, const char* format, int value) {
  snprintf(command_line, sizeof command_line, format, value);
  ExecuteCommand(block);
}

// The console form of "force": the last half-move of the game is taken back
// and text is played in its place.
int ReplaceLastMove(SearchBlock* block) {
  const int saved_move_number = move_number;
  const int saved_side = side_to_move;
  ClearExpectedLine();
  // A finished ponder search was about the move being replaced.
  ponder_result = kNoPonderResult;
  char text[kArgSize];
  snprintf(text, sizeof text, "%s", cmd_args[1]);
  const int n = side_to_move ? move_number - 1 : move_number;
  side_to_move = Flip(saved_side);
  RunBuiltLine(block, "reset %d", n);
  const Move move = ParseMoveText(block, text, 0, side_to_move, 1, 0);
  if (move) {
    const char* san = MoveToSan(block, move, 0, side_to_move);
    if (input_stream != stdin) printf("%s\n", san);
    WriteGameSlot(CurrentSlot(), san);
    MakeGameMove(block, move, side_to_move);
    last_pv.pathd = 0;
    last_pv.pathl = 0;
    side_to_move = saved_side;
    move_number = saved_move_number;
  } else {
    if (input_stream == stdin) printf("illegal move.\n");
    // Replaying every recorded half-move again leaves the game as it was
    // before the command, rather than a position one half-move short of
    // what the side to move and the move number say.
    side_to_move = saved_side;
    RunBuiltLine(block, "reset %d", saved_move_number);
    side_to_move = saved_side;
    move_number = saved_move_number;
  }
  snprintf(hint_text, sizeof hint_text, "none");
  return kCommandDone;
}

// 1 when side may be the side to move in the game position, tested as a
// set-up is: the side that would wait must not stand in check, for its king
// could be taken. Else the set-up's message, and 0.
int SideMayMove(SearchBlock* block, int side) {
  const int saved = side_to_move;
  side_to_move = side;
  const int faulty = CheckPositionLegality(block);
  side_to_move = saved;
  return !faulty;
}

bool IsOneOf(char c, const char* set) { return c && strchr(set, c); }
bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

}  // namespace

int CommandStatus(SearchBlock*) {
  if (!xboard) return kNotACommand;
  printf("stat01: 0 0 0 0 0\n");
  fflush(stdout);
  return kCommandDone;
}

int CommandAccepted(SearchBlock*) { return kCommandDone; }

int CommandRejected(SearchBlock*) {
  PrintMasked(4095, "ERROR.  feature %s rejected by xboard\n", cmd_args[1]);
  return kCommandDone;
}

int CommandBeep(SearchBlock*) { return xboard; }
int CommandBogus(SearchBlock*) { return xboard; }
int CommandRandom(SearchBlock*) { return xboard; }

int CommandBookReply(SearchBlock*) {
  printf("\t%s\n\n", book_ponder_text);
  fflush(stdout);
  return xboard;
}

int CommandEcho(SearchBlock*) { return kCommandDone; }
int CommandEot(SearchBlock*) { return kCommandDone; }

int CommandHint(SearchBlock*) {
  if (hint_text[0]) {
    printf("Hint: %s\n", hint_text);
    fflush(stdout);
  }
  return kCommandDone;
}

int CommandWhite(SearchBlock* block) {
  if (side_to_move == black && !SideMayMove(block, white)) return kCommandDone;
  ClearExpectedLine();
  if (side_to_move == black) RecordPass();
  force_mode = 0;
  return kCommandDone;
}

int CommandBlack(SearchBlock* block) {
  if (side_to_move == white && !SideMayMove(block, black)) return kCommandDone;
  ClearExpectedLine();
  if (side_to_move == white) RecordPass();
  force_mode = 0;
  return kCommandDone;
}

int CommandPlayOther(SearchBlock*) {
  AssignInterfaceClocks(Flip(side_to_move));
  force_mode = 0;
  return kCommandDone;
}

int CommandGo(SearchBlock*) {
  // The engine's name goes to the side it is about to play.
  const char* name = side_to_move ? pgn_white : pgn_black;
  if (strncmp(name, "Brenok", 6) != 0) {
    char swap[kTagSize];
    snprintf(swap, sizeof swap, "%s", pgn_white);
    snprintf(pgn_white, sizeof pgn_white, "%s", pgn_black);
    snprintf(pgn_black, sizeof pgn_black, "%s", swap);
  }
  AssignInterfaceClocks(side_to_move);
  force_mode = 0;
  return kThinkNow;
}

int CommandForce(SearchBlock* block) {
  if (xboard) {
    force_mode = 1;
    return kDoneStopSearch;
  }
  if (cmd_arg_count < 2) {
    printf("usage:  force <move>\n");
    return kCommandDone;
  }
  return ReplaceLastMove(block);
}

int CommandInput(SearchBlock*) {
  // The file name is the rest of the line, "/", ";" and blanks included.
  char name[kCommandLineSize];
  TextAfterWords(command_line, 1, name, sizeof name);
  if (!name[0]) {
    printf("usage:  input <filename>\n");
    return kCommandDone;
  }
  // Read as commands, a file the engine writes (its own log, say) would
  // grow with every line read from it, without end; a directory opens but
  // fails the first read, which ends the program. Both are refused here.
  bool missing = false;
  FILE* file = OpenFileToRead(name, "rb", &missing);
  if (!file) {
    if (missing) {
      ReturnInputToStandard();
      printf("file does not exist.\n");
    }
    return kCommandDone;
  }
  SwitchInputToFile(file);
  return kCommandDone;
}

int CommandExit(SearchBlock*) {
  // The analysis loop reads "exit" as its own word.
  if (analyze_mode) return kNotACommand;
  // A command file ends with its unread lines. Standard input loses
  // nothing: an interface may send "exit" (leaving analysis) with its next
  // lines right behind.
  ReturnInputToStandard();
  PrintMasked(128, "\n");
  return kCommandDone;
}

int CommandBatch(SearchBlock*) {
  if (!strcmp(cmd_args[1], "on"))
    batch_mode = 1;
  else if (!strcmp(cmd_args[1], "off"))
    batch_mode = 0;
  else
    printf("usage:  batch on|off\n");
  return kCommandDone;
}

int CommandPing(SearchBlock*) {
  if (pondering) {
    PrintMasked(4095, "pong %s\n", cmd_args[1]);
    return kCommandDone;
  }
  // During the engine's own search the answer waits for the move; 0 is a
  // ping like any other, so the queue, not the number, says one is due.
  int number;
  if (!ReadNumber(cmd_args[1], INT_MIN, INT_MAX, &number)) {
    PrintMasked(4095, "Error (bad ping number): %s\n", cmd_args[1]);
    return kCommandDone;
  }
  if (pending_ping_count < kMaxPendingPings) pending_pings[pending_ping_count++] = number;
  if (!thinking) AnswerPendingPings();
  return kCommandDone;
}

void AnswerPendingPings() {
  // A ping stored by another route waits behind the ones queued here.
  for (int i = 0; i < pending_ping_count; i++) PrintMasked(4095, "pong %d\n", pending_pings[i]);
  pending_ping_count = 0;
  if (pong_pending) {
    PrintMasked(4095, "pong %d\n", pong_pending);
    pong_pending = 0;
  }
}

int PendingPingCount() { return pending_ping_count + (pong_pending ? 1 : 0); }

int CommandPost(SearchBlock*) {
  post = 1;
  return kCommandDone;
}

int CommandNoPost(SearchBlock*) {
  post = 0;
  return kCommandDone;
}

int CommandProtover(SearchBlock*) {
  int version;
  if (!ReadNumber(cmd_args[1], 1, 3, &version)) {
    PrintMasked(4095, "ERROR, bogus xboard protocol version received.\n");
    return kCommandDone;
  }
  if (version == 1) return kCommandDone;
  PrintMasked(4095, "feature ping=1 setboard=1 san=1 time=1 draw=1\n");
  PrintMasked(4095, "feature sigint=0 sigterm=0 reuse=1 analyze=1\n");
  PrintMasked(4095, "feature myname=\"Brenok-%s\" name=1\n", version_text);
  PrintMasked(4095, "feature playother=1 colors=0 memory=%d\n", xboard_memory_option);
  PrintMasked(4095, "feature smp=%d\n", xboard_smp_option);
  PrintMasked(4095, "feature variants=\"normal,nocastle\"\n");
  PrintMasked(4095, "feature done=1\n");
  xboard_done = 1;
  return kCommandDone;
}

int CommandXboard(SearchBlock*) {
  if (xboard) return kCommandDone;
  // An interface may send the interrupt signal to its engine; it must not
  // end the program.
  IgnoreInterruptSignal();
  xboard = 1;
  display_options &= kInterfaceDisplayOptions;
  printf("\n");
  printf("tellicsnoalias set 1 Brenok v%s (%d cpus)\n", version_text, CpuCount());
  printf("tellicsnoalias kibitz Hello from Brenok v%s! (%d cpus)\n", version_text, CpuCount());
  fflush(stdout);
  return kCommandDone;
}

int CommandVariant(SearchBlock* block) {
  printf("command=[%s]\n", command_line);
  fflush(stdout);
  // The interface names the variant right after "new"; the engine waits for
  // "go" or the opponent's first move like in any new game.
  variant_nocastle = !strcmp(cmd_args[1], "nocastle");
  KeepVariantRules(block);
  return kCommandDone;
}

int CommandMoveNow(SearchBlock*) { return kCommandDone; }

void KeepVariantRules(SearchBlock* block) {
  if (!variant_nocastle) return;
  PlyStatus& status = block->status[0];
  // The hash key holds the castling rights; it follows them, and the
  // repetition list of the game stays as it is.
  const u64 old_key = StatusKey(status);
  status.castle[black] = 0;
  status.castle[white] = 0;
  block->position.hash_key ^= old_key ^ StatusKey(status);
}

int CommandResult(SearchBlock*) {
  // "1/2-1/2" must stay one word, and the comment after it is not read.
  SplitCommandLine(" \t");
  if (cmd_arg_count < 2) return kCommandDone;
  const char* result = cmd_args[1];
  if (!strcmp(result, "1-0")) {
    SetTagText(pgn_result, sizeof pgn_result, "1-0");
    learn_value = engine_is_white ? 300 : -300;
  } else if (!strcmp(result, "0-1")) {
    SetTagText(pgn_result, sizeof pgn_result, "0-1");
    learn_value = engine_is_white ? -300 : 300;
  } else if (!strcmp(result, "1/2-1/2")) {
    SetTagText(pgn_result, sizeof pgn_result, "1/2-1/2");
    learn_value = 1;
  }
  // Even a result that sets nothing writes what the game has learned.
  LearnBook();
  return kCommandDone;
}

int CommandResign(SearchBlock*) {
  if (cmd_arg_count < 2) {
    // The opponent resigns.
    PrintMasked(4095, engine_is_white ? "result 1-0\n" : "result 0-1\n");
    SetTagText(pgn_result, sizeof pgn_result, engine_is_white ? "1-0" : "0-1");
    learn_value = 300;
    LearnBook();
    return kCommandDone;
  }
  // The threshold, in pawns, is compared as centipawns with the scores;
  // bounded, it cannot wrap there.
  int threshold, count = resign_count;
  if (!ReadNumber(cmd_args[1], 0, kMaxResignPawns, &threshold) ||
      (cmd_arg_count == 3 && !ReadNumber(cmd_args[2], 0, kMaxResignMoves, &count))) {
    printf("usage:  resign [<pawns> [<moves>]]\n");
    return kCommandDone;
  }
  resign_threshold = threshold;
  resign_count = count;
  if (resign_threshold)
    PrintMasked(128, "resign after %d consecutive moves with score < %d.\n", resign_count,
                -resign_threshold);
  else
    PrintMasked(128, "disabled resignations.\n");
  return kCommandDone;
}

int CommandDraw(SearchBlock*) {
  if (cmd_arg_count == 1) {
    draw_offer_received = 1;
    if (draw_offered) {
      PrintMasked(4095, "1/2-1/2 {Draw agreed}\n");
      SetTagText(pgn_result, sizeof pgn_result, "1/2-1/2");
    }
    return kCommandDone;
  }
  const char* word = cmd_args[1];
  if (!strcmp(word, "accept")) {
    accept_draws = 1;
    PrintMasked(128, "accept draw offers\n");
  } else if (!strcmp(word, "decline")) {
    accept_draws = 0;
    PrintMasked(128, "decline draw offers\n");
  } else if (!strcmp(word, "offer")) {
    offer_draws = 1;
    PrintMasked(128, "offer draws\n");
  } else if (!strcmp(word, "nooffer")) {
    offer_draws = 0;
    PrintMasked(128, "do not offer draws\n");
  } else {
    PrintMasked(128, "usage: draw accept|decline|offer|nooffer\n");
  }
  return kCommandDone;
}

int CommandEnd(SearchBlock*) {
  abort_search.store(1, std::memory_order_relaxed);
  quit_requested = 1;
  if (moves_out_of_book) LearnBook();
  if (!thinking && !pondering) StopThreadsAndExit(0);
  return kCommandDone;
}

int CommandNew(SearchBlock*) {
  new_game_pending = 1;
  // The protocol's "new" takes away the depth limit of "sd".
  search_depth_limit = 0;
  ForgetInterfaceClocks();
  if (thinking || pondering) return kDoneStopSearch;
  if (max_threads != 0) {
    PrintMasked(128, "parallel threads terminated.\n");
    for (int t = 1; t < kMaxThreads; t++)
      thread_work[t].store(kTerminateThread, std::memory_order_release);
  }
  ResetForNewGame();
  return kDoneStopSearch;
}

int LooksLikeMove(const char* word) {
  char text[kArgSize];
  snprintf(text, sizeof text, "%s", word);
  // Annotations and check marks say nothing about the shape.
  size_t length = strlen(text);
  while (length > 0 && IsOneOf(text[length - 1], "+#!?")) text[--length] = 0;
  if (length == 0) return 0;
  static const char* const kCastling[] = {"O-O", "O-O-O", "o-o", "o-o-o", "0-0", "0-0-0"};
  for (const char* form : kCastling)
    if (!strcmp(text, form)) return 1;
  const char* p = text;
  // A piece letter (lower case too, but a lower-case "b" is the b-file).
  if (IsOneOf(*p, "KQRBNPkqrnp")) p++;
  // Where the move comes from: a file, a rank or a square.
  if (IsFile(p[0])) {
    if (IsRank(p[1]) && (IsOneOf(p[2], "-x:") || IsFile(p[2])))
      p += 2;
    else if (IsOneOf(p[1], "x:") || IsFile(p[1]))
      p += 1;
  } else if (IsRank(p[0])) {
    p++;
  }
  if (IsOneOf(*p, "-x:")) p++;
  if (!IsFile(p[0]) || !IsRank(p[1])) return 0;
  p += 2;
  if (*p == '=') p++;
  if (IsOneOf(*p, "QRBNqrbn")) p++;
  return *p == 0;
}
