/*
 * Searching threads read and write these tables through relaxed atomics, with no lock. A trans/ref
 * or pawn record is checked by XORing its words against the key, so a half-written one reads as a
 * miss. Stores and probes start from the block's current position: the key picks a bucket, a group
 * or a slot, and an exact trans/ref result also sends its line to the hash path table, from which
 * a later exact hit can fetch it. Every probe and store first tests that its table is present. The
 * allocate, resize and clear functions replace or empty whole tables and must not overlap a
 * search.
 */
#include "search/hash.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "board/legality.h"
#include "board/moves.h"
#include "eval/personality.h"
#include "frontend/output.h"
#include "search/aligned_memory.h"

TransRefEntry* trans_ref = nullptr;
uint64_t trans_ref_entries = 524288;
// Subtracting the bucket size clears the low bits, so key & mask is always the index of a bucket's
// first entry: 524288 - 4 yields 0, 4, 8 and so on up to 524284.
uint64_t trans_ref_mask = 524288 - 4;
HashPathEntry* hash_path = nullptr;
uint64_t hash_path_entries = 65536;
uint64_t hash_path_mask = 65536 - 16;
PawnHashSlot* pawn_hash = nullptr;
uint64_t pawn_hash_entries = 16384;
uint64_t pawn_hash_mask = 16384 - 1;
std::atomic<int> trans_ref_age{0};

namespace {

// Relaxed order is enough because no reader relies on one word's store being seen before
// another's; the XOR tests detect mixed words.
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;
constexpr int kBucketSize = 4;
constexpr int kPathGroupSize = 16;
constexpr int kMateBound = 32468;

// A table too small for one bucket or group counts as absent as well: its
// mask would reach past its end.
bool TransRefPresent() { return trans_ref && trans_ref_entries >= kBucketSize; }
bool HashPathPresent() { return hash_path && hash_path_entries >= kPathGroupSize; }
bool PawnHashPresent() { return pawn_hash && pawn_hash_entries != 0; }

// Mate distances are stored as counted from ply 1, so that the same mate
// found at another ply reads back as the right distance from there.
int MateToTable(int value, int ply) {
  // A value of 32700 at ply 5 is stored as 32704 and reads back at ply 3 as 32702, since the same
  // mate is two plies nearer the root there.
  if (value > kMateBound) return value + (ply - 1);
  if (value < -kMateBound) return value - (ply - 1);
  return value;
}

int MateFromTable(int value, int ply) {
  if (value > kMateBound) return value - (ply - 1);
  if (value < -kMateBound) return value + (ply - 1);
  return value;
}

void WriteEntry(TransRefEntry& entry, uint64_t data, uint64_t key) {
  // The two stores are not atomic together. A reader between them sees words that do not XOR to
  // the key, so every change to an entry has to go through here to keep the pair matched.
  entry.data.store(data, kRelaxed);
  entry.data_xor_key.store(data ^ key, kRelaxed);
}

TransRefEntry* Bucket(uint64_t key) { return trans_ref + (key & trans_ref_mask); }

// The entry of the bucket that holds key, or null.
TransRefEntry* FindEntry(TransRefEntry* bucket, uint64_t key, uint64_t* data) {
  for (int i = 0; i < kBucketSize; i++) {
    // Both words are loaded once and the tested copy is handed back. Callers must use that copy,
    // as the entry may be rewritten right after the test.
    uint64_t word0 = bucket[i].data.load(kRelaxed);
    uint64_t word1 = bucket[i].data_xor_key.load(kRelaxed);
    if ((word0 ^ word1) == key) {
      *data = word0;
      return &bucket[i];
    }
  }
  return nullptr;
}

// The slot to overwrite when the bucket does not hold the key: the shallowest
// entry of an older search, else the shallowest of all; ties go to the first.
TransRefEntry* ReplacementSlot(TransRefEntry* bucket, int age) {
  int chosen = -1;
  // Higher than any draft the 15-bit field can hold (32767), so when the first pass finds no older
  // entry the second is sure to choose one.
  int best_draft = 99999;
  for (int i = 0; i < kBucketSize; i++) {
    uint64_t data = bucket[i].data.load(kRelaxed);
    if (TransRefAge(data) != age && TransRefDraft(data) < best_draft) {
      chosen = i;
      best_draft = TransRefDraft(data);
    }
  }
  if (chosen < 0) {
    for (int i = 0; i < kBucketSize; i++) {
      int draft = TransRefDraft(bucket[i].data.load(kRelaxed));
      if (draft < best_draft) {
        chosen = i;
        best_draft = draft;
      }
    }
  }
  return &bucket[chosen];
}

HashPathEntry* PathGroup(uint64_t key) { return hash_path + (key & hash_path_mask); }

void StoreHashPath(SearchBlock* block, int ply, uint64_t key, int age) {
  if (!HashPathPresent() || ply < 1) return;
  HashPathEntry* group = PathGroup(key);
  HashPathEntry* entry = nullptr;
  for (int i = 0; i < kPathGroupSize; i++) {
    // Takes the first entry that holds the key or whose age is at least 2 below the current one.
    // An empty entry always qualifies: even at age 0, 0 - (-99) is 99.
    if (group[i].key.load(kRelaxed) == key || age - group[i].age.load(kRelaxed) >= 2) {
      entry = &group[i];
      break;
    }
  }
  // With no such entry the line is dropped; the trans/ref entry stands without it, and
  // FetchHashPath then ends the line at the hit.
  if (!entry) return;
  const PVRecord& line = block->pv[ply - 1];
  // pathl is one past the last move's index: at ply 3 with pathl 7, the four moves path[3] to
  // path[6] are stored from index 0.
  int end = std::min<int>(line.pathl, kPlyArraySize);
  int length = std::max(0, end - ply);
  for (int i = 0; i < length; i++) entry->path[i].store(line.path[ply + i], kRelaxed);
  entry->length.store(length, kRelaxed);
  entry->key.store(key, kRelaxed);
  entry->age.store(age, kRelaxed);
}

// Fills pv[ply - 1] from ply on with the stored rest of the line, marking
// where it ends when the rest is missing or reaches the last ply.
void FetchHashPath(SearchBlock* block, int ply, uint64_t key, int draft, int age) {
  PVRecord& line = block->pv[ply - 1];
  // The fetched rest starts at ply, so the move that led to this node is put in front of it to
  // join the two.
  line.path[ply - 1] = block->current_move[ply - 1];
  line.pathd = static_cast<uint8_t>(iteration_depth);
  uint8_t mark = draft == 256 ? 2 : 1;
  if (HashPathPresent()) {
    HashPathEntry* group = PathGroup(key);
    for (int i = 0; i < kPathGroupSize; i++) {
      HashPathEntry& entry = group[i];
      if (entry.key.load(kRelaxed) != key) continue;
      // A torn entry may carry another line's length: keep it in the arrays.
      int length = std::clamp(entry.length.load(kRelaxed), 0, kHashPathMoves);
      int end = std::min(ply + length, kMaxPly);
      for (int p = ply; p < end; p++) line.path[p] = entry.path[p - ply].load(kRelaxed);
      line.pathh = (draft == 256 || ply + length >= kMaxPly) ? mark : 0;
      line.pathl = static_cast<uint8_t>(std::max(end, ply));
      // Using a line renews its age, which keeps StoreHashPath from taking the entry for another
      // key in this search or the next.
      entry.age.store(age, kRelaxed);
      return;
    }
  }
  line.pathh = mark;
  line.pathl = static_cast<uint8_t>(ply);
}

void ClearTransRef() {
  for (uint64_t i = 0; i < trans_ref_entries; i++) WriteEntry(trans_ref[i], 0, 0);
}

void ClearHashPath() {
  for (uint64_t i = 0; i < hash_path_entries; i++)
    hash_path[i].age.store(kHashPathEmptyAge, kRelaxed);
}

void ClearPawnHash() {
  for (uint64_t i = 0; i < pawn_hash_entries; i++)
    for (auto& word : pawn_hash[i].words) word.store(0, kRelaxed);
}

// Gives the words of a fresh block their atomic objects, or leaves the
// table absent when the block could not be had.
template <typename Entry>
void StartTable(Entry*& table, uint64_t& entries) {
  // Value construction zeroes the words. On failure the count, passed by reference, becomes 0,
  // which is what the presence tests look at.
  if (table)
    std::uninitialized_value_construct_n(table, entries);
  else
    entries = 0;
}

uint64_t PowerOfTwoAtMost(uint64_t n) { return n ? std::bit_floor(n) : 0; }

void ReportResizeFailure() { PrintMasked(4095, "AlignedRemalloc() failed, not enough memory.\n"); }

}  // namespace

// The masks are not recomputed here, so they must already match the entry counts, as the initial
// values do.
void AllocateHashTables() {
  AlignedMalloc(&trans_ref, 64, trans_ref_entries * sizeof(TransRefEntry));
  if (!trans_ref)
    PrintMasked(128, "AlignedMalloc() failed, not enough memory (primary trans/ref table).\n");
  StartTable(trans_ref, trans_ref_entries);
  AlignedMalloc(&hash_path, 64, hash_path_entries * sizeof(HashPathEntry));
  StartTable(hash_path, hash_path_entries);
  AlignedMalloc(&pawn_hash, 32, pawn_hash_entries * sizeof(PawnHashSlot));
  if (!pawn_hash)
    PrintMasked(128, "AlignedMalloc() failed, not enough memory (pawn hash table).\n");
  StartTable(pawn_hash, pawn_hash_entries);
}

void ClearHashTables() {
  trans_ref_age.store(0, kRelaxed);
  if (!TransRefPresent()) return;
  ClearTransRef();
  // Needed because the age restarts at 0: an entry left at age 40 would not count as old in
  // StoreHashPath until the age reached 42.
  if (HashPathPresent()) ClearHashPath();
  if (PawnHashPresent()) ClearPawnHash();
}

void ResizeTransRef(uint64_t bytes) {
  // Entries are 16 bytes, so a power of two of bytes gives a power of two of entries: 3000000
  // bytes become 2097152, or 131072 entries.
  trans_ref_entries = PowerOfTwoAtMost(bytes) / sizeof(TransRefEntry);
  AlignedRemalloc(&trans_ref, 64, trans_ref_entries * sizeof(TransRefEntry));
  if (!trans_ref) ReportResizeFailure();
  StartTable(trans_ref, trans_ref_entries);
  // With no entries this wraps to a huge mask, which is never applied because TransRefPresent()
  // fails first.
  trans_ref_mask = trans_ref_entries - kBucketSize;
  ClearHashTables();
}

void ResizeHashPath(uint64_t bytes) {
  // An entry's 536 bytes are not a power of two, so the division comes before the rounding:
  // 40000000 bytes hold 74626 entries, cut to 65536.
  hash_path_entries = PowerOfTwoAtMost(bytes / sizeof(HashPathEntry));
  AlignedRemalloc(&hash_path, 64, hash_path_entries * sizeof(HashPathEntry));
  if (!hash_path) ReportResizeFailure();
  StartTable(hash_path, hash_path_entries);
  hash_path_mask = hash_path_entries - kPathGroupSize;
  if (HashPathPresent()) ClearHashPath();
}

void ResizePawnHash(uint64_t bytes) {
  pawn_hash_entries = PowerOfTwoAtMost(bytes) / sizeof(PawnHashSlot);
  AlignedRemalloc(&pawn_hash, 32, pawn_hash_entries * sizeof(PawnHashSlot));
  if (!pawn_hash) ReportResizeFailure();
  StartTable(pawn_hash, pawn_hash_entries);
  pawn_hash_mask = pawn_hash_entries ? pawn_hash_entries - 1 : 0;
  if (PawnHashPresent()) ClearPawnHash();
}

void StoreTransposition(SearchBlock* block, int ply, int draft, int wtm, int bound, int value,
                        int move) {
  if (!TransRefPresent()) return;
  int age = trans_ref_age.load(kRelaxed);
  uint64_t key = SideKey(block->position.hash_key, wtm);
  uint64_t data = PackTransRef(MateToTable(value, ply), draft, move, bound, age);
  TransRefEntry* bucket = Bucket(key);
  uint64_t old_data;
  TransRefEntry* entry = FindEntry(bucket, key, &old_data);
  // An entry already holding the key is overwritten whatever its draft or bound, so the store does
  // not add a second one for the same position.
  if (!entry) entry = ReplacementSlot(bucket, age);
  WriteEntry(*entry, data, key);
  // Reads the line from pv[ply - 1], so the caller must have completed it there before storing an
  // exact value.
  if (bound == kExactValue) StoreHashPath(block, ply, key, age);
}

int ProbeTransposition(SearchBlock* block, int ply, int depth, int wtm, int alpha, int beta,
                       int* value) {
  block->hash_move[ply] = 0;
  if (!TransRefPresent()) return 0;
  int age = trans_ref_age.load(kRelaxed);
  uint64_t key = SideKey(block->position.hash_key, wtm);
  uint64_t data;
  TransRefEntry* entry = FindEntry(Bucket(key), key, &data);
  if (!entry) return 0;
  // A hit moves the entry into the current search, so ReplacementSlot no longer prefers it as old.
  // The age is part of the data word, so the XOR word is rewritten too.
  if (TransRefAge(data) != age) {
    constexpr uint64_t kAgeField = uint64_t{511} << 55;
    data = (data & ~kAgeField) | (static_cast<uint64_t>(age) << 55);
    WriteEntry(*entry, data, key);
  }
  // Set before the draft test, so an entry too shallow to decide the node still supplies its move.
  block->hash_move[ply] = TransRefMove(data);
  int draft = TransRefDraft(data);
  int bound = TransRefBoundType(data);
  int stored = TransRefValue(data);
  // A search about as deep as the one after a null move already stayed below beta, so the null
  // move would hardly reach it. With null_move_reduction 3 and depth 8, a draft of 4 is enough.
  int result = (bound == kUpperBound || bound == kExactValue) &&
                       draft >= depth - null_move_reduction - 1 && stored < beta
                   ? 2
                   : 0;
  if (depth > draft) return result;
  // From here *value is written even if the answer turns out to be 0 or 2, so it counts as a
  // result only when 1 is returned.
  int found = MateFromTable(stored, ply);
  *value = found;
  // With the window (10, 20), a lower bound of 25 or an upper bound of 5 decides the node, while a
  // lower bound of 15 does not. An exact value always does, but its line is fetched only from
  // inside the window.
  switch (bound) {
    case kLowerBound:
      return found >= beta ? 1 : result;
    case kUpperBound:
      return found <= alpha ? 1 : result;
    case kExactValue:
      if (alpha < found && found < beta && ply >= 1) FetchHashPath(block, ply, key, draft, age);
      return 1;
    default:
      return result;
  }
}

int TransRefMoveOf(const SearchBlock* block, int wtm) {
  if (!TransRefPresent()) return 0;
  const uint64_t key = SideKey(block->position.hash_key, wtm);
  uint64_t data;
  return FindEntry(Bucket(key), key, &data) ? TransRefMove(data) : 0;
}

void ContinueLineFromTable(SearchBlock* block, int ply, int wtm) {
  PVRecord& line = block->pv[ply];
  line.path[ply] = block->current_move[ply];
  u64 keys[kPlyArraySize];
  int end = ply + 1;
  // The move at ply must already be made on the block: the first lookup is for the position after
  // it, with the other side to move.
  int side = Flip(wtm);
  for (; end < kMaxPly; end++) {
    const Move next = TransRefMoveOf(block, side);
    if (!next || !VerifyLegalMove(block, end, side, next)) break;
    keys[end] = block->position.hash_key;
    bool repeated = false;
    // Without this test, table moves that lead back to an earlier position would fill the line
    // with the same cycle up to the last ply.
    for (int p = ply + 1; p < end && !repeated; p++) repeated = keys[p] == keys[end];
    if (repeated) break;
    line.path[end] = next;
    ApplyMove(block, end, next, side);
    side = Flip(side);
  }
  // Takes the added moves back deepest first, leaving the block as it was on entry. side names the
  // player to move next, so it is flipped before each retraction.
  for (int p = end - 1; p > ply; p--) {
    side = Flip(side);
    RetractMove(block, p, line.path[p], side);
  }
  line.pathl = static_cast<uint8_t>(end);
  line.pathh = end > ply + 1 ? 1 : 0;
  line.pathd = static_cast<uint8_t>(iteration_depth);
}

void StorePVMove(SearchBlock* block, int wtm, int move) {
  if (!TransRefPresent()) return;
  uint64_t key = SideKey(block->position.hash_key, wtm);
  TransRefEntry* bucket = Bucket(key);
  uint64_t data;
  if (TransRefEntry* entry = FindEntry(bucket, key, &data)) {
    constexpr uint64_t kMoveField = uint64_t{0x1fffff} << 32;
    uint64_t move_field = static_cast<uint64_t>(move & 0x1fffff) << 32;
    WriteEntry(*entry, (data & ~kMoveField) | move_field, key);
    return;
  }
  // Draft 0 and kMoveOnly keep the entry from deciding any node, so a probe gets just the move;
  // the low draft also makes it an early choice for replacement.
  WriteEntry(*ReplacementSlot(bucket, trans_ref_age.load(kRelaxed)),
             PackTransRef(0, 0, move, kMoveOnly, 0), key);
}

bool ProbePawnHash(uint64_t key, PawnHashEntry* entry) {
  if (!PawnHashPresent()) return false;
  PawnHashSlot& slot = pawn_hash[key & pawn_hash_mask];
  uint64_t words[4];
  for (int i = 0; i < 4; i++) words[i] = slot.words[i].load(kRelaxed);
  // Word 0 was stored as the key XOR the other three, so all four together give back the key
  // unless they come from different stores or another key. The test runs on the local copy, before
  // *entry is touched.
  if ((words[0] ^ words[1] ^ words[2] ^ words[3]) != key) return false;
  words[0] = key;
  std::memcpy(entry, words, sizeof words);
  return true;
}

void StorePawnHash(const PawnHashEntry& entry) {
  if (!PawnHashPresent()) return;
  uint64_t words[4];
  std::memcpy(words, &entry, sizeof words);
  // Each key has one slot, and a new record replaces whatever is there without comparing the two.
  PawnHashSlot& slot = pawn_hash[words[0] & pawn_hash_mask];
  words[0] ^= words[1] ^ words[2] ^ words[3];
  for (int i = 0; i < 4; i++) slot.words[i].store(words[i], kRelaxed);
}
