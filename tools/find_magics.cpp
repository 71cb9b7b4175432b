// Finds the magic multipliers of the rook and bishop attack tables and prints
// them as src/board/magics.cpp. Run once by hand; its output is committed, so
// start-up never searches.
//
//   g++ -O2 -std=c++20 tools/find_magics.cpp -o find_magics
//   ./find_magics > src/board/magics.cpp && clang-format -i src/board/magics.cpp
//
// Every shift is 64 minus the number of relevance-mask squares, except the rook
// on a8, b8, c8 and h8, whose index is one bit shorter. Those four squares and
// the rook and bishop on a1 keep their known multipliers (a dense index with a
// bit less is rare enough that a random search would run for ages); the tool
// only checks them. Candidates for the others come from a fixed-seed generator,
// so a run always prints the same file.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

using Bitboard = uint64_t;

struct Direction {
  int file_step;
  int rank_step;
};
constexpr Direction kRookDirections[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr Direction kBishopDirections[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

struct KnownMultiplier {
  int square;
  Bitboard multiplier;
};
constexpr KnownMultiplier kKnownRook[] = {{0, 0x0080001020400080ULL},
                                          {56, 0x00FFFCDDFCED714AULL},
                                          {57, 0x007FFCDDFCED714AULL},
                                          {58, 0x003FFFCDFFD88096ULL},
                                          {63, 0x0001FFFAABFAD1A2ULL}};
constexpr KnownMultiplier kKnownBishop[] = {{0, 0x0002020202020200ULL}};
constexpr int kReducedRookSquares[] = {56, 57, 58, 63};

bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

// The squares whose occupancy can change the attack set: each ray without
// its last square, because a man on the edge blocks nothing beyond it.
Bitboard RelevanceMask(int square, const Direction* directions) {
  Bitboard mask = 0;
  for (int d = 0; d < 4; d++) {
    int file = square % 8 + directions[d].file_step;
    int rank = square / 8 + directions[d].rank_step;
    while (OnBoard(file + directions[d].file_step, rank + directions[d].rank_step)) {
      mask |= Bitboard{1} << (rank * 8 + file);
      file += directions[d].file_step;
      rank += directions[d].rank_step;
    }
  }
  return mask;
}

Bitboard WalkAttacks(int square, Bitboard occupied, const Direction* directions) {
  Bitboard attacks = 0;
  for (int d = 0; d < 4; d++) {
    int file = square % 8 + directions[d].file_step;
    int rank = square / 8 + directions[d].rank_step;
    while (OnBoard(file, rank)) {
      const Bitboard bit = Bitboard{1} << (rank * 8 + file);
      attacks |= bit;
      if (occupied & bit) break;
      file += directions[d].file_step;
      rank += directions[d].rank_step;
    }
  }
  return attacks;
}

// splitmix64: small, fixed-seed, good enough to draw sparse candidates.
uint64_t random_state = 0x42524E4B4D414743ULL;
uint64_t NextCandidateBits() {
  uint64_t z = (random_state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

struct SquareCase {
  std::vector<Bitboard> occupancies;
  std::vector<Bitboard> attacks;
};

SquareCase Enumerate(int square, Bitboard mask, const Direction* directions) {
  SquareCase result;
  // Carry-rippler walk over every subset of the mask.
  Bitboard subset = 0;
  do {
    result.occupancies.push_back(subset);
    result.attacks.push_back(WalkAttacks(square, subset, directions));
    subset = (subset - mask) & mask;
  } while (subset);
  return result;
}

// True when no two occupancies with different attack sets share an index.
bool Works(const SquareCase& c, Bitboard multiplier, int shift, std::vector<Bitboard>& slots,
           std::vector<uint32_t>& stamps, uint32_t stamp) {
  for (size_t n = 0; n < c.occupancies.size(); n++) {
    const size_t index = (c.occupancies[n] * multiplier) >> shift;
    if (stamps[index] != stamp) {
      stamps[index] = stamp;
      slots[index] = c.attacks[n];
    } else if (slots[index] != c.attacks[n]) {
      return false;
    }
  }
  return true;
}

Bitboard FindMultiplier(const SquareCase& c, Bitboard mask, int shift, Bitboard known) {
  std::vector<Bitboard> slots(size_t{1} << (64 - shift));
  std::vector<uint32_t> stamps(slots.size(), 0);
  uint32_t stamp = 0;
  if (known) {
    if (!Works(c, known, shift, slots, stamps, ++stamp)) {
      fprintf(stderr, "a known multiplier fails\n");
      exit(1);
    }
    return known;
  }
  for (;;) {
    const Bitboard candidate = NextCandidateBits() & NextCandidateBits() & NextCandidateBits();
    // The top byte of the product must be well filled or the high index
    // bits barely depend on the occupancy.
    if (std::popcount((mask * candidate) >> 56) < 6) continue;
    if (Works(c, candidate, shift, slots, stamps, ++stamp)) return candidate;
  }
}

void FindAll(const Direction* directions, const KnownMultiplier* known, size_t known_count,
             bool is_rook, Bitboard multipliers[64], int shifts[64]) {
  for (int square = 0; square < 64; square++) {
    const Bitboard mask = RelevanceMask(square, directions);
    int shift = 64 - std::popcount(mask);
    if (is_rook) {
      for (int reduced : kReducedRookSquares) {
        if (reduced == square) shift++;
      }
    }
    Bitboard given = 0;
    for (size_t k = 0; k < known_count; k++) {
      if (known[k].square == square) given = known[k].multiplier;
    }
    multipliers[square] = FindMultiplier(Enumerate(square, mask, directions), mask, shift, given);
    shifts[square] = shift;
  }
}

void PrintTable(const char* type, const char* name, const Bitboard* values) {
  printf("constexpr %s %s[64] = {\n", type, name);
  for (int square = 0; square < 64; square++) {
    printf("    0x%016llXULL,%s", static_cast<unsigned long long>(values[square]),
           square % 2 == 1 ? "\n" : "");
  }
  printf("};\n\n");
}

void PrintShifts(const char* name, const int* values) {
  printf("constexpr int %s[64] = {\n", name);
  for (int square = 0; square < 64; square++) {
    printf("%s%d,%s", square % 8 == 0 ? "    " : " ", values[square], square % 8 == 7 ? "\n" : "");
  }
  printf("};\n");
}

}  // namespace

int main() {
  Bitboard rook_multipliers[64], bishop_multipliers[64];
  int rook_shifts[64], bishop_shifts[64];
  FindAll(kRookDirections, kKnownRook, std::size(kKnownRook), true, rook_multipliers, rook_shifts);
  FindAll(kBishopDirections, kKnownBishop, std::size(kKnownBishop), false, bishop_multipliers,
          bishop_shifts);

  printf("// Magic multipliers and index shifts of the slider attack tables, one per\n");
  printf("// square (a1 first). Printed by tools/find_magics.cpp; do not edit by hand.\n");
  printf("#include \"board/magics.h\"\n\n");
  PrintTable("u64", "rook_multipliers", rook_multipliers);
  PrintTable("u64", "bishop_multipliers", bishop_multipliers);
  printf("// One rank per line, rank 1 first.\n// clang-format off\n");
  PrintShifts("rook_shifts", rook_shifts);
  printf("\n");
  PrintShifts("bishop_shifts", bishop_shifts);
  printf("// clang-format on\n");
  return 0;
}
