// The files annotated output puts beside it: the page's square pictures are
// GIF files that decode to what was drawn, each shows its square and man, the
// page names exactly them, and what the engine compiles in is what the
// generator in tools/annotation makes now.
#include "frontend/annotation_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/setup.h"
#include "frontend/annotation_writers.h"
#include "search/search_setup.h"
#include "tools/annotation/annotation_files_source.h"
#include "tools/annotation/chess_men.h"
#include "tools/annotation/gif_writer.h"

namespace {

struct Decoded {
  bool ok = false;
  std::string error;
  int width = 0, height = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;
};

// A reader of the GIF files a browser meets most: one image, a global colour
// table, any extensions skipped, LZW codes of 3 to 12 bits with clear codes.
// Written from the format's description, apart from the writer under test.
Decoded DecodeGif(const std::string& gif) {
  Decoded d;
  size_t at = 0;
  auto byte = [&]() -> int { return at < gif.size() ? static_cast<unsigned char>(gif[at++]) : -1; };
  auto word = [&] {
    const int low = byte();
    const int high = byte();
    return low < 0 || high < 0 ? -1 : low | high << 8;
  };
  auto fail = [&](const char* why) {
    d.ok = false;
    d.error = why;
    return d;
  };
  if (gif.compare(0, 6, "GIF89a") != 0 && gif.compare(0, 6, "GIF87a") != 0)
    return fail("no GIF signature");
  at = 6;
  d.width = word();
  d.height = word();
  const int flags = byte();
  byte();
  byte();
  if (d.width <= 0 || d.height <= 0 || flags < 0) return fail("no screen");
  if (!(flags & 0x80)) return fail("no global colour table");
  const int colours = 2 << (flags & 7);
  for (int i = 0; i < colours; i++) {
    const int r = byte(), g = byte(), b = byte();
    if (b < 0) return fail("colour table cut short");
    d.palette.push_back(static_cast<uint32_t>(r << 16 | g << 8 | b));
  }
  for (;;) {
    const int introducer = byte();
    if (introducer == '!') {
      byte();
      for (int n = byte(); n > 0; n = byte()) at += n;
      continue;
    }
    if (introducer != ',') return fail("no image");
    break;
  }
  const int left = word(), top = word(), w = word(), h = word(), image_flags = byte();
  if (left != 0 || top != 0 || w != d.width || h != d.height) return fail("image not the screen");
  if (image_flags & 0xc0) return fail("local table or interlace");
  const int min_bits = byte();
  if (min_bits < 2 || min_bits > 8) return fail("bad code size");
  std::string data;
  for (int n = byte(); n > 0; n = byte()) {
    if (at + n > gif.size()) return fail("data cut short");
    data.append(gif, at, n);
    at += n;
  }
  if (byte() != ';') return fail("no trailer");

  const int clear = 1 << min_bits, end = clear + 1;
  std::vector<std::vector<uint8_t>> table;
  auto reset = [&] {
    table.assign(clear + 2, {});
    for (int i = 0; i < clear; i++) table[i] = {static_cast<uint8_t>(i)};
  };
  reset();
  int bits = min_bits + 1;
  size_t bit_at = 0;
  int previous = -1;
  bool ended = false;
  while (!ended) {
    if (bit_at + bits > data.size() * 8) return fail("codes run out before the end code");
    int code = 0;
    for (int i = 0; i < bits; i++, bit_at++)
      code |= ((static_cast<unsigned char>(data[bit_at / 8]) >> (bit_at % 8)) & 1) << i;
    if (code == clear) {
      reset();
      bits = min_bits + 1;
      previous = -1;
      continue;
    }
    if (code == end) {
      ended = true;
      continue;
    }
    std::vector<uint8_t> entry;
    if (code < static_cast<int>(table.size()) && (code < clear || !table[code].empty())) {
      entry = table[code];
    } else if (code == static_cast<int>(table.size()) && previous >= 0) {
      entry = table[previous];
      entry.push_back(table[previous][0]);
    } else {
      return fail("code not in the table");
    }
    if (previous >= 0 && table.size() < 4096) {
      std::vector<uint8_t> added = table[previous];
      added.push_back(entry[0]);
      table.push_back(added);
      if (static_cast<int>(table.size()) == (1 << bits) && bits < 12) bits++;
    }
    d.pixels.insert(d.pixels.end(), entry.begin(), entry.end());
    previous = code;
  }
  if (d.pixels.size() != static_cast<size_t>(d.width) * d.height) return fail("pixel count");
  for (const uint8_t p : d.pixels)
    if (p >= d.palette.size()) return fail("index outside the table");
  d.ok = true;
  return d;
}

uint32_t PixelColour(const Decoded& d, int x, int y) {
  return d.palette[d.pixels[static_cast<size_t>(y) * d.width + x]];
}

int Brightness(uint32_t rgb) {
  return static_cast<int>(((rgb >> 16) & 0xff) * 299 + ((rgb >> 8) & 0xff) * 587 +
                          (rgb & 0xff) * 114) /
         1000;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kToolFolder = std::string(BRENOK_SOURCE_DIR) + "/tools/annotation/";

TEST(GifWriterTest, PicturesComeBackAsTheyWereDrawn) {
  std::mt19937 random(2024);
  struct {
    const char* name;
    int width, height, colours;
    bool noisy;  // random pixels fill the code table and force clear codes
  } cases[] = {
      {"one colour", 40, 40, 1, false},
      {"two colours", 17, 9, 2, true},
      {"three colours", 40, 40, 3, true},
      {"sixteen colours", 64, 64, 16, false},
      {"a full table", 300, 200, 256, true},
      {"one pixel", 1, 1, 4, true},
      {"long runs of few colours", 512, 512, 5, false},
  };
  for (const auto& c : cases) {
    PalettePicture picture;
    picture.width = c.width;
    picture.height = c.height;
    for (int i = 0; i < c.colours; i++) picture.palette.push_back(random() & 0xffffff);
    for (int i = 0; i < c.width * c.height; i++)
      picture.pixels.push_back(
          static_cast<uint8_t>(c.noisy ? random() % c.colours : (i / 7 + i / c.width) % c.colours));
    const Decoded decoded = DecodeGif(EncodeGif(picture));
    ASSERT_TRUE(decoded.ok) << c.name << ": " << decoded.error;
    EXPECT_EQ(decoded.width, c.width) << c.name;
    EXPECT_EQ(decoded.height, c.height) << c.name;
    EXPECT_EQ(decoded.pixels, picture.pixels) << c.name;
    for (int i = 0; i < c.colours; i++) EXPECT_EQ(decoded.palette[i], picture.palette[i]) << c.name;
  }
}

// The reader widens its codes one string later than the writer, at the end
// code too: among many short pictures some end just where the end code
// needs the wider size and nothing pads it.
TEST(GifWriterTest, EveryLengthEndsWithAnEndCodeTheReaderFinds) {
  std::mt19937 random(7);
  int failures = 0;
  for (int length = 1; length <= 600 && failures < 5; length++) {
    for (const int colours : {2, 3, 5}) {
      PalettePicture picture;
      picture.width = length;
      picture.height = 1;
      for (int i = 0; i < colours; i++) picture.palette.push_back(0x102030u * (i + 1));
      for (int i = 0; i < length; i++) picture.pixels.push_back(random() % colours);
      const Decoded decoded = DecodeGif(EncodeGif(picture));
      if (!decoded.ok || decoded.pixels != picture.pixels) {
        ADD_FAILURE() << length << " pixels of " << colours << " colours: " << decoded.error;
        failures++;
      }
    }
  }
}

TEST(AnnotationFilesTest, CompiledInFilesAreTheGeneratorsOutputNow) {
  std::vector<NamedFile> page;
  for (const SquarePicture& square : DrawSquarePictures())
    page.push_back({"bitmaps/" + square.name, EncodeGif(square.picture)});
  std::vector<NamedFile> document;
  for (const char* style : kDocumentStyles)
    document.push_back({style, ReadWhole(kToolFolder + style)});
  const std::string committed =
      ReadWhole(std::string(BRENOK_SOURCE_DIR) + "/src/frontend/annotation_files_data.cpp");
  EXPECT_TRUE(AnnotationFilesSource(page, document) == committed)
      << "run build/release/brenok-annotation-files . and commit what it writes";

  ASSERT_EQ(page_file_count, static_cast<int>(page.size()));
  for (int i = 0; i < page_file_count; i++) {
    EXPECT_EQ(page_files[i].name, page[i].name);
    EXPECT_TRUE(page_files[i].data == page[i].bytes) << page[i].name;
    EXPECT_TRUE(ReadWhole(kToolFolder + page[i].name) == page[i].bytes)
        << "the committed copy of " << page[i].name;
  }
  ASSERT_EQ(document_file_count, static_cast<int>(document.size()));
  for (int i = 0; i < document_file_count; i++) {
    EXPECT_EQ(document_files[i].name, document[i].name);
    EXPECT_TRUE(document_files[i].data == document[i].bytes) << document[i].name;
  }
}

// The images the diagrams of positions name: between them the start and
// the start with king and queen swapped put every man on both shades.
std::set<std::string> ImagesNamedByDiagrams() {
  search_test::ResetSearchState();
  SearchBlock* block = search_test::Engine();
  std::set<std::string> names;
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
                          "rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w - -"}) {
    search_test::SetPosition(fen);
    FILE* file = tmpfile();
    WriteHtmlDiagram(block, 1, file);
    std::string html(static_cast<size_t>(ftell(file)), '\0');
    rewind(file);
    if (fread(html.data(), 1, html.size(), file) != html.size()) html.clear();
    fclose(file);
    const std::regex source("SRC=\"([^\"]+)\"");
    for (std::sregex_iterator it(html.begin(), html.end(), source), end; it != end; ++it)
      names.insert((*it)[1].str());
  }
  SetStandardPosition(block);
  return names;
}

TEST(AnnotationFilesTest, ThePageNamesExactlyTheSquarePictures) {
  std::set<std::string> pictures;
  for (int i = 0; i < page_file_count; i++) pictures.insert(page_files[i].name);
  EXPECT_EQ(pictures.size(), 26u);
  EXPECT_EQ(ImagesNamedByDiagrams(), pictures);
}

TEST(AnnotationFilesTest, EachPictureShowsItsSquareAndItsMan) {
  std::map<std::string, Decoded> decoded;
  for (int i = 0; i < page_file_count; i++) {
    const std::string name = page_files[i].name;
    decoded[name] = DecodeGif(std::string(page_files[i].data));
    ASSERT_TRUE(decoded[name].ok) << name << ": " << decoded[name].error;
  }
  auto figure = [&](const Decoded& d, uint32_t square) {
    std::vector<bool> mask;
    for (int y = 0; y < d.height; y++)
      for (int x = 0; x < d.width; x++) mask.push_back(PixelColour(d, x, y) != square);
    return mask;
  };
  std::map<std::string, std::vector<bool>> figures;
  for (const auto& [name, d] : decoded) {
    SCOPED_TRACE(name);
    const bool dark = name[8] == 'b';
    const uint32_t square = dark ? kDarkSquare : kLightSquare;
    EXPECT_EQ(d.width, kSquarePixels);
    EXPECT_EQ(d.height, kSquarePixels);
    for (const auto& [x, y] : {std::pair{0, 0}, {d.width - 1, 0}, {0, d.height - 1}})
      EXPECT_EQ(PixelColour(d, x, y), square) << "the corners show the square's shade";
    const std::vector<bool> mask = figure(d, square);
    const int covered = static_cast<int>(std::count(mask.begin(), mask.end(), true));
    if (name.substr(9, 2) == "sq") {
      EXPECT_EQ(covered, 0) << "an empty square is the shade alone";
      continue;
    }
    // A man fills a good part of the square without running off its edge.
    EXPECT_GT(covered, d.width * d.height / 8);
    EXPECT_LT(covered, d.width * d.height * 2 / 3);
    // A white man shows a white face, a black man a black one, on either
    // shade: each face colour covers many pixels and the other none.
    int white_face = 0, black_face = 0;
    for (int y = 0; y < d.height; y++)
      for (int x = 0; x < d.width; x++) {
        const int brightness = Brightness(PixelColour(d, x, y));
        if (brightness >= 250) white_face++;
        if (brightness <= 50) black_face++;
      }
    if (name[9] == 'w') {
      EXPECT_GT(white_face, covered / 6) << "white face";
    } else {
      EXPECT_EQ(white_face, 0) << "a black man has no white face";
      EXPECT_GT(black_face, covered / 2) << "black face";
    }
    figures[name.substr(9, 2)] = mask;  // the same figure on either shade
  }
  // The six figures differ from each other in many pixels, so a man is told
  // by its shape, not by a letter.
  for (const char colour : {'w', 'b'}) {
    for (const char* a = "pnbrqk"; *a; a++)
      for (const char* b = a + 1; *b; b++) {
        const auto& first = figures[std::string{colour, *a}];
        const auto& second = figures[std::string{colour, *b}];
        int differ = 0;
        for (size_t i = 0; i < first.size(); i++) differ += first[i] != second[i];
        EXPECT_GT(differ, kSquarePixels * kSquarePixels / 20) << colour << *a << " and " << *b;
      }
  }
  // Light and dark squares stay apart.
  EXPECT_GT(Brightness(kLightSquare) - Brightness(kDarkSquare), 50);
}

}  // namespace
