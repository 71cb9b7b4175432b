#include "frontend/cmd_display.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "book/book.h"
#include "frontend/clocks.h"
#include "frontend/cmd_tables.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/game_view.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/named_files.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "platform/speech.h"
#include "search/hash.h"
#include "search/threads.h"

char speech_program[kPathSize] = "./Speak";

namespace {

constexpr int kAllClasses = 4095;
constexpr int kNoClasses = 3072;  // the two classes without words stay on
constexpr int kHelpPageLines = 23;
constexpr int kHelpPieceSize = 128;  // the help and log readers take 127 characters at a time
// A wrapped line holds a head of 42 characters before its moves; below 50
// not even one move would fit beside it.
constexpr int kMinLineWidth = 50;
constexpr int kMaxLineWidth = 1000;

// The words of "display", in the order an abbreviation is tried.
struct DisplayWord {
  const char* word;
  int bit;
  enum { kSet, kClear, kAssign } action;
  const char* message;
};

constexpr DisplayWord kDisplayWords[] = {
    {"time", 1, DisplayWord::kSet, "display time for moves played in game.\n"},
    {"notime", 1, DisplayWord::kClear, "don't display time for moves played in game.\n"},
    {"changes", 2, DisplayWord::kSet, "display PV each time it changes.\n"},
    {"nochanges", 2, DisplayWord::kClear, "don't display PV each time it changes.\n"},
    {"variation", 4, DisplayWord::kSet, "display PV at end of each iteration.\n"},
    {"novariation", 4, DisplayWord::kClear, "don't display PV at end of each iteration.\n"},
    {"stats", 8, DisplayWord::kSet, "display statistics at end of each search.\n"},
    {"nostats", 8, DisplayWord::kClear, "don't display statistics at end of each search.\n"},
    {"extstats", 16, DisplayWord::kSet, "display extended statistics at end of each search.\n"},
    {"noextstats", 16, DisplayWord::kClear,
     "don't display extended statistics at end of each search.\n"},
    {"movenum", 64, DisplayWord::kSet, "display move numbers in variations.\n"},
    {"nomovenum", 64, DisplayWord::kClear, "don't display move numbers in variations.\n"},
    {"moves", 32, DisplayWord::kSet, "display ply-1 moves as they are searched.\n"},
    {"nomoves", 32, DisplayWord::kClear, "don't display ply-1 moves as they are searched.\n"},
    {"general", 128, DisplayWord::kSet, "display informational messages.\n"},
    {"nogeneral", 128, DisplayWord::kClear, "don't display informational messages.\n"},
    {"movelist", 256, DisplayWord::kSet, "display ply-1 move list after each iteration.\n"},
    {"nomovelist", 256, DisplayWord::kClear,
     "don't display ply-1 move list after each iteration.\n"},
    {"ply1", 512, DisplayWord::kSet, "display ply-1 moves/evaluations.\n"},
    {"noply1", 512, DisplayWord::kClear, "don't display ply-1 moves/evaluations.\n"},
    {"everything", kAllClasses, DisplayWord::kAssign, "display everything (lots of output).\n"},
    {"nothing", kNoClasses, DisplayWord::kAssign, "display nothing.\n"},
};

// What "display *" says of each class that is on, by bit.
constexpr const char* kClassDescriptions[10] = {
    "display time for moves\n",
    "display variation when it changes.\n",
    "display variation at end of iteration.\n",
    "display basic search stats.\n",
    "display extended search stats.\n",
    "display ply-1 moves as they are searched.\n",
    "display move numbers in variations.\n",
    "display general messages.\n",
    "display ply-1 node counts every iteration.\n",
    "display ply-1 moves and evaluations.\n",
};

void ListDisplayClasses() {
  for (int i = 0; i < 10; i++)
    if (display_options & (1 << i)) printf("%s", kClassDescriptions[i]);
}

// Cuts a piece read by fgets at its line feed; 1 when it had one.
int CutLineFeed(char* text) {
  char* end = strchr(text, '\n');
  if (!end) return 0;
  *end = 0;
  return 1;
}

// The help file: in the working directory, where the program is usually
// started, else beside the books, where an installation keeps its files.
FILE* OpenHelpFile() {
  FILE* file = fopen(kHelpFileName, "rb");
  if (file) return file;
  char name[kFileNameSize];
  snprintf(name, sizeof name, "%s/%s", book_path, kHelpFileName);
  return fopen(name, "rb");
}

// Waits for the reader after each full page; 0 when the input has ended
// and the listing must stop.
int NextHelpPage() {
  printf("<return> for more...");
  fflush(stdout);
  char answer[kCommandLineSize];
  return ReadLine(answer, sizeof answer) >= 0;
}

int IsHelpSectionEnd(const char* text) {
  return !strncmp(text, "<end>", 5) && text[5 + strspn(text + 5, "\r\n")] == 0;
}

// 1 when text is a section header naming topic: "<" at the start, the first
// ">" closing the line, and the topic between them. A section's lines may
// begin with "<" too (the "<book> create" line): they go on after the first
// ">" and are no header. The closing "<end>" names no topic: taken for a
// header it would answer "help end" with the section after it.
int IsHelpHeaderFor(const char* text, const char* topic) {
  if (text[0] != '<' || IsHelpSectionEnd(text)) return 0;
  const char* close = strchr(text, '>');
  if (!close || close[1 + strspn(close + 1, " \t\r\n")] != 0) return 0;
  const size_t length = strlen(topic);
  for (const char* p = text + 1; p + length <= close; p++)
    if (!strncmp(p, topic, length)) return 1;
  return 0;
}

void PrintLogLine(FILE* out, char* text) {
  CutLineFeed(text);
  for (char* p = text; *p; p++)
    if (*p == '\r') *p = ' ';
  fprintf(out, "%s\n", text);
}

// The last count lines of the log (pieces of 127 characters count as lines).
void ShowLogTail(FILE* out, int count) {
  char name[kLogFileNameSize];
  if (log_file_name[0])
    snprintf(name, sizeof name, "%s", log_file_name);
  else
    snprintf(name, sizeof name, "%s/log.%03d", log_path, log_number - 1);
  // What the program wrote last may still wait in the log's buffer.
  if (log_file) fflush(log_file);
  FILE* log = fopen(name, "rb");
  if (!log) {
    printf("ERROR.  Unable to open log file %s\n", name);
    return;
  }
  char piece[kHelpPieceSize];
  int lines = 0;
  while (fgets(piece, sizeof piece, log)) lines++;
  rewind(log);
  for (int i = 0; fgets(piece, sizeof piece, log); i++)
    if (i >= lines - count) PrintLogLine(out, piece);
  fclose(log);
}

void StartLogFiles() {
  // The game goes on in the new pair: its recorded moves move over to the
  // new game file, or "undo" would replay an empty record.
  std::vector<std::array<char, kSlotTextSize>> slots(RecordedSlots());
  for (size_t i = 0; i < slots.size(); i++) ReadGameSlot(static_cast<int>(i), slots[i].data());
  const int n = NextLogFileNumber();
  snprintf(log_file_name, sizeof log_file_name, "%s/log.%03d", log_path, n);
  snprintf(game_file_name, sizeof game_file_name, "%s/game.%03d", log_path, n);
  // The old pair is closed, not left open behind the new one.
  if (log_file) fclose(log_file);
  if (history_file) fclose(history_file);
  log_file = fopen(log_file_name, "wb");
  history_file = fopen(game_file_name, "wb+");
  StartGameRecord();
  for (size_t i = 0; i < slots.size(); i++) WriteGameSlot(static_cast<int>(i), slots[i].data());
}

// The pair in use goes by the names it was opened under: a "logpath" given
// since then must not send the deletion to another directory's pair.
void StopLogFiles() {
  if (log_file) fclose(log_file);
  log_file = nullptr;
  char name[kFileNameSize];
  snprintf(name, sizeof name, "%s/log.%03d", log_path, log_number - 1);
  remove(log_file_name[0] ? log_file_name : name);
  snprintf(name, sizeof name, "%s/game.%03d", log_path, log_number - 1);
  remove(game_file_name[0] ? game_file_name : name);
}

void ShowLogTailCommand(const char* count_word) {
  int count;
  if (!ReadNumber(count_word, INT_MIN, INT_MAX, &count)) {
    printf("usage:  log on|off|n [filename]\n");
    return;
  }
  if (cmd_arg_count < 3) {
    ShowLogTail(stdout, count);
    return;
  }
  char name[kCommandLineSize];
  TextAfterWords(command_line, 2, name, sizeof name);
  // Into the log itself, the lines would be read back as they are written.
  bool refused = false;
  ReplacementFile out = BeginFileReplacement(name, "wb", &refused);
  if (!out.file) {
    if (!refused) printf("ERROR.  Unable to open %s for writing\n", name);
    return;
  }
  ShowLogTail(out.file, count);
  FinishFileReplacement(&out, name);
}

void PrintTimeControl() {
  const int minutes = tc_time / 6000;
  if (tc_sudden_death == 0) {
    PrintMasked(128, "%d moves/%d minutes %d seconds primary time control\n", tc_moves, minutes,
                (tc_time / 100) % 60);
    PrintMasked(128, "%d moves/%d minutes %d seconds secondary time control\n", tc_secondary_moves,
                tc_secondary_time / 6000, (tc_secondary_time / 100) % 60);
  } else if (tc_sudden_death == 1) {
    PrintMasked(128, " game/%d minutes primary time control\n", minutes);
  } else {
    PrintMasked(128, "%d moves/%d minutes primary time control\n", tc_moves, minutes);
    PrintMasked(128, "game/%d minutes secondary time control\n", tc_secondary_time / 6000);
  }
  if (tc_increment) PrintMasked(128, "increment %s seconds.\n", FormatSeconds(tc_increment));
}

}  // namespace

void SpeakWord(const char* text) {
  if (speech_enabled) RunSpeechProgram(speech_program, text);
}

void TextAfterWords(const char* line, int words, char* out, size_t size) {
  constexpr const char* kWordCut = " \t=";
  const char* p = line;
  for (int i = 0; i < words; i++) {
    p += strspn(p, kWordCut);
    p += strcspn(p, kWordCut);
  }
  p += strspn(p, kWordCut);
  size_t length = strlen(p);
  while (length > 0 && strchr(" \t\r\n", p[length - 1])) length--;
  if (size == 0) return;
  if (length >= size) length = size - 1;
  memcpy(out, p, length);
  out[length] = 0;
}

int CommandDisplay(SearchBlock* block) {
  if (cmd_arg_count < 2) {
    // The game's, also while a search makes its moves on the block.
    const GameView game = CurrentGameView(block);
    PrintBoard(stdout, game.position);
    return 1;
  }
  const char* word = cmd_args[1];
  for (const DisplayWord& entry : kDisplayWords) {
    if (!MatchCommandWord(entry.word, word)) continue;
    if (entry.action == DisplayWord::kSet)
      display_options |= entry.bit;
    else if (entry.action == DisplayWord::kClear)
      display_options &= kAllClasses & ~entry.bit;
    else
      display_options = entry.bit;
    PrintMasked(128, "%s", entry.message);
    return 1;
  }
  if (MatchCommandWord("*", word)) ListDisplayClasses();
  return 1;
}

int CommandOutput(SearchBlock*) {
  if (cmd_arg_count < 2) {
    printf("usage:  output long|short\n");
    return 1;
  }
  if (!strcmp(cmd_args[1], "long"))
    output_long = 1;
  else if (!strcmp(cmd_args[1], "short"))
    output_long = 0;
  else
    printf("usage:  output long|short\n");
  if (output_long)
    PrintMasked(128, "output moves in long algebraic format\n");
  else
    PrintMasked(128, "output moves in short algebraic format\n");
  return 1;
}

int CommandLineLength(SearchBlock*) {
  if (cmd_arg_count > 2 ||
      (cmd_arg_count == 2 &&
       !ReadNumber(cmd_args[1], kMinLineWidth, kMaxLineWidth, &line_length))) {
    printf("usage:  linelength <n>\n");
    return 1;
  }
  printf("line length set to %d.\n", line_length);
  return 1;
}

int CommandNoise(SearchBlock*) {
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, INT_MAX, &noise_level)) {
    printf("usage:  noise <n>\n");
    return 1;
  }
  PrintMasked(128, "noise level set to %d.\n", noise_level);
  return 1;
}

int CommandTrace(SearchBlock*) {
  printf("Sorry, but I can't display traces unless compiled with -DTRACE\n");
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], INT_MIN, INT_MAX, &trace_level)) {
    printf("usage:  trace <depth>\n");
    return 1;
  }
  printf("trace=%d\n", trace_level);
  return 1;
}

int CommandInfo(SearchBlock*) {
  PrintMasked(128, "Brenok version %s\n", version_text);
  PrintMasked(128, "number of threads =         %2d\n", max_threads);
  PrintMasked(128, "hash table memory =      %5s\n",
              FormatByteSize(trans_ref_entries * sizeof(TransRefEntry)));
  PrintMasked(128, "pawn hash table memory = %5s\n",
              FormatByteSize(pawn_hash_entries * sizeof(PawnHashSlot)));
  PrintMasked(128, "EGTB cache memory =      %5s\n", FormatByteSize(egtb_cache_size));
  PrintTimeControl();
  PrintMasked(128, "book frequency (freq)..............%4.2f\n", book_freq_weight);
  PrintMasked(128, "book static evaluation (eval)......%4.2f\n", book_eval_weight);
  PrintMasked(128, "book learning (learn)..............%4.2f\n", book_learn_weight);
  return 1;
}

int CommandHelp(SearchBlock*) {
  FILE* file = OpenHelpFile();
  if (!file) {
    printf("ERROR.  Unable to open \"%s\" -- help unavailable\n", kHelpFileName);
    return 1;
  }
  // The pieces are read into command_line, which the topic is taken from.
  char topic[kArgSize];
  snprintf(topic, sizeof topic, "%s", cmd_args[1]);
  if (topic[0]) {
    int found = 0;
    while (fgets(command_line, kHelpPieceSize, file)) {
      if (IsHelpHeaderFor(command_line, topic)) {
        found = 1;
        break;
      }
    }
    if (!found) {
      printf("Sorry, no help available for \"%s\"\n", topic);
      fclose(file);
      return 1;
    }
  }
  int printed = 0;
  while (fgets(command_line, kHelpPieceSize, file)) {
    if (IsHelpSectionEnd(command_line)) break;
    command_line[strcspn(command_line, "\r\n")] = 0;
    printf("%s\n", command_line);
    if (++printed % kHelpPageLines == 0 && !NextHelpPage()) break;
  }
  fclose(file);
  return 1;
}

int CommandAlarm(SearchBlock*) {
  if (!strcmp(cmd_args[1], "on"))
    audible_alarm = 7;
  else if (!strcmp(cmd_args[1], "off"))
    audible_alarm = 0;
  else
    printf("usage:  alarm on|off\n");
  return 1;
}

int CommandSpeech(SearchBlock*) {
  if (cmd_arg_count < 2) {
    printf("usage:  speech on|off\n");
    return 1;
  }
  if (!strcmp(cmd_args[1], "on"))
    speech_enabled = 1;
  else if (!strcmp(cmd_args[1], "off"))
    speech_enabled = 0;
  if (speech_enabled)
    PrintMasked(4095, "Audio output enabled\n");
  else
    PrintMasked(4095, "Audio output disabled\n");
  return 1;
}

int CommandLog(SearchBlock*) {
  if (cmd_arg_count < 2) {
    printf("usage:  log on|off|n [filename]\n");
    return 1;
  }
  const char* word = cmd_args[1];
  if (!strcmp(word, "on")) {
    StartLogFiles();
  } else if (!strcmp(word, "off")) {
    StopLogFiles();
  } else if (word[0] >= '0' && word[0] <= '9') {
    int number;
    if (!ReadNumber(word, 0, kLastLogNumber, &number)) {
      printf("usage:  log on|off|n [filename]\n");
      return 1;
    }
    // Only before start-up has opened the first pair.
    if (log_number == 0) log_number = number;
  } else {
    ShowLogTailCommand(word);
  }
  return 1;
}

int CommandPath(SearchBlock*) {
  char word[kArgSize];
  snprintf(word, sizeof word, "%s", cmd_args[0]);
  // The open log already lies in the old directory, and the book files are
  // open too: the new directory serves only files opened from now on.
  if ((MatchCommandWord("logpath", word) || MatchCommandWord("bookpath", word)) && log_file)
    PrintMasked(4095, "ERROR -- this must be used on command line only\n");
  char text[kCommandLineSize];
  TextAfterWords(command_line, 1, text, sizeof text);
  if (!text[0]) {
    printf("usage:  bookpath|perspath|logpath|tbpath <path>\n");
    return 1;
  }
  const char* path = text;
  if (strchr(text, '(')) {
    char* close = strchr(text, ')');
    if (!close) {
      PrintMasked(4095, "ERROR multiple paths must be enclosed in ( and )\n");
      return 1;
    }
    *close = 0;
    path = text + 1;
  }
  char* setting = strstr(word, "bookpath")  ? book_path
                  : strstr(word, "logpath") ? log_path
                  : strstr(word, "tbpath")  ? tb_path
                                            : nullptr;
  if (!setting) return 1;
  if (strlen(path) >= static_cast<size_t>(kPathSize)) {
    printf("ERROR.  path \"%s\" is too long: at most %d characters\n", path, kPathSize - 1);
    return 1;
  }
  SetPath(setting, path);
  return 1;
}
