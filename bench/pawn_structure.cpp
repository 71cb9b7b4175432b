// brenok-pawn-structure: the cost of the pawn terms alone. Times the work of
// a pawn hash miss (ScorePawnStructure for both colours) and the per-node
// passed-pawn terms (ScorePassedPawns) over a fixed set of pawn structures.
//
//   brenok-pawn-structure [rounds]   (default 200000 rounds over the set)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "board/fen.h"
#include "board/tables.h"
#include "eval/pawns.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "search/search_block.h"

namespace {

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "8/5pk1/6p1/1P1p3p/3P3P/6P1/5PK1/8 w - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "4k3/1p1p4/1P6/2P5/8/8/5PPP/6K1 w - -",
    "6k1/5ppp/8/P7/8/7p/8/4K3 b - -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
};
constexpr int kCount = sizeof kPositions / sizeof kPositions[0];

}  // namespace

int main(int argc, char** argv) {
  // atol gives 0 for text that is not a number, so a mistyped count ends in the usage message
  // below instead of a run of zero rounds.
  const long rounds = argc > 1 ? std::atol(argv[1]) : 200000;
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: brenok-pawn-structure [rounds > 0]\n");
    return 2;
  }
  InitBoardTables();
  SearchBlock* block = AllocateMainSearchBlock();
  // Parsing happens once, before any clock starts. The timed loops then copy ready boards from
  // here, so FEN reading is not in the figures, though the copy of a Position is.
  static Position positions[kCount];
  static int sides[kCount];
  static char args[kMaxArgs][kArgSize];
  for (int i = 0; i < kCount; i++) {
    const int count = SplitArguments(kPositions[i], args, " ");
    SetBoardFromFEN(block, count, args, 0);
    positions[i] = block->position;
    // side_to_move is a global that describes only the board set up last, so it is saved beside
    // its position for ScorePassedPawns.
    sides[i] = side_to_move;
  }

  using Clock = std::chrono::steady_clock;
  // Both timed loops add their scores to this sum, and printing it at the end keeps the evaluation
  // work from being optimised away.
  long long checksum = 0;
  const Clock::time_point structure_start = Clock::now();
  for (long r = 0; r < rounds; r++) {
    for (int i = 0; i < kCount; i++) {
      block->position = positions[i];
      // A blank record each time makes both colours' structure be worked out from nothing, as
      // after a pawn hash miss.
      block->pawn_score = PawnHashEntry{};
      ScorePawnStructure(block, black);
      ScorePawnStructure(block, white);
      checksum += block->pawn_score.score_mg + block->pawn_score.score_eg;
    }
  }
  const double structure_seconds =
      std::chrono::duration<double>(Clock::now() - structure_start).count();

  // The records stay in place; only the passed-pawn terms run.
  static PawnHashEntry records[kCount];
  // Untimed pass: each record is built once here, so the second loop can load it without paying
  // for ScorePawnStructure.
  for (int i = 0; i < kCount; i++) {
    block->position = positions[i];
    block->pawn_score = PawnHashEntry{};
    ScorePawnStructure(block, black);
    ScorePawnStructure(block, white);
    records[i] = block->pawn_score;
  }
  const Clock::time_point passed_start = Clock::now();
  for (long r = 0; r < rounds; r++) {
    for (int i = 0; i < kCount; i++) {
      block->position = positions[i];
      block->pawn_score = records[i];
      // The totals are cleared per position, so the checksum takes in only this position's
      // passed-pawn terms.
      block->score_mg = block->score_eg = 0;
      for (int colour = black; colour <= white; colour++) {
        // A colour with no passed files costs just this test, so the second figure is an average
        // per position, not per call.
        if (records[i].passed_files[colour]) ScorePassedPawns(block, colour, sides[i]);
      }
      checksum += block->score_mg + block->score_eg;
    }
  }
  const double passed_seconds = std::chrono::duration<double>(Clock::now() - passed_start).count();

  // With the default 200000 rounds over 8 positions this is 1600000, so 0.8 s of looping would
  // print as 500.0 ns.
  const double calls = static_cast<double>(rounds) * kCount;
  std::printf("pawn structure (both colours): %.1f ns per record\n",
              structure_seconds * 1e9 / calls);
  std::printf("passed pawns (per position):   %.1f ns per position\n",
              passed_seconds * 1e9 / calls);
  std::printf("checksum %lld\n", checksum);
  return 0;
}
