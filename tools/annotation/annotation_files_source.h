// The C++ source that compiles the files annotated output needs beside it
// into the engine (src/frontend/annotation_files_data.cpp): the tool writes
// it, and a test rebuilds it to see that the committed one is current.
#pragma once

#include <string>
#include <vector>

struct NamedFile {
  std::string name;   // relative to the folder of the page or the document
  std::string bytes;  // the file's contents
};

// The LaTeX styles a document needs beside it, kept in tools/annotation/.
constexpr const char* kDocumentStyles[] = {"bdfchess.sty", "english.sty"};

// The source defining page_files (the page's pictures) and document_files
// (the document's styles) as the CompanionFile tables of
// frontend/annotation_files.h.
std::string AnnotationFilesSource(const std::vector<NamedFile>& page_files,
                                  const std::vector<NamedFile>& document_files);
