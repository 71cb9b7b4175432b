// Any bytes as a table file of one of the three- and four-men tables:
// registration measures it and takes it or says why not, the content check
// reads it, and probes of positions of its table read it, without a crash
// or a sanitizer report. The first byte picks the table and the side, the
// second whether the rest is stretched (repeated) to the side's exact size,
// so that the fuzzer reaches the reading behind the size check.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "board/setup.h"
#include "board/tables.h"
#include "frontend/output.h"
#include "search/search_block.h"
#include "tablebase/best_line.h"
#include "tablebase/cache.h"
#include "tablebase/descriptors.h"
#include "tablebase/probe.h"
#include "tablebase/random_position.h"
#include "tablebase/registration.h"
#include "tablebase/verify.h"

namespace {

constexpr uint32_t kCacheBytes = 6 * kCachedBlockBytes;
std::vector<unsigned char> cache_storage(kCacheBytes);

// Random legal positions of the table with the side to move, and one with
// an en-passant square no capture may fit.
void ProbeSomePositions(const TableDescriptor& d, int side, uint32_t seed) {
  SearchBlock* block = search_blocks[0];
  std::mt19937 random(seed);
  const int wtm = side == 0 ? white : black;
  for (int sample = 0; sample < 8; sample++) {
    if (!PlaceRandomTablePosition(block, d, wtm, &random, 100)) continue;
    if (sample == 7) block->status[1].enpassant = static_cast<uint8_t>(random() % 64);
    int score = 0;
    ProbeTablebase(block, 1, wtm, &score);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!freopen("/dev/null", "w", stdout)) return 0;
  InitBoardTables();
  AllocateMainSearchBlock();
  display_options = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int table = 1 + data[0] % (kFirstFiveMenTable - 1);
  const TableDescriptor& d = table_descriptors[table];
  const int side = d.flags & kSymmetric ? 0 : (data[0] >> 7) & 1;
  const bool stretch = data[1] & 1;
  const std::string directory = "tables";
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  const std::string path = directory + "/" + d.name + (side == 0 ? ".nbw" : ".nbb");
  std::vector<unsigned char> content(data + 2, data + size);
  if (stretch && !content.empty()) {
    content.resize(d.positions[side]);
    for (size_t i = size - 2; i < content.size(); i++) content[i] = content[i % (size - 2)];
  }
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  fwrite(content.data(), 1, content.size(), file);
  fclose(file);

  egtb_max_men = InitTablebases(directory.c_str());
  InitTablebaseCache(cache_storage.data(), kCacheBytes);
  egtb_initialized = egtb_max_men > 0;
  if (egtb_initialized) egtb_max_men = VerifyTablebases();
  ProbeSomePositions(d, side, static_cast<uint32_t>(size));
  if (egtb_initialized) ShowTablebaseLine(search_blocks[0], side == 0 ? white : black);
  InitTablebases(nullptr);
  egtb_initialized = 0;
  return 0;
}
