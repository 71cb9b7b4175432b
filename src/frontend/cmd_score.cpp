/*
 * Prints the evaluation of the game position term by term, times move generation and move making,
 * and counts perft paths. The score command runs the whole evaluation for the total, then calls
 * the term routines again, mostly one colour at a time, and reads the rows off the change in
 * shared accumulators. Later rows use the pawn record filled by earlier ones, so the order of
 * calls matters.
 */
#include "frontend/cmd_score.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/game.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "eval/pieces.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "platform/clock.h"
#include "search/output.h"

namespace {

constexpr int kPhaseMax = 62;
constexpr int kPerfRounds = 4000000;

// The process clock after it has just ticked, so that a short timing starts
// on a tick boundary.
uint64_t FreshProcessMilliseconds() {
  const uint64_t start = ProcessCpuMilliseconds();
  uint64_t now;
  // Spinning uses CPU time itself, so the process clock is bound to advance; sleeping would leave
  // it almost still.
  while ((now = ProcessCpuMilliseconds()) == start) {
  }
  return now;
}

struct Amount {
  int mg;
  int eg;
};

// What one colour's call of a term routine added to the accumulators.
template <typename Term>
Amount Measure(int* mg, int* eg, Term term) {
  // The sums are compared, not reset: a middlegame sum going from 12 to 30 gives 18, whatever
  // earlier terms left in it.
  const int mg_before = *mg, eg_before = *eg;
  term();
  return {*mg - mg_before, *eg - eg_before};
}

// The label is itself a format string and needs exactly one %s, for the combined score. Black's
// amounts are already signed from White's view, so the two colours are added, not subtracted.
void PrintRow(const char* label, Amount w, Amount b, int phase) {
  const int w_comp = BlendByPhase(w.mg, w.eg, phase);
  const int b_comp = BlendByPhase(b.mg, b.eg, phase);
  PrintMasked(128, label, FormatScoreFixed(w_comp + b_comp, white));
  PrintMasked(128, " %s", FormatScoreFixed(w_comp, white));
  PrintMasked(128, " %s", FormatScoreFixed(w.mg, white));
  PrintMasked(128, " %s  |", FormatScoreFixed(w.eg, white));
  PrintMasked(128, " %s", FormatScoreFixed(b_comp, white));
  PrintMasked(128, " %s", FormatScoreFixed(b.mg, white));
  PrintMasked(128, " %s  |\n", FormatScoreFixed(b.eg, white));
}

}  // namespace

int BlendByPhase(int mg, int eg, int phase) {
  // Without the cap a phase above 62 would give the endgame a negative weight. With mg 40 and eg
  // 10, phase 31 gives (31*40 + 31*10) / 62 = 25, and phase 0 gives 10.
  const int m = std::min(phase, kPhaseMax);
  return (m * mg + (kPhaseMax - m) * eg) / kPhaseMax;
}

int CommandScore(SearchBlock* block) {
  PrintMasked(128, "note: scores are for the white side\n");
  PrintMasked(128, "                       ");
  PrintMasked(128, " +-----------white----------+");
  PrintMasked(128, "-----------black----------+\n");
  block->score_mg = 0;
  block->score_eg = 0;
  ScoreMaterial(block, side_to_move);
  PrintMasked(128, "material.......%s", FormatScoreFixed(block->score_mg, white));
  PrintMasked(128, "  |    comp     mg      eg   |");
  PrintMasked(128, "    comp     mg      eg   |\n");
  root_wtm = Flip(side_to_move);
  block->status[1] = block->status[0];
  // Taken before the terms are run again, because those calls change the accumulators and the pawn
  // record.
  const int total = ScorePosition(block, 1, side_to_move, -99999, 99999);
  const Position& p = block->position;
  const int phase = p.counts[white][0] + p.counts[black][0];

  // The pawn record is scored afresh, so its two scores are the rows.
  PawnHashEntry& pawns = block->pawn_score;
  // The key outlives the wipe, while the scores start from zero. The wipe also clears
  // passed_files, so the passed pawn and race rows rely on the two ScorePawnStructure calls to
  // fill it again.
  const uint64_t pawn_key = pawns.key;
  pawns = PawnHashEntry{};
  pawns.key = pawn_key;
  Amount b = Measure(&pawns.score_mg, &pawns.score_eg, [&] { ScorePawnStructure(block, black); });
  Amount w = Measure(&pawns.score_mg, &pawns.score_eg, [&] { ScorePawnStructure(block, white); });
  PrintRow("pawns..........%s  |", w, b, phase);

  int* mg = &block->score_mg;
  int* eg = &block->score_eg;
  auto passed = [&](int colour) {
    if (pawns.passed_files[colour]) ScorePassedPawns(block, colour, side_to_move);
  };
  b = Measure(mg, eg, [&] { passed(black); });
  w = Measure(mg, eg, [&] { passed(white); });
  PrintRow("passed pawns...%s  |", w, b, phase);

  SetCanAttackKing(block);
  block->king_tropism[black] = block->king_tropism[white] = 0;
  struct {
    const char* label;
    void (*term)(SearchBlock*, int);
  } const pieces[] = {
      {"knights........%s  |", ScoreKnights},
      {"bishops........%s  |", ScoreBishops},
      {"rooks..........%s  |", ScoreRooks},
      {"queens.........%s  |", ScoreQueens},
  };
  for (const auto& row : pieces) {
    b = Measure(mg, eg, [&] { row.term(block, black); });
    w = Measure(mg, eg, [&] { row.term(block, white); });
    PrintRow(row.label, w, b, phase);
  }
  b = Measure(mg, eg, [&] { ScoreKingSafety(block, black, 1); });
  w = Measure(mg, eg, [&] { ScoreKingSafety(block, white, 1); });
  PrintRow("kings..........%s  |", w, b, phase);
  b = Measure(mg, eg, [&] { ScoreDevelopment(block, black, 1); });
  w = Measure(mg, eg, [&] { ScoreDevelopment(block, white, 1); });
  PrintRow("development....%s  |", w, b, phase);

  // Races decide endings in which one side has no pieces left.
  int races = 0;
  if ((!p.counts[white][0] && pawns.passed_files[black]) ||
      (!p.counts[black][0] && pawns.passed_files[white])) {
    // One call covers both colours, so this row has no columns, and only the endgame change is
    // kept.
    races = Measure(mg, eg, [&] { ScorePawnRaces(block, side_to_move); }).eg;
  }
  PrintMasked(128, "pawn races.....%s", FormatScoreFixed(races, white));
  PrintMasked(128, "  +--------------------------+--------------------------+\n");
  // This is the figure from ScorePosition, not a sum of the rows; it is formatted for the side to
  // move, where the rows pass white.
  PrintMasked(128, "total..........%s\n", FormatScoreFixed(total, side_to_move));
  return kCommandDone;
}

int CommandPerf(SearchBlock* block) {
  const int wtm = side_to_move;
  Move* const list = block->move_list;
  block->status[1] = block->status[0];
  uint64_t start = FreshProcessMilliseconds();
  int per_generation = 0;
  for (int i = 0; i < kPerfRounds; i++) {
    Move* end = ListCaptureMoves(block, 0, wtm, list);
    // Quiet moves are appended after the captures, so the difference counts both: 3 captures and
    // 30 quiet moves make 33, or 132,000,000 over all rounds.
    end = ListQuietMoves(block, 0, wtm, end);
    per_generation = static_cast<int>(end - list);
  }
  double seconds = (ProcessCpuMilliseconds() - start) / 1000.0;
  const long long generated = static_cast<long long>(per_generation) * kPerfRounds;
  PrintMasked(128, "generated %lld moves, time=%.2f seconds\n", generated, seconds);
  // The floor of one millisecond keeps a zero time from becoming a division by zero.
  PrintMasked(128, "generated %lld moves per second\n",
              static_cast<long long>(generated / std::max(seconds, 0.001)));
  start = FreshProcessMilliseconds();
  for (int i = 0; i < kPerfRounds; i++) {
    Move* end = ListCaptureMoves(block, 0, wtm, list);
    end = ListQuietMoves(block, 0, wtm, end);
    for (const Move* m = list; m < end; m++) {
      // Each move is taken back before the next, so the rest of the list still fits the position.
      ApplyMove(block, 0, *m, wtm);
      RetractMove(block, 0, *m, wtm);
    }
  }
  seconds = (ProcessCpuMilliseconds() - start) / 1000.0;
  PrintMasked(128, "generated/made/unmade %lld moves, time=%.2f seconds\n", generated, seconds);
  PrintMasked(128, "generated/made/unmade %lld moves per second\n",
              static_cast<long long>(generated / std::max(seconds, 0.001)));
  return kCommandDone;
}

int CommandPerft(SearchBlock* block) {
  const uint64_t start = FreshProcessMilliseconds();
  if (cmd_arg_count < 2) {
    printf("usage:  perftest <depth>\n");
    return kCommandDone;
  }
  block->status[1] = block->status[0];
  // Marks ply 0 as having no moves, so that ply 1 can begin at the front of the list.
  block->move_list_end[0] = block->move_list;
  const int depth = atoi(cmd_args[1]);
  // Text that is not a number also ends here, since atoi returns 0 for it.
  if (depth < 1) {
    PrintMasked(128, "usage:  perft <maxply>\n");
    return kCommandDone;
  }
  if (depth > kMaxPerftDepth) {
    PrintMasked(128, "ERROR:  perft depth is 1-%d only\n", kMaxPerftDepth);
    return kCommandDone;
  }
  perft_count = 0;
  CountPerftNodes(block, 1, depth, side_to_move);
  const double seconds = (ProcessCpuMilliseconds() - start) / 1000.0;
  printf("total moves=%llu  time=%.2f\n", static_cast<unsigned long long>(perft_count), seconds);
  return kCommandDone;
}
