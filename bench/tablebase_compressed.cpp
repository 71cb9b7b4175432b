// brenok-tablebase-compressed [table...]: compressed table files against
// plain ones. Generates the tables (default kqk krk kbnk kqkr kpkp) with the
// project's own generator, compresses every side with the project's writer,
// and measures, side by side in one run:
//   - per table side: plain and compressed bytes, the ratio, the blocks kept
//     uncoded, and the writer's speed;
//   - the decoder alone: megabytes decoded per second, one thread, every
//     block of every file in turn;
//   - probes per second through the block cache (ProbeTablebaseValue of a
//     table index), plain and compressed: on a cold cache (each probe reads
//     a block not cached: one probe per block, in a shuffled order), and on
//     a warm cache (every block cached; random indices) on one thread and
//     on every thread of the machine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "frontend/output.h"
#include "tablebase/block_decoder.h"
#include "tablebase/cache.h"
#include "tablebase/compressed_index.h"
#include "tablebase/descriptors.h"
#include "tablebase/probe.h"
#include "tablebase/registration.h"
#include "tools/tablebase/emd_writer.h"
#include "tools/tablebase/table_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Probe {
  int table;
  int side;
  uint64_t index;
};

// One stored side of a generated table.
struct SideFile {
  int table;
  int side;
  std::string plain;
  std::string compressed;
  uint64_t entries;
};

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && written;
}

// Probes on `threads` threads, each its share of `probes`; probes per second.
// A checksum of the answers keeps the reads from being dropped.
double TimeProbes(const std::vector<Probe>& probes, int threads, int64_t* checksum) {
  std::atomic<int64_t> sum{0};
  std::vector<std::thread> workers;
  const Clock::time_point start = Clock::now();
  for (int t = 0; t < threads; t++) {
    workers.emplace_back([&, t] {
      int64_t local = 0;
      for (size_t i = t; i < probes.size(); i += threads) {
        local += ProbeTablebaseValue(probes[i].table, probes[i].side, probes[i].index);
      }
      sum += local;
    });
  }
  for (std::thread& worker : workers) worker.join();
  const double seconds = SecondsSince(start);
  *checksum += sum.load();
  return static_cast<double>(probes.size()) / seconds;
}

struct ProbeRates {
  double cold = 0;
  double warm_one = 0;
  double warm_all = 0;
};

ProbeRates MeasureProbes(const std::string& directory, const std::vector<SideFile>& sides,
                         uint32_t cache_bytes, int threads, int64_t* checksum) {
  static std::vector<unsigned char> storage;
  storage.assign(cache_bytes, 0);
  if (!InitTablebases(directory.c_str())) {
    fprintf(stderr, "brenok-tablebase-compressed: no table registered from %s\n",
            directory.c_str());
    exit(1);
  }
  InitTablebaseCache(storage.data(), cache_bytes);
  std::mt19937_64 random(11);
  // Cold: one probe in each block, the blocks in a shuffled order.
  std::vector<Probe> cold;
  for (const SideFile& s : sides) {
    for (uint64_t block = 0; block * kTableBlockBytes < s.entries; block++) {
      const uint64_t first = block * kTableBlockBytes;
      const uint64_t in_block = std::min<uint64_t>(kTableBlockBytes, s.entries - first);
      cold.push_back({s.table, s.side, first + random() % in_block});
    }
  }
  std::shuffle(cold.begin(), cold.end(), random);
  ProbeRates rates;
  rates.cold = TimeProbes(cold, 1, checksum);
  // Warm: every block is cached now.
  std::vector<Probe> warm;
  for (int i = 0; i < 4000000; i++) {
    const SideFile& s = sides[random() % sides.size()];
    warm.push_back({s.table, s.side, random() % s.entries});
  }
  rates.warm_one = TimeProbes(warm, 1, checksum);
  rates.warm_all = TimeProbes(warm, threads, checksum);
  return rates;
}

// Decodes every block of every file, round after round for about a second.
double DecodeRate(const std::vector<SideFile>& sides) {
  struct Opened {
    FILE* file;
    CompressedIndex* index;
  };
  std::vector<Opened> opened;
  for (const SideFile& s : sides) {
    FILE* file = fopen(s.compressed.c_str(), "rb");
    CompressedIndex* index = nullptr;
    if (!file || ReadCompressedIndex(&index, file, s.entries) != 0) {
      fprintf(stderr, "brenok-tablebase-compressed: %s cannot be read\n", s.compressed.c_str());
      exit(1);
    }
    opened.push_back({file, index});
  }
  DecodeBlockState* state = nullptr;
  AllocDecodeBlock(&state);
  std::vector<unsigned char> area(kTableBlockBytes + kDecodeOutputSlack);
  uint64_t bytes = 0;
  const Clock::time_point start = Clock::now();
  do {
    for (const Opened& o : opened) {
      for (int32_t i = 0; i < o.index->block_count; i++) {
        InitDecodeBlock(state, area.data());
        if (LoadCompressedBlock(state, o.index, o.file, i) ||
            DecodeBlock(state, o.index, state->expected_length)) {
          fprintf(stderr, "brenok-tablebase-compressed: a block fails to decode\n");
          exit(1);
        }
        bytes += state->expected_length;
      }
    }
  } while (SecondsSince(start) < 1.0);
  const double seconds = SecondsSince(start);
  free(state);
  for (const Opened& o : opened) {
    FreeCompressedIndex(o.index);
    fclose(o.file);
  }
  return static_cast<double>(bytes) / seconds / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  for (int a = 1; a < argc; a++) names.push_back(argv[a]);
  if (names.empty()) names = {"kqk", "krk", "kbnk", "kqkr", "kpkp"};
  const int threads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  display_options = 0;

  const std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("brenok-tablebase-compressed-" + std::to_string(std::random_device{}()));
  const std::string plain_directory = (root / "plain").string();
  const std::string compressed_directory = (root / "compressed").string();
  std::filesystem::create_directories(plain_directory);
  std::filesystem::create_directories(compressed_directory);

  GeneratedTables tables;
  std::vector<SideFile> sides;
  printf("table side      plain bytes  compressed   ratio  blocks stored  writer MB/s\n");
  for (const std::string& name : names) {
    const int table = TableNumberOfName(name);
    std::string error;
    if (!table || !GenerateTable(table, threads, &tables, &error) ||
        !WriteTableFiles(tables.at(table), plain_directory, &error)) {
      fprintf(stderr, "brenok-tablebase-compressed: %s: %s\n", name.c_str(),
              table ? error.c_str() : "no such table");
      return 1;
    }
    const GeneratedTable& generated = tables.at(table);
    for (int side = 0; side < 2; side++) {
      const std::vector<int8_t>& entries = generated.entries[side];
      if (entries.empty()) continue;
      const std::string file = name + (side == 0 ? ".nbw" : ".nbb");
      std::vector<unsigned char> packed;
      CompressedTableStats stats;
      const Clock::time_point start = Clock::now();
      if (!CompressTable(reinterpret_cast<const unsigned char*>(entries.data()), entries.size(),
                         &packed, &stats, &error)) {
        fprintf(stderr, "brenok-tablebase-compressed: %s: %s\n", file.c_str(), error.c_str());
        return 1;
      }
      const double seconds = SecondsSince(start);
      const std::string compressed = compressed_directory + "/" + file + ".emd";
      if (!WriteFile(compressed, packed)) {
        fprintf(stderr, "brenok-tablebase-compressed: %s cannot be written\n", compressed.c_str());
        return 1;
      }
      sides.push_back({table, side, plain_directory + "/" + file, compressed, entries.size()});
      printf("%-6s %-4s %15llu %11llu  %5.2f%% %7d %6d %12.1f\n", name.c_str(),
             side == 0 ? "nbw" : "nbb", static_cast<unsigned long long>(stats.data_bytes),
             static_cast<unsigned long long>(stats.file_bytes),
             100.0 * static_cast<double>(stats.file_bytes) / static_cast<double>(stats.data_bytes),
             stats.blocks, stats.stored_blocks,
             static_cast<double>(stats.data_bytes) / seconds / 1e6);
    }
  }

  printf("\ndecoder: %.0f MB decoded per second (one thread)\n", DecodeRate(sides));

  // A cache with room for every block of every side.
  uint64_t blocks = 0;
  for (const SideFile& s : sides) blocks += (s.entries + kTableBlockBytes - 1) / kTableBlockBytes;
  const uint32_t cache_bytes = static_cast<uint32_t>((blocks + 16) * kCachedBlockBytes);
  int64_t plain_sum = 0;
  int64_t packed_sum = 0;
  const ProbeRates plain = MeasureProbes(plain_directory, sides, cache_bytes, threads, &plain_sum);
  const ProbeRates packed =
      MeasureProbes(compressed_directory, sides, cache_bytes, threads, &packed_sum);
  if (plain_sum != packed_sum) {
    fprintf(stderr, "brenok-tablebase-compressed: the compressed tables answer otherwise\n");
    return 1;
  }
  printf("\nprobes per second (%llu blocks, cache of %u bytes)\n",
         static_cast<unsigned long long>(blocks), cache_bytes);
  printf("%-28s %14s %14s %10s\n", "", "plain", "compressed", "plain/compr");
  const struct {
    const char* name;
    double ProbeRates::*rate;
  } rows[] = {{"cold cache, 1 thread", &ProbeRates::cold},
              {"warm cache, 1 thread", &ProbeRates::warm_one},
              {"warm cache, all threads", &ProbeRates::warm_all}};
  for (const auto& row : rows) {
    printf("%-28s %14.0f %14.0f %10.2f\n", row.name, plain.*row.rate, packed.*row.rate,
           plain.*row.rate / packed.*row.rate);
  }
  printf("(all threads: %d; both answered the same, checksum %lld)\n", threads,
         static_cast<long long>(plain_sum));
  InitTablebases(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}
