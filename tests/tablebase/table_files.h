// Test-only helpers for tests that read table files: files of a table's
// size with a known byte pattern (sparse where they are large), registration
// of a directory list with a cache, and output caught while it runs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "frontend/output.h"
#include "platform/files.h"
#include "tablebase/cache.h"
#include "tablebase/descriptors.h"
#include "tablebase/probe.h"
#include "tablebase/registration.h"

namespace tablebase_test {

// The byte a pattern file holds at offset: every block differs, and both
// signs occur.
inline int8_t PatternByte(uint64_t offset) {
  return static_cast<int8_t>((offset * 37 + offset / 8192 * 11 + 5) & 0xff);
}

// A fresh directory of its own under the test's temporary directory.
inline std::string FreshDirectory(const std::string& name) {
  const std::string path = testing::TempDir() + name;
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// Writes a file of `bytes` bytes. With the pattern, every byte is
// PatternByte(offset); otherwise the file is sparse (zeros) but for the
// pattern bytes written at `marks`.
inline void WriteTableFile(const std::string& path, uint64_t bytes, bool pattern,
                           const std::vector<uint64_t>& marks = {}) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  if (pattern) {
    std::vector<int8_t> data(bytes);
    for (uint64_t i = 0; i < bytes; i++) data[i] = PatternByte(i);
    ASSERT_EQ(fwrite(data.data(), 1, bytes, file), bytes);
  }
  fclose(file);
  if (!pattern) std::filesystem::resize_file(path, bytes);
  for (uint64_t mark : marks) {
    file = fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(SeekFile(file, mark));
    const int8_t byte = PatternByte(mark);
    ASSERT_EQ(fwrite(&byte, 1, 1, file), 1u);
    fclose(file);
  }
}

// The file name of one side of a table ("kqk.nbw"), with a piece character
// for a split table.
inline std::string TableFileName(int table, int side, int piece = -1) {
  std::string name = table_descriptors[table].name;
  if (piece >= 0) (name += '.') += static_cast<char>(piece < 10 ? '0' + piece : 'a' + piece - 10);
  return name + (side == 0 ? ".nbw" : ".nbb");
}

// Registers the directories of list with a cache of cache_bytes, as the
// "egtb" command does; returns the men count registration reports. What
// registration prints is left in *output.
inline int RegisterTables(const std::string& list, uint32_t cache_bytes = 1 << 22,
                          std::string* output = nullptr) {
  static std::vector<unsigned char> storage;
  display_options = 4095;
  testing::internal::CaptureStdout();
  const int men = InitTablebases(list.c_str());
  const std::string printed = testing::internal::GetCapturedStdout();
  if (output) *output = printed;
  storage.assign(cache_bytes, 0);
  InitTablebaseCache(storage.data(), cache_bytes);
  egtb_max_men = men;
  egtb_initialized = men > 0;
  return men;
}

// Damage spread over a whole file, as a bad disk or a bad copy leaves it:
// 1% of the bytes, chosen by seed, each replaced by another value.
inline void ReplaceOnePercent(std::vector<char>* bytes, unsigned seed) {
  std::vector<size_t> offsets(bytes->size());
  std::iota(offsets.begin(), offsets.end(), 0);
  std::mt19937 random(seed);
  std::shuffle(offsets.begin(), offsets.end(), random);
  std::uniform_int_distribution<int> other(1, 255);
  for (size_t i = 0; i < bytes->size() / 100; i++)
    (*bytes)[offsets[i]] = static_cast<char>((*bytes)[offsets[i]] + other(random));
}

inline int TableNumber(const char* name) {
  for (int n = 1; n < kTableCount; n++)
    if (std::string(table_descriptors[n].name) == name) return n;
  return 0;
}

}  // namespace tablebase_test
