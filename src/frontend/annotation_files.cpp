#include "frontend/annotation_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/annotation_writers.h"
#include "frontend/output.h"
#include "platform/files.h"

namespace {

bool Failed(const std::string& path) {
  PrintMasked(4095, "ERROR.  writing %s failed: %s\n", path.c_str(), strerror(errno));
  return false;
}

// One file written whole or not at all: a half-written picture left behind
// would be taken for the user's own and never be replaced.
bool WriteFile(const std::string& path, std::string_view data) {
  ReplacementFile replacement = BeginReplacement(path.c_str(), "wb");
  if (!replacement.file) return Failed(path);
  // A short write leaves the stream in error, which the finish reports.
  fwrite(data.data(), 1, data.size(), replacement.file);
  if (!FinishReplacement(&replacement)) return Failed(path);
  return true;
}

}  // namespace

bool WriteCompanionFiles(const char* output_name, int form) {
  const CompanionFile* files = form == kHtmlForm ? page_files : document_files;
  const int count = form == kHtmlForm ? page_file_count : document_file_count;
  if (form != kHtmlForm && form != kLatexForm) return true;
  const std::string folder = DirectoryOfPath(output_name);
  for (int i = 0; i < count; i++) {
    const std::string path = JoinPath(folder, files[i].name);
    if (PathExists(path)) continue;
    if (const char* slash = strrchr(files[i].name, '/')) {
      const std::string directory =
          JoinPath(folder, std::string(files[i].name, slash - files[i].name).c_str());
      if (!PathExists(directory) && !MakeDirectory(directory)) return Failed(directory);
    }
    if (!WriteFile(path, files[i].data)) return false;
  }
  return true;
}
