#include "eval/evaluate.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "board/random.h"
#include "eval/draw_rules.h"
#include "eval/king_safety.h"
#include "eval/pawns.h"
#include "eval/personality.h"
#include "eval/pieces.h"
#include "search/hash.h"

namespace {

// Row: White's majors minus Black's, column: the same for minors, both + 4 and
// clamped. An exchange for a minor piece, or two minors for a rook, is not the
// even trade the raw piece values make of it.
constexpr int kImbalance[9][9] = {
    {-126, -126, -126, -126, -126, -126, -126, -126, -42},
    {-126, -126, -126, -126, -126, -126, -126, -42, 42},
    {-126, -126, -126, -126, -126, -126, -42, 42, 84},
    {-126, -126, -126, -126, -104, -42, 42, 84, 126},
    {-126, -126, -126, -88, 0, 88, 126, 126, 126},
    {-126, -84, -42, 42, 104, 126, 126, 126, 126},
    {-84, -42, 42, 126, 126, 126, 126, 126, 126},
    {-42, 42, 126, 126, 126, 126, 126, 126, 126},
    {42, 126, 126, 126, 126, 126, 126, 126, 126},
};

// Bishop against knight by the number of pawns on the board: the fewer pawns,
// the more the bishop's reach across open wings tells.
constexpr int kBishopAgainstKnight[17] = {0, 40, 40, 35, 30, 24, 16, 12, 10,
                                          8, 7,  6,  5,  4,  3,  2,  1};
// More pawns than a game can have only come from an edited board; they read
// the last entry.
constexpr int kMaxPawns = 16;

constexpr Bitboard kInnerSquares = 0x007E7E7E7E7E7E00ull;  // b2..g7

constexpr int kPhaseMax = 62;

struct LoneKingTables {
  int edge[64];
  int light_corner[64];  // bishop on a8's colour: mate on a8 or h1
  int dark_corner[64];   // bishop on a1's colour: mate on a1 or h8
};

constexpr int Taxicab(int a, int b) { return FileDistance(a, b) + RankDistance(a, b); }

constexpr int CornerValue(int square, int corner1, int corner2) {
  if (square == corner1 || square == corner2) return 99;
  const int d1 = Taxicab(square, corner1), d2 = Taxicab(square, corner2);
  return 100 - 10 * (d1 < d2 ? d1 : d2);
}

constexpr LoneKingTables MakeLoneKingTables() {
  LoneKingTables t{};
  for (int sq = 0; sq < 64; sq++) {
    const int fd = File(sq) < 7 - File(sq) ? File(sq) : 7 - File(sq);
    const int rd = Rank(sq) < 7 - Rank(sq) ? Rank(sq) : 7 - Rank(sq);
    const int edge = 200 - 20 * (fd + rd);
    t.edge[sq] = edge > 100 ? edge : 100;
    t.light_corner[sq] = CornerValue(sq, A8, H1);
    t.dark_corner[sq] = CornerValue(sq, A1, H8);
  }
  return t;
}

constexpr LoneKingTables kLoneKing = MakeLoneKingTables();

inline int Blend(int mg, int eg, int phase) {
  return (mg * phase + eg * (kPhaseMax - phase)) / kPhaseMax;
}

#ifdef BRENOK_FULL
// Iterations of the slow-down loop by skill level / 10.
constexpr int kSlowDown[10] = {40000, 20000, 10000, 5000, 2500, 1250, 625, 312, 156, 0};

// The skill slot can be set to any integer; below 100 only 0..99 mean
// anything, and they keep the slow-down index inside its table and the noise
// inside [0, 100).
inline int SkillInRange() { return std::clamp(skill_level, 0, 99); }

void SkillSlowDown() {
  // Volatile so that the compiler keeps the burnt time.
  volatile uint64_t chain[10] = {3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
  const int count = kSlowDown[SkillInRange() / 10];
  for (int i = 0; i < count; i++) {
    for (int j = 0; j < 9; j++) chain[j] = chain[j] * chain[j + 1];
  }
}

// A weaker level sees less of its score and more chance: noise in
// [0, 100 - skill).
int SkillNoise(int s) {
  const int skill = SkillInRange();
  const uint64_t spread = static_cast<uint64_t>(10000 - 100 * skill);
  const uint64_t noise = spread * NextRandom() / (100ull << 32);
  return s * skill / 100 + static_cast<int>(noise);
}
#endif

inline int ApplySkillNoise(int s) {
#ifdef BRENOK_FULL
  if (skill_level < 100) return SkillNoise(s);
#endif
  return s;
}

// Bit 0: White can still win; bit 1: Black can. Only endings with little
// material are examined, and not those where both sides keep pawns in the
// middle of the board with no pieces at all (plain pawn endings decide by
// the race terms).
int WinningChances(SearchBlock* block, int wtm) {
  const Position& p = block->position;
  const int w_weight = p.counts[white][0], b_weight = p.counts[black][0];
  if (w_weight >= 13 || b_weight >= 13) return 3;
  if (!w_weight && !b_weight && (p.bitboards[white][pawn] & kInnerSquares) &&
      (p.bitboards[black][pawn] & kInnerSquares)) {
    return 3;
  }
  int flags = 3;
  const int major_difference = p.majors[white] - p.majors[black];
  const int minor_difference = p.minors[white] - p.minors[black];
  if ((major_difference == 1 || major_difference == -1) && minor_difference == -major_difference) {
    // The exchange up without pawns does not win against the minor piece.
    flags = p.counts[black][pawn] ? 3 : 1;
    if (!p.counts[white][pawn]) flags &= 2;
    if (!flags) return 0;
  }
  if (!SideCanWin(block, white, wtm)) flags &= ~1;
  if (!SideCanWin(block, black, wtm)) flags &= ~2;
  return flags;
}

// The pawn-structure record of the current pawn key into block->pawn_score:
// kept when the block already holds it, else from the shared table, else
// computed and shared. Without a table (its allocation failed, or its size is
// 0) the probe misses and the store does nothing, so the block's own record
// is all there is.
void UpdatePawnRecord(SearchBlock* block) {
  PawnHashEntry& record = block->pawn_score;
  const uint64_t key = block->position.pawn_hash_key;
  if (record.key == key || ProbePawnHash(key, &record)) return;
  record = PawnHashEntry{};
  record.key = key;
  ScorePawnStructure(block, black);
  ScorePawnStructure(block, white);
  StorePawnHash(record);
}

}  // namespace

void SetCanAttackKing(SearchBlock* block) {
  const Position& p = block->position;
  for (int c = black; c <= white; c++) {
    block->can_attack_king[c] = (p.counts[c][queen] && p.counts[c][0] >= 10) ||
                                (p.counts[c][rook] >= 2 && p.counts[c][0] >= 16);
  }
}

void ScoreMaterial(SearchBlock* block, int wtm) {
  const Position& p = block->position;
  const int row = std::clamp(p.majors[white] - p.majors[black] + 4, 0, 8);
  const int column = std::clamp(p.minors[white] - p.minors[black] + 4, 0, 8);
  const int imbalance = kImbalance[row][column];
  int mg = p.material + imbalance;
  int eg = p.material + imbalance;
  const int mover = wtm ? 1 : -1;
  mg += mover * wtm_bonus[kMg];
  eg += mover * wtm_bonus[kEg];
  if (p.counts[white][bishop] >= 2) {
    mg += 38;
    eg += 56;
  }
  if (p.counts[black][bishop] >= 2) {
    mg -= 38;
    eg -= 56;
  }
  // Only the zero cell of the table has equal majors and equal minors, so
  // this is one minor piece each and no major piece on either side.
  if (imbalance == 0 && p.majors[white] == 0 && p.minors[white] == 1) {
    const int v =
        kBishopAgainstKnight[std::min(p.counts[white][pawn] + p.counts[black][pawn], kMaxPawns)];
    if (p.counts[white][bishop]) {
      mg += v;
      eg += v;
    }
    if (p.counts[black][bishop]) {
      mg -= v;
      eg -= v;
    }
  }
  block->score_mg += mg;
  block->score_eg += eg;
}

void ScoreLoneKing(SearchBlock* block, int stronger) {
  const Position& p = block->position;
  const int weaker = stronger ^ 1;
  const int lone_king = p.king_square[weaker];
  int v;
  // Bishop and knight (exactly one of the two minors a bishop; two bishops
  // mate in any corner) can only mate in a corner of the bishop's colour.
  if (p.counts[weaker][0] == 0 && p.minors[stronger] == 2 && p.counts[stronger][bishop] == 1) {
    v = p.bitboards[stronger][bishop] & kDarkSquares ? kLoneKing.dark_corner[lone_king]
                                                     : kLoneKing.light_corner[lone_king];
  } else {
    v = kLoneKing.edge[lone_king] -
        (KingDistance(lone_king, p.king_square[stronger]) - 3) * king_king_tropism;
  }
  const int sign = 2 * stronger - 1;
  block->score_mg += sign * v;
  block->score_eg += sign * v;
}

int ScorePosition(SearchBlock* block, int ply, int wtm, int alpha, int beta) {
  const Position& p = block->position;
  const int w_weight = p.counts[white][0];
  const int b_weight = p.counts[black][0];

  // Material alone already far outside the window: nothing below can bring
  // the score back in.
  const int margin = (w_weight && b_weight) ? 325 : 500;
  const int material = wtm ? p.material : -p.material;
  if (material + margin < alpha || material - margin > beta) return material;

  SetCanAttackKing(block);
  block->evals++;
  block->score_mg = 0;
  block->score_eg = 0;
  ScoreMaterial(block, wtm);
#ifdef BRENOK_FULL
  if (skill_level < 100) SkillSlowDown();
#endif
  const int flags = WinningChances(block, wtm);
  const Bitboard all_pawns = p.bitboards[black][pawn] | p.bitboards[white][pawn];
  block->all_pawns = all_pawns;
  // The score is kept from White's view, so every pull toward the draw below
  // aims at White's draw score, for a White and for a Black advantage alike.
  const int draw = draw_score[white];

  if (!all_pawns) {
    if (w_weight > 3 || b_weight > 3) {
      // Pawnless, and more than a minor piece on a side: only the mating
      // drive counts, from the endgame accumulator alone.
      if (p.material < 0) {
        ScoreLoneKing(block, black);
      } else if (p.material > 0) {
        ScoreLoneKing(block, white);
      }
      int r = block->score_eg;
      if (r > draw && !(flags & 1)) r /= 4;
      if (r < draw && !(flags & 2)) r /= 4;
      r = ApplySkillNoise(r);
      return wtm ? r : -r;
    }
  } else {
    UpdatePawnRecord(block);
    const PawnHashEntry& record = block->pawn_score;
    block->score_mg += record.score_mg;
    block->score_eg += record.score_eg;
    if (record.passed_files[black]) ScorePassedPawns(block, black, wtm);
    if (record.passed_files[white]) ScorePassedPawns(block, white, wtm);
    if ((!w_weight && record.passed_files[black]) || (!b_weight && record.passed_files[white])) {
      ScorePawnRaces(block, wtm);
    }
  }

  ScoreDevelopment(block, white, ply);
  ScoreDevelopment(block, black, ply);

  const int phase = std::min(w_weight + b_weight, kPhaseMax);
  int s = Blend(block->score_mg, block->score_eg, phase);

  // Second lazy exit: the pieces and king safety can move the score by about
  // the margin, more while a king can be attacked. Skipping them only skips
  // them: the draw and scaling rules below still apply, so that a lazy score
  // of a dead-drawn ending is pulled toward the draw like the full one.
  const int margin2 =
      (block->can_attack_king[black] || block->can_attack_king[white]) ? phase + 114 : 102;
  const int mover_score = wtm ? s : -s;
  if (alpha < mover_score + margin2 && mover_score - margin2 < beta) {
    block->king_tropism[black] = 0;
    block->king_tropism[white] = 0;
    ScoreKnights(block, black);
    ScoreKnights(block, white);
    ScoreBishops(block, black);
    ScoreBishops(block, white);
    ScoreRooks(block, black);
    ScoreRooks(block, white);
    ScoreQueens(block, black);
    ScoreQueens(block, white);
    ScoreKingSafety(block, black, ply);
    ScoreKingSafety(block, white, ply);
    s = Blend(block->score_mg, block->score_eg, phase);
  }

  // Bishops of opposite colours: the bishop alone draws against one or two
  // extra pawns; with more pieces the pull is weaker.
  if (w_weight < 9 && b_weight < 9 && p.counts[white][bishop] == 1 &&
      p.counts[black][bishop] == 1 &&
      !(p.bitboards[white][bishop] & kDarkSquares) !=
          !(p.bitboards[black][bishop] & kDarkSquares)) {
    const int w_pawns = p.counts[white][pawn], b_pawns = p.counts[black][pawn];
    if (w_weight == 3 && b_weight == 3 &&
        ((w_pawns < 4 && b_pawns < 4) || std::abs(w_pawns - b_pawns) < 2)) {
      s = s / 2 + draw;
    } else if (w_weight == b_weight) {
      s = s * 3 / 4 + draw;
    }
  }

  if (!(flags & 1) && s > draw) s = draw + s / 4;
  if (!(flags & 2) && s < draw) s = draw + s / 4;

  // Toward the fifty-move draw the advantage fades; at and past half-move
  // 101 the factor stays at zero rather than turning the score round.
  const int rule50 = block->status[ply].rule50;
  if (rule50 > 80) s = s * std::max(0, 101 - rule50) / 20 + draw;

  s = ApplySkillNoise(s);
  return wtm ? s : -s;
}
