// Annotated output read by the programs it is written for: the PGN by
// Debian's pgn-extract, the HTML page by a real browser (chromium, headless:
// no console message, every image shown, a screenshot with the boards'
// squares on it), the LaTeX document by pdflatex with chess.sty and the
// styles the engine writes beside it. scripts/install-deps.sh installs the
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
#include "tools/annotation/chess_men.h"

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
    if (type == "IDAT") compressed += png.substr(at + 8, length);
    at += 12 + length;
  }
  const int channels = colour_type == 6 ? 4 : colour_type == 2 ? 3 : 0;
  if (depth != 8 || !channels || picture.width <= 0 || picture.height <= 0) return Picture{};
  const size_t stride = static_cast<size_t>(picture.width) * channels;
  std::vector<unsigned char> raw((stride + 1) * picture.height);
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 compressed.size()) != Z_OK ||
      raw_size != raw.size())
    return Picture{};
  std::vector<unsigned char> previous(stride, 0), line(stride);
  picture.rgb.reserve(static_cast<size_t>(picture.width) * picture.height * 3);
  for (int y = 0; y < picture.height; y++) {
    const unsigned char filter = raw[y * (stride + 1)];
    const unsigned char* in = &raw[y * (stride + 1) + 1];
    for (size_t x = 0; x < stride; x++) {
      const int a = x >= static_cast<size_t>(channels) ? line[x - channels] : 0;
      const int b = previous[x];
      const int c = x >= static_cast<size_t>(channels) ? previous[x - channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 1:
          predictor = a;
          break;
        case 2:
          predictor = b;
          break;
        case 3:
          predictor = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          break;
      }
      line[x] = static_cast<unsigned char>(in[x] + predictor);
    }
    for (int x = 0; x < picture.width; x++)
      for (int k = 0; k < 3; k++) picture.rgb.push_back(line[x * channels + k]);
    previous = line;
  }
  return picture;
}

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

// A page beside the annotated one that loads it in a frame and, once it has
// loaded, writes into its own body how many of its images the browser
// could not show (a file missing or no picture it can decode).
constexpr const char* kImageCheck =
    "<html><body><iframe id=\"page\" src=\"games.pgn.html\"></iframe>\n"
    "<script>\n"
    "document.getElementById('page').onload = function () {\n"
    "  var images = this.contentDocument.images, broken = 0;\n"
    "  for (var i = 0; i < images.length; i++)\n"
    "    if (!images[i].complete || images[i].naturalWidth === 0) broken++;\n"
    "  document.body.setAttribute('data-images', images.length + ' ' + broken);\n"
    "};\n"
    "</script></body></html>\n";

TEST_F(AnnotateInteropTest, ChromiumShowsTheHtmlPageWithItsBoards) {
  const std::string program = FindProgram({"chromium", "chromium-browser"});
  REQUIRE_PROGRAM(program, "chromium");
  const std::string file = Annotated("annotateh", ".html");
  const std::string page = ReadFile(file);
  // Every image the page names is there, written beside it by the engine.
  const std::regex source("SRC=\"([^\"]+)\"");
  int images = 0;
  for (std::sregex_iterator it(page.begin(), page.end(), source), end; it != end; ++it, ++images)
    EXPECT_TRUE(scratch_.Exists((*it)[1].str())) << (*it)[1].str();
  EXPECT_GE(images, 64) << "at least one diagram";
  const std::string common =
      " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --user-data-dir='" +
      Path("profile") + "'" + (getuid() == 0 ? " --no-sandbox" : "") +
      " --enable-logging=stderr --v=0";
  std::string output;
  EXPECT_EQ(RunIn(scratch_.Path(),
                  "timeout 120 " + program + common + " --window-size=900,1400 --screenshot='" +
                      Path("shot.png") + "' 'file://" + file + "'",
                  &output),
            0)
      << output;
  EXPECT_EQ(output.find(":CONSOLE"), std::string::npos) << "the page logged to its console:\n"
                                                        << output;

  // The browser itself says that it showed every image: the checking page
  // reads the annotated one's images through the frame (file pages may read
  // each other only with that switch) and chromium prints the DOM after it.
  scratch_.Write("check.html", kImageCheck);
  EXPECT_EQ(RunIn(scratch_.Path(),
                  "timeout 120 " + program + common +
                      " --allow-file-access-from-files --virtual-time-budget=10000 --dump-dom"
                      " 'file://" +
                      Path("check.html") + "' 2>/dev/null",
                  &output),
            0)
      << output;
  std::smatch counts;
  ASSERT_TRUE(std::regex_search(output, counts, std::regex("data-images=\"([0-9]+) ([0-9]+)\"")))
      << "the checking page saw no images:\n"
      << output;
  EXPECT_EQ(std::stoi(counts[1].str()), images) << "the browser saw the page's images";
  EXPECT_EQ(std::stoi(counts[2].str()), 0) << "images the browser could not show";

  const Picture shot = DecodePng(scratch_.Read("shot.png"));
  ASSERT_GT(shot.width, 0) << "no screenshot was taken:\n" << output;
  size_t inked = 0, light = 0, dark = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
    const uint32_t rgb =
        static_cast<uint32_t>(shot.rgb[i] << 16 | shot.rgb[i + 1] << 8 | shot.rgb[i + 2]);
    if (shot.rgb[i] < 200 || shot.rgb[i + 1] < 200 || shot.rgb[i + 2] < 200) inked++;
    light += rgb == kLightSquare;
    dark += rgb == kDarkSquare;
  }
  const size_t pixels = static_cast<size_t>(shot.width) * shot.height;
  EXPECT_GT(inked, pixels / 50) << "the screenshot is blank: " << inked << " of " << pixels;
  // A board of pictures shows both shades over many squares; broken images
  // would show neither.
  const size_t square = static_cast<size_t>(kSquarePixels) * kSquarePixels;
  EXPECT_GT(light, 16 * square / 2) << "light squares on the screen";
  EXPECT_GT(dark, 16 * square / 2) << "dark squares on the screen";
}

TEST_F(AnnotateInteropTest, PdflatexTypesetsTheLatexDocument) {
  const std::string program = FindProgram({"pdflatex"});
  REQUIRE_PROGRAM(program, "pdflatex (texlive-latex-base)");
  const std::string file = Annotated("annotatet", ".tex");
  std::string output;
  const int status = RunIn(scratch_.Path(),
                           "timeout 120 pdflatex -interaction=nonstopmode -halt-on-error "
                           "-no-shell-escape '" +
                               file + "'",
                           &output);
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("\n! "), std::string::npos) << output;
  EXPECT_GT(std::filesystem::file_size(Path("games.pgn.pdf")), 1000u) << output;
  // The styles that made it typeset are the ones the engine wrote beside it.
  for (const char* style : {"./bdfchess.sty", "./english.sty"})
    EXPECT_NE(output.find(style), std::string::npos) << style << " not read\n" << output;
  const std::string log = scratch_.Read("games.pgn.log");
  EXPECT_EQ(log.find("Missing character"), std::string::npos) << log;
}

}  // namespace
