#include "eval/pawns.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/tables.h"
#include "eval/personality.h"
#include "eval/pieces.h"

namespace {

// How much nearer the enemy king must be to a passed pawn's stop square to
// hold it, by the pawn's relative rank.
constexpr int kKingDistanceWeight[8] = {0, 0, 0, 2, 7, 19, 31, 0};

// A pawn storm against the shelter, by the rank index of the enemy's most
// advanced pawn on the file.
constexpr int kStormAgainstBlack[8] = {0, 0, 0, 1, 2, 3, 0, 0};
constexpr int kStormAgainstWhite[8] = {0, 0, 3, 2, 1, 0, 0, 0};

inline int Forward(int colour) { return colour == white ? 8 : -8; }
inline int RelativeRank(int colour, int square) {
  return colour == white ? Rank(square) : 7 - Rank(square);
}
inline Bitboard FrontSpan(int colour, int square) {
  return colour == white ? ray_north[square] : ray_south[square];
}
inline Bitboard RearSpan(int colour, int square) {
  return colour == white ? ray_south[square] : ray_north[square];
}
inline int MostAdvanced(int colour, Bitboard pawns) {
  return colour == white ? MostSignificantBit(pawns) : LeastSignificantBit(pawns);
}
inline Bitboard Bit(int square) { return set_mask[square]; }

// Enemy pawns hitting square x, and own pawns guarding it, for colour's view.
inline int PawnAttackers(int colour, int x, Bitboard enemy) {
  return PopCount(pawn_attacks[colour][x] & enemy);
}
inline int PawnDefenders(int colour, int x, Bitboard own) {
  return PopCount(pawn_attacks[Flip(colour)][x] & own);
}

// The squares colour's pawns can reach without being won: each pawn's walk
// from its own square, stopping at a pawn in the way or at a square more enemy
// pawns hit than own pawns guard. The walk stops before the seventh rank and
// adds none of its squares, so a sixth-rank pawn earns nothing from a guarded
// square on the seventh when its weakness is judged.
Bitboard SafeAdvanceSpan(int colour, Bitboard own, Bitboard enemy) {
  const Bitboard all = own | enemy;
  const int forward = Forward(colour);
  Bitboard span = 0;
  for (Bitboard pawns = own; pawns; pawns &= pawns - 1) {
    for (int x = std::countr_zero(pawns); RelativeRank(colour, x) < 6; x += forward) {
      span |= Bit(x);
      const int next = x + forward;
      if (RelativeRank(colour, next) == 6 || (all & Bit(next))) break;
      if (PawnAttackers(colour, next, enemy) > PawnDefenders(colour, next, own)) break;
    }
  }
  return span;
}

// A pawn is weak when it can neither advance to a guarded square nor be
// guarded by a neighbour that can safely come up beside or behind it. The
// span is the union of all own pawns' walks, so a doubled pawn's front squares
// count for the pawn behind it; guards are the pawns as they stand.
bool IsWeak(int colour, int square, Bitboard own, Bitboard enemy, Bitboard span) {
  for (Bitboard squares = FrontSpan(colour, square) & span; squares; squares &= squares - 1) {
    const int x = std::countr_zero(squares);
    const int defenders = PawnDefenders(colour, x, own);
    if (defenders >= 1 && PawnAttackers(colour, x, enemy) <= defenders) return false;
  }
  return (span & pawn_attacks[Flip(colour)][square]) == 0;
}

// Walks the pawn up its file until an enemy pawn contests a square; the pawn
// is a candidate when its possible guards (span squares from which an own
// pawn would cover that square) match the attackers and nothing stands ahead
// beyond it. A walk that ends at the seventh rank or at a pawn in the way
// after one step or more keeps the uncontested counts of the square before;
// one that never takes a count fails (0 guards against 1 attacker).
bool IsCandidate(int colour, int square, Bitboard own, Bitboard enemy, Bitboard span) {
  const Bitboard all = own | enemy;
  const int forward = Forward(colour);
  int attackers = 1;
  int defenders = 0;
  int x = square;
  while (RelativeRank(colour, x) < 6 && !(all & Bit(x + forward))) {
    attackers = PawnAttackers(colour, x, enemy);
    defenders = PopCount(span & pawn_attacks[Flip(colour)][x]);
    if (attackers > 0) break;
    x += forward;
  }
  if (defenders < attackers) return false;
  return (passed_mask[colour][x + forward] & enemy) == 0;
}

// A pawn on the sixth rank, blocked, whose neighbour behind can break through
// on a wing free of enemy pawns.
bool IsHiddenPassed(int colour, int square, Bitboard own, Bitboard enemy) {
  const int forward = Forward(colour);
  const int file = File(square);
  if (RelativeRank(colour, square) != 5 || !(enemy & Bit(square + forward))) return false;
  if (file < 7 && (own & Bit(square - forward + 1)) && !(right_pair_mask[colour][file] & enemy)) {
    return true;
  }
  return file > 0 && (own & Bit(square - forward - 1)) && !(left_pair_mask[colour][file] & enemy);
}

// The shelter defects of colour's king on one file: what the enemy storm and
// the missing or advanced own pawn leave open.
int64_t ShelterDefect(int colour, int file, Bitboard own, Bitboard enemy) {
  const Bitboard on_file = file_mask[file];
  if (!((own | enemy) & on_file)) return king_safe_open_file[file];
  int64_t defect;
  const Bitboard enemy_on_file = enemy & on_file;
  if (!enemy_on_file) {
    defect = king_safe_half_open_file[file] / 2;
  } else if (colour == black) {
    defect = kStormAgainstBlack[Rank(MostSignificantBit(enemy_on_file))];
  } else {
    defect = kStormAgainstWhite[Rank(LeastSignificantBit(enemy_on_file))];
  }
  // An own pawn still on its second rank shelters fully, one on its third
  // almost; a missing or further advanced one leaves the file open.
  const Bitboard own_on_file = own & on_file;
  if (!own_on_file) {
    defect += king_safe_half_open_file[file];
  } else if (!(own_on_file & rank_mask[colour == white ? 1 : 6])) {
    defect += own_on_file & rank_mask[colour == white ? 2 : 5] ? 1 : 2;
  }
  return defect;
}

// The king-safety table is indexed by these bytes; whatever values a user
// gives the file terms (summed wide, so even extreme ones cannot overflow), a
// group stays a count of defects, never negative.
inline uint8_t DefectGroup(const int64_t* defect, int first) {
  const int64_t sum = defect[first] + defect[first + 1] + defect[first + 2];
  return static_cast<uint8_t>(std::clamp<int64_t>(sum, 0, 255));
}

}  // namespace

void ScorePawnStructure(SearchBlock* block, int colour) {
  const Position& position = block->position;
  PawnHashEntry& record = block->pawn_score;
  const int enemy_colour = Flip(colour);
  const Bitboard own = position.bitboards[colour][pawn];
  const Bitboard enemy = position.bitboards[enemy_colour][pawn];
  const Bitboard span = SafeAdvanceSpan(colour, own, enemy);

  int mg = 0;
  int eg = 0;
  unsigned pawn_files = 0;
  unsigned passed_files = 0;
  for (Bitboard pawns = own; pawns; pawns &= pawns - 1) {
    const int square = std::countr_zero(pawns);
    const int file = File(square);
    const int rank = RelativeRank(colour, square);
    pawn_files |= 1u << file;
    mg += pawn_pst[kMg][colour][square];
    eg += pawn_pst[kEg][colour][square];

    const bool isolated = !(adjacent_files[square] & own);
    const bool no_enemy_on_file = !(file_mask[file] & enemy);
    if (isolated) {
      mg -= pawn_isolated[kMg];
      eg -= pawn_isolated[kEg];
      if (no_enemy_on_file) {
        mg -= pawn_isolated[kMg] / 2;
        eg -= pawn_isolated[kEg] / 2;
      }
    } else {
      if (IsWeak(colour, square, own, enemy, span)) {
        mg -= pawn_weak[kMg];
        eg -= pawn_weak[kEg];
        if (no_enemy_on_file) mg -= pawn_weak[kMg] / 2;
      }
      if (PopCount(own & file_mask[file]) > 1) {
        mg -= doubled_pawn[kMg];
        eg -= doubled_pawn[kEg];
      }
      if (pawn_neighbours[square] & own) {
        mg += pawn_duo[kMg];
        eg += pawn_duo[kEg];
      }
    }

    if (!(passed_mask[colour][square] & enemy)) {
      passed_files |= 1u << file;
    } else if (!isolated && no_enemy_on_file && !(pawn_attacks[colour][square] & enemy) &&
               IsCandidate(colour, square, own, enemy, span)) {
      mg += candidate_passed_pawn[kMg][rank];
      eg += candidate_passed_pawn[kEg][rank];
    }

    if (IsHiddenPassed(colour, square, own, enemy)) {
      mg += hidden_passed_pawn[kMg];
      eg += hidden_passed_pawn[kEg];
    }
  }
  record.pawn_files[colour] = static_cast<uint8_t>(pawn_files);
  record.passed_files[colour] = static_cast<uint8_t>(passed_files);

  int64_t defect[8];
  for (int file = 0; file < 8; file++) defect[file] = ShelterDefect(colour, file, own, enemy);
  record.defects_fgh[colour] = DefectGroup(defect, 5);  // files f, g, h
  record.defects_e[colour] = DefectGroup(defect, 3);    // d, e, f
  record.defects_d[colour] = DefectGroup(defect, 2);    // c, d, e
  record.defects_abc[colour] = DefectGroup(defect, 0);  // a, b, c

  const int sign = colour == white ? 1 : -1;
  record.score_mg += sign * mg;
  record.score_eg += sign * eg;
}

void ScorePassedPawns(SearchBlock* block, int colour, int wtm) {
  const Position& position = block->position;
  const int enemy_colour = Flip(colour);
  const Bitboard own = position.bitboards[colour][pawn];
  const Bitboard occupied = position.bitboards[black][0] | position.bitboards[white][0];
  const Bitboard rooks = position.bitboards[black][rook] | position.bitboards[white][rook];
  const int own_king = position.king_square[colour];
  const int enemy_king = position.king_square[enemy_colour];
  const unsigned passed = block->pawn_score.passed_files[colour];

  int mg = 0;
  int eg = 0;
  for (unsigned files = passed; files; files &= files - 1) {
    const Bitboard on_file = own & file_mask[std::countr_zero(files)];
    if (!on_file) continue;  // a record whose key collided with other pawns
    const int square = MostAdvanced(colour, on_file);
    const int rank = RelativeRank(colour, square);
    const int stop = square + Forward(colour);

    mg += passed_pawn[kMg][rank];
    eg += passed_pawn[kEg][rank];
    if (pawn_neighbours[square] & own) {
      mg += passed_pawn_connected[kMg][rank];
      eg += passed_pawn_connected[kEg][rank];
    }
    if (rooks) {
      const Bitboard behind = RookAttacks(square, occupied) & RearSpan(colour, square) & occupied;
      if (behind & position.bitboards[colour][rook]) {
        mg += rook_behind_passed_pawn[kMg][rank];
        eg += rook_behind_passed_pawn[kEg][rank];
      } else if (behind & position.bitboards[enemy_colour][rook]) {
        mg -= rook_behind_passed_pawn[kMg][rank];
        eg -= rook_behind_passed_pawn[kEg][rank];
      }
    }
    if (!(FrontSpan(colour, square) & occupied)) {
      if (pawn_square[2 * colour + wtm][square] & Bit(enemy_king)) {
        eg += passed_pawn_not_far_away[rank];
      } else {
        eg += passed_pawn_far_away[rank];
      }
    } else {
      eg -= passed_pawn_obstructed[rank];
      if (position.bitboards[enemy_colour][0] & Bit(stop)) {
        mg -= passed_pawn_blocked_by_enemy[kMg][rank];
        eg -= passed_pawn_blocked_by_enemy[kEg][rank];
      } else if (position.bitboards[colour][0] & Bit(stop)) {
        mg -= passed_pawn_blocked_by_friend[kMg][rank];
        eg -= passed_pawn_blocked_by_friend[kEg][rank];
      }
    }
    eg -=
        (KingDistance(own_king, stop) - KingDistance(enemy_king, stop)) * kKingDistanceWeight[rank];
  }
  if (outside_files[passed][block->pawn_score.pawn_files[enemy_colour]]) {
    mg += outside_passed_pawn[kMg];
    eg += outside_passed_pawn[kEg];
  }

  const int sign = colour == white ? 1 : -1;
  block->score_mg += sign * mg;
  block->score_eg += sign * eg;
}

namespace {

// King and pawns against a bare king: the own king ahead of a pawn and
// nearer to it (or, for a rook pawn, beside it and nearer the corner) wins.
bool KingLeadsPawnHome(const Position& position, int side, int wtm) {
  const int own_king = position.king_square[side];
  const int enemy_king = position.king_square[Flip(side)];
  for (Bitboard pawns = position.bitboards[side][pawn]; pawns; pawns &= pawns - 1) {
    const int square = std::countr_zero(pawns);
    const int file = File(square);
    const int lead = RelativeRank(side, own_king) - RelativeRank(side, square);
    if (lead <= 0) continue;
    if ((file == 0 && File(own_king) == 1) || (file == 7 && File(own_king) == 6)) {
      const int promotion = side == white ? 56 + file : file;
      if (KingDistance(own_king, promotion) < KingDistance(enemy_king, promotion)) return true;
      continue;
    }
    if (file == 0 || file == 7) continue;
    if (KingDistance(own_king, square) >= KingDistance(enemy_king, square)) continue;
    if (lead >= 2 || RelativeRank(side, own_king) == 5) return true;
    int file_distance = FileDistance(own_king, enemy_king);
    int rank_distance = RankDistance(own_king, enemy_king);
    if (rank_distance < 2) return true;
    // The opposition: with the attacker to move each odd distance counts one
    // less, so the attacker to move always wins here; with the defender to
    // move the attacker needs both distances even.
    if (wtm == side) {
      file_distance -= file_distance & 1;
      rank_distance -= rank_distance & 1;
    }
    if (!(file_distance & 1) && !(rank_distance & 1)) return true;
  }
  return false;
}

}  // namespace

void ScorePawnRaces(SearchBlock* block, int wtm) {
  const Position& position = block->position;
  const int promote = pawn_can_promote;
  int moves[2] = {8, 8};  // 8: no unstoppable pawn
  int flag[2] = {0, 0};   // the race of the other side's pawn depends on who moves
  for (int side = black; side <= white; side++) {
    const int other = Flip(side);
    const int sign = side == white ? 1 : -1;
    if (position.bitboards[side][pawn] && !position.bitboards[other][pawn] &&
        position.counts[side][0] == 0 && position.counts[other][0] == 0 &&
        KingLeadsPawnHome(position, side, wtm)) {
      block->score_eg += sign * promote;
      return;
    }

    const unsigned passed = block->pawn_score.passed_files[side];
    if (position.counts[other][0] != 0 || passed == 0) continue;
    const int own_king = position.king_square[side];
    const Bitboard enemy_king = Bit(position.king_square[other]);
    for (unsigned files = passed; files; files &= files - 1) {
      const int file = std::countr_zero(files);
      const Bitboard on_file = position.bitboards[side][pawn] & file_mask[file];
      if (!on_file) continue;  // a record whose key collided with other pawns
      const int square = MostAdvanced(side, on_file);
      const bool inside_wtm = pawn_square[2 * side + 1][square] & enemy_king;
      const bool inside_btm = pawn_square[2 * side][square] & enemy_king;
      flag[other] = inside_wtm != inside_btm;
      if (wtm ? inside_wtm : inside_btm) continue;
      const int rank = RelativeRank(side, square);
      int n = 7 - rank;
      if (FrontSpan(side, square) & Bit(own_king)) n = (file == 0 || file == 7) ? 100 : n + 1;
      if (rank == 1) n--;
      moves[side] = std::min(moves[side], n);
    }
  }

  if ((moves[white] == 8 && moves[black] == 8) || (flag[white] && flag[black])) return;
  if (moves[black] == 8) {
    block->score_eg += promote + 50 - 10 * moves[white];
  } else if (moves[white] == 8) {
    block->score_eg -= promote + 50 - 10 * moves[black];
  } else if (moves[white] < moves[black] && flag[white] && !flag[black]) {
    // Lopsided on purpose, and to be kept so: when both sides have an
    // unstoppable pawn only a faster White one is credited; a faster Black
    // one earns nothing.
    block->score_eg += promote + 50 - 10 * moves[white];
  }
}
