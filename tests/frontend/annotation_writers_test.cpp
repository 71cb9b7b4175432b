/*
 * Checks the text that annotated output is made of: score symbols, move lines, HTML and LaTeX
 * diagrams, the document's opening and closing pieces, and escaping. The tests share one engine
 * block and two globals, the display options and the move number, which the fixture saves before
 * each test and puts back afterwards. Move lines are built by playing coordinate moves on the
 * engine's own board and taking them back, so the formatter starts from the position it is given.
 * Writers that need a FILE* are run against a temporary file, whose contents are then compared as
 * a string.
 */
#include "frontend/annotation_writers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/setup.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "search/search_setup.h"

namespace {

// What a writer puts into a file, as text.
template <typename Writer>
std::string Written(Writer write) {
  FILE* file = tmpfile();
  write(file);
  // The position after writing is the length of the text, so it has to be taken before the rewind.
  const long size = ftell(file);
  // ftell gives -1 when it fails; without this guard that would turn into a huge string size.
  std::string text(size > 0 ? size : 0, '\0');
  rewind(file);
  // A short read gives an empty text rather than a partial one, so a comparison with expected text
  // fails plainly.
  if (size > 0 && fread(text.data(), 1, text.size(), file) != text.size()) text.clear();
  fclose(file);
  return text;
}

class AnnotationWritersTest : public testing::Test {
 protected:
  void SetUp() override {
    search_test::ResetSearchState();
    block_ = search_test::Engine();
    // Tests overwrite both globals freely; the saved copies keep one test's numbering and display
    // classes from reaching the next.
    saved_display_ = display_options;
    saved_move_number_ = move_number;
  }
  void TearDown() override {
    display_options = saved_display_;
    move_number = saved_move_number_;
    SetStandardPosition(block_);
  }
  // The line of the moves given as coordinates from the position of fen.
  PVRecord Line(const char* fen, std::initializer_list<const char*> moves) {
    const int wtm = search_test::SetPosition(fen);
    PVRecord line{};
    // Moves are stored from path[1] on, the ply each is played at; path[0] stays zero.
    int ply = 1;
    int side = wtm;
    for (const char* text : moves) {
      const Move move = search_test::FindMove(block_, ply, side, text);
      EXPECT_NE(move, 0) << text;
      line.path[ply] = move;
      ApplyMove(block_, ply, move, side);
      side = Flip(side);
      ply++;
    }
    // Moves come back last first. After the loop above, side is the one to move next, so it is
    // flipped before each retraction to name the side that made the move: after e2e4 e7e5 it is
    // White, the first flip gives Black for e7e5 and the second White for e2e4.
    for (int p = ply - 1; p >= 1; p--) {
      side = Flip(side);
      RetractMove(block_, p, line.path[p], side);
    }
    // The length is one past the last ply: two moves give 3, and an empty line gives 1.
    line.pathl = static_cast<uint8_t>(ply);
    return line;
  }
  SearchBlock* block_ = nullptr;
  int saved_display_ = 0;
  int saved_move_number_ = 1;
};

TEST_F(AnnotationWritersTest, SymbolsFollowTheBandsFromWhitesView) {
  // Rows come in pairs around each border, 30, 70 and 150 on both sides of zero, where the border
  // value itself belongs to the band nearer equality. With wtm 0 the score is Black's view and
  // changes sign first: 100 becomes -100, which lies between -71 and -150 and gives -/+.
  struct {
    const char* name;
    int score, wtm;
    const char *glyph, *html, *latex;
  } cases[] = {
      {"far ahead", 151, 1, "$18", "+-", "\\wdecisive"},
      {"upper edge of +/-", 150, 1, "$16", "+/-", "\\wupperhand"},
      {"lower edge of +/-", 71, 1, "$16", "+/-", "\\wupperhand"},
      {"upper edge of +=", 70, 1, "$14", "+=", "\\wbetter"},
      {"lower edge of +=", 31, 1, "$14", "+=", "\\wbetter"},
      {"upper edge of =", 30, 1, "$10", "=", "\\equal"},
      {"lower edge of =", -30, 1, "$10", "=", "\\equal"},
      {"upper edge of =+", -31, 1, "$15", "=+", "\\bbetter"},
      {"lower edge of =+", -70, 1, "$15", "=+", "\\bbetter"},
      {"upper edge of -/+", -71, 1, "$17", "-/+", "\\bupperhand"},
      {"lower edge of -/+", -150, 1, "$17", "-/+", "\\bupperhand"},
      {"far behind", -151, 1, "$19", "-+", "\\bdecisive"},
      {"Black's view of a plus", 100, 0, "$17", "-/+", "\\bupperhand"},
      {"Black's view of a minus", -100, 0, "$16", "+/-", "\\wupperhand"},
      {"mate score", 32000, 1, "$18", "+-", "\\wdecisive"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(AnnotateEvalSymbol(c.score, c.wtm, 0, 0), c.glyph) << c.name;
    EXPECT_STREQ(AnnotateEvalSymbol(c.score, c.wtm, 1, 0), c.html) << c.name;
    EXPECT_STREQ(AnnotateEvalSymbol(c.score, c.wtm, 0, 1), c.latex) << c.name;
    // With both flags set the LaTeX symbol must come out, not the HTML one.
    EXPECT_STREQ(AnnotateEvalSymbol(c.score, c.wtm, 1, 1), c.latex) << c.name << ": LaTeX wins";
  }
}

TEST_F(AnnotationWritersTest, LineTextNumbersMovesAndLeavesThePositionAsItWas) {
  const char* after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  // The number goes up before each later White move, so 23 gives "23. e4 e5 24. Nf3". When Black
  // starts, the dots stand in for White's move and the next White move is already 24. An empty
  // line still shows its number if class 64 is on.
  struct {
    const char* name;
    const char* fen;
    std::initializer_list<const char*> moves;
    int display, number;
    const char* text;
  } cases[] = {
      {"white first, numbered", start, {"e2e4", "e7e5", "g1f3"}, 64, 23, " 23. e4 e5 24. Nf3"},
      {"black first, numbered", after_e4, {"e7e5", "g1f3", "b8c6"}, 64, 23,
       " 23. ... e5 24. Nf3 Nc6"},
      {"no numbers without class 64", start, {"e2e4", "e7e5", "g1f3"}, 4, 23, " e4 e5 Nf3"},
      {"empty line, numbered", start, {}, 64, 7, " 7."},
      {"empty line, black to move", after_e4, {}, 64, 7, " 7. ..."},
      {"empty line without numbers", start, {}, 0, 7, ""},
  };
  for (const auto& c : cases) {
    PVRecord line = Line(c.fen, c.moves);
    display_options = c.display;
    move_number = c.number;
    // Taken after Line has retracted its moves, so a difference found below comes from the
    // formatter alone.
    const Position before = block_->position;
    block_->status[1] = block_->status[0];
    EXPECT_STREQ(FormatAnnotatedPV(block_, side_to_move, line), c.text) << c.name;
    EXPECT_EQ(memcmp(&before, &block_->position, sizeof before), 0) << c.name;
  }
}

TEST_F(AnnotationWritersTest, LineTextStopsBeforeAMoveThatIsNotLegal) {
  PVRecord line = Line("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", {"e2e4", "e7e5"});
  // A third move for White that the position after 1. e4 e5 does not have.
  line.path[3] = MakeMove(E1, E3, king);
  // Three moves need length 4; left at 3, the line would end before the illegal king move and the
  // test would show nothing about stopping there.
  line.pathl = 4;
  display_options = 0;
  const Position before = block_->position;
  EXPECT_STREQ(FormatAnnotatedPV(block_, white, line), " e4 e5");
  EXPECT_EQ(memcmp(&before, &block_->position, sizeof before), 0);
  // The display options are still 0 here, so the numbers come from the last argument.
  EXPECT_STREQ(FormatLineText(block_, white, line, 1), " 1. e4 e5") << "numbers on request";
}

TEST_F(AnnotationWritersTest, HtmlDiagramShowsShadesPiecesAndSideToMove) {
  SetStandardPosition(block_);
  const std::string html = Written([&](FILE* f) { WriteHtmlDiagram(block_, 1, f); });
  // In the picture names the first letter is the square's shade, the next two the man's colour and
  // kind: bwr is a white rook on a dark square. Black men carry a star in the ALT text.
  struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"table head", "<br>\n<TABLE Border=1 CellSpacing=0 CellPadding=0>\n\n<TR>\n"},
      {"a8: black rook on a light square",
       "<TR>\n<TD><IMG ALT=\"*R\" SRC=\"bitmaps/wbr.gif\"></TD>\n"},
      {"b8: black knight on a dark square", "<TD><IMG ALT=\"*N\" SRC=\"bitmaps/bbn.gif\"></TD>\n"},
      {"a6: empty light square", "<TR>\n<TD><IMG ALT=\" \" SRC=\"bitmaps/wsq.gif\"></TD>\n"},
      {"a1: white rook on a dark square",
       "<TR>\n<TD><IMG ALT=\"R\" SRC=\"bitmaps/bwr.gif\"></TD>\n"},
      {"e1: white king on a dark square", "<TD><IMG ALT=\"K\" SRC=\"bitmaps/bwk.gif\"></TD>\n"},
      {"end", "</TR>\n\n</TABLE>\n<H2>White to move.</H2>\n<BR>\n"},
  };
  for (const auto& c : cases) EXPECT_NE(html.find(c.text), std::string::npos) << c.name;
  // The searches above accept a match anywhere in the page. This one fixes the order: the first
  // cell of all must be the rook on a8.
  EXPECT_EQ(html.find("<TD>"), html.find("<TD><IMG ALT=\"*R\" SRC=\"bitmaps/wbr.gif\">"))
      << "rank 8 first, from file a";
  const std::string black = Written([&](FILE* f) { WriteHtmlDiagram(block_, 0, f); });
  EXPECT_NE(black.find("<H2>Black to move.</H2>\n"), std::string::npos);
}

TEST_F(AnnotationWritersTest, LatexDiagramRowsMarkDarkEmptySquares) {
  SetStandardPosition(block_);
  const std::string tex = Written([&](FILE* f) { WriteLatexDiagram(block_, 0, f); });
  // Empty dark squares are stars and empty light ones blanks. Since a6 is light, its row starts
  // with a blank, and the a5 row below starts with a star. Comparing the whole text also catches
  // anything extra.
  const std::string rows =
      "\\begin{diagram}\n\\board\n"
      "   {rnbqkbnr}\n   {pppppppp}\n   { * * * *}\n   {* * * * }\n"
      "   { * * * *}\n   {* * * * }\n   {PPPPPPPP}\n   {RNBQKBNR}\n"
      "\\end{diagram}\n\\begin{center} \\begin{nochess}\n  {\\small Black to move.\n}\n"
      " \\end{nochess}\\end{center} \n\n\n";
  EXPECT_EQ(tex, rows);
}

TEST_F(AnnotationWritersTest, DocumentPiecesOpenAndCloseOnce) {
  // The title is handed over already escaped and must come out unchanged; a head writer that
  // escaped again would print &amp;amp;.
  const std::string head = Written([](FILE* f) { WriteHtmlHead("a &amp; b", f); });
  // Searching backwards from position 0 can match only at the very start, so this asks that
  // nothing precedes the doctype.
  EXPECT_EQ(head.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"\n", 0), 0u);
  EXPECT_NE(head.find("          \"http://www.w3.org/TR/REC-html40/loose.dtd\">\n"),
            std::string::npos);
  EXPECT_NE(head.find("<HEAD><TITLE>a &amp; b</TITLE>\n<LINK rev=\"made\" href=\""),
            std::string::npos);
  EXPECT_NE(head.find("</HEAD>\n<BODY BGColor=\"#ffffff\" text=\"#000000\""), std::string::npos);
  EXPECT_EQ(Written(WriteHtmlClosing), "</BODY>\n</HTML>\n");

  // The preamble whole: a line more or less (a package, a patch for one)
  // changes what the document asks of the TeX installation.
  EXPECT_EQ(Written(WriteLatexPreamble),
            "\\documentclass[12pt,twocolumn]{article}\n"
            "% This is a LaTeX file generated by Brenok \n"
            "% You must have the \"chess12\" package to typeset this file.\n"
            "\n"
            "\\usepackage{times}\n"
            "\\usepackage{a4wide}\n"
            "\\usepackage{chess}\n"
            "\\usepackage{bdfchess}\n"
            "\\usepackage[T1]{fontenc}\n"
            "\n"
            "\\setlength{\\columnsep}{7mm}\n"
            "\\setlength{\\parindent}{0pt}\n"
            "\n"
            "% Macros for variations and diagrams:\n"
            "\\newenvironment{mainline}[2]{\\bf\\newcommand{\\result}{#1}%\n"
            "\\newcommand{\\commentator}{#2}\\begin{chess}}%\n"
            "{\\end{chess}\\finito{\\result}{\\commentator}}\n"
            "\\newenvironment{variation}{[\\begingroup\\rm\\ignorespaces}%\n"
            "{\\endgroup]\\ignorespaces\\newline}\n"
            "\\newcommand{\\finito}[2]{{\\bf\\hfill#1\\hfill[#2]\\par}}\n"
            "\\setlength{\\parindent}{0pt}\n"
            "\\newenvironment{diagram}{\\begin{nochess}}{$$\\showboard$$\\end{nochess}}\n"
            "\n\n\\begin{document}\n\n");
  EXPECT_EQ(Written(WriteLatexClosing), "\n\n\\end{document}\n");
}

TEST_F(AnnotationWritersTest, EscapingKeepsOutsideTextInsideItsForm) {
  // The size counts the closing zero, so room for 4 keeps "abc". An escape is written whole or not
  // at all: after "ab", the five characters of &amp; do not fit in 6, and the text ends there even
  // though the plain c would have fitted. The braces after the LaTeX words keep a following
  // letter, as in "\b", from joining the command's name.
  struct {
    const char* name;
    const char* text;
    int form;
    int size;
    const char* escaped;
  } cases[] = {
      {"pgn quote and backslash", "a \"b\" \\c", kPgnForm, 64, "a \\\"b\\\" \\\\c"},
      {"pgn leaves markup", "<i>&{}", kPgnForm, 64, "<i>&{}"},
      {"html markup", "<b>Tom & \"Jerry's\"</b>", kHtmlForm, 128,
       "&lt;b&gt;Tom &amp; &quot;Jerry&#39;s&quot;&lt;/b&gt;"},
      {"latex specials", "#$%&_{}", kLatexForm, 64, "\\#\\$\\%\\&\\_\\{\\}"},
      {"latex words", "a\\b ^~", kLatexForm, 128,
       "a\\textbackslash{}b \\textasciicircum{}\\textasciitilde{}"},
      {"plain text", "Kasparov, G.", kLatexForm, 64, "Kasparov, G."},
      {"cut before an escape that does not fit", "ab&c", kHtmlForm, 6, "ab"},
      {"cut at the room", "abcdef", kHtmlForm, 4, "abc"},
  };
  for (const auto& c : cases) {
    // Larger than every size in the table, so the cuts come from the size passed in and not from
    // the buffer.
    char out[256];
    EXPECT_STREQ(EscapeText(c.text, c.form, out, c.size), c.escaped) << c.name;
  }
}

}  // namespace
