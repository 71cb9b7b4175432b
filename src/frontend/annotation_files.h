// The files that annotated output needs beside it: the square pictures an
// HTML page's diagrams show ("bitmaps/wsq.gif" and the rest) and the LaTeX
// styles a document loads (bdfchess.sty, with the english.sty that chess.sty
// reads). They are compiled in (annotation_files_data.cpp, made by
// tools/annotation/make_annotation_files.cpp), so the engine needs no
// install path and a page or document works where it is written.
#pragma once

#include <string_view>

struct CompanionFile {
  const char* name;       // relative to the folder of the page or document
  std::string_view data;  // the file's bytes
};

extern const CompanionFile page_files[];
extern const int page_file_count;
extern const CompanionFile document_files[];
extern const int document_file_count;

// Writes beside output_name each file that output of the form (an
// AnnotationForm) needs and that has nothing of its name there, so that
// files a user put there stay as they are. Reports the first file that
// cannot be written and returns false; the output itself is not touched.
bool WriteCompanionFiles(const char* output_name, int form);
