// The pawn-structure record: one entry of the pawn hash table and the
// block's own copy of the current pawn key's record.
#pragma once

#include <cstddef>
#include <cstdint>

// Four words; the table stores word 0 as the key XOR words 1..3, so a torn
// entry fails its key test. The block's own copy keeps the plain key.
struct PawnHashEntry {
  uint64_t key;
  int32_t score_mg;  // pawn structure, White's view
  int32_t score_eg;
  uint8_t defects_fgh[2];  // king-shelter defects per file group, [black, white]
  uint8_t defects_e[2];
  uint8_t defects_d[2];
  uint8_t defects_abc[2];
  uint8_t pawn_files[2];    // bit f: the colour has a pawn on file f
  uint8_t passed_files[2];  // bit f: the colour has a passed pawn on file f
  uint8_t padding[4];
};
static_assert(sizeof(PawnHashEntry) == 32, "pawn hash entries are four words");
static_assert(offsetof(PawnHashEntry, score_mg) == 8 && offsetof(PawnHashEntry, score_eg) == 12,
              "word 1 holds the middlegame and then the endgame score");
static_assert(offsetof(PawnHashEntry, defects_fgh) == 16 &&
                  offsetof(PawnHashEntry, defects_abc) == 22,
              "word 2 holds the shelter defects, f-h group first");
static_assert(offsetof(PawnHashEntry, pawn_files) == 24 &&
                  offsetof(PawnHashEntry, passed_files) == 26,
              "word 3 holds the pawn files and then the passed files");
