// Draws the 26 square pictures of the annotated HTML page's diagrams into
// tools/annotation/bitmaps/ and writes src/frontend/annotation_files_data.cpp,
// which compiles them and the LaTeX styles beside this file (bdfchess.sty,
// english.sty) into the engine, so that "annotateh" and "annotatet" can put
// them beside their output. Run by hand from the source tree after changing a
// figure or a style; its output is committed:
//
//   cmake --build build/release --target brenok-annotation-files
//   build/release/brenok-annotation-files .
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/annotation/annotation_files_source.h"
#include "tools/annotation/chess_men.h"

namespace {

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool ReadWhole(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  *bytes = text.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <source tree>\n", argv[0]);
    return 2;
  }
  const std::string tree = argv[1];
  const std::string here = tree + "/tools/annotation/";
  std::error_code error;
  std::filesystem::create_directories(here + "bitmaps", error);
  std::vector<NamedFile> page_files;
  for (const SquarePicture& square : DrawSquarePictures()) {
    const std::string gif = EncodeGif(square.picture);
    if (!WriteWhole(here + "bitmaps/" + square.name, gif)) return 1;
    page_files.push_back({"bitmaps/" + square.name, gif});
  }
  std::vector<NamedFile> document_files;
  for (const char* style : kDocumentStyles) {
    std::string text;
    if (!ReadWhole(here + style, &text)) return 1;
    document_files.push_back({style, text});
  }
  if (!WriteWhole(tree + "/src/frontend/annotation_files_data.cpp",
                  AnnotationFilesSource(page_files, document_files)))
    return 1;
  return 0;
}
