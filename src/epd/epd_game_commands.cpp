#include "epd/epd_game_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "epd/epd_bridge.h"
#include "epd/epd_files.h"
#include "epd/epd_hook.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_pgn.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"
#include "epd/kit/kit_strings.h"
#include "frontend/cmd_position.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/named_files.h"

namespace {

constexpr int kMoveListLineLength = 79;

// The tag index of name; an unknown name is answered with the roster's
// names and gives -1.
int KnownTagIndex(const char* name) {
  // A negative index means the name is unknown; callers stop on -1 before using it as a tag index.
  const int index = EPDTagIndex(name);
  if (index >= 0) return index;
  PrintGlueLine("Unknown tag name; available tag names are:");
  for (int i = 0; i < EPDTagCount; i++) {
    PrintGlueText("   ");
    PrintGlueText(EPDTagName(i));
  }
  PrintGlueLine("");
  return -1;
}

// Writes the game as PGN to the file, mode "w" replacing it and "a"
// appending to it; 0 when the game does not replay or the file cannot be
// written. The file is written anew beside the old one, which it replaces
// only when whole: a full disk keeps the games saved before.
int16_t WriteGameFile(const char* name, const char* mode) {
  char* pgn = EGGamePGNFromHistory();
  if (!pgn) return 0;
  bool refused = false;
  ReplacementFile replacement = BeginFileReplacement(name, mode, &refused);
  bool written = false;
  if (replacement.file) {
    fputs(pgn, replacement.file);
    written = FinishFileReplacement(&replacement, name);
  }
  EPDMemoryRelease(pgn);
  return written ? 1 : 0;
}

// The game starts at the loaded record as after "setboard", but at the
// record's own move number and with its half-move clock, both of which
// EGLoadEngineFromKit took from it. The first half-move then takes the slot
// of that move number; the slots below it belong to no move of this game,
// so an earlier game's moves there are cleared, and the stored start keeps
// the clocks (after its four fields, as a FEN has them) for the game's PGN.
void StartGameAtRecord(SearchBlock* block) {
  const int number = move_number;
  const int halfmoves = block->status[0].rule50;
  StartGameAtPosition(block, 1);
  if (number > 1) {
    move_number = number;
    // Black's first half-move needs no pass before it: the game's text
    // begins with Black's move of that number.
    char text[kSlotTextSize];
    for (int slot = 0; slot < CurrentSlot() && ReadGameSlot(slot, text); slot++)
      WriteGameSlot(slot, "");
  }
  const size_t length = strlen(initial_fen);
  snprintf(initial_fen + length, sizeof initial_fen - length, " %d %d", halfmoves, number);
}

}  // namespace

int16_t EGCmdShow() {
  if (!EGParameterCountIs(0)) return 0;
  EGSyncKit();
  char* text = EGCurrentPositionEPD();
  EGPrint("%s\n", text);
  EPDMemoryRelease(text);
  return 1;
}

int16_t EGCmdDsml() {
  if (!EGParameterCountIs(0)) return 0;
  EGSyncKit();
  if (!GenerateKitMoves()) return 0;
  const int count = EPDCurrentMoveList.count;
  if (count == 0)
    PrintGlueLine("No moves are available.");
  else if (count == 1)
    PrintGlueLine("There is 1 move available.");
  else
    EGPrint("There are %d moves available.\n", count);
  // Having no moves is a valid answer, as in mate or stalemate, so the command still succeeds.
  if (count == 0) return 1;
  EPDSortMovesBySAN();
  int column = 0;
  for (int i = 0; i < count; i++) {
    char san[EPDSANSize];
    EPDMoveToSAN(EPDCurrentMoveList.items[i], san);
    const int length = static_cast<int>(strlen(san));
    // The strict comparison leaves room for the leading blank. At column 74 a three-letter move
    // fits (77) and takes the column to 78; a five-letter one gives 79 and starts a new line
    // without a blank, at column 5.
    if (column + length < kMoveListLineLength) {
      EGPrint(" %s", san);
      column += length + 1;
    } else {
      EGPrint("\n%s", san);
      column = length;
    }
  }
  if (column > 0) PrintGlueLine("");
  return 1;
}

int16_t EGCmdLrec() {
  if (!EGParameterCountIs(2)) return 0;
  // Copied: starting the game below runs a built command line, which
  // rebuilds the token list.
  char* name = EPDStringDuplicate(EPDTokenAt(1));
  const long wanted = strtol(EPDTokenAt(2), nullptr, 10);
  EGRecordFile file;
  EPDRecord* record = nullptr;
  if (wanted >= 1 && EGOpenRecordFile(&file, name, false)) {
    long number = 0;
    while (char* line = EGReadRecordLine(&file, &number)) {
      if (number == wanted) record = EPDDecodeRecord(line);
      EPDMemoryRelease(line);
      if (number == wanted) break;
    }
    EGCloseRecordFile(&file);
  }
  int16_t status = 0;
  if (record) {
    EPDClearHistory();
    EPDSetCurrentFromRecord(record);
    // As "setboard" does: an impossible position never reaches the engine,
    // and a legal one starts the game there.
    if (EPDIsLegalPosition()) {
      EGLoadEngineFromKit();
      StartGameAtRecord(search_blocks[0]);
      status = 1;
    } else {
      EGPrint("Illegal position in record %ld of %s\n", wanted, name);
    }
    EPDReleaseRecord(record);
  }
  EPDMemoryRelease(name);
  return status;
}

int16_t EGCmdStpv() {
  if (!EGParameterCountIs(2)) return 0;
  const int index = KnownTagIndex(EPDTokenAt(1));
  if (index < 0) return 0;
  char* value = EPDStringDuplicate(EPDTokenAt(2));
  // The change is made in the copy, so the token list keeps the text as typed.
  for (char* p = value; *p; p++)
    if (*p == '_') *p = ' ';
  EPDSetTagValue(EGCurrentGame, index, value);
  EPDMemoryRelease(value);
  return 1;
}

int16_t EGCmdDtpv() {
  if (!EGParameterCountIs(1)) return 0;
  const int index = KnownTagIndex(EPDTokenAt(1));
  if (index < 0) return 0;
  char* value = EPDTagPairValue(EGCurrentGame, index);
  EGPrint("[%s \"%s\"]\n", EPDTagName(index), value);
  EPDMemoryRelease(value);
  return 1;
}

int16_t EGCmdDstr() {
  if (!EGParameterCountIs(0)) return 0;
  char* text = EPDSevenTagRosterText(EGCurrentGame);
  PrintGlueText(text);
  EPDMemoryRelease(text);
  return 1;
}

int16_t EGCmdDpgn() {
  if (!EGParameterCountIs(0)) return 0;
  char* pgn = EGGamePGNFromHistory();
  if (!pgn) return 0;
  PrintGlueText(pgn);
  EPDMemoryRelease(pgn);
  return 1;
}

int16_t EGCmdSpgn() {
  if (!EGParameterCountIs(1)) return 0;
  return WriteGameFile(EPDTokenAt(1), "w");
}

int16_t EGCmdApgn() {
  if (!EGParameterCountIs(1)) return 0;
  return WriteGameFile(EPDTokenAt(1), "a");
}
