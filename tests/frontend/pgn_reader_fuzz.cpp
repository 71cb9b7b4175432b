// Any bytes as a game file: the reader takes every token to the end of the
// file in both modes, and each move token is tried as a move of the game
// position, without a crash or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "board/setup.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/pgn_reader.h"
#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = tmpfile();
  if (!file) return 0;
  fwrite(data, 1, size, file);
  SearchBlock* block = search_blocks[0];
  for (int mode = 0; mode <= 1; mode++) {
    rewind(file);
    SetInitialPosition(block);
    ReadPgnToken(nullptr, 0);
    // Each token consumes at least one byte, so the reader cannot give more
    // tokens than the file has bytes; the bound catches a reader that loops.
    for (size_t tokens = 0; tokens <= size + 1; tokens++) {
      const int code = ReadPgnToken(file, mode);
      if (code < 0) break;
      if (code == 1) continue;
      if (const char* text = GameMoveText(command_line)) {
        MoveFromGameText(block, text, 0, side_to_move);
      }
      if (tokens == size + 1) __builtin_trap();
    }
  }
  fclose(file);
  return 0;
}
