// Material keys: a table's name turned into piece counts, and the tree that
// finds a registered table by the men of a position.
#pragma once

#include <cstdint>

#include "tablebase/descriptors.h"

// Piece counts in key order: White's (or the first-named side's) pawns,
// knights, bishops, rooks and queens, then Black's (the second side's).
constexpr int kMaterialCounts = 10;

// Bytes the tablebases hold for their bookkeeping (the material tree, the
// cache's bucket tables, the registered file names).
extern uint64_t egtb_table_memory;

// Counts the letters of text up to the next "k" or its end into counts[0..4]
// (n knight, b bishop, r rook, q queen, any other letter a pawn) and returns
// where it stopped.
const char* CountNamePieces(int32_t counts[5], const char* text);

// The ten counts of a table name ("kqkr": 0 0 0 0 1, 0 0 0 1 0); returns the
// end of the name. The name has both kings.
const char* ParseTableName(int32_t counts[kMaterialCounts], const char* name);

// Builds the tree once: it holds every material of at most four men besides
// the kings, each leaf holding no table.
void InitMaterialTree();

// Stores a signed table number under counts: 1, or 0 when the material does
// not fit the tree (a count beyond what its level allows).
int StoreMaterialKey(int32_t number, const int32_t counts[kMaterialCounts]);

// Enters a table under its material: +number with its first-named side as
// White, and unless the table is symmetric -number with it as Black.
// Returns 1, or 0 when the material does not fit the tree.
int RegisterMaterialKey(const TableDescriptor& table);

// The signed number of the table registered for these counts (White's men
// first): +n when White's men are table n's first-named side, -n when they
// are its second, 0 when no table is registered for them. Lock-free: the
// tree is only read once registration is done.
int TablebaseIndexLookup(const int32_t counts[kMaterialCounts]);
