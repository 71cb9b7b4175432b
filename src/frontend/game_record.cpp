#include "frontend/game_record.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/output.h"

char pgn_event[kTagSize] = "";
char pgn_site[kTagSize] = "";
char pgn_round[kTagSize] = "";
char pgn_date[kTagSize] = "";
char pgn_white[kTagSize] = "unknown";
char pgn_white_elo[kTagSize] = "";
char pgn_black[kTagSize] = "Brenok 23.8";
char pgn_black_elo[kTagSize] = "";
char pgn_result[kResultSize] = "*";

void SetTagText(char* tag, int size, const char* text) { snprintf(tag, size, "%s", text); }

void ClearGameTags() {
  for (char* text : {pgn_event, pgn_site, pgn_round, pgn_date, pgn_white, pgn_white_elo, pgn_black,
                     pgn_black_elo})
    text[0] = 0;
  SetTagText(pgn_result, kResultSize, "*");
}

int CurrentSlot() { return SlotOfHalfMove(move_number, side_to_move); }

int SlotOfHalfMove(int number, int side) {
  // Worked out wide: the move number may have run past any game.
  const long long slot = 2LL * number - side - 1;
  return static_cast<int>(std::clamp<long long>(slot, INT_MIN, INT_MAX));
}

GameStart StoredGameStart() {
  GameStart start = {0, 0, 1, 0};
  // "savepos" leaves two blanks before a "-" castling field: the fields are
  // runs of non-blanks.
  const char* p = initial_fen;
  bool black_to_move = false;
  for (int field = 0; field < 4; field++) {
    p += strspn(p, " ");
    if (field == 1) black_to_move = *p == 'b';
    p += strcspn(p, " ");
  }
  start.fields_length = static_cast<int>(p - initial_fen);
  int halfmoves = 0, number = 1;
  if (sscanf(p, "%d %d", &halfmoves, &number) != 2 || halfmoves < 0 || number < 1 ||
      number > kMaxMoveNumber)
    return start;
  start.halfmoves = halfmoves;
  start.number = number;
  if (number > 1) start.first_slot = SlotOfHalfMove(number, black_to_move ? black : white);
  return start;
}

int FirstGameSlot() { return StoredGameStart().first_slot; }

namespace {

// The slots as written, each as it stands in the file; an unwritten slot is
// all zeros. Valid for the game file that was open when they were written.
char kept_slots[kMaxGameSlots][kSlotSize];
// The game file a write failed to: its slots are read from memory, and no
// further failure is reported for it. Null while every write succeeded.
FILE* failed_file = nullptr;

bool ReadFromMemory() { return failed_file && failed_file == history_file; }

void ReportGameFileFailure(int error) {
  if (ReadFromMemory()) return;
  failed_file = history_file;
  PrintMasked(4095, "ERROR.  unable to write the game file %s (%s); the game is kept in memory\n",
              game_file_name[0] ? game_file_name : "game.NNN", strerror(error));
}

}  // namespace

int ReadGameSlot(int slot, char text[kSlotTextSize]) {
  text[0] = 0;
  if (!history_file || slot < 0) return 0;
  char bytes[kSlotSize + 1] = {};
  if (ReadFromMemory()) {
    if (slot >= kMaxGameSlots) return 0;
    memcpy(bytes, kept_slots[slot], kSlotSize);
  } else {
    if (fseek(history_file, static_cast<long>(slot) * kSlotSize, SEEK_SET) != 0) return 0;
    const size_t got = fread(bytes, 1, kSlotSize, history_file);
    bytes[got] = 0;
  }
  // Slots are written whole, so a slot's word never runs into the next one.
  return sscanf(bytes, "%9s", text) == 1 ? 1 : 0;
}

void WriteGameSlot(int slot, const char* text) {
  if (!history_file || slot < 0) return;
  char bytes[kSlotSize + 1];
  snprintf(bytes, sizeof bytes, "%9.9s\n", text);
  // A slot past those kept (a move number set beyond any game) lives in the
  // file only.
  if (slot < kMaxGameSlots) memcpy(kept_slots[slot], bytes, kSlotSize);
  // After a failure the file is left as it stands: written on, it would hold
  // a game with holes.
  if (ReadFromMemory()) return;
  errno = 0;
  const bool written = fseek(history_file, static_cast<long>(slot) * kSlotSize, SEEK_SET) == 0 &&
                       fwrite(bytes, 1, kSlotSize, history_file) == kSlotSize &&
                       fflush(history_file) == 0;
  if (!written) ReportGameFileFailure(errno ? errno : EIO);
}

void StartGameRecord() {
  memset(kept_slots, 0, sizeof kept_slots);
  failed_file = nullptr;
}

int RecordedSlots() {
  char text[kSlotTextSize];
  int slot = FirstGameSlot();
  while (slot < kMaxGameSlots && ReadGameSlot(slot, text)) slot++;
  return slot;
}

namespace {

constexpr int kGameTextLineLength = 60;
constexpr char kBlackToMoveStart[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1";

// Writes a tag line with its value escaped as PGN asks: a double quote or a
// backslash inside the value gets a backslash before it.
void WriteTag(FILE* out, const char* name, const char* value) {
  fprintf(out, "[%s \"", name);
  for (const char* p = value; *p; p++) {
    if (*p == '"' || *p == '\\') fputc('\\', out);
    fputc(*p, out);
  }
  fprintf(out, "\"]\n");
}

// The stored start as a whole FEN record, as other programs read one: its
// fields joined by single blanks, and the clocks of the game's start.
void FormatFenTag(const char* stored, const GameStart& start, char* text, int size) {
  char words[4][kArgSize] = {"", "", "-", "-"};
  const char* p = stored;
  for (int i = 0; i < 4; i++) {
    p += strspn(p, " ");
    const size_t length = strcspn(p, " ");
    if (!length) break;
    snprintf(words[i], kArgSize, "%.*s",
             static_cast<int>(length < kArgSize ? length : kArgSize - 1), p);
    p += length;
  }
  snprintf(text, size, "%s %s %s %s %d %d", words[0], words[1], words[2], words[3], start.halfmoves,
           start.number);
}

}  // namespace

void WriteTagLines(FILE* out) {
  const std::time_t now = std::time(nullptr);
  const std::tm* today = std::localtime(&now);
  char date[32] = "????.??.??";
  if (today)
    snprintf(date, sizeof date, "%4d.%02d.%02d", today->tm_year + 1900, today->tm_mon + 1,
             today->tm_mday);
  WriteTag(out, "Event", pgn_event);
  WriteTag(out, "Site", pgn_site);
  WriteTag(out, "Date", date);
  WriteTag(out, "Round", pgn_round);
  WriteTag(out, "White", pgn_white);
  WriteTag(out, "WhiteElo", pgn_white_elo);
  WriteTag(out, "Black", pgn_black);
  WriteTag(out, "BlackElo", pgn_black_elo);
  WriteTag(out, "Result", pgn_result);
}

void WriteGameMoves(FILE* out, int number, int side) {
  const GameStart start = StoredGameStart();
  char first_text[kSlotTextSize];
  const int played = SlotOfHalfMove(number, side);
  const bool starts_with_pass = start.first_slot == 0 && (number >= 2 || side == black) &&
                                ReadGameSlot(0, first_text) && !strcmp(first_text, "pass");
  if (initial_fen[0]) {
    // initial_fen keeps the two blanks of a "savepos" line without rights,
    // and clocks only where a record loaded with them gave them; a reader
    // of PGN wants the standard record.
    char fen[4 * kArgSize + 32];
    FormatFenTag(initial_fen, start, fen, sizeof fen);
    WriteTag(out, "FEN", fen);
    WriteTag(out, "SetUp", "1");
  } else if (starts_with_pass) {
    WriteTag(out, "FEN", kBlackToMoveStart);
    WriteTag(out, "SetUp", "1");
  }
  fprintf(out, "\n");
  // A move adds at most its number (ten digits) and ". ", nine characters
  // and a blank, so a line cut at 60 never outgrows the buffer.
  char line[128] = "";
  int length = 0;
  auto append = [&](const char* format, auto value) {
    const int room = static_cast<int>(sizeof line) - length;
    const int added = snprintf(line + length, room, format, value);
    length += added < room ? added : room - 1;
  };
  int slot = start.first_slot;
  if (starts_with_pass) {
    append("%s", "1... ");
    slot = 1;
  } else if (slot % 2 == 1 && slot < played) {
    // A game that starts with Black's move of a later number.
    append("%d... ", slot / 2 + 1);
  }
  for (; slot < played; slot++) {
    char text[kSlotTextSize];
    if (!ReadGameSlot(slot, text)) break;
    if (slot % 2 == 0) append("%d. ", slot / 2 + 1);
    append("%s ", text);
    if (length >= kGameTextLineLength) {
      fprintf(out, "%s\n", line);
      line[0] = 0;
      length = 0;
    }
  }
  fprintf(out, "%s", line);
  fprintf(out, "%s\n", pgn_result);
}
