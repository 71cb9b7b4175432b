#include "tablebase/registration.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "frontend/output.h"
#include "platform/files.h"
#include "tablebase/cache.h"
#include "tablebase/compressed_index.h"
#include "tablebase/decode_pool.h"
#include "tablebase/descriptors.h"
#include "tablebase/index_tables.h"
#include "tablebase/material.h"

int egtb_initialized = 0;
uint64_t egtb_decode_memory = 0;

namespace {

// The paths the descriptors' file_names point into. The cache may drop a
// name while probes still read it, so a path lives until the next
// registration, when no probe runs.
std::vector<std::unique_ptr<char[]>> registered_paths;

bool compressed_files_found = false;

const char* StoredPath(const std::string& path) {
  registered_paths.emplace_back(new char[path.size() + 1]);
  char* copy = registered_paths.back().get();
  path.copy(copy, path.size());
  copy[path.size()] = 0;
  egtb_table_memory += path.size() + 1;
  return copy;
}

// Piece k of a split side carries one character before the side's suffix:
// "0" to "9", then "a", "b" and so on.
char PieceCharacter(int piece) {
  return static_cast<char>(piece < 10 ? '0' + piece : 'a' + piece - 10);
}

// The names under which a table side's piece may be stored, in the order
// they are tried: the plain file first, then the compressed forms.
std::vector<std::string> CandidateNames(const std::string& directory, const TableDescriptor& d,
                                        int side, int piece) {
  const char* suffix = side == 0 ? "nbw" : "nbb";
  std::string stem = d.name;
  if (d.flags & kSplit) (stem += '.') += PieceCharacter(piece);
  const std::string base = JoinPath(directory, PlainTableFileName(d.number, side, piece).c_str());
  std::vector<std::string> names = {base, base + ".emd"};
  if (!(d.flags & kSplit)) {
    names.push_back(JoinPath(directory, (stem + '_' + suffix + ".emd").c_str()));
    names.push_back(JoinPath(directory, (stem + '_' + suffix + "_emd").c_str()));
  }
  if (d.number < kFirstSixMenTable)
    names.push_back(JoinPath(directory, (stem + suffix + ".emd").c_str()));
  return names;
}

void ReportSize(const std::string& name, const char* what, uint64_t count, uint64_t expected) {
  PrintMasked(4095, "ERROR:  table file %s %s %llu bytes, not %llu; it is not used\n", name.c_str(),
              what, static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(expected));
}

const char* ReadFailureReason(int code) {
  switch (code & 255) {
    case 2:
      return "read error";
    case 5:
      return "out of memory";
    case 6:
      return "file broken";
    default:
      return "not a table file this program reads";
  }
}

// Checks the opened file of a piece and, for a compressed one, reads its
// header into *index. False (reported) when the file cannot serve.
bool CheckPieceFile(const TableDescriptor& d, int side, int piece, const std::string& name,
                    FILE* file, bool compressed, CompressedIndex** index) {
  *index = nullptr;
  if (!compressed) {
    const int64_t length = FileLength(file);
    if (length < 0) {
      PrintMasked(4095, "ERROR:  cannot measure table file %s; it is not used\n", name.c_str());
      return false;
    }
    if (!CheckTableFileSize(d.number, side, piece, static_cast<uint64_t>(length))) {
      ReportSize(name, "holds", static_cast<uint64_t>(length), PieceBytes(d, side, piece));
      return false;
    }
    return true;
  }
  compressed_files_found = true;
  const int code = ReadCompressedIndex(index, file, PieceBytes(d, side, piece));
  if (code) {
    PrintMasked(4095, "ERROR:  unable to read %s - %s; it is not used\n", name.c_str(),
                ReadFailureReason(code));
    return false;
  }
  bool usable = true;
  if (CompressedBlockSize(**index) != kTableBlockBytes) {
    PrintMasked(4095, "ERROR:  %s: unsupported block size %u; it is not used\n", name.c_str(),
                CompressedBlockSize(**index));
    usable = false;
  } else if (!CheckTableFileSize(d.number, side, piece, CompressedDataBytes(**index))) {
    ReportSize(name, "decodes to", CompressedDataBytes(**index), PieceBytes(d, side, piece));
    usable = false;
  }
  if (!usable) {
    FreeCompressedIndex(*index);
    *index = nullptr;
  }
  return usable;
}

// Throws away the previous registration: names, headers and bucket tables.
void ForgetRegistration() {
  for (int n = 1; n < kTableCount; n++) {
    TableDescriptor& d = table_descriptors[n];
    for (int side = 0; side < 2; side++) {
      d.file_lock[side].Unlock();
      for (int piece = 0; piece < kMaxFilePieces; piece++) {
        d.file_names[side][piece].store(nullptr, std::memory_order_relaxed);
        FreeCompressedIndex(d.block_index[side][piece]);
        d.block_index[side][piece] = nullptr;
      }
      delete[] d.cache_buckets[side];
      d.cache_buckets[side] = nullptr;
    }
  }
  registered_paths.clear();
  FreeDecodePool();
}

}  // namespace

std::string PlainTableFileName(int table, int side, int piece) {
  const TableDescriptor& d = table_descriptors[table];
  std::string name = d.name;
  if (d.flags & kSplit) (name += '.') += PieceCharacter(piece);
  return name + (side == 0 ? ".nbw" : ".nbb");
}

bool TableFileOfName(const std::string& name, int* table, int* side, int* piece) {
  for (int n = 1; n < kTableCount; n++) {
    const TableDescriptor& d = table_descriptors[n];
    if (name.compare(0, strlen(d.name), d.name) != 0) continue;
    for (int s = 0; s < (d.flags & kSymmetric ? 1 : 2); s++) {
      for (int k = 0; k < FilePieces(d, s) && k < kMaxFilePieces; k++) {
        if (name != PlainTableFileName(n, s, k)) continue;
        *table = n;
        *side = s;
        *piece = k;
        return true;
      }
    }
  }
  return false;
}

bool CheckTableFileSize(int table, int side, int piece, uint64_t count) {
  const uint64_t expected = PieceBytes(table_descriptors[table], side, piece);
  return expected && count == expected;
}

int RegisterTableFiles(const std::string& directory, int table, int side) {
  TableDescriptor& d = table_descriptors[table];
  const int pieces = FilePieces(d, side);
  int result = 0;
  for (int piece = 0; piece < pieces && piece < kMaxFilePieces; piece++) {
    if (d.file_names[side][piece].load(std::memory_order_relaxed)) {
      result = 1;
      continue;
    }
    // The first name that opens wins, even when a later form exists too.
    const std::vector<std::string> names = CandidateNames(directory, d, side, piece);
    FILE* file = nullptr;
    size_t form = 0;
    for (; form < names.size() && !file; form++) file = fopen(names[form].c_str(), "rb");
    // The pieces of a side are looked for in order; a later directory may
    // hold the ones still missing.
    if (!file) return result;
    const std::string& name = names[form - 1];
    const bool compressed = form > 1;
    CompressedIndex* index = nullptr;
    const bool usable = CheckPieceFile(d, side, piece, name, file, compressed, &index);
    fclose(file);
    if (!usable) return result;
    if (!RegisterMaterialKey(d)) {
      PrintMasked(4095, "ERROR:  unable to register %s; it is not used\n", name.c_str());
      FreeCompressedIndex(index);
      return result;
    }
    d.file_names[side][piece].store(StoredPath(name), std::memory_order_release);
    d.block_index[side][piece] = index;
    if (!d.cache_buckets[side]) d.cache_buckets[side] = AllocCacheBucketTable();
    result = 1;
  }
  return 1;
}

int InitTablebases(const char* list) {
  egtb_decode_memory = 0;
  CloseTableFiles();
  InitIndexTables();
  InitMaterialTree();
  ForgetRegistration();
  if (!list) return 0;
  compressed_files_found = false;
  int largest = 0;
  const std::string text = list;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(",;", start);
    const std::string directory = text.substr(start, end == std::string::npos ? end : end - start);
    if (DirectoryReadable(directory)) {
      for (int table = 1; table < kTableCount; table++) {
        if (RegisterTableFiles(directory, table, 0)) largest = table;
        if (!(table_descriptors[table].flags & kSymmetric) &&
            RegisterTableFiles(directory, table, 1))
          largest = table;
      }
    } else {
      PrintMasked(4095, "ERROR:  tablebase directory \"%s\" cannot be read\n", directory.c_str());
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (compressed_files_found) {
    if (const int code = FillDecodePool()) {
      // Without decoders every read of a compressed file fails its probe.
      PrintMasked(4095, "ERROR:  cannot allocate decode block: error code %d\n", code);
    }
  }
  // No cached block may refer to the bucket tables just replaced.
  ResetTablebaseCache();
  return MenOfTable(largest);
}
