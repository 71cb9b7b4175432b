// Any bytes as the engine's game: the first byte picks the side to move, the
// second the move number, an optional line "fen <fields>" the stored start,
// and the rest is the game file. The game is rebuilt as PGN text, or
// refused, without a crash; rebuilt text keeps its lines within 79
// characters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "epd/epd_bridge.h"
#include "epd/kit/kit.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpEngineForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  side_to_move = data[0] & 1;
  move_number = 1 + data[1] % 80;
  std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  initial_fen[0] = 0;
  if (rest.compare(0, 4, "fen ") == 0) {
    const size_t end = rest.find('\n');
    snprintf(initial_fen, sizeof initial_fen, "%s", rest.substr(4, end - 4).c_str());
    rest.erase(0, end == std::string::npos ? rest.size() : end + 1);
  }
  FILE* saved = history_file;
  history_file = tmpfile();
  if (!history_file) {
    history_file = saved;
    return 0;
  }
  fwrite(rest.data(), 1, rest.size(), history_file);
  if (char* pgn = EGGamePGNFromHistory()) {
    const char* movetext = strstr(pgn, "\n\n");
    if (!movetext) __builtin_trap();
    for (const char* line = movetext + 2; *line;) {
      const char* end = strchr(line, '\n');
      if (!end || end - line > 79) __builtin_trap();
      line = end + 1;
    }
    EPDMemoryRelease(pgn);
  }
  fclose(history_file);
  history_file = saved;
  initial_fen[0] = 0;
  return 0;
}
