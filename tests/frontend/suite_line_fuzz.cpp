// Any bytes as the lines of an EPD test suite: each line is taken apart, a
// line that parses has its position set up and its solution words read as
// moves, without a crash or a sanitizer report; what the parser returns
// always fits its fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/fen.h"
#include "board/notation.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/suite_line.h"
#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SuiteLine line;
  static char words[kMaxArgs][kArgSize];
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string one = text.substr(start, std::min<size_t>(end - start, kCommandLineSize - 1));
    start = end + 1;
    if (!ParseSuiteLine(one.c_str(), &line)) {
      if (!memchr(line.error, 0, sizeof line.error)) __builtin_trap();
      continue;
    }
    if (strlen(line.position) >= sizeof line.position || line.solution_words < 0) __builtin_trap();
    if (line.solution != kNoSolution && line.solution_words == 0) __builtin_trap();
    SearchBlock* block = search_blocks[0];
    const int count = SplitArguments(line.position, words, kSplitFen);
    if (!TrySetBoardFromFEN(block, count, words, 0)) continue;
    for (int i = 0; i < line.solution_words && i < kSuiteMoveWords; i++)
      ParseMoveText(block, line.moves[i], 0, side_to_move, 1, 0);
  }
  return 0;
}
