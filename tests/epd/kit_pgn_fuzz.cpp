// Any bytes as a game: the first seven lines are tag values, the words after
// them moves read as SAN and played from the initial array. The PGN text
// must keep every value readable between its quotes and every movetext line
// within 79 characters.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "epd/kit/kit.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_pgn.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"

namespace {

// The value of a tag line "[Name "value"]" with its escapes undone; false
// when the line is not one.
bool ReadTagLine(const std::string& line, const char* name, std::string& value) {
  const std::string head = std::string("[") + name + " \"";
  if (line.compare(0, head.size(), head) != 0 || line.size() < head.size() + 2) return false;
  if (line.compare(line.size() - 2, 2, "\"]") != 0) return false;
  value.clear();
  for (size_t i = head.size(); i < line.size() - 2; i++) {
    char c = line[i];
    if (c == '"') return false;  // an unescaped quote would end the value
    if (c == '\\') {
      if (++i >= line.size() - 2) return false;
      c = line[i];
    }
    value += c;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitEpdKit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  EPDGame* game = OpenKitGame();
  size_t at = 0;
  std::string values[EPDTagCount];
  for (int tag = 0; tag < EPDTagCount && at < input.size(); tag++) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    // A tag value is one line of text without its terminator.
    values[tag] = input.substr(at, end - at).c_str();
    EPDSetTagValue(game, tag, values[tag].c_str());
    at = end + 1;
  }
  EPDClearHistory();
  SetKitInitialArray();
  if (!GenerateKitMoves()) __builtin_trap();
  while (at < input.size()) {
    size_t end = input.find_first_of(" \t\r\n", at);
    if (end == std::string::npos) end = input.size();
    const std::string word = input.substr(at, end - at);
    at = end + 1;
    const EPDMove* found = EPDSANDecode(word.c_str());
    if (!found) continue;
    const EPDMove move = *found;
    EPDAppendGameMove(game, move);
    if (!EPDExecuteUpdate(move)) __builtin_trap();
    EPDClearHistory();
    if (!GenerateKitMoves()) __builtin_trap();
  }
  char* pgn = EPDGamePGN(game);
  const std::string text = pgn;
  EPDMemoryRelease(pgn);
  size_t line_start = 0;
  for (int tag = 0; tag < EPDTagCount; tag++) {
    const size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) __builtin_trap();
    std::string value;
    if (!ReadTagLine(text.substr(line_start, line_end - line_start), EPDTagName(tag), value))
      __builtin_trap();
    if (!values[tag].empty() && value != values[tag]) __builtin_trap();
    line_start = line_end + 1;
  }
  const size_t movetext = text.find("\n\n", line_start);
  if (movetext == std::string::npos) __builtin_trap();
  for (size_t p = movetext + 2; p < text.size();) {
    const size_t line_end = text.find('\n', p);
    if (line_end == std::string::npos || line_end - p > 79) __builtin_trap();
    p = line_end + 1;
  }
  EPDDiscardGame(game);
  return 0;
}
