#include "tablebase/verify.h"

#include <atomic>
#include <memory>
#include <random>
#include <string>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "frontend/output.h"
#include "tablebase/cache.h"
#include "tablebase/descriptors.h"
#include "tablebase/probe.h"
#include "tablebase/random_position.h"

namespace {

// Samples per side. A sample finds a damaged entry of its own position, or
// of a position its moves reach when that changes the best move's value.
// With 1% of kqk.nbb's bytes replaced (of the small tables tried, the hardest
// to catch: the lone king has few moves), 128 samples a side missed 20 of 300
// damaged copies, so 512 miss about one in fifty thousand. The tables of up
// to four men are small enough (a few megabytes a side) for that to take a
// fraction of a second; the larger ones get few samples, since each reads
// blocks scattered over files of hundreds of megabytes or gigabytes.
int SamplesOf(int table) {
  return table < kFirstFiveMenTable ? 512 : table < kFirstSixMenTable ? 2 : 1;
}

enum class Agreement { kAgrees, kDisagrees, kUnknown };

bool Registered(const TableDescriptor& d) {
  return TablebaseAvailable(d.number, 0) ||
         (!(d.flags & kSymmetric) && TablebaseAvailable(d.number, 1));
}

// Whether the entry of block's position (at ply 1) is the best its moves
// reach, one move longer for a win; unknown when a move reaches a position
// the registered tables do not give.
Agreement CheckPosition(SearchBlock* block, int wtm) {
  // A position no calculator numbers cannot be checked; an entry that is no
  // value, where a legal position stands, is wrong.
  TableEntry entry;
  if (!FindTableEntry(block->position, wtm, 0, &entry)) return Agreement::kUnknown;
  // Its material may still be in the material tree from an earlier
  // registration while its files are gone.
  if (!TablebaseAvailable(entry.table, entry.side) || !egtb_cache_blocks)
    return Agreement::kUnknown;
  const TableDescriptor& d = table_descriptors[entry.table];
  const int byte = ReadCachedTableByte(entry.table, StoredSide(d, entry.side),
                                       static_cast<uint32_t>(entry.index >> 13),
                                       static_cast<uint32_t>(entry.index & 8191));
  if (byte == kNoTableValue) return Agreement::kUnknown;
  if (byte == 127) return Agreement::kDisagrees;
  int stored;
  if (!TablebaseScore(block->position, wtm, 0, 0, &stored)) return Agreement::kUnknown;
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 1, wtm, moves);
  end = ListQuietMoves(block, 1, wtm, end);
  int best = -kMate - 1;
  bool legal = false, unknown = false;
  for (const Move* move = moves; move < end && !unknown; move++) {
    ApplyMove(block, 1, *move, wtm);
    if (!SquareAttacked(block, block->position.king_square[wtm], Flip(wtm))) {
      legal = true;
      int child = 0;
      if (block->position.TotalAllPieces > 2 &&
          !TablebaseScore(block->position, Flip(wtm), block->status[2].enpassant, 0, &child))
        unknown = true;
      const int score = -child > 0 ? -child - 2 : -child;
      if (score > best) best = score;
    }
    RetractMove(block, 1, *move, wtm);
  }
  if (unknown) return Agreement::kUnknown;
  if (!legal)
    best = SquareAttacked(block, block->position.king_square[wtm], Flip(wtm)) ? -kMate : 0;
  return best == stored ? Agreement::kAgrees : Agreement::kDisagrees;
}

void LeaveOut(TableDescriptor& d) {
  for (int side = 0; side < 2; side++)
    for (auto& name : d.file_names[side]) name.store(nullptr, std::memory_order_release);
}

// The files registered for a table, one after another.
std::string FilesOf(const TableDescriptor& d) {
  std::string files;
  for (int side = 0; side < 2; side++) {
    for (const auto& name : d.file_names[side]) {
      const char* path = name.load(std::memory_order_acquire);
      if (!path) continue;
      if (!files.empty()) files += ", ";
      files += path;
    }
  }
  return files;
}

}  // namespace

int VerifyTablebases() {
  auto block = std::make_unique<SearchBlock>();
  int men = 0;
  for (int n = 1; n < kTableCount; n++) {
    TableDescriptor& d = table_descriptors[n];
    if (!Registered(d)) continue;
    bool sound = true;
    if (!(d.flags & kWide16)) {
      for (int side = 0; side < 2 && sound; side++) {
        if (!TablebaseAvailable(n, side)) continue;
        std::mt19937 random(static_cast<unsigned>(n * 2 + side));
        for (int sample = 0; sample < SamplesOf(n) && sound; sample++) {
          if (!PlaceRandomTablePosition(block.get(), d, side == 0 ? white : black, &random)) break;
          if (CheckPosition(block.get(), side == 0 ? white : black) != Agreement::kDisagrees)
            continue;
          // A wrong side makes the other side's entries disagree too, so
          // the table's files are named together.
          PrintMasked(4095,
                      "ERROR:  the entries of table %s disagree with its moves: %s hold junk or "
                      "another table; the table is not used\n",
                      d.name, FilesOf(d).c_str());
          sound = false;
        }
      }
    }
    if (sound)
      men = MenOfTable(n);
    else
      LeaveOut(d);
  }
  return men;
}
