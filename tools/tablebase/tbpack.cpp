// brenok-tbpack [-d <directory>] <table file>...: compresses plain table
// files into the engine's compressed form. Each file F becomes F.emd, in
// the directory given with -d or beside F, and is read back through the
// engine's own reader and decoder before the next one starts. One line per
// file: the sizes, the ratio and the blocks kept uncoded.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tablebase/block_decoder.h"
#include "tablebase/compressed_index.h"
#include "tools/tablebase/emd_writer.h"

namespace {

int Usage(const char* problem) {
  fprintf(stderr, "brenok-tbpack: %s\n", problem);
  fprintf(stderr, "usage: brenok-tbpack [-d <directory>] <table file>...\n");
  return 2;
}

// Reads in chunks until fread returns 0, which happens both at the end of the file and on an
// error, so ferror decides the result. An empty file succeeds with no bytes; after a read error
// the vector keeps what came before it.
bool ReadWholeFile(const std::string& name, std::vector<unsigned char>* bytes) {
  FILE* file = fopen(name.c_str(), "rb");
  if (!file) return false;
  bytes->clear();
  unsigned char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes->insert(bytes->end(), chunk, chunk + got);
  const bool ok = !ferror(file);
  fclose(file);
  return ok;
}

// Reads the written file back as the engine would and compares every block.
bool VerifyCompressedFile(const std::string& name, const std::vector<unsigned char>& plain,
                          std::string* problem) {
  FILE* file = fopen(name.c_str(), "rb");
  if (!file) {
    *problem = "cannot be opened again";
    return false;
  }
  CompressedIndex* index = nullptr;
  const int code = ReadCompressedIndex(&index, file, plain.size());
  if (code) {
    fclose(file);
    *problem = "header refused with code " + std::to_string(code);
    return false;
  }
  DecodeBlockState* state = nullptr;
  AllocDecodeBlock(&state);
  std::vector<unsigned char> area(kTableBlockSize + kDecodeOutputSlack);
  bool ok = state != nullptr;
  // Testing ok here ends the loop at the first bad block, so the problem text names that one, and
  // skips it altogether when no decode state was allocated.
  for (int32_t i = 0; ok && i < index->block_count; i++) {
    InitDecodeBlock(state, area.data());
    const int result = LoadCompressedBlock(state, index, file, i);
    // A load failure skips decoding and passes its code on, so one test covers both steps. Code 0
    // in the message means that the block decoded but its bytes differ.
    const int decoded = result ? result : DecodeBlock(state, index, state->expected_length);
    // Widened to 64 bits before multiplying, so a block far into a large table does not overflow
    // int. Block 3 is compared from three block sizes into the plain bytes, for its expected
    // length only.
    const uint64_t at = uint64_t{kTableBlockSize} * i;
    if (decoded || memcmp(area.data(), plain.data() + at, state->expected_length) != 0) {
      *problem =
          "block " + std::to_string(i) + " reads back wrong (code " + std::to_string(decoded) + ")";
      ok = false;
    }
  }
  free(state);
  FreeCompressedIndex(index);
  fclose(file);
  return ok;
}

// Cuts at the last slash: "out/kqk.nbw" gives "kqk.nbw", and a name without a slash comes back
// whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string directory;
  int first = 1;
  // The option counts only as the first argument. "-d out" with no file after it has argc 3 and
  // first 3, so it ends in the usage message.
  if (argc > 2 && !strcmp(argv[1], "-d")) {
    directory = argv[2];
    first = 3;
  }
  if (first >= argc) return Usage("no table file given");
  // A file that fails is counted and skipped, so the rest are still packed; any failure makes the
  // exit status 1.
  int failures = 0;
  for (int a = first; a < argc; a++) {
    const std::string source = argv[a];
    std::vector<unsigned char> plain;
    if (!ReadWholeFile(source, &plain)) {
      fprintf(stderr, "brenok-tbpack: %s cannot be read\n", source.c_str());
      failures++;
      continue;
    }
    std::vector<unsigned char> packed;
    CompressedTableStats stats;
    std::string problem;
    if (!CompressTable(plain.data(), plain.size(), &packed, &stats, &problem)) {
      fprintf(stderr, "brenok-tbpack: %s: %s\n", source.c_str(), problem.c_str());
      failures++;
      continue;
    }
    const std::string target =
        (directory.empty() ? source : directory + "/" + BaseName(source)) + ".emd";
    FILE* out = fopen(target.c_str(), "wb");
    const bool written = out && fwrite(packed.data(), 1, packed.size(), out) == packed.size();
    // Closing flushes buffered bytes, so it can fail after a full fwrite. It also has to come
    // before the check below, which opens the file again by name.
    if (out && fclose(out) != 0) problem = "cannot be closed";
    if (!written || !problem.empty() || !VerifyCompressedFile(target, plain, &problem)) {
      fprintf(stderr, "brenok-tbpack: %s: %s\n", target.c_str(),
              problem.empty() ? "cannot be written" : problem.c_str());
      failures++;
      continue;
    }
    printf("%s: %llu bytes -> %llu bytes (%.2f%%), %d blocks, %d stored\n", target.c_str(),
           static_cast<unsigned long long>(stats.data_bytes),
           static_cast<unsigned long long>(stats.file_bytes),
           100.0 * static_cast<double>(stats.file_bytes) / static_cast<double>(stats.data_bytes),
           stats.blocks, stats.stored_blocks);
  }
  return failures ? 1 : 0;
}
