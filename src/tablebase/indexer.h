// What an index calculator receives and returns: one side's men as square
// slots, and the calculator's signature, shared by every table's calculator.
#pragma once

#include <cstdint>

// One side's men: pawns in slots 0-2, knights 3-5, bishops 6-8, rooks 9-11,
// queens 12-14, the king in slot 15. The probe enters like men from the
// highest square down; slots beyond a kind's count are never read, and the
// calculators take like men in any order.
struct SquareList {
  int32_t square[16];
};

constexpr int kKingSlot = 15;
// The first slot of a piece type (pawn 1 .. queen 5).
constexpr int FirstSlot(int type) { return 3 * (type - 1); }

// The en-passant argument when the position has no en-passant square.
constexpr int kNoEnPassant = 127;

// What a calculator returns for a position no table holds (kings next to
// each other, the side not to move attacked by a contact or knight check, a
// pawn on the first or last rank, men sharing a square, an en-passant square
// no capture fits); the probe then fails.
constexpr uint64_t kNoTableIndex = ~uint64_t{0};

// The index of a position in one table side: first holds the men of the
// side named first in the table's name, second the other side's; enpassant
// is the en-passant target square or kNoEnPassant; invert is 1 when the
// first-named side's men are black. A pure function of its arguments and the
// index tables, safe on every thread at once; InitIndexTables has run.
using TableIndexer = uint64_t (*)(const SquareList& first, const SquareList& second, int enpassant,
                                  int invert);
