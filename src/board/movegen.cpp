#include "board/movegen.h"

#include <bit>

#include "board/attacks.h"
#include "board/tables.h"

// The per-colour bodies and their appenders are forced inline, so that wtm
// is a constant inside each copy (see the wrappers at the end).
namespace {

inline Bitboard Bit(int square) { return Bitboard{1} << square; }

// Takes the next square of a set in the side's scan order: White from h8
// down, Black from a1 up, so each side looks first at the men and targets
// nearest the opponent.
inline int TakeSquare(Bitboard& set, int wtm) {
  if (wtm) {
    const int square = 63 - std::countl_zero(set);
    set ^= Bit(square);
    return square;
  }
  const int square = std::countr_zero(set);
  set &= set - 1;
  return square;
}

inline int TakeLowestSquare(Bitboard& set) {
  const int square = std::countr_zero(set);
  set &= set - 1;
  return square;
}

inline int CapturedType(const Position& pos, int square) {
  const int code = pos.board[square];
  return code < 0 ? -code : code;
}

// Pawn geometry per colour [black, white], as to - from.
constexpr int kPawnStep[2] = {-8, 8};
constexpr int kCaptureTowardA[2] = {-9, 7};
constexpr int kCaptureTowardH[2] = {-7, 9};

// Moves a set of pawns by `step` ranks-and-files; bits leaving the board are
// dropped (the caller has masked the edge file for diagonal steps).
inline Bitboard Shift(Bitboard set, int step) { return step > 0 ? set << step : set >> -step; }

inline Bitboard NotFileA() { return ~file_mask[0]; }
inline Bitboard NotFileH() { return ~file_mask[7]; }
inline Bitboard PromotionRank(int wtm) { return wtm ? rank_mask[7] : rank_mask[0]; }
inline Bitboard PawnStartRank(int wtm) { return wtm ? rank_mask[1] : rank_mask[6]; }

// Appends from -> each target; captured is read from the board.
[[gnu::always_inline]] inline Move* AppendMoves(Move* out, const Position& pos, int from, int piece,
                                                Bitboard targets, int wtm) {
  const Move base = from | piece << 12;
  while (targets) {
    const int to = TakeSquare(targets, wtm);
    *out++ = base | to << 6 | CapturedType(pos, to) << 15;
  }
  return out;
}

// Appends from -> each target for targets known to be empty.
[[gnu::always_inline]] inline Move* AppendQuietMoves(Move* out, int from, int piece,
                                                     Bitboard targets, int wtm) {
  const Move base = from | piece << 12;
  while (targets) *out++ = base | TakeSquare(targets, wtm) << 6;
  return out;
}

// Every man of one kind in `men`, each to its attacked squares in `targets`.
[[gnu::always_inline]] inline Move* AppendPieceMoves(Move* out, const Position& pos, int piece,
                                                     Bitboard men, Bitboard targets,
                                                     Bitboard occupied, int wtm) {
  while (men) {
    const int from = TakeSquare(men, wtm);
    out = AppendMoves(out, pos, from, piece, PieceAttacks(piece, from, occupied) & targets, wtm);
  }
  return out;
}

[[gnu::always_inline]] inline Move* AppendQuietPieceMoves(Move* out, int piece, Bitboard men,
                                                          Bitboard empty, Bitboard occupied,
                                                          int wtm) {
  while (men) {
    const int from = TakeSquare(men, wtm);
    out = AppendQuietMoves(out, from, piece, PieceAttacks(piece, from, occupied) & empty, wtm);
  }
  return out;
}

// Single pawn steps of `pawns` onto empty squares; a step onto the last rank
// promotes to queen (the checking-move generator's discovered checks).
[[gnu::always_inline]] inline Move* AppendPawnStepsQueening(Move* out, Bitboard pawns,
                                                            Bitboard empty, int wtm) {
  const int step = kPawnStep[wtm];
  Bitboard targets = Shift(pawns, step) & empty;
  const Bitboard last_rank = PromotionRank(wtm);
  while (targets) {
    const int to = TakeSquare(targets, wtm);
    const int promote = (Bit(to) & last_rank) ? queen : 0;
    *out++ = MakeMove(to - step, to, pawn, 0, promote);
  }
  return out;
}

// Of the candidate `blockers` (first men seen from the enemy king's square k
// along one kind of line), those whose ray from k also holds one of the
// sliders that k sees once the blockers are gone: their moves uncover check.
[[gnu::always_inline]] inline Bitboard OpenBlockers(Bitboard blockers, Bitboard sliders_seen,
                                                    const Bitboard* const rays[4], int k) {
  Bitboard active = 0;
  for (int r = 0; r < 4; r++) {
    const Bitboard ray = rays[r][k];
    if (sliders_seen & ray) active |= blockers & ray;
  }
  return active;
}

[[gnu::always_inline]] inline Move* CaptureMovesOf(SearchBlock* block, int ply, int wtm,
                                                   Move* out) {
  const Position& pos = block->position;
  const Bitboard* own = pos.bitboards[wtm];
  const Bitboard enemy = pos.bitboards[wtm ^ 1][0];
  const Bitboard occupied = own[0] | enemy;

  out = AppendPieceMoves(out, pos, knight, own[knight], enemy, occupied, wtm);
  out = AppendPieceMoves(out, pos, bishop, own[bishop], enemy, occupied, wtm);
  out = AppendPieceMoves(out, pos, rook, own[rook], enemy, occupied, wtm);
  out = AppendPieceMoves(out, pos, queen, own[queen], enemy, occupied, wtm);
  out = AppendPieceMoves(out, pos, king, own[king], enemy, occupied, wtm);

  const int step = kPawnStep[wtm];
  const Bitboard last_rank = PromotionRank(wtm);
  // Queen promotions by a step, from the lowest square up for both colours
  // (the one scan that ignores the side): the search tries equally ranked
  // captures in list order.
  Bitboard pushes = Shift(own[pawn], step) & last_rank & ~occupied;
  while (pushes) {
    const int to = TakeLowestSquare(pushes);
    *out++ = MakeMove(to - step, to, pawn, 0, queen);
  }

  Bitboard targets = enemy;
  const int enpassant = block->status[ply].enpassant;
  if (enpassant) targets |= Bit(enpassant);
  const int toward[2] = {kCaptureTowardA[wtm], kCaptureTowardH[wtm]};
  const Bitboard movers[2] = {own[pawn] & NotFileA(), own[pawn] & NotFileH()};
  for (int side = 0; side < 2; side++) {
    Bitboard captures = Shift(movers[side], toward[side]) & targets;
    while (captures) {
      const int to = TakeSquare(captures, wtm);
      const int captured = pos.board[to] ? CapturedType(pos, to) : pawn;
      // The other three promotions come with the quiet moves.
      const int promote = (Bit(to) & last_rank) ? queen : 0;
      *out++ = MakeMove(to - toward[side], to, pawn, captured, promote);
    }
  }
  return out;
}

[[gnu::always_inline]] inline Move* QuietMovesOf(SearchBlock* block, int ply, int wtm, Move* out) {
  const Position& pos = block->position;
  const Bitboard* own = pos.bitboards[wtm];
  const int other = wtm ^ 1;
  const Bitboard enemy = pos.bitboards[other][0];
  const Bitboard occupied = own[0] | enemy;
  const Bitboard empty = ~occupied;

  // The rights are trusted: neither the king's nor the rook's square is
  // looked at, only the squares between and those the king crosses.
  const int castle = block->status[ply].castle[wtm];
  if (castle > 0) {
    const int e = wtm ? E1 : E8;
    if ((castle & 1) && !(occupied & (Bit(e + 1) | Bit(e + 2))) &&
        !SquareAttacked(block, e, other) && !SquareAttacked(block, e + 1, other) &&
        !SquareAttacked(block, e + 2, other))
      *out++ = MakeMove(e, e + 2, king);
    if ((castle & 2) && !(occupied & (Bit(e - 1) | Bit(e - 2) | Bit(e - 3))) &&
        !SquareAttacked(block, e, other) && !SquareAttacked(block, e - 1, other) &&
        !SquareAttacked(block, e - 2, other))
      *out++ = MakeMove(e, e - 2, king);
  }

  out = AppendQuietPieceMoves(out, knight, own[knight], empty, occupied, wtm);
  out = AppendQuietPieceMoves(out, bishop, own[bishop], empty, occupied, wtm);
  out = AppendQuietPieceMoves(out, rook, own[rook], empty, occupied, wtm);
  out = AppendQuietPieceMoves(out, queen, own[queen], empty, occupied, wtm);
  out = AppendQuietPieceMoves(out, king, own[king], empty, occupied, wtm);

  const int step = kPawnStep[wtm];
  const Bitboard last_rank = PromotionRank(wtm);
  Bitboard doubles = Shift(Shift(own[pawn] & PawnStartRank(wtm), step) & empty, step) & empty;
  while (doubles) {
    const int to = TakeSquare(doubles, wtm);
    *out++ = MakeMove(to - 2 * step, to, pawn);
  }

  Bitboard singles = Shift(own[pawn], step) & empty;
  while (singles) {
    const int to = TakeSquare(singles, wtm);
    const int from = to - step;
    if (Bit(to) & last_rank) {
      *out++ = MakeMove(from, to, pawn, 0, rook);
      *out++ = MakeMove(from, to, pawn, 0, bishop);
      *out++ = MakeMove(from, to, pawn, 0, knight);
    } else {
      *out++ = MakeMove(from, to, pawn);
    }
  }

  const Bitboard pawns = own[pawn] & Shift(last_rank, -step);
  if (pawns) {
    const int toward[2] = {kCaptureTowardA[wtm], kCaptureTowardH[wtm]};
    const Bitboard movers[2] = {pawns & NotFileA(), pawns & NotFileH()};
    for (int side = 0; side < 2; side++) {
      Bitboard captures = Shift(movers[side], toward[side]) & enemy;
      while (captures) {
        const int to = TakeSquare(captures, wtm);
        const int from = to - toward[side];
        const int captured = CapturedType(pos, to);
        *out++ = MakeMove(from, to, pawn, captured, rook);
        *out++ = MakeMove(from, to, pawn, captured, bishop);
        *out++ = MakeMove(from, to, pawn, captured, knight);
      }
    }
  }
  return out;
}

[[gnu::always_inline]] inline Move* CheckingMovesOf(SearchBlock* block, int wtm, Move* out) {
  const Position& pos = block->position;
  const Bitboard* own = pos.bitboards[wtm];
  const int other = wtm ^ 1;
  const Bitboard occupied = own[0] | pos.bitboards[other][0];
  const Bitboard empty = ~occupied;
  const int k = pos.king_square[other];
  // The squares from which a knight, bishop or rook of ours would check.
  const Bitboard knight_checks = knight_attacks[k];
  const Bitboard bishop_checks = BishopAttacks(k, occupied);
  const Bitboard rook_checks = RookAttacks(k, occupied);

  out = AppendQuietPieceMoves(out, knight, own[knight], empty & knight_checks, occupied, wtm);
  out = AppendQuietPieceMoves(out, bishop, own[bishop], empty & bishop_checks, occupied, wtm);
  out = AppendQuietPieceMoves(out, rook, own[rook], empty & rook_checks, occupied, wtm);
  out = AppendQuietPieceMoves(out, queen, own[queen], empty & (bishop_checks | rook_checks),
                              occupied, wtm);

  const int step = kPawnStep[wtm];
  Bitboard pawn_checks = Shift(own[pawn], step) & empty & pawn_attacks[other][k];
  while (pawn_checks) {
    const int to = TakeSquare(pawn_checks, wtm);
    *out++ = MakeMove(to - step, to, pawn);
  }

  // Discovered checks along the diagonals. A knight, rook or pawn leaves a
  // diagonal with any move, so every move of an unmasking blocker checks;
  // the direct checks already listed are left out.
  static const Bitboard* const kDiagonalRays[4] = {ray_northeast, ray_northwest, ray_southeast,
                                                   ray_southwest};
  Bitboard blockers = (own[knight] | own[rook] | own[pawn]) & bishop_checks;
  if (blockers) {
    const Bitboard sliders = BishopAttacks(k, occupied & ~blockers) & (own[bishop] | own[queen]);
    blockers = OpenBlockers(blockers, sliders, kDiagonalRays, k);
    if (blockers) {
      out = AppendQuietPieceMoves(out, knight, blockers & own[knight], empty & ~knight_checks,
                                  occupied, wtm);
      out = AppendQuietPieceMoves(out, rook, blockers & own[rook], empty & ~rook_checks, occupied,
                                  wtm);
      out = AppendPawnStepsQueening(out, blockers & own[pawn], empty, wtm);
    }
  }

  // Discovered checks along the rank and file. A pawn steps off the king's
  // rank, but stays on its file, so only the pawns on the rank count.
  static const Bitboard* const kLineRays[4] = {ray_north, ray_south, ray_east, ray_west};
  blockers = (own[knight] | own[bishop] | (own[pawn] & rank_mask[Rank(k)])) & rook_checks;
  if (blockers) {
    const Bitboard sliders = RookAttacks(k, occupied & ~blockers) & (own[rook] | own[queen]);
    blockers = OpenBlockers(blockers, sliders, kLineRays, k);
    if (blockers) {
      out = AppendQuietPieceMoves(out, knight, blockers & own[knight], empty & ~knight_checks,
                                  occupied, wtm);
      out = AppendQuietPieceMoves(out, bishop, blockers & own[bishop], empty & ~bishop_checks,
                                  occupied, wtm);
      out = AppendPawnStepsQueening(out, blockers & own[pawn], empty, wtm);
    }
  }
  return out;
}

[[gnu::always_inline]] inline Move* EscapeMovesOf(SearchBlock* block, int ply, int wtm, Move* out) {
  const Position& pos = block->position;
  const Bitboard* own = pos.bitboards[wtm];
  const int other = wtm ^ 1;
  const Bitboard* foe = pos.bitboards[other];
  const Bitboard enemy = foe[0];
  const Bitboard occupied = own[0] | enemy;
  const Bitboard empty = ~occupied;
  const int k = pos.king_square[wtm];

  const Bitboard checkers = (pawn_attacks[wtm][k] & foe[pawn]) | (knight_attacks[k] & foe[knight]) |
                            (BishopAttacks(k, occupied) & (foe[bishop] | foe[queen])) |
                            (RookAttacks(k, occupied) & (foe[rook] | foe[queen])) |
                            (king_attacks[k] & foe[king]);

  // A king stepping straight away from a checking slider stays on its line;
  // the attack test cannot see that, because the king itself still blocks it.
  int away[2] = {0, 0};
  Bitboard first_two = checkers;
  for (int n = 0; n < 2 && first_two; n++) {
    const int checker = TakeLowestSquare(first_two);
    if (!(foe[pawn] & Bit(checker))) away[n] = line_direction[checker][k];
  }

  Bitboard king_targets = king_attacks[k] & ~own[0];
  while (king_targets) {
    const int to = TakeSquare(king_targets, wtm);
    if (to - k == away[0] || to - k == away[1]) continue;
    if (SquareAttacked(block, to, other)) continue;
    *out++ = MakeMove(k, to, king, CapturedType(pos, to));
  }

  if (!checkers || (checkers & (checkers - 1))) return out;

  // One checker: take it, or block its line. The enemy king's square stays a
  // target so that a king left en prise is still found.
  const int checker = std::countr_zero(checkers);
  const Bitboard targets = checkers | between_squares[checker][k] | foe[king];

  for (int piece = knight; piece <= queen; piece++) {
    Bitboard men = own[piece];
    while (men) {
      const int from = TakeSquare(men, wtm);
      if (PieceIsPinned(block, wtm, from)) continue;
      out = AppendMoves(out, pos, from, piece, PieceAttacks(piece, from, occupied) & targets, wtm);
    }
  }

  const int step = kPawnStep[wtm];
  const Bitboard last_rank = PromotionRank(wtm);
  Bitboard doubles =
      Shift(Shift(own[pawn] & PawnStartRank(wtm), step) & empty, step) & empty & targets;
  while (doubles) {
    const int to = TakeSquare(doubles, wtm);
    const int from = to - 2 * step;
    if (!PieceIsPinned(block, wtm, from)) *out++ = MakeMove(from, to, pawn);
  }

  Bitboard singles = Shift(own[pawn], step) & empty & targets;
  while (singles) {
    const int to = TakeSquare(singles, wtm);
    const int from = to - step;
    if (PieceIsPinned(block, wtm, from)) continue;
    if (Bit(to) & last_rank) {
      *out++ = MakeMove(from, to, pawn, 0, queen);
      *out++ = MakeMove(from, to, pawn, 0, knight);
    } else {
      *out++ = MakeMove(from, to, pawn);
    }
  }

  // En passant answers the check only when the pawn that just stepped two
  // squares is the checker: it stands just beyond the en-passant square.
  Bitboard capture_targets = targets & enemy;
  const int enpassant = block->status[ply].enpassant;
  if (enpassant && checker == enpassant - step) capture_targets |= Bit(enpassant);
  const int toward[2] = {kCaptureTowardA[wtm], kCaptureTowardH[wtm]};
  const Bitboard movers[2] = {own[pawn] & NotFileA(), own[pawn] & NotFileH()};
  for (int side = 0; side < 2; side++) {
    Bitboard captures = Shift(movers[side], toward[side]) & capture_targets;
    while (captures) {
      const int to = TakeSquare(captures, wtm);
      const int from = to - toward[side];
      if (PieceIsPinned(block, wtm, from)) continue;
      const int captured = pos.board[to] ? CapturedType(pos, to) : pawn;
      if (Bit(to) & last_rank) {
        *out++ = MakeMove(from, to, pawn, captured, queen);
        *out++ = MakeMove(from, to, pawn, captured, knight);
      } else {
        *out++ = MakeMove(from, to, pawn, captured);
      }
    }
  }
  return out;
}

}  // namespace

// Each colour gets its own copy of the loops, so that the scan direction and
// the pawn steps are fixed inside them.
Move* ListCaptureMoves(SearchBlock* block, int ply, int wtm, Move* out) {
  return wtm ? CaptureMovesOf(block, ply, 1, out) : CaptureMovesOf(block, ply, 0, out);
}

Move* ListQuietMoves(SearchBlock* block, int ply, int wtm, Move* out) {
  return wtm ? QuietMovesOf(block, ply, 1, out) : QuietMovesOf(block, ply, 0, out);
}

Move* ListCheckingMoves(SearchBlock* block, int wtm, Move* out) {
  return wtm ? CheckingMovesOf(block, 1, out) : CheckingMovesOf(block, 0, out);
}

Move* ListEscapeMoves(SearchBlock* block, int ply, int wtm, Move* out) {
  return wtm ? EscapeMovesOf(block, ply, 1, out) : EscapeMovesOf(block, ply, 0, out);
}
