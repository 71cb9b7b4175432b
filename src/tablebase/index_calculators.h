// The index calculators of the three- to five-men tables: one instance of
// IndexPosition per table and side to move, each a straight run of table
// look-ups fixed at compile time by the men the table's name lists.
//
// The index of a position: fold the board by its symmetries (files only
// when pawns are on it, all eight symmetries otherwise), number the king
// pair, then number the men of the side to move (the group) among the
// squares they may take with that king pair, through the offset tables,
// and append the other side's pieces and pawns as mixed-radix digits among
// the squares still free. Tables with a pawn on each side add a region for
// positions with an en-passant capture after the main region.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "tablebase/index_tables.h"
#include "tablebase/indexer.h"
#include "tablebase/table_list.h"

namespace index_calculator_detail {

constexpr int kPawnType = 1;

struct SideMen {
  int count[6];  // by piece type, pawn 1 .. queen 5
  int total;
};

struct TableMen {
  SideMen side[2];  // first-named side, second-named side
};

constexpr int TypeOfLetter(char letter) {
  switch (letter) {
    case 'n':
      return 2;
    case 'b':
      return 3;
    case 'r':
      return 4;
    case 'q':
      return 5;
    default:
      return kPawnType;
  }
}

constexpr TableMen ParseTableMen(const char* name) {
  TableMen men{};
  int side = -1;
  for (const char* letter = name; *letter; letter++) {
    if (*letter == 'k') {
      side++;
      continue;
    }
    men.side[side].count[TypeOfLetter(*letter)]++;
    men.side[side].total++;
  }
  return men;
}

constexpr uint64_t Binomial(uint64_t n, int k) {
  return k == 1 ? n : k == 2 ? n * (n - 1) / 2 : n * (n - 1) * (n - 2) / 6;
}

// Like men placed together: their type, their placement kind, how many, and
// whose list holds them (0 the side to move, 1 the other side).
struct Run {
  int type;
  int kind;
  int count;
  int list;
  int first;  // their place among all men in the calculator's square array
};

enum EnPassantForm {
  kNoEnPassantRegion,
  kPawnAgainstPawn,      // kpkp
  kTwoPawnsAgainstPawn,  // kppkp
  kPieceSideToMove,      // knpkp and the like, the piece's side to move
  kPawnSideToMove,       // knpkp and the like, the lone pawn's side to move
};

struct Layout {
  bool pawns;   // pawn tables fold only the files
  bool flip_b;  // the group holds pawns and the second-named side moves
  Run group[3];
  int group_runs;
  int group_men;
  int group_kinds[3];  // non-increasing: the offset table of the group
  Run pieces[3];       // the other side's pieces, highest kind first
  int piece_runs;
  int piece_excluded_runs[3];  // bit j: run j's squares are left out too
  int piece_excluded[3];       // how many squares run i is numbered without
  Run other_pawns;
  bool has_other_pawns;
  int group_pawns;
  uint64_t tail_radix;  // the product of every digit's radix after the group
  int en_passant;
  int men;  // besides the kings
};

constexpr Layout MakeLayout(const TableMen& table, int side) {
  Layout layout{};
  const SideMen& mover = table.side[side];
  const SideMen& other = table.side[side ^ 1];
  layout.pawns = mover.count[kPawnType] + other.count[kPawnType] > 0;
  int next = 0;
  auto add = [&next](Run* runs, int* count, Run run) {
    run.first = next;
    next += run.count;
    runs[(*count)++] = run;
  };
  if (mover.total > 0) {
    // Digits from the most significant: runs of two or more first, then the
    // single men, each by descending kind.
    for (int pass = 0; pass < 2; pass++)
      for (int type = 5; type >= 1; type--)
        if (mover.count[type] && (mover.count[type] >= 2) == (pass == 0))
          add(layout.group, &layout.group_runs, Run{type, type, mover.count[type], 0, 0});
  } else if (other.count[kPawnType] > 0) {
    add(layout.group, &layout.group_runs, Run{kPawnType, kFreePawn, other.count[kPawnType], 1, 0});
  }
  bool group_has_pawns = false;
  for (int r = 0; r < layout.group_runs; r++) {
    layout.group_men += layout.group[r].count;
    group_has_pawns |= layout.group[r].type == kPawnType;
  }
  int kinds = 0;
  for (int kind = 5; kind >= 0; kind--)
    for (int r = 0; r < layout.group_runs; r++)
      if (layout.group[r].kind == kind)
        for (int m = 0; m < layout.group[r].count; m++) layout.group_kinds[kinds++] = kind;
  layout.flip_b = side == 1 && group_has_pawns;
  layout.group_pawns = mover.total > 0 ? mover.count[kPawnType] : 0;

  for (int type = 5; type >= 2; type--)
    if (other.count[type])
      add(layout.pieces, &layout.piece_runs, Run{type, type, other.count[type], 1, 0});
  const int pawns_on_board = mover.count[kPawnType] + other.count[kPawnType];
  int group_pieces = 0;
  for (int r = 0; r < layout.group_runs; r++)
    if (layout.group[r].type != kPawnType) group_pieces += layout.group[r].count;
  layout.tail_radix = 1;
  for (int i = 0; i < layout.piece_runs; i++) {
    int excluded = 2 + group_pieces + pawns_on_board;
    for (int j = 0; j < layout.piece_runs; j++) {
      const bool single = layout.pieces[j].count == 1;
      const bool left_out = layout.pieces[i].count == 1 ? single && j < i : single && j != i;
      if (left_out) {
        layout.piece_excluded_runs[i] |= 1 << j;
        excluded += 1;
      }
    }
    layout.piece_excluded[i] = excluded;
    layout.tail_radix *= Binomial(64 - excluded, layout.pieces[i].count);
  }
  if (other.count[kPawnType] && mover.total > 0) {
    layout.has_other_pawns = true;
    layout.other_pawns = Run{kPawnType, kFreePawn, other.count[kPawnType], 1, next};
    next += other.count[kPawnType];
    layout.tail_radix *= Binomial(48 - layout.group_pawns, other.count[kPawnType]);
  }
  layout.men = next;

  const SideMen& first = table.side[0];
  const SideMen& second = table.side[1];
  if (first.count[kPawnType] && second.count[kPawnType]) {
    if (first.total == 1 && second.total == 1)
      layout.en_passant = kPawnAgainstPawn;
    else if (first.total == 2 && first.count[kPawnType] == 2 && second.total == 1)
      layout.en_passant = kTwoPawnsAgainstPawn;
    else if (first.total == 2 && second.total == 1)
      layout.en_passant = side == 0 ? kPieceSideToMove : kPawnSideToMove;
  }
  return layout;
}

template <int Table, int Side>
inline constexpr Layout kLayout = MakeLayout(ParseTableMen(table_list[Table].name), Side);

inline void SortAscending(int* s, int count) {
  if (count >= 2 && s[0] > s[1]) std::swap(s[0], s[1]);
  if (count == 3) {
    if (s[1] > s[2]) std::swap(s[1], s[2]);
    if (s[0] > s[1]) std::swap(s[0], s[1]);
  }
}

// The digit of like men from their ascending numbers: each unordered set of
// squares is counted once.
inline uint64_t LikeMenDigit(const int* r, int count) {
  uint64_t digit = static_cast<uint64_t>(r[0]);
  if (count >= 2) digit += Binomial(static_cast<uint64_t>(r[1]), 2);
  if (count == 3) digit += Binomial(static_cast<uint64_t>(r[2]), 3);
  return digit;
}

inline int SquaresBelow(uint64_t set, int square) {
  return std::popcount(set & ((uint64_t{1} << square) - 1));
}

template <int Table, int Side>
const int32_t* GroupOffsets() {
  constexpr const Layout& L = kLayout<Table, Side>;
  const int* k = L.group_kinds;
  if constexpr (L.group_men == 1)
    return L.pawns ? single_offsets[k[0]] : single_offsets_pawnless[k[0]];
  else if constexpr (L.group_men == 2)
    return L.pawns ? pair_offsets[k[0]][k[1]] : pair_offsets_pawnless[k[0]][k[1]];
  else
    return L.pawns ? triple_offsets[k[0]][k[1]][k[2]] : triple_offsets_pawnless[k[0]][k[1]][k[2]];
}

template <int Table, int Side>
uint64_t GroupTotal() {
  constexpr const Layout& L = kLayout<Table, Side>;
  const int* k = L.group_kinds;
  if constexpr (L.group_men == 0)
    return L.pawns ? kPawnKingPairs : kPawnlessKingPairs;
  else if constexpr (L.group_men == 1)
    return L.pawns ? single_totals[k[0]] : single_totals_pawnless[k[0]];
  else if constexpr (L.group_men == 2)
    return L.pawns ? pair_totals[k[0]][k[1]] : pair_totals_pawnless[k[0]][k[1]];
  else
    return L.pawns ? triple_totals[k[0]][k[1]][k[2]] : triple_totals_pawnless[k[0]][k[1]][k[2]];
}

// The number of square s for a man of `kind` with the kings on k1 and k2
// (the side to move's king first), or -1 when the man may not stand there.
inline int GroupSquareNumber(int kind, int k1, int k2, int s) {
  const int number = square_tables[kind][k2][s];
  if (number == kSquareNotAllowed) return -1;
  return number - (k1 < s && square_tables[kind][k2][k1] != kSquareNotAllowed);
}

inline uint64_t GroupAvailable(int kind, int k1, int k2) {
  return square_counts[kind][k2] - (square_tables[kind][k2][k1] != kSquareNotAllowed);
}

// The en-passant code of the capturing pawn c taking on e: 0-6 towards the
// a-file, 7-13 towards the h-file; -1 when c cannot take on e.
inline int CaptureCode(int c, int e, bool moving_up) {
  const bool towards_a = moving_up ? c + 7 == e && (c & 7) != 0 : c == e + 9 && (c & 7) != 0;
  if (towards_a) return (c & 7) - 1;
  const bool towards_h = moving_up ? c + 9 == e && (c & 7) != 7 : c == e + 7 && (c & 7) != 7;
  return towards_h ? (c & 7) + 7 : -1;
}

// The index of a position in the en-passant region, which follows the main
// region: the other side's pawn has just stepped from o over e to d, and the
// side to move's pawn c may take it. All squares in frame A.
template <int Table, int Side>
uint64_t EnPassantIndex(int k1, int k2, const int* sq, int e) {
  constexpr const Layout& L = kLayout<Table, Side>;
  if (static_cast<unsigned>(e) > 63u) return kNoTableIndex;
  constexpr bool moving_up = Side == 0;
  const int d = moving_up ? e - 8 : e + 8;
  const int o = moving_up ? e + 8 : e - 8;
  if ((e >> 3) != (moving_up ? 5 : 2)) return kNoTableIndex;
  int mover_pawns[3] = {}, other_pawns[3] = {}, mover_piece = -1, mover_piece_kind = 0,
      other_piece = -1;
  int mover_pawn_count = 0, other_pawn_count = 0;
  uint64_t occupied = (uint64_t{1} << k1) | (uint64_t{1} << k2);
  for (int r = 0; r < L.group_runs; r++) {
    for (int m = 0; m < L.group[r].count; m++) {
      const int s = sq[L.group[r].first + m];
      occupied |= uint64_t{1} << s;
      if (L.group[r].type == kPawnType) {
        mover_pawns[mover_pawn_count++] = s;
      } else {
        mover_piece = s;
        mover_piece_kind = L.group[r].kind;
      }
    }
  }
  for (int r = 0; r < L.piece_runs; r++) {
    other_piece = sq[L.pieces[r].first];
    occupied |= uint64_t{1} << other_piece;
  }
  for (int m = 0; m < L.other_pawns.count; m++) {
    other_pawns[other_pawn_count++] = sq[L.other_pawns.first + m];
    occupied |= uint64_t{1} << other_pawns[m];
  }
  bool stepped = false;
  for (int m = 0; m < other_pawn_count; m++) stepped |= other_pawns[m] == d;
  if (!stepped || (occupied & ((uint64_t{1} << e) | (uint64_t{1} << o)))) return kNoTableIndex;

  // With two pawns that can take, the lower one takes.
  SortAscending(mover_pawns, mover_pawn_count);
  int c = mover_pawns[0];
  int code = CaptureCode(c, e, moving_up);
  if (code < 0 && mover_pawn_count == 2) {
    c = mover_pawns[1];
    code = CaptureCode(c, e, moving_up);
  }
  if (code < 0) return kNoTableIndex;

  const uint64_t main = GroupTotal<Table, Side>() * L.tail_radix;
  const uint64_t kp = static_cast<uint64_t>(pawn_king_pairs[k1][k2]);
  if (kp == static_cast<uint64_t>(kNoKingPair)) return kNoTableIndex;
  if constexpr (L.en_passant == kPawnAgainstPawn) {
    return main + kp * 14 + static_cast<uint64_t>(code);
  } else if constexpr (L.en_passant == kTwoPawnsAgainstPawn) {
    // The pawn that neither takes nor was taken, among ranks 2-7 less the
    // four squares of the capture.
    int q = Side == 0 ? (c == mover_pawns[0] ? mover_pawns[1] : mover_pawns[0])
                      : (d == other_pawns[0] ? other_pawns[1] : other_pawns[0]);
    const uint64_t capture =
        (uint64_t{1} << c) | (uint64_t{1} << e) | (uint64_t{1} << o) | (uint64_t{1} << d);
    const uint64_t rest = static_cast<uint64_t>(q - 8 - SquaresBelow(capture, q));
    return main + kp * 616 + rest * 14 + static_cast<uint64_t>(code);
  } else if constexpr (L.en_passant == kPieceSideToMove) {
    const int number = GroupSquareNumber(mover_piece_kind, k1, k2, mover_piece);
    if (number < 0) return kNoTableIndex;
    const uint64_t placed =
        static_cast<uint64_t>(single_offsets[mover_piece_kind][kp]) + static_cast<uint64_t>(number);
    return main + placed * 14 + static_cast<uint64_t>(code);
  } else {
    const uint64_t around = (uint64_t{1} << k1) | (uint64_t{1} << k2) | (uint64_t{1} << c) |
                            (uint64_t{1} << d) | (uint64_t{1} << e) | (uint64_t{1} << o);
    const uint64_t rest = static_cast<uint64_t>(other_piece - SquaresBelow(around, other_piece));
    return main + kp * 812 + rest * 14 + static_cast<uint64_t>(code);
  }
}

}  // namespace index_calculator_detail

template <int Table, int Side>
uint64_t IndexPosition(const SquareList& first, const SquareList& second, int enpassant,
                       int invert) {
  using namespace index_calculator_detail;
  constexpr const Layout& L = kLayout<Table, Side>;
  const SquareList& mover = Side == 0 ? first : second;
  const SquareList& other = Side == 0 ? second : first;

  // Gather every man's square; squares off the board or shared mark a
  // position no table holds.
  int k1 = mover.square[kKingSlot];
  int k2 = other.square[kKingSlot];
  int sq[L.men > 0 ? L.men : 1];
  bool bad = static_cast<unsigned>(k1) > 63u || static_cast<unsigned>(k2) > 63u;
  for (int r = 0; r < L.group_runs; r++) {
    const SquareList& list = L.group[r].list == 0 ? mover : other;
    for (int m = 0; m < L.group[r].count; m++)
      sq[L.group[r].first + m] = list.square[FirstSlot(L.group[r].type) + m];
  }
  for (int r = 0; r < L.piece_runs; r++)
    for (int m = 0; m < L.pieces[r].count; m++)
      sq[L.pieces[r].first + m] = other.square[FirstSlot(L.pieces[r].type) + m];
  if constexpr (L.has_other_pawns)
    for (int m = 0; m < L.other_pawns.count; m++)
      sq[L.other_pawns.first + m] = other.square[FirstSlot(kPawnType) + m];
  for (int m = 0; m < L.men; m++) bad |= static_cast<unsigned>(sq[m]) > 63u;
  if (bad) return kNoTableIndex;
  uint64_t occupied = (uint64_t{1} << k1) | (uint64_t{1} << k2);
  for (int m = 0; m < L.men; m++) occupied |= uint64_t{1} << sq[m];
  if (std::popcount(occupied) != L.men + 2) return kNoTableIndex;

  // Frame A: the board folded so that the side to move's king stands on
  // files a-d (pawn tables, with the first-named side's pawns moving up) or
  // in the a1-d1-d4 triangle, below the diagonal when both kings allow it.
  int x;
  if constexpr (L.pawns)
    x = pawn_mirror[k1] ^ invert_xor[invert & 1];
  else
    x = pawnless_symmetry[k1];
  k1 ^= x;
  k2 ^= x;
  for (int m = 0; m < L.men; m++) sq[m] ^= x;
  if constexpr (!L.pawns) {
    if (!(triangle_squares[k1] && (off_diagonal[k1] || on_or_below_diagonal[k2]))) {
      k1 = transpose[k1];
      k2 = transpose[k2];
      for (int m = 0; m < L.men; m++) sq[m] = transpose[sq[m]];
    }
  }
  uint64_t pawns = 0;
  for (int r = 0; r < L.group_runs; r++)
    if (L.group[r].type == kPawnType)
      for (int m = 0; m < L.group[r].count; m++) pawns |= uint64_t{1} << sq[L.group[r].first + m];
  if constexpr (L.has_other_pawns)
    for (int m = 0; m < L.other_pawns.count; m++)
      pawns |= uint64_t{1} << sq[L.other_pawns.first + m];
  if (pawns & 0xff000000000000ffull) return kNoTableIndex;

  // Frame B: a pawn group of the second-named side is numbered as if it
  // moved up the board.
  constexpr int flip = L.flip_b ? 56 : 0;
  const int k1b = k1 ^ flip;
  const int k2b = k2 ^ flip;
  const int kp = L.pawns ? pawn_king_pairs[k1b][k2b] : pawnless_king_pairs[k1b][k2b];
  if (kp == kNoKingPair) return kNoTableIndex;

  uint64_t value = static_cast<uint64_t>(kp);
  if constexpr (L.group_men > 0) {
    uint64_t digits = 0;
    for (int r = 0; r < L.group_runs; r++) {
      const Run& run = L.group[r];
      int numbers[3] = {};
      for (int m = 0; m < run.count; m++) {
        numbers[m] = GroupSquareNumber(run.kind, k1b, k2b, sq[run.first + m] ^ flip);
        bad |= numbers[m] < 0;
      }
      SortAscending(numbers, run.count);
      digits = digits * Binomial(GroupAvailable(run.kind, k1b, k2b), run.count) +
               LikeMenDigit(numbers, run.count);
    }
    if (bad) return kNoTableIndex;
    value = static_cast<uint64_t>(GroupOffsets<Table, Side>()[kp]) + digits;
  }

  // The other side's pieces, among the squares the men placed before them
  // leave free.
  uint64_t placed = (uint64_t{1} << k1) | (uint64_t{1} << k2) | pawns;
  for (int r = 0; r < L.group_runs; r++)
    for (int m = 0; m < L.group[r].count; m++) placed |= uint64_t{1} << sq[L.group[r].first + m];
  for (int r = 0; r < L.piece_runs; r++) {
    const Run& run = L.pieces[r];
    uint64_t excluded = placed;
    for (int j = 0; j < L.piece_runs; j++)
      if (L.piece_excluded_runs[r] & (1 << j))
        for (int m = 0; m < L.pieces[j].count; m++)
          excluded |= uint64_t{1} << sq[L.pieces[j].first + m];
    int numbers[3] = {};
    for (int m = 0; m < run.count; m++) {
      const int s = sq[run.first + m];
      numbers[m] = s - SquaresBelow(excluded, s);
    }
    SortAscending(numbers, run.count);
    value =
        value * Binomial(64 - L.piece_excluded[r], run.count) + LikeMenDigit(numbers, run.count);
  }

  // The other side's pawns, among ranks 2-7 less the group's pawns.
  if constexpr (L.has_other_pawns) {
    const Run& run = L.other_pawns;
    uint64_t group_pawns = 0;
    for (int r = 0; r < L.group_runs; r++)
      if (L.group[r].type == kPawnType)
        for (int m = 0; m < L.group[r].count; m++)
          group_pawns |= uint64_t{1} << sq[L.group[r].first + m];
    int numbers[3] = {};
    for (int m = 0; m < run.count; m++) {
      const int s = sq[run.first + m];
      numbers[m] = s - 8 - SquaresBelow(group_pawns, s);
    }
    SortAscending(numbers, run.count);
    value = value * Binomial(48 - L.group_pawns, run.count) + LikeMenDigit(numbers, run.count);
  }

  if constexpr (L.en_passant != kNoEnPassantRegion) {
    if (enpassant != kNoEnPassant) return EnPassantIndex<Table, Side>(k1, k2, sq, enpassant ^ x);
  }
  return value;
}
