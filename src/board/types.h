// Basic chess values shared by the whole program: squares, colours, piece
// types, bitboards and the move word.
#pragma once

#include <bit>
#include <cstdint>

using Bitboard = uint64_t;
using u64 = uint64_t;

// Colours index every per-colour array as [black, white]; `wtm` is 1 when
// White is to move, so it doubles as the colour index of the side to move.
enum Colour : int { black = 0, white = 1 };

enum PieceType : int { none = 0, pawn = 1, knight = 2, bishop = 3, rook = 4, queen = 5, king = 6 };

// a1 = 0 .. h8 = 63; 64 is "no square" (the scan of an empty set).
// clang-format off
enum Square : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
  NO_SQUARE
};
// clang-format on

constexpr int File(int square) { return square & 7; }
constexpr int Rank(int square) { return square >> 3; }
constexpr int Flip(int wtm) { return wtm ^ 1; }

// The search goes no deeper than ply 127; plies 129 and 130 are scratch plies
// for legality tests and move text, so the per-ply arrays hold 129 entries and
// the key and status arrays 132.
constexpr int kMaxPly = 128;
constexpr int kPlyArraySize = 129;
constexpr int kKeyArraySize = 132;
constexpr int kScratchPly = 129;

// Scores are centipawns from the side to move's view; mate scores sit near
// the bound.
constexpr int kMate = 32768;

// The move word: from 0-5, to 6-11, piece 12-14, captured 15-17 (1 also for
// an en-passant capture), promote 18-20. 0 is no move.
using Move = int;

constexpr int From(Move m) { return m & 63; }
constexpr int To(Move m) { return (m >> 6) & 63; }
constexpr int Piece(Move m) { return (m >> 12) & 7; }
constexpr int Captured(Move m) { return (m >> 15) & 7; }
constexpr int Promote(Move m) { return (m >> 18) & 7; }
constexpr int CaptureOrPromote(Move m) { return (m >> 15) & 63; }
constexpr Move MakeMove(int from, int to, int piece, int captured = 0, int promote = 0) {
  return from | (to << 6) | (piece << 12) | (captured << 15) | (promote << 18);
}

inline int PopCount(Bitboard b) { return std::popcount(b); }
// Scans return 64 for an empty set, as the tables' 65th entries expect.
inline int LeastSignificantBit(Bitboard b) { return b ? std::countr_zero(b) : 64; }
inline int MostSignificantBit(Bitboard b) { return b ? 63 - std::countl_zero(b) : 64; }
