// Annotated output read by the programs it is written for: the PGN by
// Debian's pgn-extract, the HTML page by a real browser (chromium, headless:
// no console message, and a screenshot that is not blank), the LaTeX
// document by pdflatex with chess.sty. scripts/install-deps.sh installs the
// three; where one is missing the test fails under CI and is skipped
// elsewhere, saying so.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "frontend/annotate.h"
#include "frontend/tools_fixture.h"

namespace {

using command_test::ReadFile;

// Two games in one input, so the readers also meet the border between games. The tags of the first
// carry characters that are special in PGN, HTML or LaTeX (quotes, < > &, braces, % _ # ~ ^), and
// its bracketed variation gives the annotator a suggested move besides the moves played.
constexpr const char* kGames =
    "[Event \"Club <Cup> & \\\"Shield\\\"\"]\n"
    "[Site \"Room {3} 50%_off #1 ~x^\"]\n"
    "[Date \"2024.05.01\"]\n"
    "[Round \"1\"]\n"
    "[White \"O'Neil\"]\n"
    "[Black \"Baker\"]\n"
    "[Result \"0-1\"]\n"
    "\n"
    "1. e4 e5 2. Qh5 Nc6 (2... g6 3. Qxe5+) 3. Bc4 Nf6 4. Qxf7# 1-0\n"
    "\n"
    "[Event \"Second\"]\n"
    "[Site \"Here\"]\n"
    "[Date \"2024.05.02\"]\n"
    "[Round \"2\"]\n"
    "[White \"Carter\"]\n"
    "[Black \"Dunn\"]\n"
    "[Result \"1/2-1/2\"]\n"
    "\n"
    "1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Bb4 5. e3 h6 1/2-1/2\n";

// `command -v` takes a bare name looked up on PATH as well as a full path to an executable, so
// FindProgram can be given both kinds. The single quotes keep a name with blanks in one piece.
bool Runnable(const std::string& program) {
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

// The first of the names that runs, or empty.
std::string FindProgram(std::initializer_list<const char*> names) {
  // The order of the list is the order of preference: the first hit is returned.
  for (const char* name : names)
    if (Runnable(name)) return name;
  return "";
}

// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in;
// inside a helper they would leave just the helper and the test would run on. With CI set, FAIL
// returns before the skip is reached.
#define REQUIRE_PROGRAM(path, package)                                                   \
  do {                                                                                   \
    if ((path).empty()) {                                                                \
      if (std::getenv("CI")) FAIL() << package << " is missing: scripts/install-deps.sh"; \
      GTEST_SKIP() << package << " is not installed (scripts/install-deps.sh test)";     \
    }                                                                                    \
  } while (0)

// Runs a shell command in directory; its exit status, its output in *output.
int RunIn(const std::string& directory, const std::string& command, std::string* output) {
  // The shell opens the log after its cd, while ReadFile opens it from the test's own directory,
  // so directory must be an absolute path for both to mean the same file.
  const std::string log = directory + "/command.log";
  const int status =
      std::system(("cd '" + directory + "' && " + command + " >'" + log + "' 2>&1").c_str());
  *output = ReadFile(log);
  // A shell ended by a signal has no exit status; -1 keeps that apart from the 0 the tests ask
  // for.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 16 x 16 two-colour GIF: the square's shade with, for a man, a block of
// the man's colour in the middle. Each pixel is sent as a clear code and a
// literal, so the LZW code width never grows past three bits.
std::string SquareGif(bool dark, int man /* 0 none, 1 white, 2 black */) {
  std::string gif = "GIF89a";
  // GIF stores its 16-bit numbers low byte first: 16 becomes the bytes 16, 0.
  auto word = [&](int v) {
    gif += static_cast<char>(v & 255);
    gif += static_cast<char>(v >> 8);
  };
  word(16);
  word(16);
  gif += static_cast<char>(0x80);  // a global table of two colours
  gif += '\0';
  gif += '\0';
  // The three channels of a colour are equal, so both shades are greys. Entry 0 of the table is
  // the square and entry 1 the man; with man == 0 no pixel uses entry 1.
  const unsigned char shade = dark ? 0x70 : 0xe0;
  const unsigned char ink = man == 1 ? 0xff : 0x00;
  for (unsigned char c : {shade, shade, shade, ink, ink, ink}) gif += static_cast<char>(c);
  // The comma opens the image block: offset 0,0, size 16 x 16, then a flag byte of 0 for no colour
  // table of its own and no interlacing.
  gif += ',';
  word(0);
  word(0);
  word(16);
  word(16);
  gif += '\0';
  // Two is the smallest code size GIF allows, even for two colours. Codes start one bit wider,
  // hence the three bits that put() writes.
  gif += static_cast<char>(2);  // minimum code size: clear 4, end 5
  std::vector<unsigned char> data;
  uint32_t bits = 0;
  int count = 0;
  // Packs codes from the lowest bit up, as GIF's LZW wants. The codes 4, 0, 4 make 4 + (0 << 3) +
  // (4 << 6) = 260 in nine bits: byte 4 goes out, and the value 1 stays behind as one waiting bit.
  auto put = [&](int code) {
    bits |= static_cast<uint32_t>(code) << count;
    count += 3;
    while (count >= 8) {
      data.push_back(static_cast<unsigned char>(bits & 255));
      bits >>= 8;
      count -= 8;
    }
  };
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 16; x++) {
      put(4);
      // The man covers columns and rows 4 to 11, which is 64 of the 256 pixels.
      put(man && x >= 4 && x < 12 && y >= 4 && y < 12 ? 1 : 0);
    }
  }
  put(5);
  // 256 pixels at two codes each and the end code are 513 codes or 1539 bits: 192 whole bytes and
  // 3 bits over, which would be lost without this last byte.
  if (count) data.push_back(static_cast<unsigned char>(bits & 255));
  // Image data travels in blocks with a one-byte length, so none may exceed 255 bytes. The 193
  // bytes here fit in one.
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    gif += static_cast<char>(n);
    gif.append(reinterpret_cast<const char*>(data.data() + at), n);
  }
  // A block of length 0 ends the image data, and the semicolon ends the file.
  gif += '\0';
  gif += ';';
  return gif;
}

// The 26 images the diagrams name.
void WriteBitmaps(const ScratchDirectory& scratch) {
  // The page names its images relative to itself, so the directory must lie beside it in the
  // scratch directory.
  std::filesystem::create_directory(scratch.File("bitmaps"));
  for (char shade : {'w', 'b'}) {
    // Names are built from the square's shade, the man's colour and the man's letter: wbr.gif is a
    // black rook on a light square. Two shades times twelve men and one empty square make the 26.
    scratch.Write(std::string("bitmaps/") + shade + "sq.gif", SquareGif(shade == 'b', 0));
    for (char colour : {'w', 'b'})
      for (char type : {'p', 'n', 'b', 'r', 'q', 'k'})
        scratch.Write(std::string("bitmaps/") + shade + colour + type + ".gif",
                      SquareGif(shade == 'b', colour == 'w' ? 1 : 2));
  }
}

// Reads four bytes, so at + 4 must not pass the end of s. The cast to unsigned char matters: a
// plain char of 0x80 or more could be negative and would spill ones into the higher bytes. The
// bytes 0, 0, 3, 132 give 3 * 256 + 132 = 900.
uint32_t BigEndian(const std::string& s, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// Rows follow one another from the top without padding. A width of 0 stands for a picture that
// could not be decoded.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // 3 bytes a pixel
};

// Decodes an 8-bit RGB or RGBA PNG; an empty picture when it is none.
Picture DecodePng(const std::string& png) {
  Picture picture;
  if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return picture;
  std::string compressed;
  int colour_type = -1, depth = 0;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence steps of 12 +
  // length. The checksum is stepped over, not compared.
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length = BigEndian(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (at + 12 + length > png.size()) return Picture{};
    if (type == "IHDR") {
      picture.width = static_cast<int>(BigEndian(png, at + 8));
      picture.height = static_cast<int>(BigEndian(png, at + 12));
      depth = static_cast<unsigned char>(png[at + 16]);
      colour_type = static_cast<unsigned char>(png[at + 17]);
    }
    // The compressed stream may be split over several IDAT chunks at arbitrary points, so they are
    // joined before unpacking.
    if (type == "IDAT") compressed += png.substr(at + 8, length);
    at += 12 + length;
  }
  // PNG colour type 6 is RGB with alpha and type 2 plain RGB; other types leave channels at 0 and
  // are refused below.
  const int channels = colour_type == 6 ? 4 : colour_type == 2 ? 3 : 0;
  if (depth != 8 || !channels || picture.width <= 0 || picture.height <= 0) return Picture{};
  const size_t stride = static_cast<size_t>(picture.width) * channels;
  // One extra byte per row holds the number of the filter used on that row.
  std::vector<unsigned char> raw((stride + 1) * picture.height);
  // raw_size goes in as the room available and comes back as the bytes produced; a stream that
  // does not fill the rows exactly is refused.
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 compressed.size()) != Z_OK ||
      raw_size != raw.size())
    return Picture{};
  // The row above the first one counts as zeros, which is what previous starts with.
  std::vector<unsigned char> previous(stride, 0), line(stride);
  picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; y++) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* in = &raw[y * (stride + 1) + 1];
    for (size_t x = 0; x < stride; x++) {
      // a is the same channel one pixel to the left, b the byte above and c the byte above a. Left
      // of the first pixel they count as 0.
      const int a = x >= static_cast<size_t>(channels) ? line[x - channels] : 0;
      const int b = previous[x];
      const int c = x >= static_cast<size_t>(channels) ? previous[x - channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: {
          // The Paeth filter picks the neighbour nearest to a + b - c, ties going to a, then b.
          // With a = 10, b = 20, c = 10 the estimate is 20, the distances are 10, 0 and 10, and b
          // is taken.
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      // The sum wraps modulo 256, as the format defines. It is stored in line at once because
      // later bytes of the row use it as their left neighbour.
      line[x] = static_cast<unsigned char>(in[x] + predictor);
    }
    for (int x = 0; x < picture.width; x++)
      for (int k = 0; k < 3; k++) picture.rgb.push_back(line[x * channels + k]);
    // The next row is predicted from decoded bytes, not from the filtered ones in raw.
    previous = line;
  }
  return picture;
}

// A stand-in for bdfchess.sty, which no Debian package ships: the seven
// evaluation symbols the annotation writes, as plain signs.
constexpr const char* kBdfchessStandIn =
    "\\NeedsTeXFormat{LaTeX2e}\n"
    "\\ProvidesPackage{bdfchess}[2026/01/01 evaluation symbols, a test stand-in]\n"
    "\\providecommand{\\wdecisive}{\\ensuremath{+-}}\n"
    "\\providecommand{\\wupperhand}{\\ensuremath{\\pm}}\n"
    "\\providecommand{\\wbetter}{\\ensuremath{+=}}\n"
    "\\providecommand{\\equal}{\\ensuremath{=}}\n"
    "\\providecommand{\\bbetter}{\\ensuremath{=+}}\n"
    "\\providecommand{\\bupperhand}{\\ensuremath{\\mp}}\n"
    "\\providecommand{\\bdecisive}{\\ensuremath{-+}}\n";

// Gives each test the two games in a scratch directory and runs one form of the annotate command
// on them.
class AnnotateInteropTest : public tools_test::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // The low depth keeps the searches short, so the time limit in the command seldom matters.
    search_depth_limit = 4;
    display_options = 2048 | 64;
    scratch_.Write("games.pgn", kGames);
  }
  // Annotates both sides from move 1 to 999 with a margin of half a pawn and a limit of 10. The
  // output is named after the input with the suffix added, so suffix must belong to the command:
  // .can for annotate, .html for annotateh, .tex for annotatet.
  std::string Annotated(const char* command, const char* suffix) {
    Run(std::string(command) + " " + Path("games.pgn") + " wb 1-999 0.5 10");
    return Path("games.pgn") + suffix;
  }
};

TEST_F(AnnotateInteropTest, PgnExtractReadsTheAnnotatedGames) {
  // Debian puts the program into /usr/games, which is not on every account's PATH.
  const std::string program = FindProgram({"pgn-extract", "/usr/games/pgn-extract"});
  REQUIRE_PROGRAM(program, "pgn-extract");
  const std::string file = Annotated("annotate", ".can");
  std::string output;
  EXPECT_EQ(RunIn(scratch_.Path(), "'" + program + "' -s -o extracted.pgn '" + file + "'", &output),
            0)
      << output;
  // Leaving off the first letter matches both "Error" and "error", and likewise the next check for
  // "Illegal" and "illegal".
  EXPECT_EQ(output.find("rror"), std::string::npos) << output << ReadFile(file);
  EXPECT_EQ(output.find("llegal"), std::string::npos) << output << ReadFile(file);
  const std::string extracted = scratch_.Read("extracted.pgn");
  EXPECT_EQ(tools_test::Count(extracted, "[Event "), 2) << extracted;
  EXPECT_NE(extracted.find("4. Qxf7#"), std::string::npos) << "the whole first game";
  EXPECT_GE(tools_test::Count(extracted, "( {"), 2) << "the engine's lines kept as variations";
}

TEST_F(AnnotateInteropTest, ChromiumRendersTheHtmlPage) {
  const std::string program = FindProgram({"chromium", "chromium-browser"});
  REQUIRE_PROGRAM(program, "chromium");
  const std::string file = Annotated("annotateh", ".html");
  WriteBitmaps(scratch_);
  const std::string page = ReadFile(file);
  // Every image the page names is there, so the browser has nothing to miss.
  const std::regex source("SRC=\"([^\"]+)\"");
  // Counts the images while checking them; one diagram alone has 64, one for each square.
  int images = 0;
  for (std::sregex_iterator it(page.begin(), page.end(), source), end; it != end; ++it, ++images)
    EXPECT_TRUE(scratch_.Exists((*it)[1].str())) << (*it)[1].str();
  EXPECT_GE(images, 64) << "at least one diagram";
  // The profile in the scratch directory keeps the run apart from a user's own browser data.
  // Chromium refuses to start as root with its sandbox on, hence the test of getuid. Logging to
  // stderr brings the page's console messages into the output searched below.
  const std::string flags =
      " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir='" +
      Path("profile") + "'" + (getuid() == 0 ? " --no-sandbox" : "") +
      " --enable-logging=stderr --v=0 --window-size=900,1400 --screenshot='" + Path("shot.png") +
      "' 'file://" + file + "'";
  std::string output;
  // When the time runs out, timeout exits with 124, so a browser that hangs fails here instead of
  // blocking the run.
  EXPECT_EQ(RunIn(scratch_.Path(), "timeout 120 " + program + flags, &output), 0) << output;
  EXPECT_EQ(output.find(":CONSOLE"), std::string::npos) << "the page logged to its console:\n"
                                                          << output;
  const Picture shot = DecodePng(scratch_.Read("shot.png"));
  ASSERT_GT(shot.width, 0) << "no screenshot was taken:\n" << output;
  // A pixel counts as inked when one channel is below 200: the dark squares at 0x70 (112) do, the
  // light ones at 0xe0 (224) do not. For a shot of 900 x 1400 the mark to pass is 1260000 / 50 =
  // 25200 pixels.
  size_t inked = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
    if (shot.rgb[i] < 200 || shot.rgb[i + 1] < 200 || shot.rgb[i + 2] < 200) inked++;
  const size_t pixels = static_cast<size_t>(shot.width) * shot.height;
  EXPECT_GT(inked, pixels / 50) << "the screenshot is blank: " << inked << " of " << pixels;
}

TEST_F(AnnotateInteropTest, PdflatexTypesetsTheLatexDocument) {
  const std::string program = FindProgram({"pdflatex"});
  REQUIRE_PROGRAM(program, "pdflatex (texlive-latex-base)");
  const std::string file = Annotated("annotatet", ".tex");
  // TeX looks for packages in its working directory too, and RunIn changes into this one.
  scratch_.Write("bdfchess.sty", kBdfchessStandIn);
  std::string output;
  // nonstopmode keeps pdflatex from waiting for an answer at an error, and halt-on-error turns the
  // first error into a failing status.
  const int status = RunIn(scratch_.Path(),
                           "timeout 120 pdflatex -interaction=nonstopmode -halt-on-error "
                           "-no-shell-escape '" + file + "'",
                           &output);
  EXPECT_EQ(status, 0) << output;
  // TeX starts its error messages with an exclamation mark at the beginning of a line.
  EXPECT_EQ(output.find("\n! "), std::string::npos) << output;
  // pdflatex drops just the last suffix of games.pgn.tex, so the result is games.pgn.pdf.
  EXPECT_GT(std::filesystem::file_size(Path("games.pgn.pdf")), 1000u) << output;
}

}  // namespace
