// Test-only helpers for tests of compressed tables made from the generated
// ones: each side compressed by the project's writer and written under any
// of the names registration looks for, files read and written whole, and
// every value of a side read through the cache.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tablebase/compressed_file_fixture.h"
#include "tablebase/descriptors.h"
#include "tablebase/generated_tables.h"
#include "tablebase/probe.h"
#include "tablebase/table_files.h"
#include "tools/tablebase/emd_writer.h"

namespace tablebase_test {

inline Bytes ReadBytes(const std::string& path) {
  Bytes bytes;
  FILE* file = fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (!file) return bytes;
  int c;
  while ((c = getc(file)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  fclose(file);
  return bytes;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  fclose(file);
}

// The compressed file of one generated side.
inline Bytes CompressedSide(const std::vector<int8_t>& entries) {
  return CompressOrFail(entries.data(), entries.size());
}

// The name of a side's compressed file in one of the forms registration
// looks for: 0 "kqk.nbw.emd", 1 "kqk_nbw.emd", 2 "kqk_nbw_emd", 3 "kqknbw.emd".
inline std::string CompressedName(int table, int side, int form) {
  const std::string stem = table_descriptors[table].name;
  const std::string suffix = side == 0 ? "nbw" : "nbb";
  switch (form) {
    case 0:
      return stem + "." + suffix + ".emd";
    case 1:
      return stem + "_" + suffix + ".emd";
    case 2:
      return stem + "_" + suffix + "_emd";
    default:
      return stem + suffix + ".emd";
  }
}

// Writes the compressed files of the named generated tables into a fresh
// directory, each side under the name form `form`, or under form number
// (table + side) % 4 when form is negative; returns the directory.
inline std::string WriteCompressedTables(const std::string& directory_name,
                                         const std::vector<std::string>& names, int form = 0) {
  const std::string directory = FreshDirectory(directory_name);
  for (const std::string& name : names) {
    const GeneratedTable& generated = Generated(name);
    for (int side = 0; side < 2; side++) {
      if (generated.entries[side].empty()) continue;
      const int name_form = form >= 0 ? form : (generated.table + side) % 4;
      WriteBytes(directory + "/" + CompressedName(generated.table, side, name_form),
                 CompressedSide(generated.entries[side]));
    }
  }
  return directory;
}

// Writes bytes over the file at offset, in place.
inline void Patch(const std::string& path, uint32_t offset, const Bytes& bytes) {
  FILE* file = fopen(path.c_str(), "r+b");
  ASSERT_NE(file, nullptr) << path;
  ASSERT_EQ(fseek(file, offset, SEEK_SET), 0);
  ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  fclose(file);
}

inline uint32_t HeaderLength(const Bytes& file) {
  return static_cast<uint32_t>(file[64]) << 24 | file[65] << 16 | file[66] << 8 | file[67];
}

// The coded bytes of one match symbol under a file's block code: written at
// the start of a coded block, the match has nothing before it to copy, and
// the block fails. Empty when the file's code has no match.
inline Bytes LoneMatchStream(const Bytes& file) {
  const uint32_t blocks =
      static_cast<uint32_t>(file[72]) << 24 | file[73] << 16 | file[74] << 8 | file[75];
  const size_t at = kHeaderFixedBytes + 8 * size_t{blocks} + (13 * (blocks + 25) + 7) / 8;
  BitReader reader;
  StartBitReader(&reader, file.data() + at, static_cast<uint32_t>(HeaderLength(file) - 4 - at));
  std::vector<uint8_t> lengths(kSymbolCodeSymbols, 0);
  EXPECT_EQ(ReadMainCodeLengths(&reader, lengths.data()), 0);
  std::vector<uint32_t> codes(kSymbolCodeSymbols);
  AssignCanonicalCodes(lengths.data(), kSymbolCodeSymbols, codes.data());
  int match = 256;
  while (match < kSymbolCodeSymbols && !lengths[match]) match++;
  Bytes stream;
  if (match == kSymbolCodeSymbols) return stream;
  BitWriter writer(&stream);
  writer.Put(codes[match], lengths[match]);
  writer.Flush();
  return stream;
}

// Every stored value of a table side, read through the cache.
inline std::vector<int> AllValues(int table, int side) {
  std::vector<int> values;
  const uint64_t positions = table_descriptors[table].positions[side];
  for (uint64_t index = 0; index < positions; index++) {
    values.push_back(ProbeTablebaseValue(table, side, index));
  }
  return values;
}

// Compresses each side of the named tables and reads it back through the
// header reader and the decoder, as the engine reads it.
inline void ExpectCompressedRoundTrips(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const GeneratedTable& generated = Generated(name);
    for (int side = 0; side < 2; side++) {
      const std::vector<int8_t>& entries = generated.entries[side];
      if (entries.empty()) continue;
      SCOPED_TRACE(name + (side ? ".nbb" : ".nbw"));
      Bytes plain;
      ASSERT_EQ(DecodeWholeFile(CompressedSide(entries), &plain, entries.size()), 0);
      ASSERT_EQ(plain.size(), entries.size());
      EXPECT_EQ(memcmp(plain.data(), entries.data(), entries.size()), 0);
    }
  }
}

}  // namespace tablebase_test
