// brenok-tbpack [-d <directory>] <table file>...: compresses plain table
// files into the engine's compressed form. Each file F becomes F.emd, in
// the directory given with -d or beside F, and is read back through the
// engine's own reader and decoder before it is put in place. One line per
// file: the sizes, the ratio and the blocks kept uncoded.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tablebase/block_decoder.h"
#include "tablebase/compressed_index.h"
#include "tablebase/descriptors.h"
#include "tablebase/registration.h"
#include "tools/tablebase/emd_writer.h"
#include "tools/tablebase/table_tools.h"

namespace {

int Usage(const char* problem) {
  fprintf(stderr, "brenok-tbpack: %s\n", problem);
  fprintf(stderr, "usage: brenok-tbpack [-d <directory>] <table file>...\n");
  return 2;
}

// Cuts at the last slash: "out/kqk.nbw" gives "kqk.nbw", and a name without a slash comes back
// whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the plain file of a table side into *bytes. Its name says which
// side (and piece) it holds, and so how long it must be: the size is checked
// as registration checks it before a byte is read, so that neither a device
// without end nor a file of another table is taken in. False, with the
// reason in *problem, when the file is no such table file.
bool ReadTableFile(const std::string& path, std::vector<unsigned char>* bytes,
                   std::string* problem) {
  int table, side, piece;
  if (!TableFileOfName(BaseName(path), &table, &side, &piece)) {
    *problem = "is not named as a table file the engine reads (such as kqk.nbw or krbkbn.0.nbb)";
    return false;
  }
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) {
    *problem = std::string("cannot be opened: ") + strerror(errno);
    return false;
  }
  const uint64_t expected = PieceBytes(table_descriptors[table], side, piece);
  const int64_t length = FileLength(file);
  if (length < 0 || !CheckTableFileSize(table, side, piece, static_cast<uint64_t>(length))) {
    fclose(file);
    *problem = (length < 0 ? std::string("has no length the system can tell")
                           : "holds " + std::to_string(length) + " bytes") +
               ", where a table file " + PlainTableFileName(table, side, piece) + " holds " +
               std::to_string(expected);
    return false;
  }
  bytes->resize(expected);
  const bool read = SeekFile(file, 0) && fread(bytes->data(), 1, expected, file) == expected;
  const int error = errno;
  if (!read)
    *problem = ferror(file) ? std::string("cannot be read: ") + strerror(error)
                            : std::string("ended early while it was read");
  fclose(file);
  return read;
}

// Reads the written file back from its start as the engine would and
// compares every block.
bool VerifyCompressedFile(FILE* file, const std::vector<unsigned char>& plain,
                          std::string* problem) {
  if (!SeekFile(file, 0)) {
    *problem = "cannot be read back";
    return false;
  }
  CompressedIndex* index = nullptr;
  const int code = ReadCompressedIndex(&index, file, plain.size());
  if (code) {
    *problem = "header refused with code " + std::to_string(code);
    return false;
  }
  DecodeBlockState* state = nullptr;
  AllocDecodeBlock(&state);
  std::vector<unsigned char> area(kTableBlockSize + kDecodeOutputSlack);
  bool ok = state != nullptr;
  for (int32_t i = 0; ok && i < index->block_count; i++) {
    InitDecodeBlock(state, area.data());
    const int result = LoadCompressedBlock(state, index, file, i);
    const int decoded = result ? result : DecodeBlock(state, index, state->expected_length);
    const uint64_t at = uint64_t{kTableBlockSize} * i;
    if (decoded || memcmp(area.data(), plain.data() + at, state->expected_length) != 0) {
      *problem =
          "block " + std::to_string(i) + " reads back wrong (code " + std::to_string(decoded) + ")";
      ok = false;
    }
  }
  free(state);
  FreeCompressedIndex(index);
  return ok;
}

// Writes packed as target, beside the old target until it is complete and
// read back: a full disk or a bad block leaves the old file, or none. False,
// with the reason in *problem.
bool WriteCompressedFile(const std::string& target, const std::vector<unsigned char>& packed,
                         const std::vector<unsigned char>& plain, std::string* problem) {
  ReplacementFile out = BeginReplacement(target.c_str(), "wb+");
  if (!out.file) {
    *problem = std::string("cannot be written: ") + strerror(errno);
    return false;
  }
  fwrite(packed.data(), 1, packed.size(), out.file);
  if (fflush(out.file) != 0 || ferror(out.file)) {
    *problem = std::string("cannot be written: ") + strerror(errno);
    AbandonReplacement(&out);
    return false;
  }
  if (!VerifyCompressedFile(out.file, plain, problem)) {
    AbandonReplacement(&out);
    return false;
  }
  if (!FinishReplacement(&out)) {
    *problem = std::string("cannot be written: ") + strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

int TbpackMain(int argc, char** argv) {
  std::string directory;
  int first = 1;
  if (argc > 2 && !strcmp(argv[1], "-d")) {
    directory = argv[2];
    first = 3;
  }
  if (first >= argc) return Usage("no table file given");
  int failures = 0;
  for (int a = first; a < argc; a++) {
    const std::string source = argv[a];
    std::vector<unsigned char> plain;
    std::string problem;
    if (!ReadTableFile(source, &plain, &problem)) {
      fprintf(stderr, "brenok-tbpack: %s %s; not packed\n", source.c_str(), problem.c_str());
      failures++;
      continue;
    }
    std::vector<unsigned char> packed;
    CompressedTableStats stats;
    if (!CompressTable(plain.data(), plain.size(), &packed, &stats, &problem)) {
      fprintf(stderr, "brenok-tbpack: %s: %s\n", source.c_str(), problem.c_str());
      failures++;
      continue;
    }
    const std::string target =
        (directory.empty() ? source : JoinPath(directory, BaseName(source).c_str())) + ".emd";
    if (!WriteCompressedFile(target, packed, plain, &problem)) {
      fprintf(stderr, "brenok-tbpack: %s %s\n", target.c_str(), problem.c_str());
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
