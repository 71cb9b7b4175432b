// Tablebase benchmark: the table generator's speed on each table it makes,
// then the probe's speed on those tables once their blocks are cached, on
// one thread and on all of the machine's, and a search that probes them.
//
//   brenok-tablebase [directory (default ./tablebase-bench)] [seconds per probe run (default 2)]
//                    [tables (default kqk krk kpk kbbk kbnk)]...
//
// The directory receives the generated table files.

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "board/setup.h"
#include "board/tables.h"
#include "eval/king_safety.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/iterate.h"
#include "search/search_block.h"
#include "search/threads.h"
#include "tablebase/cache.h"
#include "tablebase/descriptors.h"
#include "tablebase/probe.h"
#include "tablebase/random_position.h"
#include "tablebase/registration.h"
#include "tools/tablebase/table_generator.h"

namespace {

constexpr int kSamplesPerTable = 20000;

struct Sample {
  Position position;
  int wtm;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Random legal positions of a table, either side to move.
void AddSamples(const TableDescriptor& d, std::mt19937* random, SearchBlock* block,
                std::vector<Sample>* samples) {
  for (int added = 0; added < kSamplesPerTable; added++) {
    const int wtm = added % 2 ? black : white;
    if (PlaceRandomTablePosition(block, d, wtm, random)) samples->push_back({block->position, wtm});
  }
}

// Probes the samples over and over on `threads` threads for about `seconds`;
// returns probes per second and counts the probes that found a value.
double ProbeRate(const std::vector<Sample>& samples, int threads, double seconds, uint64_t* found) {
  std::atomic<uint64_t> probes{0}, hits{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  const auto start = std::chrono::steady_clock::now();
  for (int t = 0; t < threads; t++) {
    workers.emplace_back([&, t] {
      auto block = std::make_unique<SearchBlock>();
      uint64_t mine = 0, mine_found = 0;
      size_t next = static_cast<size_t>(t) * 7919 % samples.size();
      while (!stop.load(std::memory_order_relaxed)) {
        for (int i = 0; i < 256; i++) {
          const Sample& sample = samples[next];
          next = next + 1 == samples.size() ? 0 : next + 1;
          block->position = sample.position;
          int score;
          mine_found += ProbeTablebase(block.get(), 1, sample.wtm, &score);
        }
        mine += 256;
      }
      probes += mine;
      hits += mine_found;
    });
  }
  while (Seconds(start) < seconds) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  stop = true;
  for (std::thread& worker : workers) worker.join();
  *found = hits;
  return probes / Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = argc > 1 ? argv[1] : "tablebase-bench";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
  std::vector<std::string> names;
  for (int arg = 3; arg < argc; arg++) names.push_back(argv[arg]);
  if (names.empty()) names = {"kqk", "krk", "kpk", "kbbk", "kbnk"};
  const int cores =
      std::max(1, std::min(kMaxThreads, static_cast<int>(std::thread::hardware_concurrency())));
  const int search_depth = 18;

  InitBoardTables();
  BuildKingSafetyTable();
  SearchBlock* block = AllocateMainSearchBlock();
  AllocateHashTables();
  ResizeTransRef(uint64_t{64} << 20);
  display_options = 0;
  fixed_move_time = 360000;
  batch_mode = 1;
  std::filesystem::create_directories(directory);

  // The generator, on every core.
  std::printf("generator (%d threads)\n", cores);
  std::printf("%-6s %10s %9s %12s %6s\n", "table", "positions", "seconds", "positions/s", "win");
  GeneratedTables tables;
  for (const std::string& name : names) {
    std::string error;
    const int table = TableNumberOfName(name);
    if (!table || !GenerateTable(table, cores, &tables, &error) ||
        !WriteTableFiles(tables.at(table), directory, &error)) {
      std::fprintf(stderr, "brenok-tablebase: %s: %s\n", name.c_str(),
                   table ? error.c_str() : "no such table");
      return 1;
    }
  }
  for (const auto& [number, table] : tables) {
    std::string error;
    WriteTableFiles(table, directory, &error);
    std::printf("%-6s %10" PRIu64 " %9.2f %12.0f %6d\n", table_descriptors[number].name,
                table.positions, table.seconds,
                table.seconds > 0 ? table.positions / table.seconds : 0.0,
                LongestWin(table.entries[0]));
  }

  // The probe, with every block of the tables in the cache.
  egtb_max_men = InitTablebases(directory.c_str());
  std::vector<unsigned char> cache(uint64_t{64} << 20);
  InitTablebaseCache(cache.data(), static_cast<uint32_t>(cache.size()));
  egtb_initialized = 1;
  std::mt19937 random(2026);
  std::vector<Sample> samples;
  for (const auto& entry : tables)
    AddSamples(table_descriptors[entry.first], &random, block, &samples);
  uint64_t found = 0;
  ProbeRate(samples, 1, 0.5, &found);  // warms the cache
  std::printf("\nprobes of %zu positions of these tables, warm cache\n", samples.size());
  for (int threads : {1, cores}) {
    const double rate = ProbeRate(samples, threads, seconds, &found);
    std::printf("%3d thread%s %12.0f probes/s (%.0f per thread)\n", threads,
                threads > 1 ? "s" : " ", rate, rate / threads);
  }

  // Searches that probe them: bishop and knight against a knight, whose
  // captures of the knight lead into the tables, on one thread and on all.
  std::printf("\nsearch of KBN against KN to depth %d\n", search_depth);
  for (int threads : {1, cores}) {
    max_threads = threads;
    static char args[kMaxArgs][kArgSize];
    const int count = SplitArguments("8/8/4k3/8/3n4/8/8/KBN5 w - - 0 1", args, " ");
    SetBoardFromFEN(block, count, args, 0);
    ClearKillersAndRepetition();
    ClearHashTables();
    block->status[1] = block->status[0];
    last_pv = PVRecord{};
    search_depth_limit = search_depth;
    const auto start = std::chrono::steady_clock::now();
    IterativeDeepening(side_to_move, 1, 0);
    const double elapsed = Seconds(start);
    std::printf("%3d thread%s %10" PRIu64 " nodes %9d probes %9d hits in %6.2f s: %9.0f probes/s\n",
                threads, threads > 1 ? "s" : " ", block->nodes, block->egtb_probes,
                block->egtb_hits, elapsed, elapsed > 0 ? block->egtb_probes / elapsed : 0.0);
  }
  max_threads = 1;
  EndHelperThreads(1, 500);
  return 0;
}
