#include "board/legality.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/tables.h"
#include "frontend/game_state.h"
#include "frontend/output.h"

int VerifyLegalMove(SearchBlock* block, int ply, int wtm, Move move) {
  if (move == 0) return 0;
  block->status[kScratchPly] = block->status[ply];
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, kScratchPly, wtm, moves);
  end = ListQuietMoves(block, kScratchPly, wtm, end);
  for (const Move* m = moves; m < end; m++) {
    // Only a move the generators produce can be legal; of those, only one
    // that does not leave the own king attacked.
    if (*m != move) continue;
    ApplyMove(block, kScratchPly, *m, wtm);
    const int legal = !SquareAttacked(block, block->position.king_square[wtm], wtm ^ 1);
    RetractMove(block, kScratchPly, *m, wtm);
    return legal;
  }
  return 0;
}

namespace {

// The destination must hold what the move says it takes; a king is never
// taken by a move that is to be searched.
int DestinationMatches(const Position& p, int wtm, Move move) {
  const int captured = Captured(move);
  if (captured == king) return 0;
  return p.board[To(move)] == piece_codes[wtm ^ 1][captured];
}

int CastlingStillPossible(const SearchBlock* block, int ply, int wtm, Move move) {
  const Position& p = block->position;
  const int rights = block->status[ply].castle[wtm];
  if (rights <= 0) return 0;
  const int home = wtm ? A1 : A8;  // first square of the home rank
  const Bitboard enemy = p.bitboards[wtm ^ 1][0];
  if (To(move) == home + File(C1)) {
    if (!(rights & 2)) return 0;
    if (p.board[home + File(B1)] || p.board[home + File(C1)] || p.board[home + File(D1)]) return 0;
    for (int file : {File(C1), File(D1), File(E1)})
      if (AttackersOfSquare(block, home + file) & enemy) return 0;
    return 1;
  }
  if (To(move) == home + File(G1)) {
    if (!(rights & 1)) return 0;
    if (p.board[home + File(F1)] || p.board[home + File(G1)]) return 0;
    for (int file : {File(E1), File(F1), File(G1)})
      if (AttackersOfSquare(block, home + file) & enemy) return 0;
    return 1;
  }
  return 0;
}

}  // namespace

int VerifyPseudoLegal(const SearchBlock* block, int ply, int wtm, Move move) {
  const Position& p = block->position;
  const int from = From(move);
  const int to = To(move);
  const int piece = Piece(move);
  if (p.board[from] != piece_codes[wtm][piece]) return 0;
  const Bitboard occupied = p.bitboards[black][0] | p.bitboards[white][0];
  switch (piece) {
    case pawn: {
      if (wtm ? to <= from : to >= from) return 0;
      const int step = std::abs(to - from);
      if (step == 8) return p.board[to] == 0;
      if (step == 16) return p.board[to] == 0 && p.board[(from + to) / 2] == 0;
      if (Captured(move) == 0) return 0;
      if (p.board[to]) return DestinationMatches(p, wtm, move);
      // A capture onto an empty square is en passant: the pawn that just
      // passed must stand behind it. The square of "no en passant" is 0, a
      // black pawn's capture to a1 must not pass for one.
      const int behind = wtm ? to - 8 : to + 8;
      const int enpassant = block->status[ply].enpassant;
      return enpassant != 0 && to == enpassant && p.board[behind] == piece_codes[wtm ^ 1][pawn];
    }
    case knight:
      return DestinationMatches(p, wtm, move);
    case bishop:
    case rook:
    case queen:
      if (between_squares[from][to] & occupied) return 0;
      return DestinationMatches(p, wtm, move);
    case king:
      if (std::abs(File(to) - File(from)) != 2) return DestinationMatches(p, wtm, move);
      return CastlingStillPossible(block, ply, wtm, move);
    default:
      return 0;
  }
}

int CheckPositionLegality(const SearchBlock* block) {
  const Position& p = block->position;
  const Bitboard back_ranks = rank_mask[0] | rank_mask[7];
  int faults = 0;
  for (int colour : {white, black}) {
    const char* name = colour == white ? "white" : "black";
    const int pawns = PopCount(p.bitboards[colour][pawn]);
    const int knights = PopCount(p.bitboards[colour][knight]);
    const int bishops = PopCount(p.bitboards[colour][bishop]);
    const int rooks = PopCount(p.bitboards[colour][rook]);
    const int queens = PopCount(p.bitboards[colour][queen]);
    // Each piece beyond the original set must be a promoted pawn.
    if (pawns > 8) {
      PrintMasked(4095, "illegal position, too many %s pawns\n", name);
      faults++;
    }
    if (pawns + knights > 10) {
      PrintMasked(4095, "illegal position, too many %s knights\n", name);
      faults++;
    }
    if (pawns + bishops > 10) {
      PrintMasked(4095, "illegal position, too many %s bishops\n", name);
      faults++;
    }
    if (pawns + rooks > 10) {
      PrintMasked(4095, "illegal position, too many %s rooks\n", name);
      faults++;
    }
    if (pawns + queens > 10) {
      PrintMasked(4095, "illegal position, too many %s queens\n", name);
      faults++;
    }
    if (p.king_square[colour] > 63) {
      PrintMasked(4095, "illegal position, no %s king\n", name);
      faults++;
    } else if (PopCount(p.bitboards[colour][king]) > 1) {
      // The board keeps one square per king: a second one would go unseen
      // by every attack test and break the position's bookkeeping.
      PrintMasked(4095, "illegal position, too many %s kings\n", name);
      faults++;
    }
    if (pawns + knights + bishops + rooks + queens > 15) {
      PrintMasked(4095, "illegal position, too many %s pieces\n", name);
      faults++;
    }
    if (p.bitboards[colour][pawn] & back_ranks) {
      PrintMasked(4095, "illegal position, %s pawns on first/eighth rank(s)\n", name);
      faults++;
      if (colour == black) return 1;
    }
  }
  if (faults) return 1;
  // The side that just moved cannot have left its own king attacked.
  if (SquareAttacked(block, p.king_square[side_to_move ^ 1], side_to_move)) {
    PrintMasked(4095, "ERROR side not on move is in check!\n");
    return 1;
  }
  return 0;
}
