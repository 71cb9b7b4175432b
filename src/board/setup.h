// Deriving a position from its board, the game start, and clearing the
// game-level killers and repetition lists.
#pragma once

#include "search/search_block.h"

// Rebuilds block's whole Position (bitboards, keys, material, king squares,
// counts) from `board` and `status`[0], and empties both repetition lists.
void SetBitboardsFromBoard(SearchBlock* block);

// The part of hash_key that status stands for: its en-passant square and a
// castle key for every right not held (a negative status holds none).
u64 StatusKey(const PlyStatus& status);

// Sets the standard start array, White to move, all castling rights, on
// block's game position (ply 0).
void SetStandardPosition(SearchBlock* block);

// The game start: the stored `initial_fen` when one is set, else the
// standard array.
void SetInitialPosition(SearchBlock* block);

// On search block 0: zeroes every ply's killers and both repetition lists'
// entries; the list counts are left as they are.
void ClearKillersAndRepetition();
