// Any bytes as a test-suite file, read in the form its first line chooses:
// EPD lines or a script. The searches are one ply deep, and the script's
// command lines reach only the commands that set up a position: every other
// command row stands in as a no-op, so that no input can end the run, lift
// the depth limit, open files or start a tool. No crash, no sanitizer report,
// and the books and the test state are back afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "board/setup.h"
#include "book/book_files.h"
#include "frontend/cmd_position.h"
#include "frontend/command_table.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/settings.h"
#include "frontend/test_suite.h"
#include "fuzz/fuzz_engine.h"

namespace {

int Nothing(SearchBlock*) { return 1; }

FILE* const kBookMark = reinterpret_cast<FILE*>(0x1000);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpEngineForFuzzing();
  for (CommandRow& row : command_table) {
    const CommandHandler h = row.handler;
    if (h == CommandSetboard || h == CommandFenLine) continue;
    row.handler = Nothing;
  }
  batch_mode = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char name[] = "/tmp/brenok-suite-XXXXXX";
  const int descriptor = mkstemp(name);
  if (descriptor < 0) return 0;
  FILE* file = fdopen(descriptor, "wb");
  fwrite(data, 1, size, file);
  fclose(file);
  // Each input starts from the state a fresh "test" command would meet.
  SearchBlock* block = search_blocks[0];
  initial_fen[0] = 0;
  SetStandardPosition(block);
  ClearKillersAndRepetition();
  side_to_move = white;
  move_number = 1;
  last_pv = PVRecord{};
  search_depth_limit = 1;
  fixed_move_time = 10;
  // Never opened, never read: the suite must only set them aside and back.
  book_file = kBookMark;
  start_book_file = kBookMark;
  RunTestSuite(name);
  if (book_file != kBookMark || start_book_file != kBookMark) __builtin_trap();
  if (test_solution_count != 0 || test_exit_count != 99 || thinking) __builtin_trap();
  book_file = start_book_file = nullptr;
  unlink(name);
  return 0;
}
