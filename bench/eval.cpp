// brenok-eval: evaluations per second of ScorePosition over a fixed stream of
// varied positions (middlegames, endgames, pawn-heavy structures), with the
// pawn hash hit rate of that stream.
//
// Each start position is played on for a fixed number of random legal moves
// (a private generator with a fixed seed, so every run sees the same
// stream); consecutive positions of a walk often share their pawns, as the
// nodes of a search do. The timed loop copies each position into the block
// and evaluates it; the copy alone is timed as well.
//
//   brenok-eval [rounds]   (default 2000 rounds over the whole stream)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/game.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/random.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "search/hash.h"
#include "search/search_block.h"

namespace {

enum Category { kMiddlegame, kEndgame, kPawnHeavy, kCategories };
const char* const kCategoryNames[kCategories] = {"middlegame", "endgame", "pawn-heavy"};

struct StartPosition {
  Category category;
  const char* fen;
};

const StartPosition kStarts[] = {
    {kMiddlegame, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {kMiddlegame, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"},
    {kMiddlegame, "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10"},
    {kMiddlegame, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {kMiddlegame, "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10"},
    {kMiddlegame, "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PBQ2PPP/2R2RK1 w - - 0 12"},
    {kMiddlegame, "r1bq1rk1/ppp2ppp/2n2n2/3pp3/1b1PP3/2N2N2/PPPB1PPP/R2QKB1R w KQ - 0 7"},
    {kMiddlegame, "rn1qkb1r/pp3ppp/2p1pn2/3p1b2/2PP4/1QN1P3/PP3PPP/R1B1KBNR b KQkq - 1 6"},
    {kEndgame, "8/5k2/8/2P5/8/8/5K2/8 w - - 0 1"},
    {kEndgame, "8/8/4k3/3r4/8/2K5/3R4/8 w - - 0 1"},
    {kEndgame, "8/1k6/1p4R1/1P3p2/5P2/8/r5PK/8 b - - 0 1"},
    {kEndgame, "8/4k3/3b2p1/1p2P3/1P5P/8/4BK2/8 w - - 0 1"},
    {kEndgame, "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"},
    {kEndgame, "8/8/8/3k4/8/8/8/R3K3 w - - 0 1"},
    {kEndgame, "k7/8/1K6/8/2B1N3/8/8/8 w - - 0 1"},
    {kEndgame, "8/pp3k2/2n5/8/8/2B5/PP3K2/8 w - - 0 1"},
    {kEndgame, "2r3k1/5pp1/7p/8/3Q4/8/5PPP/6K1 w - - 0 1"},
    {kPawnHeavy, "r1b2rk1/pp1n1ppp/2p1p3/q2pP3/2PP4/P1N2N2/1P3PPP/R2QKB1R w KQ - 0 1"},
    {kPawnHeavy, "4k3/pp1p1ppp/2p1p3/8/8/2P1P3/PP1P1PPP/4K3 w - - 0 1"},
    {kPawnHeavy, "r3k2r/1pp2pp1/p1np1n1p/4p3/2P1P3/P1NP1N1P/1P3PP1/R3K2R w KQkq - 0 1"},
    {kPawnHeavy, "4k3/1p3p2/p1p1p1p1/P1P1P1P1/1P3P2/8/8/4K3 w - - 0 1"},
    {kPawnHeavy, "r4rk1/2p2ppp/p1pp4/4p3/4P3/P1PP4/2P2PPP/R4RK1 w - - 0 1"},
    {kPawnHeavy, "6k1/pp3ppp/2p5/3p4/3P4/2P5/PP3PPP/6K1 w - - 0 1"},
    {kPawnHeavy, "8/2p2kpp/1p2p3/p2pP3/P2P1P2/1P4P1/2P3KP/8 w - - 0 1"},
};

struct Snapshot {
  Position position;
  PlyStatus status;
  int wtm;
  Category category;
};

constexpr int kWalkLength = 40;

// The legal moves of wtm at ply 0: pseudo-legal moves that leave the own
// king unattacked.
int LegalMoves(SearchBlock* block, int wtm, Move* moves) {
  Move* end = ListCaptureMoves(block, 0, wtm, block->move_list);
  end = ListQuietMoves(block, 0, wtm, end);
  int count = 0;
  for (Move* m = block->move_list; m < end; m++) {
    ApplyMove(block, 0, *m, wtm);
    if (!SquareAttacked(block, block->position.king_square[wtm], wtm ^ 1)) moves[count++] = *m;
    RetractMove(block, 0, *m, wtm);
  }
  return count;
}

std::vector<Snapshot> BuildStream(SearchBlock* block) {
  std::vector<Snapshot> stream;
  RandomGenerator walk{};
  static char args[kMaxArgs][kArgSize];
  for (const StartPosition& start : kStarts) {
    const int count = SplitArguments(start.fen, args, " ");
    SetBoardFromFEN(block, count, args, 0);
    int wtm = side_to_move;
    for (int step = 0; step < kWalkLength; step++) {
      stream.push_back({block->position, block->status[0], wtm, start.category});
      Move moves[256];
      const int legal = LegalMoves(block, wtm, moves);
      if (!legal) break;
      MakeGameMove(block, moves[NextRandomFrom(&walk) % legal], wtm);
      wtm ^= 1;
    }
  }
  return stream;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline void Load(SearchBlock* block, const Snapshot& s) {
  block->position = s.position;
  block->status[1] = s.status;
}

// Evaluates every snapshot of the category (all of them for kCategories)
// rounds times, in stream order; returns evaluations per second.
double TimeEvaluations(SearchBlock* block, const std::vector<Snapshot>& stream, int rounds,
                       int category, bool null_window, long long* checksum, long long* count) {
  const auto start = std::chrono::steady_clock::now();
  long long sum = 0, evals = 0;
  for (int r = 0; r < rounds; r++) {
    for (const Snapshot& s : stream) {
      if (category != kCategories && s.category != category) continue;
      Load(block, s);
      sum += null_window ? ScorePosition(block, 1, s.wtm, -1, 0)
                         : ScorePosition(block, 1, s.wtm, -99999, 99999);
      evals++;
    }
  }
  const double seconds = Seconds(start);
  *checksum += sum;
  *count = evals;
  return evals / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (rounds < 1) {
    std::printf("usage: brenok-eval [rounds]\n");
    return 1;
  }
  InitBoardTables();
  BuildKingSafetyTable();
  SearchBlock* block = AllocateMainSearchBlock();
  draw_score[black] = draw_score[white] = 0;
  const std::vector<Snapshot> stream = BuildStream(block);
  int per_category[kCategories] = {};
  for (const Snapshot& s : stream) per_category[s.category]++;
  std::printf("brenok-eval: %zu positions (%d middlegame, %d endgame, %d pawn-heavy), %d rounds\n",
              stream.size(), per_category[kMiddlegame], per_category[kEndgame],
              per_category[kPawnHeavy], rounds);

  // Pawn hash hit rate of the whole stream, counted on a pass of its own from
  // an empty table of the default size, so that the timed loops stay plain.
  AllocateHashTables();
  ResizePawnHash(16384 * sizeof(PawnHashEntry));
  if (!pawn_hash) {
    std::printf("no pawn hash table\n");
    return 1;
  }
  // One pass only: the whole stream fits in the table, so later passes would
  // hit every time and hide the misses of the first.
  long long block_hits = 0, table_hits = 0, misses = 0;
  block->pawn_score.key = 0;
  for (const Snapshot& s : stream) {
    Load(block, s);
    const uint64_t key = block->position.pawn_hash_key;
    const int pawns = block->position.counts[black][pawn] + block->position.counts[white][pawn];
    PawnHashEntry entry;
    if (pawns) {
      if (block->pawn_score.key == key) {
        block_hits++;
      } else if (ProbePawnHash(key, &entry)) {
        table_hits++;
      } else {
        misses++;
      }
    }
    ScorePosition(block, 1, s.wtm, -99999, 99999);
  }
  const double probes = static_cast<double>(block_hits + table_hits + misses);

  long long checksum = 0, count = 0;
  ResizePawnHash(16384 * sizeof(PawnHashEntry));
  block->pawn_score.key = 0;
  TimeEvaluations(block, stream, 1, kCategories, false, &checksum, &count);  // warm-up
  for (int c = 0; c < kCategories; c++) {
    const double rate = TimeEvaluations(block, stream, rounds, c, false, &checksum, &count);
    std::printf("  %-11s %10.0f evals/s  (%lld evaluations)\n", kCategoryNames[c], rate, count);
  }
  const double all = TimeEvaluations(block, stream, rounds, kCategories, false, &checksum, &count);
  std::printf("  %-11s %10.0f evals/s  (%lld evaluations, %.1f ns each)\n", "all", all, count,
              1e9 / all);
  std::printf(
      "  pawn hash, one pass from empty: %.1f%% block record, %.1f%% table hits, %.1f%% misses\n",
      100.0 * block_hits / probes, 100.0 * table_hits / probes, 100.0 * misses / probes);
  const double lazy = TimeEvaluations(block, stream, rounds, kCategories, true, &checksum, &count);
  std::printf("  %-11s %10.0f evals/s  (null window at 0: lazy exits taken)\n", "all", lazy);

  // Without a pawn table every change of the pawns recomputes the structure.
  PawnHashSlot* const table = pawn_hash;
  const uint64_t entries = pawn_hash_entries, mask = pawn_hash_mask;
  pawn_hash = nullptr;
  pawn_hash_entries = 0;
  pawn_hash_mask = 0;
  const double no_table =
      TimeEvaluations(block, stream, rounds, kCategories, false, &checksum, &count);
  std::printf("  %-11s %10.0f evals/s  (no pawn hash table)\n", "all", no_table);
  pawn_hash = table;
  pawn_hash_entries = entries;
  pawn_hash_mask = mask;

  const auto start = std::chrono::steady_clock::now();
  long long copies = 0;
  for (int r = 0; r < rounds; r++) {
    for (const Snapshot& s : stream) {
      Load(block, s);
      checksum += block->position.material;
      copies++;
    }
  }
  std::printf("  position copy alone: %.1f ns each\n", 1e9 * Seconds(start) / copies);
  std::printf("  checksum %lld\n", checksum);
  return 0;
}
