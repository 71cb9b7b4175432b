// Any bytes as a position and moves: the first line, when it is a legal EPD
// position, is set up (else the initial array); every later word is read as
// SAN. A word that names a move must name it again in standard SAN, and the
// move is played; the kit's position must stay legal throughout.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "epd/kit/epd_text.h"
#include "epd/kit/kit.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEpdKit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t line_end = input.find('\n');
  EPDClearHistory();
  SetKitInitialArray();
  if (line_end != std::string::npos) {
    if (EPDRecord* record = EPDDecodeRecord(input.substr(0, line_end).c_str())) {
      EPDSetCurrentFromRecord(record);
      EPDReleaseRecord(record);
      if (!EPDIsLegalPosition()) SetKitInitialArray();
    }
  }
  if (!GenerateKitMoves()) __builtin_trap();
  size_t at = line_end == std::string::npos ? 0 : line_end + 1;
  while (at < input.size()) {
    const size_t end = input.find_first_of(" \t\r\n", at);
    const std::string word = input.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? input.size() : end + 1;
    const EPDMove* found = EPDSANDecode(word.c_str());
    if (!found) continue;
    const EPDMove move = *found;
    char san[EPDSANSize];
    EPDMoveToSAN(move, san);
    const EPDMove* again = EPDSANDecode(san);
    if (!again || !EPDMovesEqual(*again, move)) __builtin_trap();
    if (!EPDExecuteUpdate(move)) __builtin_trap();
    EPDClearHistory();
    if (!EPDIsLegalPosition()) __builtin_trap();
    if (!GenerateKitMoves()) __builtin_trap();
  }
  return 0;
}
