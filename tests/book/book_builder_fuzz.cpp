// Any bytes as the builder's game file: a book is built from them (or the
// build is refused with a message), and a book that was built opens and
// probes, without a crash, a sanitizer report or a file of the build left
// behind.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "board/setup.h"
#include "book/book.h"
#include "book/book_files.h"
#include "book/builder.h"
#include "frontend/game_state.h"
#include "fuzz/fuzz_engine.h"

namespace {

std::string directory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpEngineForFuzzing();
  directory = "builder-fuzz-" + std::to_string(getpid());
  mkdir(directory.c_str(), 0700);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string pgn = directory + "/games.pgn";
  const std::string book = directory + "/book.bin";
  FILE* file = fopen(pgn.c_str(), "wb");
  if (!file) return 0;
  fwrite(data, 1, size, file);
  fclose(file);
  remove(book.c_str());
  // Small chunks, so that merges of several chunk files are fuzzed too.
  book_chunk_records = 7;
  static char words[6][128];
  snprintf(words[0], sizeof words[0], "%s", book.c_str());
  snprintf(words[1], sizeof words[1], "create");
  snprintf(words[2], sizeof words[2], "%s", pgn.c_str());
  snprintf(words[3], sizeof words[3], "%d", 1 + (size > 0 ? data[0] % 60 : 0));
  snprintf(words[4], sizeof words[4], "%d", size > 1 ? data[1] % 3 : 0);
  snprintf(words[5], sizeof words[5], "%d", size > 2 ? data[2] % 101 : 0);
  BookCommand(search_blocks[0], 6, words);
  if (book_file) {
    SearchBlock* block = search_blocks[0];
    SetStandardPosition(block);
    block->status[1] = block->status[0];
    moves_out_of_book = 0;
    ProbeBook(block, white, 0);
  }
  CloseBookFiles();
  int left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name != "games.pgn" && name != "book.bin") left++;
  }
  if (left) __builtin_trap();
  return 0;
}
