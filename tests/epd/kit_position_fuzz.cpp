// Any bytes as one EPD record's position and clocks: the record is set up,
// tested for legality, and a legal position has its moves listed, sorted,
// counted two plies deep and written back, all without changing it.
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
  const std::string line(reinterpret_cast<const char*>(data), size);
  EPDRecord* record = EPDDecodeRecord(line.c_str());
  if (!record) return 0;
  EPDClearHistory();
  EPDSetCurrentFromRecord(record);
  if (EPDIsLegalPosition()) {
    EPDRecord* before = EPDRecordFromCurrent();
    char* text = EPDEncode(before);
    if (!GenerateKitMoves()) __builtin_trap();
    EPDSortMovesBySAN();
    for (int i = 0; i < EPDCurrentMoveList.count; i++) {
      const EPDMove move = *EPDFetchGeneratedMove(i);
      if (move.flags & EPDFlagIllegal) __builtin_trap();
      char san[EPDSANSize];
      EPDMoveToSAN(move, san);
      const EPDMove* read = EPDSANDecode(san);
      if (!read || !EPDMovesEqual(*read, move)) __builtin_trap();
    }
    if (EPDCountLeafNodes(2) < 0 || EPDPly != 0) __builtin_trap();
    EPDRecord* after = EPDRecordFromCurrent();
    char* text_after = EPDEncode(after);
    if (strcmp(text, text_after) != 0) __builtin_trap();
    EPDMemoryRelease(text_after);
    EPDReleaseRecord(after);
    EPDMemoryRelease(text);
    EPDReleaseRecord(before);
  }
  EPDReleaseRecord(record);
  return 0;
}
