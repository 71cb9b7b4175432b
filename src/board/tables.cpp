/*
 * Fills the global lookup tables for lines, attacks, pawn structure and hashing on the first call
 * of InitBoardTables. The mask step has to come first: the slider step reads its rays, and the
 * pawn step reads its rank masks and 8-bit scans. Squares are numbered rank * 8 + file, and
 * SquareBit turns off-board coordinates into an empty set, so the builders can step past an edge
 * without tests of their own. The hash keys use none of the other tables but depend on the order
 * of their draws.
 */
#include "board/tables.h"

#include "board/random.h"
#include "eval/personality.h"

// Indexed by type, then colour. Black's values are negative, so adding up all men gives a balance
// that is positive for White, and two kings cancel out.
int piece_values[7][2] = {{0, 0},      {-100, 100},   {-325, 325},    {-325, 325},
                          {-500, 500}, {-1050, 1050}, {-40000, 40000}};

u64 piece_square_keys[2][7][64];
u64 enpassant_keys[64];
u64 castle_keys[2][2];

Bitboard set_mask[65];
Bitboard clear_mask[65];
Bitboard rank_mask[8];
Bitboard file_mask[8];
Bitboard knight_attacks[64];
Bitboard king_attacks[64];
Bitboard pawn_attacks[2][64];
Bitboard ray_north[65], ray_south[65], ray_east[65], ray_west[65];
Bitboard ray_northeast[65], ray_northwest[65], ray_southeast[65], ray_southwest[65];
Bitboard rook_lines[64];
Bitboard bishop_lines[64];
Bitboard between_squares[64][64];
int8_t line_direction[64][64];
int16_t knight_mobility[64];
int8_t lsb_8bit[256];
int8_t msb_8bit[256];
Bitboard passed_mask[2][64];
Bitboard pawn_attack_zone[2][64];
Bitboard adjacent_files[64];
Bitboard pawn_neighbours[64];
Bitboard ep_neighbours[64];
Bitboard left_pair_mask[2][8];
Bitboard right_pair_mask[2][8];
Bitboard pawn_square[4][64];
uint8_t outside_files[256][256];

namespace {

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// The board test also guards the shift, which is undefined for a negative count.
Bitboard SquareBit(int file, int rank) {
  return OnBoard(file, rank) ? Bitboard{1} << (rank * 8 + file) : 0;
}

// The squares of files first..last (clipped to the board) on ranks low..high.
Bitboard Box(int first_file, int last_file, int low_rank, int high_rank) {
  // An inverted range gives 0, and Box(-1, 1, 0, 7) gives just files a and b.
  Bitboard box = 0;
  for (int rank = low_rank; rank <= high_rank; rank++) {
    for (int file = first_file; file <= last_file; file++) box |= SquareBit(file, rank);
  }
  return box;
}

struct RayDirection {
  int file_step;
  int rank_step;
  Bitboard* ray;
};

}  // namespace

void BuildMaskTables() {
  for (int square = 0; square < 64; square++) {
    set_mask[square] = Bitboard{1} << square;
    clear_mask[square] = ~set_mask[square];
  }
  // Index 64 means no square, as in king_square for a side without a king. Or-ing in set_mask[64]
  // changes nothing, but and-ing with clear_mask[64] empties the whole set.
  set_mask[64] = 0;
  clear_mask[64] = 0;
  for (int n = 0; n < 8; n++) {
    rank_mask[n] = Box(0, 7, n, n);
    file_mask[n] = Box(n, n, 0, 7);
  }

  const RayDirection directions[8] = {{0, 1, ray_north},      {0, -1, ray_south},
                                      {1, 0, ray_east},       {-1, 0, ray_west},
                                      {1, 1, ray_northeast},  {-1, 1, ray_northwest},
                                      {1, -1, ray_southeast}, {-1, -1, ray_southwest}};
  for (const RayDirection& d : directions) {
    d.ray[64] = 0;
    for (int from = 0; from < 64; from++) {
      Bitboard ray = 0;
      int file = File(from) + d.file_step, rank = Rank(from) + d.rank_step;
      while (OnBoard(file, rank)) {
        const int to = rank * 8 + file;
        // The squares walked so far are exactly the ones strictly between.
        between_squares[from][to] = ray;
        // The step from one square to the next along the line: from a1 to c3 it is 9, with b2
        // between. Pairs that share no line are not written here and keep the 0 of static storage.
        line_direction[from][to] = static_cast<int8_t>(d.rank_step * 8 + d.file_step);
        ray |= set_mask[to];
        file += d.file_step;
        rank += d.rank_step;
      }
      d.ray[from] = ray;
    }
  }
  for (int square = 0; square < 64; square++) {
    // The rook set includes the square itself, the bishop set does not: for a1 they hold 15 and 7
    // squares.
    rook_lines[square] = rank_mask[Rank(square)] | file_mask[File(square)];
    bishop_lines[square] = ray_northeast[square] | ray_northwest[square] | ray_southeast[square] |
                           ray_southwest[square];
  }

  // 8 marks an empty byte, since real bits run from 0 to 7. The outside_files loop tests for it.
  lsb_8bit[0] = 8;
  msb_8bit[0] = 8;
  for (int value = 1; value < 256; value++) {
    lsb_8bit[value] = static_cast<int8_t>(LeastSignificantBit(value));
    msb_8bit[value] = static_cast<int8_t>(MostSignificantBit(value));
  }
}

void BuildAttackTables() {
  static constexpr int knight_steps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                             {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
  for (int square = 0; square < 64; square++) {
    const int file = File(square), rank = Rank(square);
    Bitboard knights = 0, kings = 0;
    // Steps that leave the board add nothing, so a1 keeps just b3 and c2.
    for (const auto& step : knight_steps) knights |= SquareBit(file + step[0], rank + step[1]);
    for (int df = -1; df <= 1; df++) {
      for (int dr = -1; dr <= 1; dr++) {
        if (df || dr) kings |= SquareBit(file + df, rank + dr);
      }
    }
    knight_attacks[square] = knights;
    king_attacks[square] = kings;
    // A pawn on its own promotion rank cannot exist, and one on the far
    // rank behind it has no forward squares: both attack nothing.
    pawn_attacks[white][square] =
        rank < 7 ? SquareBit(file - 1, rank + 1) | SquareBit(file + 1, rank + 1) : 0;
    pawn_attacks[black][square] =
        rank > 0 ? SquareBit(file - 1, rank - 1) | SquareBit(file + 1, rank - 1) : 0;

    // The sum starts below zero, so a knight whose targets weigh less than 16 in total gets a
    // penalty. Occupancy plays no part.
    int mobility = -16;
    for (Bitboard targets = knights; targets; targets &= targets - 1) {
      mobility += knight_mobility_weights[BoardRing(LeastSignificantBit(targets))];
    }
    knight_mobility[square] = static_cast<int16_t>(mobility);
  }
}

void BuildPawnStructureMasks() {
  for (int square = 0; square < 64; square++) {
    const int file = File(square), rank = Rank(square);
    const bool inner_rank = rank >= 1 && rank <= 6;

    // The squares ahead of a pawn on its own and the adjacent files. For White on e4 these are d5
    // to f8.
    passed_mask[black][square] = rank > 0 ? Box(file - 1, file + 1, 0, rank - 1) : 0;
    passed_mask[white][square] = rank < 7 ? Box(file - 1, file + 1, rank + 1, 7) : 0;
    adjacent_files[square] = Box(file - 1, file - 1, 0, 7) | Box(file + 1, file + 1, 0, 7);

    pawn_attack_zone[black][square] = 0;
    pawn_attack_zone[white][square] = 0;
    pawn_neighbours[square] = 0;
    if (inner_rank) {
      // The colour is that of the attacking pawns: squares from which they could still advance to
      // attack this one. Black pawns move down, so theirs lie above; for White and e4 they are d1
      // to d3 and f1 to f3.
      pawn_attack_zone[black][square] = adjacent_files[square] & Box(0, 7, rank + 1, 7);
      pawn_attack_zone[white][square] = adjacent_files[square] & Box(0, 7, 0, rank - 1);
      pawn_neighbours[square] = adjacent_files[square] & Box(0, 7, rank - 1, rank + 1);
    }
    // A double step lands on the fourth or fifth rank, and an enemy pawn must stand right beside
    // it to capture en passant.
    ep_neighbours[square] = rank == 3 || rank == 4 ? adjacent_files[square] & rank_mask[rank] : 0;

    // The square of the pawn: a king inside it catches the pawn. From its
    // second rank a pawn may step two, so it counts as one rank further on.
    for (int n = 0; n < 4; n++) pawn_square[n][square] = 0;
    if (inner_rank) {
      const int black_distance = rank == 6 ? 5 : rank;
      const int white_distance = rank == 1 ? 5 : 7 - rank;
      // Indexes 0 and 1 are Black's square and the one a step larger; White's are 3 and 2, in that
      // order. A white pawn on e5 has distance 3, so index 3 covers b5 to h8 and index 2 covers a4
      // to h8.
      for (int extra = 0; extra <= 1; extra++) {
        const int db = black_distance + extra, dw = white_distance + extra;
        pawn_square[extra][square] = Box(file - db, file + db, 0, db);
        pawn_square[3 - extra][square] = Box(file - dw, file + dw, 7 - dw, 7);
      }
    }
  }

  // Two files by two ranks beside the file, on ranks 2 and 3 for Black and 6 and 7 for White. For
  // White and the e-file the left block is c6, d6, c7, d7; at the board's edge it shrinks or is
  // empty.
  for (int file = 0; file < 8; file++) {
    left_pair_mask[black][file] = Box(file - 2, file - 1, 1, 2);
    right_pair_mask[black][file] = Box(file + 1, file + 2, 1, 2);
    left_pair_mask[white][file] = Box(file - 2, file - 1, 5, 6);
    right_pair_mask[white][file] = Box(file + 1, file + 2, 5, 6);
  }

  for (int own = 0; own < 256; own++) {
    for (int other = 0; other < 256; other++) {
      int count = 0;
      // Both indexes are sets of files. A wing counts when own's outermost file lies at least two
      // files beyond other's: files a and h against d and e give 2, c against d gives 0. An empty
      // other needs its own test, because its scan value 8 would spoil both comparisons.
      if (lsb_8bit[own] < 8 && (other == 0 || lsb_8bit[own] < lsb_8bit[other] - 1)) count++;
      if (msb_8bit[own] < 8 && (other == 0 || msb_8bit[other] + 1 < msb_8bit[own])) count++;
      // With one file the pawns stand on one wing only.
      if (count > 0 && PopCount(own) == 1) count = 1;
      outside_files[own][other] = static_cast<uint8_t>(count);
    }
  }
}

void BuildHashKeys() {
  // A fresh private generator: the book files hold keys made from these
  // exact values, whatever the running generator has been asked before.
  RandomGenerator generator{};
  auto next_key = [&generator]() {
    // Two statements fix the order of the draws, low half first; inside one expression the order
    // would be unspecified and the keys could change.
    const u64 low = NextRandomFrom(&generator);
    const u64 high = NextRandomFrom(&generator);
    return (high << 32) | low;
  };
  for (int colour = black; colour <= white; colour++) {
    for (int square = 0; square < 64; square++) piece_square_keys[colour][none][square] = 0;
    for (int type = pawn; type <= king; type++) {
      for (int square = 0; square < 64; square++) {
        piece_square_keys[colour][type][square] = next_key();
      }
    }
    for (int file = 0; file < 8; file++) {
      // The keys for pawns on the first and last rank are drawn and then zeroed, not skipped, so
      // that the keys after them keep their place in the sequence.
      piece_square_keys[colour][pawn][file] = 0;
      piece_square_keys[colour][pawn][56 + file] = 0;
    }
  }
  for (int colour = black; colour <= white; colour++) {
    castle_keys[0][colour] = next_key();
    castle_keys[1][colour] = next_key();
  }
  for (int square = 0; square < 64; square++) enpassant_keys[square] = 0;
  // These 16 keys follow 768 piece keys and 4 castle keys. At two outputs each, the 788 keys use
  // up 1,576 outputs, and a draw added earlier would shift the rest.
  for (int square = A3; square <= H3; square++) enpassant_keys[square] = next_key();
  for (int square = A6; square <= H6; square++) enpassant_keys[square] = next_key();
}

// Later calls return at once, so mobility weights changed after the first call do not reach the
// tables this way.
void InitBoardTables() {
  static bool built = false;
  if (built) return;
  BuildMaskTables();
  BuildSliderTables();
  BuildAttackTables();
  BuildPawnStructureMasks();
  BuildHashKeys();
  built = true;
}
