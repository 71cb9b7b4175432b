#include "frontend/cmd_opponent.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "book/book_files.h"
#include "eval/personality.h"
#include "frontend/clocks.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/threads.h"

const char* const player_list_names[kPlayerLists] = {"AK", "B", "C", "GM", "IM", "SP"};
char player_lists[kPlayerLists][kPlayerListSlots][kPlayerNameSize];
char special_player_books[kPlayerListSlots][kPlayerBookSize];
char special_player_personalities[kPlayerListSlots][kPlayerPersonalitySize];
FILE* special_player_book_file = nullptr;

namespace {

// Ratings above this belong to no player, and keep the rating difference
// far from overflowing.
constexpr int kMaxRating = 9999;
// Levels 0 to 6 say how much the engine tells; 16 added makes it whisper.
constexpr int kWhisperBit = 16;
constexpr int kMaxKibitzLevel = 31;

// Usage lines and most replies go straight to standard output, unlogged; an
// interface reads them at once.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  fflush(stdout);
}

// text in lower case, cut to size - 1 characters.
void CopyLowerCase(char* out, int size, const char* text) {
  int i = 0;
  for (; i < size - 1 && text[i]; i++)
    out[i] = static_cast<char>(tolower(static_cast<unsigned char>(text[i])));
  out[i] = 0;
}

int ListIndex(const char* word) {
  for (int i = 0; i < kPlayerLists; i++)
    if (!strcmp(word, player_list_names[i])) return i;
  return -1;
}

void ReleaseSlot(int list, int slot) {
  player_lists[list][slot][0] = 0;
  if (list == kListSP) {
    special_player_books[slot][0] = 0;
    special_player_personalities[slot][0] = 0;
  }
}

// 1 when the file can be opened for reading; it is closed again at once.
int FileReadable(const char* name) {
  FILE* file = fopen(name, "rb");
  if (!file) return 0;
  fclose(file);
  return 1;
}

void PrintList(int list) {
  const char* list_name = player_list_names[list];
  PrintMasked(128, "%s List:\n", list_name);
  for (int slot = 0; slot < kPlayerListSlots; slot++) {
    if (!player_lists[list][slot][0]) continue;
    PrintMasked(128, "%s", player_lists[list][slot]);
    if (list == kListSP) {
      if (special_player_books[slot][0]) PrintMasked(128, "  book=%s", special_player_books[slot]);
      if (special_player_personalities[slot][0])
        PrintMasked(128, "  personality=%s", special_player_personalities[slot]);
    }
    PrintMasked(128, "\n");
  }
}

// "+name": a copy in the first empty slot, even when the name is there
// already. Returns the slot filled, -1 when the list is full.
int AddPlayer(int list, const char* name) {
  const char* list_name = player_list_names[list];
  if (FindPlayer(list, name) >= 0)
    PrintMasked(128, "Warning: %s is already in %s list.\n", name, list_name);
  for (int slot = 0; slot < kPlayerListSlots; slot++) {
    if (player_lists[list][slot][0]) continue;
    ReleaseSlot(list, slot);
    snprintf(player_lists[list][slot], kPlayerNameSize, "%s", name);
    PrintMasked(128, "%s added to %s list.\n", name, list_name);
    return slot;
  }
  PrintMasked(128, "ERROR!  %s list is full at %d entries\n", list_name, kPlayerListSlots);
  return -1;
}

// "-name": the first slot holding it is emptied; returns that slot, -1 when
// the name is not in the list.
int RemovePlayer(int list, const char* name) {
  const int slot = FindPlayer(list, name);
  if (slot < 0) return -1;
  ReleaseSlot(list, slot);
  PrintMasked(128, "%s removed from %s list.\n", name, player_list_names[list]);
  return slot;
}

// "book" word after "+name" in the "SP" list; 0 when the file does not open
// (the rest of the line is then dropped).
int SetPlayerBook(int slot, const char* word) {
  char name[kPlayerBookSize];
  snprintf(name, sizeof name, "%s/%s%s", book_path, word, strstr(word, ".bin") ? "" : ".bin");
  if (!FileReadable(name)) {
    PrintMasked(4095, "ERROR  book file %s can not be opened\n", name);
    return 0;
  }
  snprintf(special_player_books[slot], kPlayerBookSize, "%s", name);
  return 1;
}

// "personality" word after "+name" in the "SP" list, as SetPlayerBook.
int SetPlayerPersonality(int slot, const char* word) {
  char name[kPlayerPersonalitySize];
  snprintf(name, sizeof name, "%s%s", word, strstr(word, ".cpf") ? "" : ".cpf");
  if (!FileReadable(name)) {
    PrintMasked(4095, "ERROR  personality file %s can not be opened\n", name);
    return 0;
  }
  snprintf(special_player_personalities[slot], kPlayerPersonalitySize, "%s", name);
  return 1;
}

// A special player's own start book. The one opened for an earlier game is
// closed first, so that a game after game against the same player does not
// pile up open files; when the new one cannot be opened the start book stays
// as it was.
void OpenSpecialPlayerBook(const char* book, const char* player) {
  FILE* file = fopen(book, "rb");
  if (!file) {
    PrintMasked(4095, "Error!  unable to open %s for player %s.\n", book, player);
    return;
  }
  if (special_player_book_file) fclose(special_player_book_file);
  special_player_book_file = file;
  start_book_file = file;
}

void ActOnSpecialPlayer(SearchBlock* block, int slot, const char* player) {
  PrintMasked(128, "playing a special player!\n");
  if (special_player_books[slot][0]) OpenSpecialPlayerBook(special_player_books[slot], player);
  if (special_player_personalities[slot][0]) {
    // The personality command reads the file through a stream of its own and
    // stops at its closing "exit" without running it, so the file or script
    // that said "name" goes on with its next line.
    snprintf(command_line, kCommandLineSize, "personality load %s\n",
             special_player_personalities[slot]);
    ExecuteCommand(block);
  }
}

// How the engine meets a titled player: a narrower book, an earlier
// resignation, draws taken as they come, and no kibitzing.
struct TitledPlayer {
  const char* greeting;
  int book_width;
  int resign_threshold;  // at most this
  int resign_count;
};
constexpr TitledPlayer kGrandmaster = {"playing a GM!\n", 3, 6, 4};
constexpr TitledPlayer kInternationalMaster = {"playing an IM!\n", 4, 9, 5};

void ActOnTitledPlayer(const TitledPlayer& title) {
  PrintMasked(128, "%s", title.greeting);
  book_width = title.book_width;
  resign_threshold = std::min(resign_threshold, title.resign_threshold);
  resign_count = title.resign_count;
  draw_count = 4;
  accept_draws = 1;
  kibitz_level = 0;
}

// The draw score from the rating difference, in hundreds of points rounded
// half away from zero and limited to ten: a stronger opponent makes a draw
// worth more.
int DrawScoreForRatings(int own, int opponent) {
  const int d = opponent - own;
  const int hundreds = std::clamp(d >= 0 ? (d + 50) / 100 : (d - 50) / 100, -10, 10);
  return 20 * hundreds + 20;
}

}  // namespace

int FindPlayer(int list, const char* name) {
  if (!name[0]) return -1;
  for (int slot = 0; slot < kPlayerListSlots; slot++)
    if (!strcmp(player_lists[list][slot], name)) return slot;
  return -1;
}

void ClearPlayerLists() {
  for (int list = 0; list < kPlayerLists; list++)
    for (int slot = 0; slot < kPlayerListSlots; slot++) ReleaseSlot(list, slot);
}

int CommandComputer(SearchBlock*) {
  PrintMasked(128, "playing a computer!\n");
  opponent_is_computer = 1;
  accept_draws = 1;
  book_width = 1;
  resign_threshold = 10;
  resign_count = 4;
  tc_usage = 0;
  start_book_file = bookc_file ? bookc_file : books_file;
  return kCommandDone;
}

int CommandName(SearchBlock* block) {
  if (cmd_arg_count < 2) {
    Say("usage:  name <name>\n");
    return kCommandDone;
  }
  // Kept: a personality file run below splits other lines into cmd_args.
  char typed[kPlayerNameSize];
  snprintf(typed, sizeof typed, "%s", cmd_args[1]);
  char engine[kTagSize];
  snprintf(engine, sizeof engine, "Brenok %s", version_text);
  SetTagText(side_to_move ? pgn_white : pgn_black, kTagSize, typed);
  SetTagText(side_to_move ? pgn_black : pgn_white, kTagSize, engine);
  PrintMasked(128, "Brenok %s vs %s\n", version_text, typed);
  char name[kPlayerNameSize];
  CopyLowerCase(name, sizeof name, typed);
  if (tournament_mode != 1) {
    if (FindPlayer(kListAK, name) >= 0) kibitz_level = 4;
    if (FindPlayer(kListC, name) >= 0) {
      PrintMasked(128, "playing a computer!\n");
      opponent_is_computer = 1;
      book_width = 1;
      tc_usage = 0;
    }
    if (FindPlayer(kListGM, name) >= 0) ActOnTitledPlayer(kGrandmaster);
    if (FindPlayer(kListIM, name) >= 0) ActOnTitledPlayer(kInternationalMaster);
    const int special = FindPlayer(kListSP, name);
    if (special >= 0) ActOnSpecialPlayer(block, special, typed);
  }
  Say("tellicsnoalias kibitz Hello from Brenok v%s! (%d cpus)\n", version_text,
      max_threads > 1 ? max_threads : 1);
  return kCommandDone;
}

int CommandList(SearchBlock*) {
  const int list = cmd_arg_count >= 2 ? ListIndex(cmd_args[1]) : -1;
  if (list < 0) {
    Say("usage:  list AK|B|C|GM|IM|P|SP +name1 -name2 etc\n");
    return kCommandDone;
  }
  if (cmd_arg_count == 2) {
    PrintList(list);
    return kCommandDone;
  }
  int special = -1;  // the "SP" slot the last "+name" filled
  for (int i = 2; i < cmd_arg_count; i++) {
    const char* word = cmd_args[i];
    if (!strcmp(word, "clear")) {
      for (int slot = 0; slot < kPlayerListSlots; slot++) ReleaseSlot(list, slot);
      special = -1;
      continue;
    }
    if (special >= 0 && (!strcmp(word, "book") || !strcmp(word, "personality"))) {
      const char* file = cmd_args[i + 1 < kMaxArgs ? i + 1 : i];
      const int stored =
          word[0] == 'b' ? SetPlayerBook(special, file) : SetPlayerPersonality(special, file);
      if (!stored) break;
      i++;
      continue;
    }
    if ((word[0] == '+' || word[0] == '-') && word[1]) {
      char name[kPlayerNameSize];
      CopyLowerCase(name, sizeof name, word + 1);
      if (word[0] == '-') {
        // A "book" after removing the very player just added has no player.
        if (RemovePlayer(list, name) == special) special = -1;
      } else {
        const int slot = AddPlayer(list, name);
        special = list == kListSP ? slot : -1;
      }
      continue;
    }
    Say("error, name must be preceeded by +/- flag.\n");
  }
  return kCommandDone;
}

int CommandRating(SearchBlock*) {
  int own, opponent;
  if (cmd_arg_count < 3 || !ReadNumber(cmd_args[1], 0, kMaxRating, &own) ||
      !ReadNumber(cmd_args[2], 0, kMaxRating, &opponent)) {
    Say("usage:  rating <Brenok> <opponent>\n");
    return kCommandDone;
  }
  own_rating = own;
  if (own || opponent) {
    opponent_rating = opponent;
  } else {
    own_rating = 2500;
    opponent_rating = 2300;
  }
  abs_draw_score = DrawScoreForRatings(own_rating, opponent_rating);
  LogPrintf("Brenok's rating: %d.\n", own_rating);
  LogPrintf("opponent's rating: %d.\n", opponent_rating);
  LogPrintf("draw score: %d.\n", abs_draw_score);
  return kCommandDone;
}

int CommandMode(SearchBlock*) {
  if (cmd_arg_count < 2) {
    Say(tournament_mode == 1 ? "tournament mode.\n" : "normal mode.\n");
    return kCommandDone;
  }
  const char* mode = cmd_args[1];
  if (!strcmp(mode, "tournament")) {
    tournament_mode = 1;
    Say("use 'settc' command if a game is restarted after Brenok\n");
    Say("has been terminated for any reason.\n");
    Say("tournament mode.\n");
    return kCommandDone;
  }
  tournament_mode = 0;
  const bool match = !strcmp(mode, "match");
  book_learn_weight = 1.0f;
  book_freq_weight = match ? 0.2f : 1.0f;
  book_eval_weight = match ? 0.1f : 0.5f;
  if (!match && strcmp(mode, "normal")) Say("usage:  mode normal|tournament|match\n");
  Say("normal mode.\n");
  return kCommandDone;
}

int CommandChannel(SearchBlock*) {
  if (SplitCommandLine(kSplitBook) < 2) {
    Say("usage:  channel <n> [title]\n");
    return kCommandDone;
  }
  int channel;
  if (!ReadNumber(cmd_args[1], 0, INT_MAX, &channel)) {
    Say("usage:  channel <n> [title]\n");
    return kCommandDone;
  }
  if (channel) ics_channel = channel;
  // The title shows inside the server's own text, where "*" has a meaning.
  int length = 0;
  for (const char* p = cmd_args[2]; *p && length < static_cast<int>(sizeof ics_channel_title) - 1;
       p++)
    if (*p != '*') ics_channel_title[length++] = *p;
  ics_channel_title[length] = 0;
  return kCommandDone;
}

int CommandKibitz(SearchBlock*) {
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, kMaxKibitzLevel, &kibitz_level)) {
    Say("usage:  kibitz <level>\n");
    return kCommandDone;
  }
  return kCommandDone;
}

int CommandWhisper(SearchBlock*) {
  int level;
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, kMaxKibitzLevel - kWhisperBit, &level)) {
    Say("usage:  whisper <level>\n");
    return kCommandDone;
  }
  kibitz_level = level + kWhisperBit;
  return kCommandDone;
}
