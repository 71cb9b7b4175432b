#include "epd/epd_referee.h"

#include <cstdio>
#include <cstring>

#include "board/game.h"
#include "board/notation.h"
#include "board/setup.h"
#include "epd/epd_bridge.h"
#include "epd/epd_hook.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_game.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_pgn.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"
#include "epd/kit/kit_strings.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "platform/process.h"
#include "search/hash.h"

namespace {

constexpr int kNameSize = 64;

// Set while history_file is the link's own file, which it may remove.
bool history_file_created = false;

const char* FileName(char* buffer, const char* format) {
  if (!buffer[0]) snprintf(buffer, kNameSize, format, ProcessId());
  return buffer;
}

// The link's game file in place of the engine's, created by the link: a file
// of that name that the link did not make is left alone, and the game then
// runs without one.
void OpenLinkHistory() {
  history_file = fopen(EPDCommHistoryFileName(), "w+x");
  history_file_created = history_file != nullptr;
  if (!history_file)
    EGPrint("EPDCommHandler: can't create %s; the game is not recorded in it\n",
            EPDCommHistoryFileName());
}

void CloseLinkHistory() {
  if (history_file) fclose(history_file);
  history_file = nullptr;
  if (history_file_created) remove(EPDCommHistoryFileName());
  history_file_created = false;
}

const char* FirstOperand(const EPDRecord* record, int index) {
  const EPDOperation* operation = EPDFindOperationByIndex(record, index);
  return operation && operation->first_operand ? operation->first_operand->text : nullptr;
}

// The move's slot in the link's game file. Written here rather than through
// the front end's game record, whose copy of the slots in memory belongs to
// the engine's own game, set aside for the link.
void WriteLinkSlot(const char* san) {
  if (!history_file) return;
  if (fseek(history_file, static_cast<long>(CurrentSlot()) * kSlotSize, SEEK_SET) == 0)
    fprintf(history_file, "%9s\n", san);
  fflush(history_file);
}

// The move in the game record, the game file's slot, the engine's game and
// the kit: the kit move is the generated record of the engine's move.
void PlayLinkMove(Move engine_move, const EPDMove& kit_move) {
  char san[EPDSANSize];
  EPDMoveToSAN(kit_move, san);
  // The kit's SAN fits the 9 characters of a slot, whatever the referee sent.
  WriteLinkSlot(san);
  MakeGameMove(search_blocks[0], engine_move, side_to_move);
  side_to_move = 1 - side_to_move;
  if (side_to_move == 1) move_number++;
  EPDAppendGameMove(EGCurrentGame, kit_move);
  EPDExecuteUpdate(kit_move);
  EPDClearHistory();
}

// The kit's generated record of an engine move, or null.
const EPDMove* KitMoveOf(Move engine_move) {
  if (!engine_move || !GenerateKitMoves()) return nullptr;
  EPDMove move;
  EGEngineMoveToKit(move, engine_move);
  return EPDFindGeneratedMove(move);
}

// The referee's move for the side to move; false, with nothing changed, when
// either side cannot read it.
bool PlayRefereeMove(const char* text) {
  // The engine's reader cuts its text in place.
  char copy[kSlotTextSize * 4];
  snprintf(copy, sizeof copy, "%s", text);
  if (strlen(text) >= sizeof copy) return false;
  const Move move = ParseMoveText(search_blocks[0], copy, 0, side_to_move, 0, 0);
  const EPDMove* kit_move = KitMoveOf(move);
  if (!kit_move) return false;
  PlayLinkMove(move, *kit_move);
  return true;
}

EPDRecord* ReplyRecord(const char* san) {
  EPDRecord* reply = EPDRecordFromCurrent();
  EPDOperation* request = EPDNewOperation(EPDOpRefreq);
  EPDAppendOperand(request, EPDNewSymbolOperand(EPDRefreqReplyName()));
  EPDAppendOperation(reply, request);
  if (san) EPDSetSymbolOperation(reply, EPDOpSm, san);
  return reply;
}

void StartLinkGame() {
  EPDResetKit();
  ponder_enabled = 0;
  ponder_move = 0;
  last_pv.pathd = 0;
  last_pv.pathl = 0;
  // The referee's games start from the standard array, in the kit and in
  // the engine alike, whatever start the engine has stored for its own.
  SetStandardPosition(search_blocks[0]);
  ClearHashTables();
  side_to_move = 1;
  move_number = 1;
  game_over = 0;
  EPDCommCloseGame();
  OpenLinkHistory();
  EGCurrentGame = OpenKitGame();
}

EPDRecord* Respond(const EPDRecord* record, int16_t* status) {
  if (const char* text = FirstOperand(record, EPDOpSm); text && !PlayRefereeMove(text)) {
    *status = 0;
    return nullptr;
  }
  if (!GenerateKitMoves()) {
    *status = 0;
    return nullptr;
  }
  if (EPDCurrentMoveList.count == 0) return ReplyRecord(nullptr);
  SearchBlock* block = search_blocks[0];
  ponder_move = 0;
  last_pv.pathd = 0;
  last_pv.pathl = 0;
  block->status[1] = block->status[0];
  thinking = 1;
  EGSearchKitPosition(side_to_move);
  thinking = 0;
  const Move move = last_pv.pathl >= 2 ? last_pv.path[1] : 0;
  const EPDMove* kit_move = KitMoveOf(move);
  if (!kit_move) {
    PrintGlueLine("EPDCommHandler: the engine found no move to play");
    *status = 0;
    return nullptr;
  }
  const EPDMove played = *kit_move;
  char san[EPDSANSize];
  EPDMoveToSAN(played, san);
  EPDRecord* reply = ReplyRecord(san);
  PlayLinkMove(move, played);
  return reply;
}

void Inform(const EPDRecord* record) {
  EPDCopyTagsFromPtp(EGCurrentGame, record);
  const char* result = EPDTagValue(EGCurrentGame, EPDTagIndex("Result"));
  if (!result[0] || !strcmp(result, "*")) {
    EGCurrentGame->termination = EPDTerminationUnknown;
    return;
  }
  for (int i = 0; i < EPDResultMarkerCount; i++)
    if (!strcmp(result, EPDResultMarkerTable[i])) EGCurrentGame->termination = static_cast<int16_t>(i);
}

bool Conclude() {
  char* pgn = EPDGamePGN(EGCurrentGame);
  FILE* games = fopen(EPDCommGamesFileName(), "a");
  bool saved = false;
  if (games) {
    saved = fputs(pgn, games) >= 0;
    saved = fclose(games) == 0 && saved;
  }
  EPDMemoryRelease(pgn);
  CloseLinkHistory();
  EPDCommCloseGame();
  return saved;
}

// The engine's own game while the link plays the referee's: its position
// and its record (the game file and the tags) are set aside together and
// taken up together, so that after the link the board, "epddpgn" and the
// slot the next move goes to belong to one game. The referee's last game
// cannot stay instead: its record and game file are gone once it is
// concluded.
struct SetAsideGame {
  Position position;
  PlyStatus status;
  u64 rep_list[2][kRepListSize];
  int32_t rep_index[2];
  int side_to_move;
  int move_number;
  int game_over;
  FILE* history_file;
  EPDGame* record;
};

void SetGameAside(SetAsideGame& game) {
  const SearchBlock* block = search_blocks[0];
  game.position = block->position;
  game.status = block->status[0];
  memcpy(game.rep_list, block->rep_list, sizeof game.rep_list);
  memcpy(game.rep_index, block->rep_index, sizeof game.rep_index);
  game.side_to_move = side_to_move;
  game.move_number = move_number;
  game.game_over = game_over;
  game.history_file = history_file;
  game.record = EGCurrentGame;
  history_file = nullptr;
  EGCurrentGame = nullptr;
}

void TakeUpGame(const SetAsideGame& game) {
  SearchBlock* block = search_blocks[0];
  block->position = game.position;
  block->status[0] = game.status;
  block->status[1] = game.status;
  memcpy(block->rep_list, game.rep_list, sizeof game.rep_list);
  memcpy(block->rep_index, game.rep_index, sizeof game.rep_index);
  side_to_move = game.side_to_move;
  move_number = game.move_number;
  game_over = game.game_over;
  history_file = game.history_file;
  EGCurrentGame = game.record;
  // The line and the predicted reply of the referee's last search belong
  // to its game.
  ponder_move = 0;
  last_pv.pathl = 0;
  last_pv.pathd = 0;
}

bool WriteRecord(FILE* file, EPDRecord* record) {
  char* text = EPDEncode(record);
  const bool written = fprintf(file, "%s\n", text) >= 0 && fflush(file) == 0;
  EPDMemoryRelease(text);
  return written;
}

}  // namespace

const char* EPDRefreqReplyName() { return EPDRefreqTable[EPDRefreqReply]; }

const char* EPDCommHistoryFileName() {
  static char name[kNameSize];
  return FileName(name, "h%05lu.pml");
}

const char* EPDCommGamesFileName() {
  static char name[kNameSize];
  return FileName(name, "c%05lu.pgn");
}

void EPDCommCloseGame() {
  CloseLinkHistory();
  EPDDiscardGame(EGCurrentGame);
  EGCurrentGame = nullptr;
}

EPDRecord* EPDCommHandler(const EPDRecord* record, int16_t* status) {
  *status = 1;
  const int command = EPDRefcomIndex(record);
  // Commands of a game need one: before the first "reset", or after a game
  // was concluded, there is none to play in.
  const bool needs_game = command == EPDRefcomExecute || command == EPDRefcomRespond ||
                          command == EPDRefcomInform || command == EPDRefcomConclude;
  if (needs_game && !EGCurrentGame) {
    EGPrint("EPDCommHandler: refcom %s without a game\n", EPDRefcomName(command));
    *status = 0;
    return nullptr;
  }
  switch (command) {
    case EPDRefcomReset:
      StartLinkGame();
      return nullptr;
    case EPDRefcomExecute:
      if (const char* text = FirstOperand(record, EPDOpSm); text && !PlayRefereeMove(text))
        *status = 0;
      return nullptr;
    case EPDRefcomRespond:
      return Respond(record, status);
    case EPDRefcomInform:
      Inform(record);
      return nullptr;
    case EPDRefcomConclude:
      if (!Conclude()) *status = 0;
      return nullptr;
    case EPDRefcomDisconnect:
      EPDCommCloseGame();
      return nullptr;
    case EPDRefcomFault:
      PrintGlueLine("EPDCommHandler: refcom fault");
      *status = 0;
      return nullptr;
    default:
      *status = 0;
      return nullptr;
  }
}

int EPDCommLink(EPDCommHandlerRoutine handler, const char* base) {
  int16_t status = 1;
  SetKitInitialArray();
  char* output_name = EPDStringAppend(EPDStringDuplicate(base), ".pc0");
  char* input_name = EPDStringAppend(EPDStringDuplicate(base), ".pc1");
  FILE* output = fopen(output_name, "a+");
  FILE* input = output ? fopen(input_name, "a+") : nullptr;
  if (!input) status = 0;
  if (status) {
    EPDRecord* sign_on = EPDRecordFromCurrent();
    EPDSetSymbolOperation(sign_on, EPDOpRefreq, EPDRefreqTable[EPDRefreqSignOn]);
    if (!WriteRecord(output, sign_on)) status = 0;
    EPDReleaseRecord(sign_on);
  }
  while (status) {
    // Blocks until the referee has written a line.
    char* line = EPDReadLine(input, nullptr);
    EPDRecord* record = line ? EPDDecodeRecord(line) : nullptr;
    EPDMemoryRelease(line);
    const int command = EPDRefcomIndex(record);
    if (command < 0) {
      EPDReleaseRecord(record);
      status = 0;
      break;
    }
    EPDRecord* reply = handler(record, &status);
    EPDReleaseRecord(record);
    if (status && reply && !WriteRecord(output, reply)) status = 0;
    EPDReleaseRecord(reply);
    if (command == EPDRefcomDisconnect) break;
  }
  if (input) fclose(input);
  if (output) fclose(output);
  EPDMemoryRelease(output_name);
  EPDMemoryRelease(input_name);
  return status;
}

int16_t EGCmdComm() {
  if (!EGParameterCountIs(1)) return 0;
  // Copied: lines typed during the link's searches rebuild the token list.
  char* base = EPDStringDuplicate(EPDTokenAt(1));
  static SetAsideGame own_game;
  SetGameAside(own_game);
  PrintGlueLine("Kesmor slave mode begin");
  fflush(stdout);
  const int result = EPDCommLink(EPDCommHandler, base);
  PrintGlueLine("Kesmor slave mode end");
  EPDCommCloseGame();
  TakeUpGame(own_game);
  EPDMemoryRelease(base);
  return static_cast<int16_t>(result);
}
