#include "tools/tablebase/table_generator.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/setup.h"
#include "board/tables.h"
#include "platform/files.h"
#include "tablebase/descriptors.h"
#include "tablebase/index_tables.h"
#include "tablebase/material.h"
#include "tablebase/probe.h"
#include "tablebase/registration.h"

namespace {

// How the analysis stands for one position class. A position is solved at
// a ply level: a loss in n moves at level 2n, a win in n moves at level
// 2n - 1. Unsolved positions left at the end are draws.
enum NodeState : uint8_t { kUnreached, kOpen, kWin, kLoss, kDraw };

constexpr int kMaxLevel = 2 * 127 + 2;
constexpr uint64_t kNoRepresentative = ~uint64_t{0};
constexpr int kNoLevel = -1;

// The men of a table in a fixed order: the first-named side (White in every
// position the generator makes) king first, then its men by type, then the
// second-named side (Black) likewise.
struct Man {
  int colour;
  int type;
  int slot;  // in the colour's SquareList
};

struct TableShape {
  int table;
  std::vector<Man> men;
  bool pawns;
  bool both_sides_pawns;
  int stored_sides;
};

TableShape ShapeOf(int table) {
  const TableDescriptor& d = table_descriptors[table];
  TableShape shape{table, {}, false, false, d.flags & kSymmetric ? 1 : 2};
  int counts[2][7] = {};
  int colour = -1;
  for (const char* c = d.name; *c; c++) {
    if (*c == 'k') {
      colour = colour < 0 ? white : black;
      shape.men.push_back({colour, king, kKingSlot});
      continue;
    }
    const int type = *c == 'n'   ? knight
                     : *c == 'b' ? bishop
                     : *c == 'r' ? rook
                     : *c == 'q' ? queen
                                 : pawn;
    shape.men.push_back({colour, type, FirstSlot(type) + counts[colour][type]++});
  }
  shape.pawns = counts[white][pawn] + counts[black][pawn] > 0;
  shape.both_sides_pawns = counts[white][pawn] > 0 && counts[black][pawn] > 0;
  return shape;
}

// A position of the table: each man's square, and the en-passant target
// square (0 none). Packed six bits a man, the en-passant square on top.
struct Placement {
  int square[6];
  int enpassant;
};

uint64_t Pack(const Placement& p, size_t men) {
  uint64_t packed = static_cast<uint64_t>(p.enpassant) << 48;
  for (size_t m = 0; m < men; m++) packed |= static_cast<uint64_t>(p.square[m]) << (6 * m);
  return packed;
}

Placement Unpack(uint64_t packed, size_t men) {
  Placement p{};
  for (size_t m = 0; m < men; m++) p.square[m] = static_cast<int>((packed >> (6 * m)) & 63);
  p.enpassant = static_cast<int>(packed >> 48);
  return p;
}

uint64_t Bit(int square) { return uint64_t{1} << square; }

Bitboard AttacksOf(int type, int colour, int from, Bitboard occupied) {
  return type == pawn ? pawn_attacks[colour][from] : PieceAttacks(type, from, occupied);
}

Bitboard Occupied(const TableShape& shape, const Placement& p) {
  Bitboard occupied = 0;
  for (size_t m = 0; m < shape.men.size(); m++) occupied |= Bit(p.square[m]);
  return occupied;
}

bool Attacked(const TableShape& shape, const Placement& p, int square, int by) {
  const Bitboard occupied = Occupied(shape, p);
  for (size_t m = 0; m < shape.men.size(); m++)
    if (shape.men[m].colour == by &&
        (AttacksOf(shape.men[m].type, by, p.square[m], occupied) & Bit(square)))
      return true;
  return false;
}

int KingSquare(const TableShape& shape, const Placement& p, int colour) {
  for (size_t m = 0; m < shape.men.size(); m++)
    if (shape.men[m].colour == colour && shape.men[m].type == king) return p.square[m];
  return NO_SQUARE;
}

// A legal position with wtm to move: men on distinct squares, pawns off the
// edge ranks, the side not to move not in check, and an en-passant square
// only behind a pawn that has just stepped two squares next to a pawn that
// may take it, as the engine sets one.
bool Legal(const TableShape& shape, const Placement& p, int wtm) {
  const Bitboard occupied = Occupied(shape, p);
  if (PopCount(occupied) != static_cast<int>(shape.men.size())) return false;
  for (size_t m = 0; m < shape.men.size(); m++)
    if (shape.men[m].type == pawn && (p.square[m] < 8 || p.square[m] >= 56)) return false;
  if (Attacked(shape, p, KingSquare(shape, p, Flip(wtm)), wtm)) return false;
  if (!p.enpassant) return true;
  const int e = p.enpassant;
  const int d = wtm ? e - 8 : e + 8;
  const int o = wtm ? e + 8 : e - 8;
  if (Rank(e) != (wtm ? 5 : 2) || (occupied & (Bit(e) | Bit(o)))) return false;
  bool stepped = false, neighbour = false;
  for (size_t m = 0; m < shape.men.size(); m++) {
    if (shape.men[m].type != pawn) continue;
    if (shape.men[m].colour != wtm && p.square[m] == d) stepped = true;
    if (shape.men[m].colour == wtm && (ep_neighbours[d] & Bit(p.square[m]))) neighbour = true;
  }
  return stepped && neighbour;
}

void BuildLists(const TableShape& shape, const Placement& p, bool transposed, SquareList lists[2]) {
  for (size_t m = 0; m < shape.men.size(); m++) {
    const int square = p.square[m];
    lists[shape.men[m].colour].square[shape.men[m].slot] = transposed ? transpose[square] : square;
  }
}

// The node a position of the table belongs to: its stored side and the
// smaller of its index and the index of its image in the a1-h8 diagonal.
// A pawnless table numbers both images of a position whose kings stand on
// that diagonal; they are one position to the analysis.
struct NodeId {
  int side;
  uint64_t index;
  bool operator<(const NodeId& other) const {
    return side != other.side ? side < other.side : index < other.index;
  }
  bool operator==(const NodeId& other) const { return side == other.side && index == other.index; }
};

uint64_t IndexOf(const TableShape& shape, const Placement& p, int wtm, bool transposed) {
  SquareList lists[2];
  BuildLists(shape, p, transposed, lists);
  const TableDescriptor& d = table_descriptors[shape.table];
  const int ep = p.enpassant ? (transposed ? transpose[p.enpassant] : p.enpassant) : kNoEnPassant;
  return d.index_fn[wtm ? 0 : 1](lists[white], lists[black], ep, 0);
}

NodeId NodeOf(const TableShape& shape, const Placement& p, int wtm) {
  const TableDescriptor& d = table_descriptors[shape.table];
  uint64_t index = IndexOf(shape, p, wtm, false);
  if (!shape.pawns) {
    // Only with both kings on the diagonal once the board is folded has the
    // position a second index.
    const int k1 = KingSquare(shape, p, wtm), k2 = KingSquare(shape, p, Flip(wtm));
    const int x = pawnless_symmetry[k1];
    if (!off_diagonal[k1 ^ x] && !off_diagonal[k2 ^ x])
      index = std::min(index, IndexOf(shape, p, wtm, true));
  }
  return NodeId{StoredSide(d, wtm ? 0 : 1), index};
}

// The squares an en-passant capture by wtm could take on in p: behind each
// pawn of the other side that stands where a double step ends.
template <typename Visit>
void ForEachEnPassantSquare(const TableShape& shape, const Placement& p, int wtm, Visit visit) {
  for (size_t m = 0; m < shape.men.size(); m++) {
    if (shape.men[m].type != pawn || shape.men[m].colour == wtm) continue;
    const int d = p.square[m];
    if (Rank(d) == (wtm ? 4 : 3)) visit(wtm ? d + 8 : d - 8);
  }
}

// What one stored side of the table under analysis holds per index.
struct SideData {
  std::vector<uint64_t> representative;  // a position of the node, if any
  std::vector<uint8_t> state;
  std::vector<uint8_t> moves;            // win or loss length once solved
  std::vector<uint8_t> remaining;        // successors in the table not yet known to win
  std::vector<uint8_t> draw_exit;        // a capture or promotion reaches a draw
  std::vector<int16_t> exit_win_level;   // the fastest win through a capture or promotion
  std::vector<int16_t> exit_loss_level;  // the slowest loss through one
  std::vector<uint64_t> twin;            // a second index of the node, or its own
};

struct Analysis {
  TableShape shape;
  const GeneratedTables* tables;
  SideData sides[2];
  std::vector<NodeId> levels[kMaxLevel + 1];
};

int WtmOfSide(const Analysis& a, int stored_side) {
  (void)a;
  return stored_side == 0 ? white : black;
}

// The value, from the mover's view, of an entry byte: +n a win in n, -n - 1
// a loss in n, 0 a draw.
int MovesOfEntry(int8_t byte, bool* win, bool* loss) {
  *win = *loss = false;
  if (byte == 0 || byte == 127) return 0;
  if (byte == -128) {
    *win = true;
    return 127;
  }
  if (byte == -127) {
    *loss = true;
    return 126;
  }
  if (byte > 0) {
    *win = true;
    return 127 - byte;
  }
  *loss = true;
  return byte + 126;
}

void Place(SearchBlock* block, const TableShape& shape, const Placement& p) {
  for (int8_t& square : block->position.board) square = 0;
  for (size_t m = 0; m < shape.men.size(); m++)
    block->position.board[p.square[m]] =
        static_cast<int8_t>(piece_codes[shape.men[m].colour][shape.men[m].type]);
  block->status[0] = PlyStatus{{0, 0}, static_cast<uint8_t>(p.enpassant), 0};
  SetBitboardsFromBoard(block);
}

Placement PlacementOf(const TableShape& shape, const SearchBlock* block, int enpassant) {
  Placement p{};
  Bitboard taken = 0;
  for (size_t m = 0; m < shape.men.size(); m++) {
    const Bitboard men = block->position.bitboards[shape.men[m].colour][shape.men[m].type] & ~taken;
    p.square[m] = LeastSignificantBit(men);
    taken |= Bit(p.square[m]);
  }
  p.enpassant = enpassant;
  return p;
}

// Examines the moves of one node: counts its distinct successors inside
// the table and notes what its captures and promotions reach.
void ExamineNode(Analysis& a, SearchBlock* block, int stored_side, uint64_t index) {
  SideData& side = a.sides[stored_side];
  const int wtm = WtmOfSide(a, stored_side);
  const Placement p = Unpack(side.representative[index], a.shape.men.size());
  Place(block, a.shape, p);
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 0, wtm, moves);
  end = ListQuietMoves(block, 0, wtm, end);
  std::vector<NodeId> successors;
  int legal = 0;
  int exit_win = kNoLevel, exit_loss = kNoLevel;
  bool draw_exit = false;
  for (Move* move = moves; move < end; move++) {
    ApplyMove(block, 0, *move, wtm);
    if (SquareAttacked(block, block->position.king_square[wtm], Flip(wtm))) {
      RetractMove(block, 0, *move, wtm);
      continue;
    }
    legal++;
    const int enpassant = block->status[1].enpassant;
    if (Captured(*move) || Promote(*move)) {
      TableEntry entry;
      if (block->position.TotalAllPieces == 2) {
        draw_exit = true;
      } else if (FindTableEntry(block->position, Flip(wtm), enpassant, &entry)) {
        const GeneratedTable& sub = a.tables->at(entry.table);
        const int8_t byte =
            sub.entries[StoredSide(table_descriptors[entry.table], entry.side)][entry.index];
        bool win, loss;
        const int n = MovesOfEntry(byte, &win, &loss);
        // The opponent's loss in n is a win in n + 1 here, at level 2n + 1;
        // the opponent's win in n holds this side to a loss after level
        // 2n - 1.
        if (loss && (exit_win == kNoLevel || 2 * n + 1 < exit_win)) exit_win = 2 * n + 1;
        if (win) exit_loss = std::max(exit_loss, 2 * n - 1);
        if (!win && !loss) draw_exit = true;
      }
    } else {
      successors.push_back(NodeOf(a.shape, PlacementOf(a.shape, block, enpassant), Flip(wtm)));
    }
    RetractMove(block, 0, *move, wtm);
  }
  std::sort(successors.begin(), successors.end());
  successors.erase(std::unique(successors.begin(), successors.end()), successors.end());
  side.remaining[index] = static_cast<uint8_t>(successors.size());
  side.draw_exit[index] = draw_exit;
  side.exit_win_level[index] = static_cast<int16_t>(exit_win);
  side.exit_loss_level[index] = static_cast<int16_t>(exit_loss);
  if (!legal) {
    // Mated at level 0, or stalemated.
    if (SquareAttacked(block, block->position.king_square[wtm], Flip(wtm)))
      side.exit_loss_level[index] = -1;
    else
      side.draw_exit[index] = true;
  }
}

// The positions with `wtm` to move from which the other side, to move in p,
// has just moved to p; each also with every en-passant square its geometry
// allows, since a pawn able to take en passant may do something else.
void Predecessors(const TableShape& shape, const Placement& p, int wtm,
                  std::vector<Placement>* out) {
  out->clear();
  const int mover = wtm;  // moved into p; to move in the predecessor
  const int push = mover == white ? 8 : -8;
  const Bitboard occupied = Occupied(shape, p);
  static thread_local std::vector<Placement> plain;
  plain.clear();
  for (size_t m = 0; m < shape.men.size(); m++) {
    if (shape.men[m].colour != mover) continue;
    const int square = p.square[m];
    auto add = [&](int from) {
      Placement q = p;
      q.square[m] = from;
      q.enpassant = 0;
      plain.push_back(q);
    };
    if (p.enpassant) {
      // Only the double step of the pawn behind the en-passant square led here.
      if (shape.men[m].type == pawn && square == p.enpassant + push) add(p.enpassant - push);
      continue;
    }
    if (shape.men[m].type == pawn) {
      const int from = square - push;
      if (from < 8 || from >= 56 || (occupied & Bit(from))) continue;
      add(from);
      // A double step that left no pawn beside it to take en passant.
      const int start = from - push;
      const int start_rank = mover == white ? 1 : 6;
      if (Rank(start) == start_rank && !(occupied & Bit(start))) {
        bool neighbour = false;
        for (size_t o = 0; o < shape.men.size(); o++)
          if (shape.men[o].colour != mover && shape.men[o].type == pawn &&
              (ep_neighbours[square] & Bit(p.square[o])))
            neighbour = true;
        if (!neighbour) add(start);
      }
      continue;
    }
    Bitboard sources = AttacksOf(shape.men[m].type, mover, square, occupied) & ~occupied;
    while (sources) {
      const int from = LeastSignificantBit(sources);
      sources &= sources - 1;
      add(from);
    }
  }
  for (const Placement& q : plain) {
    if (!Legal(shape, q, mover)) continue;
    out->push_back(q);
    if (!shape.both_sides_pawns) continue;
    ForEachEnPassantSquare(shape, q, mover, [&](int e) {
      Placement with_ep = q;
      with_ep.enpassant = e;
      if (Legal(shape, with_ep, mover)) out->push_back(with_ep);
    });
  }
}

void Schedule(Analysis& a, int level, NodeId node) {
  if (level >= 0 && level <= kMaxLevel) a.levels[level].push_back(node);
}

// Numbers every legal placement: each node keeps the first position found
// for it, and a second index of the node, when there is one, is noted.
void EnumeratePositions(Analysis& a) {
  const TableShape& shape = a.shape;
  const TableDescriptor& d = table_descriptors[shape.table];
  for (int s = 0; s < shape.stored_sides; s++) {
    SideData& side = a.sides[s];
    const uint64_t count = d.positions[s];
    side.representative.assign(count, kNoRepresentative);
    side.state.assign(count, kUnreached);
    side.moves.assign(count, 0);
    side.remaining.assign(count, 0);
    side.draw_exit.assign(count, 0);
    side.exit_win_level.assign(count, kNoLevel);
    side.exit_loss_level.assign(count, kNoLevel);
    side.twin.resize(count);
    for (uint64_t i = 0; i < count; i++) side.twin[i] = i;
  }
  const size_t men = shape.men.size();
  Placement p{};
  auto visit = [&](int wtm) {
    if (!Legal(shape, p, wtm)) return;
    const int s = StoredSide(d, wtm ? 0 : 1);
    if (s != (wtm ? 0 : 1)) return;  // a symmetric table's second side is its first
    const NodeId node = NodeOf(shape, p, wtm);
    const uint64_t own = IndexOf(shape, p, wtm, false);
    SideData& side = a.sides[s];
    if (side.representative[node.index] == kNoRepresentative) {
      side.representative[node.index] = Pack(p, men);
      side.state[node.index] = kOpen;
    }
    if (own != node.index) {
      side.twin[own] = node.index;
      side.state[own] = kDraw;  // filled from its node at the end
    }
  };
  std::vector<int> next(men, 0);
  size_t depth = 0;
  for (;;) {
    if (next[depth] == 64) {
      if (depth == 0) break;
      next[depth] = 0;
      depth--;
      next[depth]++;
      continue;
    }
    p.square[depth] = next[depth];
    bool clash = false;
    for (size_t m = 0; m < depth; m++) clash |= p.square[m] == p.square[depth];
    if (clash) {
      next[depth]++;
      continue;
    }
    if (depth + 1 < men) {
      depth++;
      continue;
    }
    for (int wtm : {white, black}) {
      // Each node has a position whose side to move has its king where the
      // board's folds bring it (files a-d, and the a1-d1-d4 triangle without
      // pawns); the others are its images.
      const int k1 = KingSquare(shape, p, wtm);
      if (shape.pawns ? File(k1) > 3 : !triangle_squares[k1]) continue;
      p.enpassant = 0;
      visit(wtm);
      if (!shape.both_sides_pawns) continue;
      ForEachEnPassantSquare(shape, p, wtm, [&](int e) {
        p.enpassant = e;
        visit(wtm);
      });
    }
    p.enpassant = 0;
    next[depth]++;
  }
}

void ExamineAll(Analysis& a, int threads) {
  for (int s = 0; s < a.shape.stored_sides; s++) {
    SideData& side = a.sides[s];
    const uint64_t count = side.state.size();
    const int workers = std::max(1, threads);
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; w++) {
      pool.emplace_back([&a, &side, s, w, workers, count] {
        auto block = std::make_unique<SearchBlock>();
        for (uint64_t i = static_cast<uint64_t>(w); i < count; i += static_cast<uint64_t>(workers))
          if (side.state[i] == kOpen && side.twin[i] == i) ExamineNode(a, block.get(), s, i);
      });
    }
    for (std::thread& worker : pool) worker.join();
  }
}

// The levels the examined moves fix already: mates, and wins and losses
// that go through captures and promotions alone.
void ScheduleKnownLevels(Analysis& a) {
  for (int s = 0; s < a.shape.stored_sides; s++) {
    SideData& side = a.sides[s];
    for (uint64_t i = 0; i < side.state.size(); i++) {
      if (side.state[i] != kOpen || side.twin[i] != i) continue;
      if (side.exit_win_level[i] != kNoLevel) Schedule(a, side.exit_win_level[i], {s, i});
      if (!side.remaining[i] && !side.draw_exit[i] && side.exit_win_level[i] == kNoLevel)
        Schedule(a, side.exit_loss_level[i] + 1, {s, i});
    }
  }
}

void Solve(Analysis& a) {
  auto block = std::make_unique<SearchBlock>();
  std::vector<Placement> predecessors;
  std::vector<NodeId> nodes;
  for (int level = 0; level <= kMaxLevel; level++) {
    const bool wins = level % 2 == 1;
    for (size_t k = 0; k < a.levels[level].size(); k++) {
      const NodeId node = a.levels[level][k];
      SideData& side = a.sides[node.side];
      if (side.state[node.index] != kOpen) continue;
      side.state[node.index] = wins ? kWin : kLoss;
      side.moves[node.index] = static_cast<uint8_t>(wins ? (level + 1) / 2 : level / 2);
      const int wtm = WtmOfSide(a, node.side);
      const Placement p = Unpack(side.representative[node.index], a.shape.men.size());
      // The other side moved into this position.
      Predecessors(a.shape, p, Flip(wtm), &predecessors);
      nodes.clear();
      for (const Placement& q : predecessors) nodes.push_back(NodeOf(a.shape, q, Flip(wtm)));
      std::sort(nodes.begin(), nodes.end());
      nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
      for (const NodeId& before : nodes) {
        SideData& from = a.sides[before.side];
        if (from.state[before.index] != kOpen) continue;
        if (!wins) {
          Schedule(a, level + 1, before);
          continue;
        }
        if (--from.remaining[before.index] || from.draw_exit[before.index] ||
            from.exit_win_level[before.index] != kNoLevel)
          continue;
        Schedule(a, std::max<int>(level, from.exit_loss_level[before.index]) + 1, before);
      }
    }
    a.levels[level].clear();
    a.levels[level].shrink_to_fit();
  }
}

int8_t EntryOf(const SideData& side, uint64_t node) {
  switch (side.state[node]) {
    case kWin:
      return static_cast<int8_t>(side.moves[node] == 127 ? -128 : 127 - side.moves[node]);
    case kLoss:
      return static_cast<int8_t>(side.moves[node] == 126 ? -127 : side.moves[node] - 126);
    case kOpen:
    case kDraw:
      return 0;
    default:
      return 127;
  }
}

// The tables a capture or a promotion of this table leads to.
std::vector<int> Subtables(int table) {
  int32_t counts[kMaterialCounts];
  ParseTableName(counts, table_descriptors[table].name);
  std::vector<int> subtables;
  auto add = [&](const int32_t* material) {
    const int found = TablebaseIndexLookup(material);
    if (found) subtables.push_back(found < 0 ? -found : found);
  };
  for (int i = 0; i < kMaterialCounts; i++) {
    if (!counts[i]) continue;
    int32_t fewer[kMaterialCounts];
    std::copy(counts, counts + kMaterialCounts, fewer);
    fewer[i]--;
    add(fewer);
    // A pawn (index 0 or 5) that promotes, maybe taking a man as it does.
    if (i % 5 != 0) continue;
    for (int piece = 1; piece <= 4; piece++) {
      int32_t promoted[kMaterialCounts];
      std::copy(fewer, fewer + kMaterialCounts, promoted);
      promoted[i + piece]++;
      add(promoted);
      const int other = i < 5 ? 5 : 0;
      for (int taken = other + 1; taken < other + 5; taken++) {
        if (!promoted[taken]) continue;
        promoted[taken]--;
        add(promoted);
        promoted[taken]++;
      }
    }
  }
  std::sort(subtables.begin(), subtables.end());
  subtables.erase(std::unique(subtables.begin(), subtables.end()), subtables.end());
  return subtables;
}

void SetUpOnce() {
  static std::once_flag done;
  std::call_once(done, [] {
    InitBoardTables();
    InitIndexTables();
    InitMaterialTree();
    // Every table's material, so that a capture or promotion finds its table
    // whether it was generated or not.
    for (int n = 1; n < kTableCount; n++) RegisterMaterialKey(table_descriptors[n]);
  });
}

}  // namespace

int TableNumberOfName(const std::string& name) {
  for (int n = 1; n < kTableCount; n++)
    if (name == table_descriptors[n].name) return n;
  return 0;
}

bool GenerateTable(int table, int threads, GeneratedTables* tables, std::string* error) {
  SetUpOnce();
  if (tables->count(table)) return true;
  if (table < 1 || table >= kFirstFiveMenTable) {
    *error = "the generator makes tables of three and four men only";
    return false;
  }
  for (int sub : Subtables(table))
    if (!GenerateTable(sub, threads, tables, error)) return false;

  const auto start = std::chrono::steady_clock::now();
  auto analysis = std::make_unique<Analysis>();
  Analysis& a = *analysis;
  a.shape = ShapeOf(table);
  a.tables = tables;
  EnumeratePositions(a);
  ExamineAll(a, threads);
  ScheduleKnownLevels(a);
  Solve(a);

  GeneratedTable generated;
  generated.table = table;
  for (int s = 0; s < a.shape.stored_sides; s++) {
    const SideData& side = a.sides[s];
    std::vector<int8_t>& entries = generated.entries[s];
    entries.resize(side.state.size());
    for (uint64_t i = 0; i < entries.size(); i++) entries[i] = EntryOf(side, side.twin[i]);
    generated.positions += entries.size();
  }
  generated.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  (*tables)[table] = std::move(generated);
  return true;
}

bool WriteTableFiles(const GeneratedTable& table, const std::string& directory,
                     std::string* error) {
  const TableDescriptor& d = table_descriptors[table.table];
  for (int s = 0; s < (d.flags & kSymmetric ? 1 : 2); s++) {
    const std::string name = JoinPath(directory, PlainTableFileName(table.table, s, 0).c_str());
    // Written beside the old file and put in its place only when complete:
    // a full disk leaves the old file, or none, but never a part of one,
    // which the engine would refuse or, cut at a block, read as junk.
    ReplacementFile replacement = BeginReplacement(name.c_str(), "wb");
    if (replacement.file) {
      const std::vector<int8_t>& entries = table.entries[s];
      fwrite(entries.data(), 1, entries.size(), replacement.file);
      if (FinishReplacement(&replacement)) continue;
    }
    *error = "cannot write " + name + ": " + strerror(errno);
    return false;
  }
  return true;
}

int LongestWin(const std::vector<int8_t>& entries) {
  int longest = 0;
  for (int8_t byte : entries) {
    bool win, loss;
    const int n = MovesOfEntry(byte, &win, &loss);
    if (win) longest = std::max(longest, n);
  }
  return longest;
}

int LongestLoss(const std::vector<int8_t>& entries) {
  int longest = -1;
  for (int8_t byte : entries) {
    bool win, loss;
    const int n = MovesOfEntry(byte, &win, &loss);
    if (loss) longest = std::max(longest, n);
  }
  return longest;
}
