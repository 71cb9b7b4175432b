#include "eval/pieces.h"

#include "board/tables.h"
#include "eval/personality.h"

namespace {

constexpr Bitboard kFileA = 0x0101010101010101ull;
constexpr Bitboard kFilesAC = kFileA | kFileA << 1 | kFileA << 2;
constexpr Bitboard kFilesFH = kFileA << 5 | kFileA << 6 | kFileA << 7;

// Terms are summed from colour's own view and turned to White's view once.
inline int Sign(int colour) { return 2 * colour - 1; }

// A square is flipped top to bottom for Black, so that the development
// patterns are written once, as White sees them.
inline bool Holds(Bitboard set, int white_square, int colour) {
  return (set >> (white_square ^ (colour == white ? 0 : 56))) & 1;
}

// The outpost bonus for a minor piece of colour on square with table value
// o > 0: nothing while an enemy pawn can still drive it away, more when an own
// pawn holds the square, most when the enemy has no minor piece left that
// could ever challenge it there.
int OutpostBonus(const Position& p, int colour, int square, int o) {
  const int enemy = colour ^ 1;
  if (pawn_attack_zone[enemy][square] & p.bitboards[enemy][pawn]) return 0;
  // Own pawns defend square from where an enemy pawn on it would attack.
  if (!(pawn_attacks[enemy][square] & p.bitboards[colour][pawn])) return o;
  const Bitboard same_colour = (kDarkSquares >> square) & 1 ? kDarkSquares : kLightSquares;
  if (!(p.bitboards[enemy][knight] | (p.bitboards[enemy][bishop] & same_colour))) {
    return o + o + o / 2;
  }
  return o + o / 2;
}

// A bishop that took the pawn on a7 (h7) is shut in by the pawn on b6 (g6).
bool BishopTrapped(const Position& p, int colour, int square) {
  const Bitboard enemy_pawns = p.bitboards[colour ^ 1][pawn];
  if (colour == white) {
    return (square == A7 && (enemy_pawns & set_mask[B6])) ||
           (square == H7 && (enemy_pawns & set_mask[G6]));
  }
  return (square == A2 && (enemy_pawns & set_mask[B3])) ||
         (square == H2 && (enemy_pawns & set_mask[G3]));
}

// A slider whose lines reach a square next to the enemy king on an empty
// board, and still reach one through the own pieces lined up behind it in a
// battery, bears on the king as if it stood beside it.
template <typename AttacksThroughBattery>
int SliderTropismDistance(int square, int enemy_king, Bitboard lines,
                          AttacksThroughBattery attacks) {
  const Bitboard near_king = king_attacks[enemy_king];
  if ((lines & near_king) && (attacks() & near_king)) return 1;
  return KingDistance(square, enemy_king);
}

}  // namespace

void ScoreKnights(SearchBlock* block, int colour) {
  const Position& p = block->position;
  const int enemy_king = p.king_square[colour ^ 1];
  const int attacking = block->can_attack_king[colour];
  int mg = 0, eg = 0, tropism = 0;
  for (Bitboard b = p.bitboards[colour][knight]; b; b &= b - 1) {
    const int sq = LeastSignificantBit(b);
    mg += knight_pst[kMg][colour][sq];
    eg += knight_pst[kEg][colour][sq];
    const int o = knight_outpost[colour][sq];
    const int outpost = o ? OutpostBonus(p, colour, sq, o) : 0;
    mg += outpost + knight_mobility[sq];
    eg += outpost + knight_mobility[sq];
    if (attacking) tropism += knight_king_tropism[KingDistance(sq, enemy_king)];
  }
  block->score_mg += Sign(colour) * mg;
  block->score_eg += Sign(colour) * eg;
  block->king_tropism[colour] += tropism;
}

void ScoreBishops(SearchBlock* block, int colour) {
  const Position& p = block->position;
  const int enemy_king = p.king_square[colour ^ 1];
  const int attacking = block->can_attack_king[colour];
  const Bitboard occupied = p.bitboards[black][0] | p.bitboards[white][0];
  const Bitboard own_pawns = p.bitboards[colour][pawn];
  const Bitboard pawns = p.bitboards[black][pawn] | p.bitboards[white][pawn];
  // Pawns on both wings make the long-range bishop worth more than a knight.
  const bool wing_pawns = (pawns & kFilesAC) && (pawns & kFilesFH);
  // An own queen behind a bishop forms a battery: the reach goes on through.
  const Bitboard battery = occupied & ~p.bitboards[colour][queen];
  int mg = 0, eg = 0, tropism = 0;
  for (Bitboard b = p.bitboards[colour][bishop]; b; b &= b - 1) {
    const int sq = LeastSignificantBit(b);
    mg += bishop_pst[kMg][colour][sq];
    eg += bishop_pst[kEg][colour][sq];
    const int o = bishop_outpost[colour][sq];
    if (o > 0) {
      const int outpost = OutpostBonus(p, colour, sq, o);
      mg += outpost;
      eg += outpost;
    } else if (o < 0 && BishopTrapped(p, colour, sq)) {
      mg -= bishop_trapped;
      eg -= bishop_trapped;
    }
    int m = BishopMobility(sq, occupied);
    // All three conditions together: a hemmed-in bishop on the rim that an
    // own pawn props up is stuck behind its own chain, so it loses a little
    // more. The rule does not apply to a bishop with positive mobility, nor
    // to a rim bishop without that pawn.
    if (m < 0 && (File(sq) == 0 || File(sq) == 7) && (pawn_attacks[colour ^ 1][sq] & own_pawns)) {
      m -= 8;
    }
    mg += m;
    eg += m;
    if (wing_pawns) {
      mg += bishop_with_wing_pawns[kMg];
      eg += bishop_with_wing_pawns[kEg];
    }
    if (attacking) {
      tropism += bishop_king_tropism[SliderTropismDistance(
          sq, enemy_king, bishop_lines[sq], [&] { return BishopAttacks(sq, battery); })];
    }
  }
  block->score_mg += Sign(colour) * mg;
  block->score_eg += Sign(colour) * eg;
  block->king_tropism[colour] += tropism;
}

void ScoreRooks(SearchBlock* block, int colour) {
  const Position& p = block->position;
  const int enemy = colour ^ 1;
  const int enemy_king = p.king_square[enemy];
  const int own_king = p.king_square[colour];
  const int attacking = block->can_attack_king[colour];
  const Bitboard occupied = p.bitboards[black][0] | p.bitboards[white][0];
  const Bitboard own_pawns = p.bitboards[colour][pawn];
  const Bitboard enemy_pawns = p.bitboards[enemy][pawn];
  // Doubled rooks, or an own queen behind a rook, form a battery: the reach
  // goes on through them.
  const Bitboard battery = occupied & ~(p.bitboards[colour][queen] | p.bitboards[colour][rook]);
  int mg = 0, eg = 0, tropism = 0;
  for (Bitboard b = p.bitboards[colour][rook]; b; b &= b - 1) {
    const int sq = LeastSignificantBit(b);
    const int file = File(sq);
    const int relative_rank = colour == white ? Rank(sq) : 7 - Rank(sq);
    if (!(file_mask[file] & own_pawns)) {
      if (file_mask[file] & enemy_pawns) {
        mg += rook_half_open_file[kMg];
        eg += rook_half_open_file[kEg];
      } else {
        mg += rook_open_file[kMg];
        eg += rook_open_file[kEg];
      }
    }
    if (relative_rank == 0 && Rank(own_king) == Rank(sq)) {
      // A king that stepped aside without castling shuts in the rook in the
      // corner behind it; a king on d or e leaves the rook both ways out.
      const int king_file = File(own_king);
      if ((king_file <= 2 && file < king_file) || (king_file >= 5 && file > king_file)) {
        mg -= rook_trapped;
        eg -= rook_trapped;
      }
    } else if (relative_rank == 6) {
      mg += rook_on_7th[kMg];
      eg += rook_on_7th[kEg];
    }
    const int m = RookMobility(sq, occupied);
    mg += m;
    eg += m;
    if (attacking) {
      tropism +=
          rook_king_tropism[SliderTropismDistance(sq, enemy_king, rook_lines[sq] & clear_mask[sq],
                                                  [&] { return RookAttacks(sq, battery); })];
    }
  }
  block->score_mg += Sign(colour) * mg;
  block->score_eg += Sign(colour) * eg;
  block->king_tropism[colour] += tropism;
}

void ScoreQueens(SearchBlock* block, int colour) {
  const Position& p = block->position;
  const int enemy_king = p.king_square[colour ^ 1];
  const int attacking = block->can_attack_king[colour];
  int mg = 0, eg = 0, tropism = 0;
  for (Bitboard b = p.bitboards[colour][queen]; b; b &= b - 1) {
    const int sq = LeastSignificantBit(b);
    mg += queen_pst[kMg][colour][sq];
    eg += queen_pst[kEg][colour][sq];
    if (attacking) {
      const int closeness = 8 - FileDistance(sq, enemy_king) - RankDistance(sq, enemy_king);
      mg += closeness;
      eg += closeness;
      tropism += queen_king_tropism[KingDistance(sq, enemy_king)];
    }
  }
  block->score_mg += Sign(colour) * mg;
  block->score_eg += Sign(colour) * eg;
  block->king_tropism[colour] += tropism;
}

void ScoreDevelopment(SearchBlock* block, int colour, int ply) {
  const Position& p = block->position;
  const Bitboard pawns = p.bitboards[colour][pawn];
  const Bitboard minors = p.bitboards[colour][knight] | p.bitboards[colour][bishop];
  int development = 0;
  // The c-pawn stays blocked behind the minor piece on c3 while e4 is
  // missing: a clumsy queen's-pawn set-up. Written for both colours mirrored
  // top to bottom only, so it is not left-right symmetric by design.
  if (!Holds(pawns, E4, colour) && Holds(pawns, D4, colour) && Holds(pawns, C2, colour) &&
      Holds(minors, C3, colour)) {
    development -= development_thematic;
  }
  const int root_castle = block->status[1].castle[colour];
  if (root_castle > 0) {
    // Uncastled kings matter most while the enemy queen can hunt them.
    const int factor = p.bitboards[colour ^ 1][queen] ? 3 : 1;
    const int castle = block->status[ply].castle[colour];
    if (castle == root_castle) {
      development -= factor * development_not_castled;
    } else if (castle == 0) {
      development -= factor * development_losing_castle_rights;
    } else if (castle > 0) {
      development -= factor * development_losing_castle_rights / 2;
    }
  }
  // An undeveloped knight keeps its corner rook out of play.
  const Bitboard knights = p.bitboards[colour][knight];
  const Bitboard rooks = p.bitboards[colour][rook];
  if (Holds(knights, B1, colour) && Holds(rooks, A1, colour)) development -= 12;
  if (Holds(knights, G1, colour) && Holds(rooks, H1, colour)) development -= 12;
  block->score_mg += Sign(colour) * development;
}
