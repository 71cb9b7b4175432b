// The endgame tablebases' answer for a position: which registered table
// holds it, and the stored entry turned into a search score.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/search_block.h"

// Largest number of men of a registered table (0: none registered); the
// search probes only positions with no more men than this.
extern int egtb_max_men;

// Where a position is stored: the table's number, the table side whose
// calculator indexes it (the side to move, as the table names it), and its
// index in that side's data (side 0's data for a symmetric table).
struct TableEntry {
  int table;
  int side;
  uint64_t index;
};

// Finds the entry of the position with wtm to move and the en-passant
// target enpassant (0 none) among the tables whose material is entered in
// the material tree. False when none holds that material, or when the
// position is one no table holds (its index would fall outside the table).
bool FindTableEntry(const Position& position, int wtm, int enpassant, TableEntry* entry);

// 1 when at least one file piece of the table side is registered (side 0
// for a symmetric table).
int TablebaseAvailable(int table, int side);

// The table value of an index of a table side, from the side to move's view:
// 0 a draw; 32641 to 32766 (byte tables; 32640 for a win in 127 moves) and
// their negatives wins and losses, the two-byte entry itself in a wide16
// table; kNoTableValue when the table gives none or its block is unreadable.
int ProbeTablebaseValue(int table, int side, uint64_t index);

// 1 and the tables' score of the position with wtm to move and the
// en-passant target enpassant (0 none) in *score: a win in n moves
// 32768 - 2n, a loss in n 2n - 32768, a draw `draw`; 0 and *score untouched
// when no registered table gives it.
int TablebaseScore(const Position& position, int wtm, int enpassant, int draw, int* score);

// 1 and the score (centipawns, side to move's view, mate scores in the mate
// range) in *score when a table holds block's position with wtm to move and
// status[ply]'s en-passant square; 0 and *score untouched otherwise. Safe on
// every search thread at once.
int ProbeTablebase(SearchBlock* block, int ply, int wtm, int* score);
