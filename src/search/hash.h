// The three tables every search thread shares without a lock: the trans/ref
// table, the hash path table (the rest of a principal variation below an
// exact entry) and the pawn hash table of the evaluation.
#pragma once

#include <atomic>
#include <cstdint>

#include "eval/pawn_hash_entry.h"
#include "search/search_block.h"

// Bound type of a trans/ref entry.
enum TransRefBound : int {
  kMoveOnly = 0,
  kLowerBound = 1,  // the value failed high
  kUpperBound = 2,  // the value failed low
  kExactValue = 3,
};

// Word 0 is the data word, word 1 the data word XOR the key: an entry whose
// two words come from different stores fails its key test instead of giving
// another position's result. All zero is empty.
struct TransRefEntry {
  std::atomic<uint64_t> data;
  std::atomic<uint64_t> data_xor_key;
};
static_assert(sizeof(TransRefEntry) == 16, "four trans/ref entries fill one cache line");

constexpr int kHashPathMoves = 130;

// The key is stored plain, so a concurrently rewritten entry may hold the
// moves of another position; its line is only shown, or checked move by move
// before it is installed. Age -99 marks an empty entry.
struct HashPathEntry {
  std::atomic<uint64_t> key;
  std::atomic<int32_t> length;  // moves stored
  std::atomic<int32_t> age;     // trans_ref_age of the last store or use
  std::atomic<int32_t> path[kHashPathMoves];
};
static_assert(sizeof(HashPathEntry) == 536, "hash path entries are 536 bytes");

// A pawn hash table entry: the four words of a PawnHashEntry, word 0 holding
// the key XOR words 1..3.
struct PawnHashSlot {
  std::atomic<uint64_t> words[4];
};
static_assert(sizeof(PawnHashSlot) == sizeof(PawnHashEntry), "one pawn record per slot");

constexpr int kHashPathEmptyAge = -99;
constexpr int kTransRefAges = 512;

// A table with 0 entries is absent (its allocation failed): it is never
// touched, its probes miss and its stores do nothing.
extern TransRefEntry* trans_ref;
extern uint64_t trans_ref_entries;  // a power of two, default 524288 (8 MB)
extern uint64_t trans_ref_mask;     // entries - 4: the first entry of a key's bucket of four
extern HashPathEntry* hash_path;
extern uint64_t hash_path_entries;  // a power of two, default 65536
extern uint64_t hash_path_mask;     // entries - 16: the first entry of a key's group of sixteen
extern PawnHashSlot* pawn_hash;
extern uint64_t pawn_hash_entries;  // a power of two, default 16384 (512 KB)
extern uint64_t pawn_hash_mask;     // entries - 1
// 0 to 511; set to 0 by ClearHashTables, advanced by one at every search.
extern std::atomic<int> trans_ref_age;

// The data word of a trans/ref entry.
constexpr uint64_t PackTransRef(int value, int draft, int move, int bound, int age) {
  return (static_cast<uint64_t>(age & 511) << 55) | (static_cast<uint64_t>(bound & 3) << 53) |
         (static_cast<uint64_t>(move & 0x1fffff) << 32) |
         (static_cast<uint64_t>(draft & 0x7fff) << 17) |
         (static_cast<uint64_t>(value + 65536) & 0x1ffff);
}
constexpr int TransRefValue(uint64_t data) { return static_cast<int>(data & 0x1ffff) - 65536; }
constexpr int TransRefDraft(uint64_t data) { return static_cast<int>((data >> 17) & 0x7fff); }
constexpr int TransRefMove(uint64_t data) { return static_cast<int>((data >> 32) & 0x1fffff); }
constexpr int TransRefBoundType(uint64_t data) { return static_cast<int>((data >> 53) & 3); }
constexpr int TransRefAge(uint64_t data) { return static_cast<int>(data >> 55); }

// The key of the trans/ref and hash path tables: the position key with White
// to move, its complement with Black to move.
constexpr uint64_t SideKey(uint64_t hash_key, int wtm) { return wtm ? hash_key : ~hash_key; }

// Allocates the three tables at their current entry counts (start-up); a
// table that cannot be had is left absent, with a message for the trans/ref
// and pawn tables.
void AllocateHashTables();

// Resets the age, and empties the tables: every trans/ref and pawn entry
// zeroed, every hash path entry marked free. Does nothing but reset the age
// when the trans/ref table is absent. Only while no search runs.
void ClearHashTables();

// Replace a table by an empty one for a size in bytes (checked against the
// smallest size by the command): the trans/ref and pawn tables take the bytes
// rounded down to a power of two, the hash path table the largest power of
// two of entries that fits. On failure the table is absent and a message
// printed. Resizing the trans/ref table clears all three tables.
void ResizeTransRef(uint64_t bytes);
void ResizeHashPath(uint64_t bytes);
void ResizePawnHash(uint64_t bytes);

// Stores a search result for the block's position at ply; an exact result
// also stores the rest of its line (pv[ply - 1].path[ply ..]) in the hash
// path table.
void StoreTransposition(SearchBlock* block, int ply, int draft, int wtm, int bound, int value,
                        int move);

// Looks the block's position up. Sets hash_move[ply] (0 on a miss) and
// returns 1 when the entry decides the node (cutoff or exact value, written
// to *value), 2 when it does not but a null move here is not worth trying, 0
// otherwise. An exact hit inside the window below the root fetches the rest
// of its line into pv[ply - 1].
int ProbeTransposition(SearchBlock* block, int ply, int depth, int wtm, int alpha, int beta,
                       int* value);

// The move stored for the block's position with wtm to move, 0 when the
// table holds none; reads only.
int TransRefMoveOf(const SearchBlock* block, int wtm);

// The line of a move whose fail high its full-window re-search did not
// confirm, so that no line came back for it: pv[ply] becomes the move made
// at ply (current_move[ply], wtm to move there) followed by the moves the
// trans/ref table holds along it, each checked legal, up to the first
// repetition of a position; a line so continued is marked as ending at a
// table hit.
void ContinueLineFromTable(SearchBlock* block, int ply, int wtm);

// Installs a move known to be good (from the previous principal variation)
// without a value: an entry of the key keeps all but its move.
void StorePVMove(SearchBlock* block, int wtm, int move);

// The pawn structure record for key: true and the record with its plain key
// in *entry on a hit; false, *entry unchanged, on a miss.
bool ProbePawnHash(uint64_t key, PawnHashEntry* entry);
// Stores a record whose key word holds the plain key.
void StorePawnHash(const PawnHashEntry& entry);
