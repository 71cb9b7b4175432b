#include "frontend/cmd_position.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/game.h"
#include "board/notation.h"
#include "board/setup.h"
#include "frontend/clocks.h"
#include "frontend/cmd_display.h"
#include "frontend/cmd_game_flow.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/game_view.h"
#include "frontend/interpreter.h"
#include "frontend/named_files.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/pgn_reader.h"

namespace {

// A file name as typed: the rest of a command line.
constexpr int kTypedNameSize = kCommandLineSize;
constexpr int kLoadLineSize = 128;  // lines of a "load" file: 127 characters are read

// Usage lines, listings and most command errors go straight to standard
// output, unlogged; an interface reads them at once.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  fflush(stdout);
}

bool SearchRunning() { return thinking || pondering; }

// Runs a line the command builds; the inner call splits it, so cmd_args no
// longer hold the outer line afterwards.
void RunBuiltLine(SearchBlock* block, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void RunBuiltLine(SearchBlock* block, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(command_line, kCommandLineSize, format, args);
  va_end(args);
  ExecuteCommand(block);
}

// The placement, side, castling and en-passant fields of the game position:
// "savepos" writes them and `initial_fen` keeps them.
void FormatPositionText(const GameView& game, char* text, int size) {
  static constexpr char kLetters[] = "kqrbnp PNBRQK";  // index: board code + 6
  const int8_t* board = game.position.board;
  int length = 0;
  auto put = [&](char c) {
    if (length < size - 1) text[length++] = c;
  };
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int code = board[rank * 8 + file];
      if (!code) {
        empty++;
        continue;
      }
      if (empty) put(static_cast<char>('0' + empty));
      empty = 0;
      put(kLetters[code + 6]);
    }
    if (empty) put(static_cast<char>('0' + empty));
    if (rank) put('/');
  }
  text[length] = 0;
  const PlyStatus& status = game.status;
  char castling[8] = "";
  int n = 0;
  if (status.castle[white] > 0 && status.castle[white] & 1) castling[n++] = 'K';
  if (status.castle[white] > 0 && status.castle[white] & 2) castling[n++] = 'Q';
  if (status.castle[black] > 0 && status.castle[black] & 1) castling[n++] = 'k';
  if (status.castle[black] > 0 && status.castle[black] & 2) castling[n++] = 'q';
  castling[n] = 0;
  char enpassant[4] = "-";
  if (status.enpassant)
    snprintf(enpassant, sizeof enpassant, "%c%c", 'a' + File(status.enpassant),
             '1' + Rank(status.enpassant));
  // Without rights the field is " -" after "w ", so the text then holds two
  // blanks before the "-"; `initial_fen` is split at runs of blanks.
  snprintf(text + length, size - length, " %c %s%s %s", game.side_to_move ? 'w' : 'b', castling,
           n ? "" : " -", enpassant);
}

// A right needs its king and rook at home; a right without them would let
// the generator castle men that are not there.
void DropCastlingThatDoesNotFit(SearchBlock* block) {
  const int8_t* board = block->position.board;
  int8_t* castle = block->status[0].castle;
  if (board[E1] != king) castle[white] = 0;
  if (board[H1] != rook) castle[white] &= ~1;
  if (board[A1] != rook) castle[white] &= ~2;
  if (board[E8] != -king) castle[black] = 0;
  if (board[H8] != -rook) castle[black] &= ~1;
  if (board[A8] != -rook) castle[black] &= ~2;
}

void ClearExpectedLine() {
  ponder_move = 0;
  last_pv.pathd = 0;
  last_pv.pathl = 0;
}

void StartClocksAtFirstControl() {
  tc_moves_remaining[black] = tc_moves_remaining[white] = tc_moves;
}

// Plays a legal move of the side to move in the game and its record: the
// move's text into its slot, the move, a charge without time to the mover's
// clock, and the turn to the other side.
void PlayRecordedMove(SearchBlock* block, Move move, const char* text) {
  WriteGameSlot(CurrentSlot(), text);
  MakeGameMove(block, move, side_to_move);
  UpdateClock(0, side_to_move);
  if (side_to_move == black) move_number++;
  side_to_move = Flip(side_to_move);
}

// Sets the game's start: its position and fifty-move count, the side to
// move and the move number of its first slot, and the clocks at the first
// control. A game from move 1 begins with White at slot 0 even when its
// position has Black to move: White's pass stands there. The side to move
// of the start position is returned.
int SetGameStart(SearchBlock* block) {
  const GameStart start = StoredGameStart();
  SetInitialPosition(block);
  KeepVariantRules(block);
  const int position_side = side_to_move;
  block->status[0].rule50 = static_cast<uint8_t>(std::min(start.halfmoves, 255));
  side_to_move = start.first_slot % 2 ? black : white;
  move_number = start.first_slot / 2 + 1;
  StartClocksAtFirstControl();
  return position_side;
}

// Replays the game file's slots first to last from the game's start.
void ReplayGameFile(SearchBlock* block, int first, int last) {
  for (int slot = first; slot <= last; slot++) {
    char text[kSlotTextSize];
    ReadGameSlot(slot, text);
    if (strcmp(text, "pass")) {
      const Move move = ParseMoveText(block, text, 0, side_to_move, 1, 0);
      if (!move) {
        Say("ERROR!  move %s is illegal\n", text);
        return;
      }
      MakeGameMove(block, move, side_to_move);
      UpdateClock(0, side_to_move);
    }
    if (side_to_move == black) move_number++;
    side_to_move = Flip(side_to_move);
  }
}

// Reads one line of at most size - 1 characters; the rest of a longer line
// is dropped so that it cannot pass for a line of its own. 0 at end of file.
int ReadBoundedLine(FILE* file, char* line, int size) {
  if (!fgets(line, size, file)) return 0;
  char* end = strchr(line, '\n');
  if (end) {
    *end = 0;
  } else {
    int c;
    while ((c = getc(file)) != EOF && c != '\n') {
    }
  }
  if (char* cr = strchr(line, '\r')) *cr = ' ';
  return 1;
}

// Begins the file a save command names: a new file beside it, which takes
// the old one's place only once it is whole, so that a full disk costs the
// user no file. Null after the command's message when it cannot be begun.
FILE* BeginSavedFile(ReplacementFile* replacement, const char* name) {
  bool refused = false;
  *replacement = BeginFileReplacement(name, "wb", &refused);
  if (!replacement->file && !refused) Say("unable to open %s for write.\n", name);
  return replacement->file;
}

// The tag texts of the game being read, kept once its moves begin: the
// next game's tag lines are read (and stored) before "read" sees them.
struct ReadTags {
  char texts[9][kTagSize];
};

char* const kReadTagTexts[9] = {pgn_event,     pgn_site,  pgn_round,     pgn_date,  pgn_white,
                                pgn_white_elo, pgn_black, pgn_black_elo, pgn_result};

void KeepTags(ReadTags* tags) {
  for (int i = 0; i < 9; i++) snprintf(tags->texts[i], kTagSize, "%s", kReadTagTexts[i]);
}

void PutBackTags(const ReadTags& tags) {
  SetTagText(pgn_result, kResultSize, tags.texts[8]);
  for (int i = 0; i < 8; i++) SetTagText(kReadTagTexts[i], kTagSize, tags.texts[i]);
}

// Game-termination markers end the game being read.
bool IsGameResult(const char* token) {
  return !strcmp(token, "1-0") || !strcmp(token, "0-1") || !strcmp(token, "1/2-1/2");
}

// Starts the game record anew at its start position: at move 1 White
// moves first unless the stored start has Black to move, whose first
// half-move is then preceded by White's pass, as "setboard" records it.
void RestartGameRecord(SearchBlock* block) {
  const int start_side = SetGameStart(block);
  if (start_side != side_to_move) RecordPass();
}

}  // namespace

void StartGameAtPosition(SearchBlock* block, int clear_game_over) {
  move_number = 1;
  if (side_to_move == black) {
    side_to_move = white;
    RecordPass();
  }
  ClearExpectedLine();
  if (clear_game_over) game_over = 0;
  KeepVariantRules(block);
  RunBuiltLine(block, "savepos *");
}

int CommandSetboard(SearchBlock* block) {
  const int count = SplitCommandLine(kSplitFen);
  if (count < 3) {
    Say("usage:  setboard <fen>\n");
    return kCommandDone;
  }
  SetBoardFromFEN(block, count - 1, cmd_args + 1, 0);
  StartGameAtPosition(block, 1);
  return kCommandDone;
}

int CommandFenLine(SearchBlock* block) {
  const int count = SplitCommandLine(kSplitFen);
  SetBoardFromFEN(block, count, cmd_args, 0);
  StartGameAtPosition(block, 1);
  return kCommandDone;
}

int CommandWild(SearchBlock* block) {
  if (cmd_arg_count < 2) {
    Say("usage:  wild <value>\n");
    return kCommandDone;
  }
  int variant = 0;
  if (!ReadNumber(cmd_args[1], INT_MIN, INT_MAX, &variant) || variant != 7) {
    Say("sorry, only wild7 implemented at present\n");
    return kCommandDone;
  }
  // Its "setboard" line would be refused inside a search and lost; refused
  // here, the whole line is run again once the engine is idle.
  if (SearchRunning()) return kRefusedBusy;
  // The eighth "/" ends the placement, so the white king's rank needs no
  // count of its empty squares.
  RunBuiltLine(block, "setboard 4k/5ppp/////PPP/3K/ w");
  return kCommandDone;
}

int CommandLoad(SearchBlock* block) {
  if (SplitCommandLine(kSplitFileName) < 3) {
    Say("usage:  input <filename> title\n");
    return kCommandDone;
  }
  // The title is the last word; the file name is everything before it, so
  // that a name may hold blanks and "/" as typed.
  static char name[kTypedNameSize];
  char title[kArgSize];
  TextAfterWords(command_line, 1, name, sizeof name);
  char* cut = name + strlen(name);
  while (cut > name && !strchr(" \t=", cut[-1])) cut--;
  if (cut == name) {
    Say("usage:  input <filename> title\n");
    return kCommandDone;
  }
  snprintf(title, sizeof title, "%s", cut);
  while (cut > name && strchr(" \t=", cut[-1])) cut--;
  *cut = 0;
  bool missing = false;
  FILE* file = OpenFileToRead(name, "rb", &missing);
  if (!file) {
    if (missing) Say("file does not exist.\n");
    return kCommandDone;
  }
  bool title_found = false;
  while (ReadBoundedLine(file, command_line, kLoadLineSize)) {
    const int words = SplitArguments(command_line, cmd_args, kSplitLoadFile);
    cmd_arg_count = words;
    if (!words) continue;
    if (!title_found) {
      title_found = !strcmp(cmd_args[0], "title") && strstr(command_line, title);
      continue;
    }
    if (!strcmp(cmd_args[0], "setboard")) {
      ExecuteCommand(block);
      break;
    }
  }
  fclose(file);
  return kCommandDone;
}

int CommandMoveNumber(SearchBlock*) {
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 1, kMaxMoveNumber, &move_number)) {
    Say("usage:  mn <number>\n");
    return kCommandDone;
  }
  PrintMasked(128, "move number set to %d\n", move_number);
  return kCommandDone;
}

int CommandFlip(SearchBlock* block) {
  int8_t* board = block->position.board;
  for (int square = 0; square < 32; square++) {
    const int8_t low = board[square];
    board[square] = static_cast<int8_t>(-board[square ^ 56]);
    board[square ^ 56] = static_cast<int8_t>(-low);
  }
  PlyStatus& status = block->status[0];
  const int8_t black_rights = status.castle[black];
  status.castle[black] = status.castle[white];
  status.castle[white] = black_rights;
  // The target square belonged to the pawn of the side that no longer
  // moves; left standing it would let a capture take a man that is not there.
  status.enpassant = 0;
  DropCastlingThatDoesNotFit(block);
  side_to_move = Flip(side_to_move);
  SetBitboardsFromBoard(block);
  return kCommandDone;
}

int CommandFlop(SearchBlock* block) {
  int8_t* board = block->position.board;
  for (int rank = 0; rank < 8; rank++) {
    for (int file = 0; file < 4; file++) {
      const int square = rank * 8 + file;
      const int8_t left = board[square];
      board[square] = board[square ^ 7];
      board[square ^ 7] = left;
    }
  }
  // The kings now stand on the d-file and the rooks have changed wings, so
  // the old rights (and the old target square, behind no pawn now) are gone.
  block->status[0].enpassant = 0;
  DropCastlingThatDoesNotFit(block);
  SetBitboardsFromBoard(block);
  return kCommandDone;
}

int CommandReset(SearchBlock* block) {
  if (!history_file) return kCommandDone;
  // The move numbers the record reaches: up to the half-move after the
  // last one recorded (a take-back may be undone while its moves stand).
  const int side = side_to_move;
  const int last_move = (RecordedSlots() + side + 1) / 2;
  int target;
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, last_move, &target)) {
    Say("usage:  reset <movenumber>\n");
    return kCommandDone;
  }
  ClearExpectedLine();
  last_mate_score = 0;
  game_over = 0;
  const int first_slot = FirstGameSlot();
  if (target == 0) {
    move_number = first_slot / 2 + 1;
    return kCommandDone;
  }
  root_wtm = Flip(side);
  SetGameStart(block);
  // Up to just before the half-move of move `target` by the side that was
  // to move; a move before the game's first goes back to its start.
  ReplayGameFile(block, first_slot, 2 * target - side - 2);
  moves_out_of_book = 0;
  Say("NOTICE: %d moves to next time control\n", tc_moves_remaining[root_wtm]);
  return kCommandDone;
}

int CommandRemove(SearchBlock* block) {
  move_number--;
  RunBuiltLine(block, "reset %d", move_number);
  return kCommandDone;
}

int CommandUndo(SearchBlock* block) {
  if (side_to_move == white && move_number == 1) return kCommandDone;
  // Nor before the first half-move of a game that started later.
  const int first_slot = FirstGameSlot();
  if (first_slot > 0 && CurrentSlot() <= first_slot) return kCommandDone;
  side_to_move = Flip(side_to_move);
  if (side_to_move == black) move_number--;
  RunBuiltLine(block, "reset %d", move_number);
  return kCommandDone;
}

int CommandRead(SearchBlock* block) {
  const int words = SplitCommandLine(kSplitFileName);
  const bool append = !strcmp(cmd_args[0], "reada");
  static char name[kTypedNameSize];
  TextAfterWords(command_line, 1, name, sizeof name);
  // Opened before anything changes: a name that cannot be read leaves the
  // game as it was.
  FILE* file = nullptr;
  if (words >= 2 && name[0]) {
    bool missing = false;
    file = OpenFileToRead(name, "rb", &missing);
    if (!file) {
      if (missing) Say("file %s does not exist.\n", name);
      return kCommandDone;
    }
  }
  if (!append) RestartGameRecord(block);
  ClearExpectedLine();
  const bool from_input = !file;
  if (from_input) Say("type \"exit\" to terminate.\n");
  FILE* source = file ? file : stdin;
  ReadPgnToken(nullptr, 0);
  int moves_read = 0;
  static ReadTags tags;
  for (;;) {
    if (from_input) Say(side_to_move ? "read.White(%d): " : "read.Black(%d): ", move_number);
    const int code = ReadPgnToken(source, 0);
    if (code < 0) break;
    if (code == 1) {
      // Tags after moves begin the next game of the file.
      if (moves_read) {
        PutBackTags(tags);
        break;
      }
      continue;
    }
    char token[kArgSize];
    snprintf(token, sizeof token, "%.*s", kArgSize - 1, command_line);
    if (IsGameResult(token)) break;
    const int move = MoveFromGameText(block, token, 0, side_to_move);
    if (move < 0) break;
    if (!move) {
      // Numbers, results and glyphs pass unremarked; text written as a move
      // is an illegal or ambiguous one.
      const char* move_text = GameMoveText(token);
      if (!move_text) continue;
      // Said with the move parser's own message; the moves before it stay
      // played. Typed moves may be typed again, a file's game ends here.
      char text[kArgSize];
      snprintf(text, sizeof text, "%s", move_text);
      ParseMoveText(block, text, 0, side_to_move, 0, 0);
      if (from_input) continue;
      break;
    }
    if (!moves_read) KeepTags(&tags);
    char san[kSlotTextSize];
    snprintf(san, sizeof san, "%s", MoveToSan(block, move, 0, side_to_move));
    if (!from_input) {
      Say("%s ", san);
      if (side_to_move == black && move_number % 8 == 0) Say("\n");
    }
    PlayRecordedMove(block, move, san);
    moves_read++;
  }
  moves_out_of_book = 0;
  Say("NOTICE: %d moves to next time control\n", tc_moves_remaining[root_wtm]);
  root_wtm = side_to_move == black ? 1 : 0;
  if (file) {
    Say("\n");
    fclose(file);
  }
  return kCommandDone;
}

int CommandSavePosition(SearchBlock* block) {
  static char name[kTypedNameSize];
  TextAfterWords(command_line, 1, name, sizeof name);
  char text[kCommandLineSize];
  if (!strcmp(name, "*")) {
    initial_fen[0] = 0;
    FormatPositionText(CurrentGameView(block), initial_fen, sizeof initial_fen);
    return kCommandDone;
  }
  FILE* out = stdout;
  ReplacementFile replacement;
  if (name[0] && !(out = BeginSavedFile(&replacement, name))) return kCommandDone;
  FormatPositionText(CurrentGameView(block), text, sizeof text);
  fprintf(out, "setboard %s\n", text);
  if (out == stdout) {
    fflush(stdout);
  } else {
    // The file is a command script: it sets the position and hands the
    // input back.
    fprintf(out, "exit\n");
    if (!FinishFileReplacement(&replacement, name)) return kCommandDone;
  }
  Say("FEN save complete.\n");
  return kCommandDone;
}

int CommandSaveGame(SearchBlock* block) {
  static char name[kTypedNameSize];
  TextAfterWords(command_line, 1, name, sizeof name);
  FILE* out = stdout;
  ReplacementFile replacement;
  if (name[0] && !(out = BeginSavedFile(&replacement, name))) return kCommandDone;
  WriteTagLines(out);
  const GameView game = CurrentGameView(block);
  WriteGameMoves(out, game.move_number, game.side_to_move);
  if (out == stdout)
    fflush(stdout);
  else if (!FinishFileReplacement(&replacement, name))
    return kCommandDone;
  Say("PGN save complete.\n");
  return kCommandDone;
}

int CommandTags(SearchBlock*) {
  WriteTagLines(stdout);
  fflush(stdout);
  return kCommandDone;
}

int CommandPgn(SearchBlock*) {
  if (cmd_arg_count < 3) {
    Say("usage:  pgn <tag> <value>\n");
    return kCommandDone;
  }
  const char* tag = cmd_args[1];
  char* joined = nullptr;
  if (!strcmp(tag, "Event")) joined = pgn_event;
  if (!strcmp(tag, "Site")) joined = pgn_site;
  if (!strcmp(tag, "White")) joined = pgn_white;
  if (!strcmp(tag, "Black")) joined = pgn_black;
  if (joined) {
    // Each word is followed by one blank; a text too long for the tag is cut.
    int length = 0;
    joined[0] = 0;
    for (int i = 2; i < cmd_arg_count && length < kTagSize - 1; i++)
      length += snprintf(joined + length, kTagSize - length, "%s ", cmd_args[i]);
    return kCommandDone;
  }
  if (!strcmp(tag, "Round")) SetTagText(pgn_round, kTagSize, cmd_args[2]);
  if (!strcmp(tag, "WhiteElo")) SetTagText(pgn_white_elo, kTagSize, cmd_args[2]);
  if (!strcmp(tag, "BlackElo")) SetTagText(pgn_black_elo, kTagSize, cmd_args[2]);
  return kCommandDone;
}

int CommandHistory(SearchBlock* block) {
  if (!history_file) return kCommandDone;
  printf("    white       black\n");
  const GameView game = CurrentGameView(block);
  const int played = game.CurrentSlot();
  const int first_slot = FirstGameSlot();
  // A game that starts with Black's move of a later number.
  if (first_slot % 2 == 1 && first_slot < played) printf("%3d  %-10s", first_slot / 2 + 1, "...");
  for (int slot = first_slot; slot < played; slot++) {
    char text[kSlotTextSize];
    ReadGameSlot(slot, text);
    if (slot % 2 == 0) printf("%3d", slot / 2 + 1);
    printf("  %-10s", text);
    if (slot % 2 == 1) printf("\n");
  }
  // A game not yet begun has no line to complete.
  if (game.side_to_move == black && played > first_slot) printf("  ...\n");
  fflush(stdout);
  return kCommandDone;
}
