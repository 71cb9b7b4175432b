/*
 * Builds the text of a C++ source file that holds the given files as char arrays, followed by two
 * tables that point at them. ConstantName is used both where an array is declared and where a
 * table row refers to it, so the two agree. Nothing is written to disk; the caller gets the
 * string.
 */
#include "tools/annotation/annotation_files_source.h"

#include <cctype>
#include <cstdio>

namespace {

// "bitmaps/wsq.gif" gives kWsqGif: the file's own name, each word
// capitalised.
std::string ConstantName(const std::string& name) {
  std::string constant = "k";
  bool word_start = true;
  for (size_t i = name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1; i < name.size();
       i++) {
    // isalnum and toupper are undefined for negative values, which a plain char may hold.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) {
      word_start = true;
      continue;
    }
    constant += static_cast<char>(word_start ? std::toupper(c) : c);
    word_start = false;
  }
  return constant;
}

// Binary bytes as octal escapes (never more than three digits, so a digit
// that follows cannot join an escape), 23 to a line within 100 columns.
std::string BinaryLiteral(const std::string& bytes) {
  // The loop adds nothing for an empty file, so this literal keeps the declaration valid.
  std::string out = bytes.empty() ? " \"\"" : "";
  for (size_t at = 0; at < bytes.size(); at += 23) {
    out += "\n    \"";
    for (size_t i = at; i < bytes.size() && i < at + 23; i++) {
      char escape[8];
      // Without the cast a signed 0xff would widen to a negative int and overflow three digits;
      // with it the result is \377.
      snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(bytes[i]));
      out += escape;
    }
    out += '"';
  }
  return out;
}

std::string Table(const char* table, const char* count, const std::vector<NamedFile>& files) {
  std::string out = std::string("const CompanionFile ") + table + "[] = {\n";
  for (const NamedFile& file : files) {
    const std::string constant = ConstantName(file.name);
    // The literal's closing zero is not part of the file; sizeof, unlike strlen, also counts zero
    // bytes inside it.
    out += "    {\"" + file.name + "\", {" + constant + ", sizeof " + constant + " - 1}},\n";
  }
  out += "};\n";
  out += std::string("const int ") + count + " = " + std::to_string(files.size()) + ";\n";
  return out;
}

}  // namespace

// Names must still differ once ConstantName has dropped folders and punctuation, and no style may
// contain the raw string's end mark.
std::string AnnotationFilesSource(const std::vector<NamedFile>& page_files,
                                  const std::vector<NamedFile>& document_files) {
  std::string out =
      "// The files annotated output needs beside it, compiled in. Written by\n"
      "// tools/annotation/make_annotation_files.cpp: change the figures or the styles\n"
      "// there and run it again, never this file.\n"
      "#include \"frontend/annotation_files.h\"\n"
      "\n"
      "namespace {\n";
  for (const NamedFile& file : page_files)
    out +=
        "\nconstexpr char " + ConstantName(file.name) + "[] =" + BinaryLiteral(file.bytes) + ";\n";
  // The styles are text, kept readable.
  for (const NamedFile& file : document_files)
    out += "\nconstexpr char " + ConstantName(file.name) + "[] =\n    R\"style(" + file.bytes +
           ")style\";\n";
  out += "\n}  // namespace\n\n";
  // The tables come after the arrays because their rows take sizeof of them.
  out += Table("page_files", "page_file_count", page_files);
  out += "\n";
  out += Table("document_files", "document_file_count", document_files);
  return out;
}
