// Any bytes as a book file: opened as book.bin and books.bin, probed at the
// start position and after 1. e4, asked for a predicted reply, learned into
// and cleared, without a crash or a sanitizer report. The first byte
// chooses the form: odd, the bytes are the whole file (short, garbage or
// truncated books); even, an index comes first whose entries for the start
// position and the position after 1. e4 are the next four bytes (the others
// empty), so that the rest is read as clusters and trailer.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/moves.h"
#include "board/notation.h"
#include "board/setup.h"
#include "book/book.h"
#include "book/book_files.h"
#include "frontend/draw_resign.h"
#include "frontend/game_state.h"
#include "frontend/startup.h"
#include "fuzz/fuzz_engine.h"

namespace {

std::string directory;

void WriteBook(const char* name, const std::string& bytes) {
  FILE* file = fopen((directory + "/" + name).c_str(), "wb");
  if (!file) return;
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

// The key of the first record of the cluster at offset, so that learning
// finds something to change; 0 when the bytes do not reach it.
uint64_t FirstKeyAt(const std::string& bytes, int32_t offset) {
  if (offset < 0 || static_cast<size_t>(offset) + 12 > bytes.size()) return 0;
  return UnpackInt64(reinterpret_cast<const unsigned char*>(bytes.data()) + offset + 4);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpEngineForFuzzing();
  directory = "book-fuzz-" + std::to_string(getpid());
  mkdir(directory.c_str(), 0700);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  SearchBlock* block = search_blocks[0];
  SetStandardPosition(block);
  char e4[] = "e4";
  const Move move = ParseMoveText(block, e4, 0, white, 1, 0);
  const int start_slot = BookSlot(block->position.hash_key);
  ApplyMove(block, 1, move, white);
  const int e4_slot = BookSlot(block->position.hash_key);
  RetractMove(block, 1, move, white);
  std::string bytes;
  if (data[0] & 1) {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    char entry[4] = {0, 0, 2, 0};  // 131072: the first cluster
    if (size >= 5) memcpy(entry, data + 1, 4);
    const char empty[4] = {'\xff', '\xff', '\xff', '\xff'};
    for (int slot = 0; slot < kBookIndexSlots; slot++)
      bytes.append(slot == start_slot || slot == e4_slot ? entry : empty, 4);
    if (size > 5) bytes.append(reinterpret_cast<const char*>(data + 5), size - 5);
  }
  WriteBook("book.bin", bytes);
  WriteBook("books.bin", bytes);
  SetPath(book_path, directory.c_str());
  OpenBookFiles();

  moves_out_of_book = 0;
  book_random = 1;
  tournament_mode = 0;
  block->status[1] = block->status[0];
  ProbeBook(block, white, 0);
  if (move) {
    ApplyMove(block, 1, move, white);
    ChooseBookPonderMove(block, black);
    RetractMove(block, 1, move, white);
  }

  // Learning records that point anywhere in the file.
  ClearLearningRecords();
  for (int j = 0; j < 3 && 8 * j + 8 <= static_cast<int>(size); j++) {
    int32_t offset;
    memcpy(&offset, data + 8 * j, 4);
    book_learn_offset[j] = offset;
    book_learn_key[j] = FirstKeyAt(bytes, offset);
    book_learn_choices[j] = data[8 * j + 4];
  }
  learn_value = size % 2 ? 300 : -300;
  book_learning = 1;
  LearnBook();
  ClearBookLearning();
  ClearLearningRecords();
  CloseBookFiles();
  return 0;
}
