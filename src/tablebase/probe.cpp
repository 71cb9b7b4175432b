/*
 * Turns a position into a tablebase score. FindTableEntry reduces the men to square lists and
 * counts and works out a table, side and index, ProbeTablebaseValue reads that entry through the
 * block cache, and TablebaseScore converts it to a mate-distance score. A failed step comes back
 * as false or kNoTableValue, and the caller's score is then left untouched.
 */
#include "tablebase/probe.h"

#include <atomic>

#include "tablebase/cache.h"
#include "tablebase/descriptors.h"
#include "tablebase/material.h"

int egtb_max_men = 0;

namespace {

constexpr int kKppkp = 36;

// Seven entries of the second side of kppkp that the table files of this
// format store wrongly: each is a loss in 126 moves.
constexpr uint64_t kKppkpLosses[] = {56802428, 56811076, 56849992, 56858640,
                                     59592489, 67775659, 71071628};

// One colour's men: each kind's squares from the highest down, the counts of
// pawns..queens into counts[0..4]. False when a kind has more men than a
// list holds.
bool BuildSquareList(const Position& position, int colour, SquareList* list, int32_t* counts) {
  for (int type = pawn; type <= queen; type++) {
    Bitboard men = position.bitboards[colour][type];
    int count = 0;
    for (; men; count++) {
      // A fourth man of one kind would run past its three slots, so the position is refused before
      // that man is written.
      if (count == 3) return false;
      const int square = MostSignificantBit(men);
      list->square[FirstSlot(type) + count] = square;
      men &= ~(Bitboard{1} << square);
    }
    counts[type - pawn] = count;
  }
  list->square[kKingSlot] = position.king_square[colour];
  return true;
}

// Larger magnitudes are nearer mates: byte 126 becomes 32766, a win in 1, and byte 1 becomes
// 32641, a win in 126. Byte -128 must be caught before the sign test because it stands for a win.
int SignedValueOfByte(int byte) {
  if (byte == 0) return 0;
  if (byte == 127) return kNoTableValue;
  if (byte == -128) return 32640;
  if (byte == -127) return -32640;
  return byte > 0 ? byte + 32640 : byte - 32640;
}

}  // namespace

bool FindTableEntry(const Position& position, int wtm, int enpassant, TableEntry* entry) {
  SquareList lists[2];
  int32_t counts[kMaterialCounts];
  if (!BuildSquareList(position, white, &lists[white], counts)) return false;
  if (!BuildSquareList(position, black, &lists[black], counts + 5)) return false;
  int table = TablebaseIndexLookup(counts);
  if (!table) return false;
  // A negative number: White holds the table's second-named men, so the
  // lists change places and the position is read upside down.
  const int invert = table < 0;
  if (invert) table = -table;
  const TableDescriptor& d = table_descriptors[table];
  // White to move gives 0 when White holds the first-named men and 1 when invert is set, so side
  // follows the table's naming, not the colour.
  const int side = wtm ^ 1 ^ invert;
  const TableIndexer indexer = d.index_fn[side];
  if (!indexer) return false;
  const SquareList& first = lists[invert ? black : white];
  const SquareList& second = lists[invert ? white : black];
  const uint64_t index = indexer(first, second, enpassant ? enpassant : kNoEnPassant, invert);
  if (index >= d.positions[side]) return false;
  *entry = TableEntry{table, side, index};
  return true;
}

int TablebaseAvailable(int table, int side) {
  const TableDescriptor& d = table_descriptors[table];
  const int stored = StoredSide(d, side);
  const int pieces = FilePieces(d, stored);
  // One registered piece is enough, so a split side can pass here and the value read may still be
  // kNoTableValue.
  for (int piece = 0; piece < pieces && piece < kMaxFilePieces; piece++)
    if (d.file_names[stored][piece].load(std::memory_order_acquire)) return 1;
  return 0;
}

int ProbeTablebaseValue(int table, int side, uint64_t index) {
  const TableDescriptor& d = table_descriptors[table];
  const int stored = StoredSide(d, side);
  if (!egtb_cache_blocks || !d.cache_buckets[stored] || index >= d.positions[stored])
    return kNoTableValue;
  // Wide entries take two bytes, low byte first, so 8192 bytes hold 4096 of them: index 5000 is
  // block 1, offset 1808. The high byte carries the sign and the low one is masked: high -1 and
  // low -2 give -256 + 254 = -2.
  if (d.flags & kWide16) {
    const uint32_t block = static_cast<uint32_t>(index >> 12);
    const uint32_t offset = static_cast<uint32_t>(2 * (index & 4095));
    const int low = ReadCachedTableByte(table, stored, block, offset);
    const int high = ReadCachedTableByte(table, stored, block, offset + 1);
    if (low == kNoTableValue || high == kNoTableValue) return kNoTableValue;
    return high * 256 + (low & 255);
  }
  if (table == kKppkp && stored == 1)
    for (uint64_t loss : kKppkpLosses)
      if (index == loss) return -32639;
  const int byte = ReadCachedTableByte(table, stored, static_cast<uint32_t>(index >> 13),
                                       static_cast<uint32_t>(index & 8191));
  return byte == kNoTableValue ? kNoTableValue : SignedValueOfByte(byte);
}

int TablebaseScore(const Position& position, int wtm, int enpassant, int draw, int* score) {
  TableEntry entry;
  if (!FindTableEntry(position, wtm, enpassant, &entry)) return 0;
  if (!TablebaseAvailable(entry.table, entry.side)) return 0;
  const int value = ProbeTablebaseValue(entry.table, entry.side, entry.index);
  if (value == kNoTableValue) return 0;
  // The two constants differ because 32766 is a win in 1 and scores 32766, while -32766 is a side
  // already mated and scores -32768.
  if (value > 0)
    *score = 2 * value - 32766;
  else if (value < 0)
    *score = 2 * value + 32764;
  else
    *score = draw;
  return 1;
}

int ProbeTablebase(SearchBlock* block, int ply, int wtm, int* score) {
  return TablebaseScore(block->position, wtm, block->status[ply].enpassant, draw_score[wtm], score);
}
