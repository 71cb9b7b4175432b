// brenok-perft <depth> [FEN]: counts the leaves of the legal move tree and
// prints "nodes <count> nps <nodes per second>". The FEN may come as one
// argument or as several; without one the initial position is counted. The
// full configuration then counts the same tree with the EPD kit's own
// generator (its enumeration routine) and prints "kit nodes <count> nps
// <nodes per second>" beside it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "board/game.h"
#include "board/setup.h"
#include "board/tables.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"

#if BRENOK_FULL
#include "epd/kit/epd_text.h"
#include "epd/kit/kit.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_position.h"
#endif

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() > 0 ? elapsed.count() : 1e-9;
}

void PrintCount(const char* label, u64 nodes, double seconds) {
  printf("%snodes %llu nps %llu\n", label, static_cast<unsigned long long>(nodes),
         static_cast<unsigned long long>(static_cast<double>(nodes) / seconds));
}

#if BRENOK_FULL
// The kit counts from the four EPD fields of the FEN (its clocks play no
// part in a leaf count); 1 when it could.
int CountWithKit(const char* fen, int depth) {
  InitEpdKit();
  char epd[kCommandLineSize];
  snprintf(epd, sizeof epd, "%s", fen);
  int fields = 0;
  for (char* p = epd; *p; p++) {
    if (*p == ' ' && p > epd && p[-1] != ' ' && ++fields == 4) {
      *p = 0;
      break;
    }
  }
  EPDRecord* record = EPDDecodeRecord(epd);
  if (!record) return 0;
  EPDSetCurrentFromRecord(record);
  EPDReleaseRecord(record);
  if (!EPDIsLegalPosition()) return 0;
  const auto start = std::chrono::steady_clock::now();
  const int64_t nodes = EPDCountLeafNodes(depth);
  if (nodes < 0) return 0;
  PrintCount("kit ", static_cast<u64>(nodes), SecondsSince(start));
  return 1;
}
#endif

int Usage(const char* problem) {
  fprintf(stderr, "brenok-perft: %s\n", problem);
  fprintf(stderr, "usage: brenok-perft <depth 1..%d> [FEN]\n", kMaxPerftDepth);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage("no depth given");
  char* end = nullptr;
  const long depth = strtol(argv[1], &end, 10);
  if (end == argv[1] || *end != 0 || depth < 1 || depth > kMaxPerftDepth)
    return Usage("depth must be a whole number in range");

  InitBoardTables();
  SearchBlock* block = AllocateMainSearchBlock();
  SetInitialPosition(block);

  // Join the FEN's words and split them again, so one quoted argument and
  // several plain ones read the same.
  static char line[kCommandLineSize] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ";
  if (argc > 2) {
    size_t used = 0;
    for (int i = 2; i < argc; i++) {
      const size_t length = strlen(argv[i]);
      if (used + length + 2 > sizeof line) return Usage("FEN too long");
      memcpy(line + used, argv[i], length);
      used += length;
      line[used++] = ' ';
      line[used] = 0;
    }
    static char words[kMaxArgs][kArgSize];
    const int count = SplitArguments(line, words, " ;");
    if (count < 1 || !TrySetBoardFromFEN(block, count, words, 0)) return Usage("bad FEN");
  }

  // As the "perft" command sets it up: the root is ply 1.
  block->status[1] = block->status[0];
  block->move_list_end[0] = block->move_list;
  perft_count = 0;
  const auto start = std::chrono::steady_clock::now();
  CountPerftNodes(block, 1, static_cast<int>(depth), side_to_move);
  PrintCount("", perft_count, SecondsSince(start));
#if BRENOK_FULL
  fflush(stdout);
  if (!CountWithKit(line, static_cast<int>(depth))) {
    fprintf(stderr, "brenok-perft: the EPD kit cannot count this position\n");
    return 1;
  }
#endif
  return 0;
}
