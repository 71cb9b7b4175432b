// Any bytes as the referee's records: each line is decoded and, when it
// holds a referee command, carried out as the link does (with searches one
// ply deep), whatever its moves and tags; the link's files stay in the
// fuzzer's directory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "epd/epd_hook.h"
#include "epd/epd_referee.h"
#include "epd/kit/epd_text.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "fuzz/fuzz_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpEngineForFuzzing();
  search_depth_limit = 1;
  batch_mode = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  EPDCommCloseGame();
  for (size_t at = 0; at < input.size();) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(at, end - at);
    at = end + 1;
    EPDRecord* record = EPDDecodeRecord(line.c_str());
    if (!record) continue;
    int16_t status = 1;
    EPDRecord* reply = EPDCommHandler(record, &status);
    EPDReleaseRecord(record);
    if (reply) {
      char* text = EPDEncode(reply);
      EPDRecord* again = EPDDecodeRecord(text);
      if (!again) __builtin_trap();  // a reply must read back
      EPDReleaseRecord(again);
      EPDMemoryRelease(text);
      EPDReleaseRecord(reply);
    }
    if (!status) break;
  }
  EPDCommCloseGame();
  remove(EPDCommGamesFileName());
  return 0;
}
