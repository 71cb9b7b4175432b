// brenok-six-men-index: the speed of the six-men index calculators. Each
// table side gets a fixed set of random positions its calculator accepts
// (no en-passant square), and every calculator is called through its
// index_fn entry as the probe calls it, round after round.
//
//   brenok-six-men-index [rounds]   (default 200 rounds of 256 positions per table side)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tablebase/descriptors.h"
#include "tablebase/index_tables.h"
#include "tablebase/six_men/material.h"

namespace {

constexpr int kPositionsPerSide = 256;

struct Probe {
  SquareList a, b;
  int invert;
};

// Random squares for the table's men, every man on its own square and pawns
// off the edge ranks; kept when the calculator gives the position an index.
std::vector<Probe> MakeProbes(const TableDescriptor& table, int side, std::mt19937_64& rng) {
  const six_men::TableMen men = six_men::ReadTableMen(table.name);
  std::vector<Probe> probes;
  while (probes.size() < kPositionsPerSide) {
    Probe probe{};
    probe.invert = static_cast<int>(rng() & 1);
    uint64_t used = 0;
    auto place = [&](bool pawn) {
      for (;;) {
        const int s = pawn ? 8 + static_cast<int>(rng() % 48) : static_cast<int>(rng() % 64);
        if (!(used >> s & 1)) {
          used |= uint64_t{1} << s;
          return s;
        }
      }
    };
    SquareList* lists[2] = {&probe.a, &probe.b};
    for (int l = 0; l < 2; l++) {
      lists[l]->square[kKingSlot] = place(false);
      int next[6] = {0, 0, 0, 0, 0, 0};
      for (int n = 0; n < men.side[l].men; n++) {
        const int kind = men.side[l].kinds[n];
        lists[l]->square[FirstSlot(kind) + next[kind]++] = place(kind == kMoverPawn);
      }
    }
    if (table.index_fn[side](probe.a, probe.b, kNoEnPassant, probe.invert) != kNoTableIndex)
      probes.push_back(probe);
  }
  return probes;
}

}  // namespace

int main(int argc, char** argv) {
  const long rounds = argc > 1 ? std::atol(argv[1]) : 200;
  if (rounds <= 0) {
    std::fprintf(stderr, "usage: brenok-six-men-index [rounds > 0]\n");
    return 2;
  }
  InitIndexTables();

  struct Family {
    const char* label;
    int first, last;
  };
  const Family families[] = {
      {"two pieces against two, no pawns", 146, 200},
      {"two men against two with pawns", 201, 265},
      {"three pieces against one, no pawns", 266, 345},
      {"three men against one with pawns", 346, 440},
  };

  std::mt19937_64 rng(0x6b6e6b);
  using Clock = std::chrono::steady_clock;
  uint64_t checksum = 0, total_calls = 0;
  double total_seconds = 0;
  for (const Family& family : families) {
    struct Side {
      TableIndexer indexer;
      std::vector<Probe> probes;
    };
    std::vector<Side> sides;
    for (int number = family.first; number <= family.last; number++) {
      const TableDescriptor& table = table_descriptors[number];
      for (int side = 0; side < 2; side++)
        sides.push_back({table.index_fn[side], MakeProbes(table, side, rng)});
    }
    const Clock::time_point start = Clock::now();
    for (long r = 0; r < rounds; r++)
      for (const Side& side : sides)
        for (const Probe& probe : side.probes)
          checksum += side.indexer(probe.a, probe.b, kNoEnPassant, probe.invert);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const uint64_t calls = static_cast<uint64_t>(rounds) * sides.size() * kPositionsPerSide;
    std::printf("%-36s %4zu calculators  %12.0f indices per second\n", family.label, sides.size(),
                calls / seconds);
    total_calls += calls;
    total_seconds += seconds;
  }
  std::printf("%-36s %4d calculators  %12.0f indices per second  (checksum %llx)\n",
              "all six-men tables", 590, total_calls / total_seconds,
              static_cast<unsigned long long>(checksum));
  return 0;
}
