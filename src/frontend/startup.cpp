#include "frontend/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/setup.h"
#include "board/tables.h"
#include "book/book_files.h"
#include "eval/king_safety.h"
#include "frontend/commands.h"
#include "frontend/exit.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "search/hash.h"
#include "search/threads.h"
#if BRENOK_FULL
#include "epd/epd_hook.h"
#endif

char book_path[kPathSize] = ".";
char log_path[kPathSize] = ".";
char tb_path[kPathSize] = "./TB";
char rc_path[kPathSize] = ".";

const char version_text[] = "23.8";
int xboard_done = 0;
int moves_played = 0;
int log_number = 0;

namespace {

int FileExists(const char* name) {
  FILE* file = fopen(name, "rb");
  if (!file) return 0;
  fclose(file);
  return 1;
}

int LogPairExists(int n) {
  char name[kFileNameSize];
  snprintf(name, sizeof name, "%s/log.%03d", log_path, n);
  if (FileExists(name)) return 1;
  snprintf(name, sizeof name, "%s/game.%03d", log_path, n);
  return FileExists(name);
}

int Contains(const char* text, const char* word) { return strstr(text, word) != nullptr; }

FILE* OpenRcFile() {
  char name[kFileNameSize];
  snprintf(name, sizeof name, "%s/brenok.rc", rc_path);
  return fopen(name, "rb");
}

}  // namespace

void SetPath(char* path, const char* value) { snprintf(path, kPathSize, "%s", value); }

void ReadEnvironmentPaths() {
  struct {
    const char* variable;
    char* path;
  } const settings[] = {
      {"BRENOK_BOOK_PATH", book_path},
      {"BRENOK_LOG_PATH", log_path},
      {"BRENOK_TB_PATH", tb_path},
      {"BRENOK_RC_PATH", rc_path},
  };
  for (const auto& setting : settings)
    if (const char* value = getenv(setting.variable)) SetPath(setting.path, value);
}

int InterfaceAnnounced(int argc, char** argv) {
  if (getenv("BRENOK_XBOARD")) return 1;
  return argc > 1 && !strcmp(argv[1], "xboard") ? 1 : 0;
}

SearchBlock* SetUpRootBlock() {
  SearchBlock* block = AllocateMainSearchBlock();
  if (!block) return nullptr;
  block->used = 1;
  block->parent = nullptr;
  block->stop.store(0, std::memory_order_relaxed);
  block->child_count.store(0, std::memory_order_relaxed);
  block->ply = 1;
  block->thread_id = 0;
  return block;
}

void RunArgumentPass(int argc, char** argv, int pass) {
  for (int i = 1; i < argc; i++) {
    const char* argument = argv[i];
    if (pass == 1) {
      if (!Contains(argument, "path") && !Contains(argument, "log")) continue;
    } else {
      if (!strcmp(argument, "c") || Contains(argument, "path")) continue;
    }
    snprintf(command_line, sizeof command_line, "%s", argument);
    if (pass == 2) PrintMasked(128, "(info) command line option \"%s\"\n", argument);
    if (ExecuteCommand(search_blocks[0]) == kNotACommand)
      printf("ERROR \"%s\" is unknown command-line option\n", argument);
  }
}

void RunRcFilePass(int pass) {
  FILE* file = OpenRcFile();
  if (!file) return;
  SwitchInputToFile(file);
  // At the end of the file the reader closes it and input_stream is
  // standard input again.
  while (ReadLine(command_line) >= 0) {
    if (Contains(command_line, "path") != (pass == 1)) continue;
    // Kept for the message: a command may rewrite command_line.
    char line[kCommandLineSize];
    snprintf(line, sizeof line, "%s", command_line);
    if (ExecuteCommand(search_blocks[0]) == kNotACommand)
      printf("ERROR \"%s\" is unknown rc-file option\n", line);
    // "exit" closed the file: its remaining lines are not read.
    if (input_stream == stdin) break;
  }
}

int NextLogFileNumber() {
  int n = log_number ? log_number : 1;
  // An existing file may hold an earlier run's game: it is never overwritten.
  while (n < kLastLogNumber && LogPairExists(n)) n++;
  log_number = n + 1;
  return n;
}

void OpenLogAndGameFiles() {
  const int n = NextLogFileNumber();
  // The names stay for the "log" command, which lists and removes the pair.
  snprintf(log_file_name, sizeof log_file_name, "%s/log.%03d", log_path, n);
  snprintf(game_file_name, sizeof game_file_name, "%s/game.%03d", log_path, n);
  log_file = fopen(log_file_name, "wb");
  history_file = fopen(game_file_name, "wb+");
  StartGameRecord();
  if (!history_file) {
    printf("ERROR, unable to open game history file, exiting\n");
    StopThreadsAndExit(1);
  }
}

void SetUpEngine() {
  for (int i = 1; i < kSearchBlockSlots; i++) search_blocks[i] = nullptr;
  BuildMaskTables();
  BuildSliderTables();
  ResetLocks();
  BuildAttackTables();
  BuildPawnStructureMasks();
  // Without the key constants every position keys to 0: the trans/ref table
  // would take each position for the root, and the book would find nothing.
  BuildHashKeys();
  SearchBlock* root = search_blocks[0];
  SetInitialPosition(root);
  ClearKillersAndRepetition();
  // Files are opened binary from here on; on this system every file already
  // is, so the game file's 10-byte slots end in one line feed as they must.
#if BRENOK_FULL
  EGInitialize();
#endif
  root->move_list_end[0] = root->move_list;
  root->move_list_end[1] = root->move_list;
  OpenBookFiles();
  OpenLogAndGameFiles();
  AllocateHashTables();
  // The main thread counts as set up from the start (threads_initialized).
  AllocateThreadBlocks(0);
  ClearHashTables();
  BuildKingSafetyTable();
}

void PrintBanner() {
  PrintMasked(128, "\nBrenok v%s (%d cpus)\n\n", version_text, max_threads > 1 ? max_threads : 1);
}

void LoadDefaultPersonality() {
  if (!FileExists("brenok.cpf")) return;
  PrintMasked(4095, "using default personality file \"brenok.cpf\"\n");
  snprintf(command_line, sizeof command_line, "personality load brenok.cpf");
  ExecuteCommand(search_blocks[0]);
}
