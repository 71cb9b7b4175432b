// brenok-perft <depth> [FEN]: counts the leaves of the legal move tree and
// prints "nodes <count> nps <nodes per second>". The FEN may come as one
// argument or as several; without one the initial position is counted.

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

namespace {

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

  if (argc > 2) {
    // Join the FEN's words and split them again, so one quoted argument and
    // several plain ones read the same.
    static char line[kCommandLineSize];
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
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  const double seconds = elapsed.count() > 0 ? elapsed.count() : 1e-9;
  printf("nodes %llu nps %llu\n", static_cast<unsigned long long>(perft_count),
         static_cast<unsigned long long>(static_cast<double>(perft_count) / seconds));
  return 0;
}
