/*
 * Turns scores, lines of moves, game text and board positions into the PGN, HTML and LaTeX text of
 * annotated games. The string functions return the buffer they fill, ready to be a printf
 * argument: EscapeText fills the caller's, the others static ones that a later call overwrites.
 * The page and document functions print straight to a stream, and the caller keeps their order:
 * head or preamble, then diagrams, then closing. Diagrams read block->position as it stands, while
 * FormatLineText plays its line on that board and takes it back before it returns.
 */
#include "frontend/annotation_writers.h"

#include <cstring>

#include "board/legality.h"
#include "board/moves.h"
#include "board/notation.h"
#include "frontend/game_state.h"
#include "frontend/output.h"

// Printed unescaped inside a quoted href by WriteHtmlHead, so a double quote in it would end the
// attribute.
const char* html_contact_address = "mailto:brenok@example.org";

namespace {

// The bit of display_options that decides whether FormatAnnotatedPV numbers the moves.
constexpr int kMoveNumberClass = 64;
constexpr int kLineTextSize = 4096;

// Evaluation bands from White's view, best first: a score above `above`
// takes the row's symbols.
struct SymbolBand {
  int above;
  const char* glyph;
  const char* html;
  const char* latex;
};
// The bounds are exclusive, so the negative ones lie one lower to mirror the positive: 30 and -30
// are both equal, 31 is "+=" and -31 is "=+". Rows must stay in falling order, and the last bound,
// the lowest int, ends the search for any score above it.
constexpr SymbolBand kSymbolBands[] = {
    {150, "$18", "+-", "\\wdecisive"},     {70, "$16", "+/-", "\\wupperhand"},
    {30, "$14", "+=", "\\wbetter"},        {-31, "$10", "=", "\\equal"},
    {-71, "$15", "=+", "\\bbetter"},       {-151, "$17", "-/+", "\\bupperhand"},
    {-2147483647 - 1, "$19", "-+", "\\bdecisive"},
};

// A dark square: its rank and file indexes add up to an even number (a1).
bool IsDark(int square) { return (Rank(square) + File(square)) % 2 == 0; }

// Indexed by the absolute value of a board code; 0, an empty square, gives the blank.
constexpr const char kPieceLetters[] = " PNBRQK";
// The first index is code > 0, so Black's pieces and empty squares both use row 0.
constexpr const char* kHtmlPieceCodes[2][7] = {
    {"sq", "bp", "bn", "bb", "br", "bq", "bk"},
    {"sq", "wp", "wn", "wb", "wr", "wq", "wk"},
};

// The escape of c in form, or null when c stands for itself.
const char* EscapeOf(char c, int form) {
  switch (form) {
    case kPgnForm:
      if (c == '\\') return "\\\\";
      if (c == '"') return "\\\"";
      return nullptr;
    case kHtmlForm:
      switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        default: return nullptr;
      }
    default:
      switch (c) {
        // The empty braces end the macro name; without them a letter after it would join the name
        // and a blank would be swallowed.
        case '\\': return "\\textbackslash{}";
        case '{': return "\\{";
        case '}': return "\\}";
        case '#': return "\\#";
        case '$': return "\\$";
        case '%': return "\\%";
        case '&': return "\\&";
        case '_': return "\\_";
        case '^': return "\\textasciicircum{}";
        case '~': return "\\textasciitilde{}";
        default: return nullptr;
      }
  }
}

}  // namespace

// Escapes in a single pass, so the "&" of an inserted "&lt;" is not escaped again. The size
// includes the terminator and must be at least 1.
const char* EscapeText(const char* text, int form, char* out, int size) {
  int length = 0;
  for (const char* p = text; *p; p++) {
    const char single[2] = {*p, 0};
    const char* piece = EscapeOf(*p, form);
    if (!piece) piece = single;
    const int piece_length = static_cast<int>(strlen(piece));
    // An escape that does not fit whole ends the text, so none is cut in half: "a<b" in HTML with
    // size 6 gives "a&lt;", and with size 5 just "a".
    if (length + piece_length > size - 1) break;
    memcpy(out + length, piece, piece_length);
    length += piece_length;
  }
  out[length] = 0;
  return out;
}

// The score is from the view of the side wtm names, and is negated for Black: 80 for Black becomes
// -80, which passes the -71 row and stops at -151, "-/+". When both flags are set, latex wins over
// html.
const char* AnnotateEvalSymbol(int score, int wtm, int html, int latex) {
  static char text[16];
  const int white_view = wtm ? score : -score;
  const SymbolBand* band = kSymbolBands;
  while (white_view <= band->above) band++;
  snprintf(text, sizeof text, "%s", latex ? band->latex : html ? band->html : band->glyph);
  return text;
}

const char* FormatAnnotatedPV(SearchBlock* block, int wtm, const PVRecord& line) {
  return FormatLineText(block, wtm, line, (display_options & kMoveNumberClass) != 0);
}

// Each move is written after a blank. With numbers, a line from White's move 12 reads " 12. e4 e5
// 13. Nf3", and one from Black's " 12. ... e5 13. Nf3". Moves start at path[1], and pathl is one
// past the last. WriteLine and SearchSuggestedMove copy status[0] to status[1] first, since the
// line is played from ply 1.
const char* FormatLineText(SearchBlock* block, int wtm, const PVRecord& line, int numbers) {
  static char text[kLineTextSize];
  int length = 0;
  auto append = [&](const char* format, auto... values) {
    const int room = kLineTextSize - length;
    const int wrote = snprintf(text + length, room, format, values...);
    // snprintf returns the length it wanted, not what it wrote. Capping at room - 1 keeps length
    // on the terminator, so once the buffer is full further appends add nothing.
    if (wrote > 0) length += wrote < room ? wrote : room - 1;
  };
  text[0] = 0;
  // A local count, so the game's own move_number stays as it was.
  int number = move_number;
  if (numbers) append(wtm ? " %d." : " %d. ...", number);
  int side = wtm;
  int made = 0;
  // A line from the hash path table may run into another position's moves;
  // one that is not legal here would corrupt the board when made.
  for (int ply = 1; ply < line.pathl && ply < kMaxPly; ply++) {
    const Move move = line.path[ply];
    if (!VerifyLegalMove(block, ply, side, move)) break;
    if (numbers && ply > 1 && side == white) append(" %d.", number);
    // The notation has to be made before ApplyMove, while the piece still stands on its starting
    // square.
    append(" %s", MoveToSan(block, move, ply, side));
    ApplyMove(block, ply, move, side);
    made = ply;
    if (side == black) number++;
    side = Flip(side);
  }
  // Retracts only the moves really made, last first. After the loop side is the one due to move
  // next, so it is flipped before each retraction: after three moves from White it is Black, and
  // the flip gives White, who made ply 3.
  for (int ply = made; ply >= 1; ply--) {
    side = Flip(side);
    RetractMove(block, ply, line.path[ply], side);
  }
  return text;
}

// The title is printed as given; AnnotateGames passes it through EscapeText first.
void WriteHtmlHead(const char* title, FILE* file) {
  fprintf(file, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"\n");
  fprintf(file, "          \"http://www.w3.org/TR/REC-html40/loose.dtd\">\n");
  fprintf(file, "<HTML>\n");
  fprintf(file, "<HEAD><TITLE>%s</TITLE>\n", title);
  fprintf(file, "<LINK rev=\"made\" href=\"%s\"></HEAD>\n", html_contact_address);
  fprintf(file,
          "<BODY BGColor=\"#ffffff\" text=\"#000000\" link=\"#0000ee\" vlink=\"#551a8b\">\n");
}

void WriteHtmlDiagram(SearchBlock* block, int wtm, FILE* file) {
  fprintf(file, "<br>\n");
  fprintf(file, "<TABLE Border=1 CellSpacing=0 CellPadding=0>\n\n");
  for (int rank = 7; rank >= 0; rank--) {
    fprintf(file, "<TR>\n");
    for (int file_index = 0; file_index < 8; file_index++) {
      const int square = rank * 8 + file_index;
      const int code = block->position.board[square];
      const int type = code > 0 ? code : -code;
      char cell[3] = " ";
      if (code > 0) {
        cell[0] = kPieceLetters[type];
      } else if (code < 0) {
        cell[0] = '*';
        cell[1] = kPieceLetters[type];
      }
      // The first letter of the picture's name is the square's color, the rest the piece: a white
      // knight on g1, a dark square, shows bwn.gif with the text "N", and a black king on e8, a
      // light one, wbk.gif with "*K". These names must match the files written beside the page.
      fprintf(file, "<TD><IMG ALT=\"%s\" SRC=\"bitmaps/%c%s.gif\"></TD>\n", cell,
              IsDark(square) ? 'b' : 'w', kHtmlPieceCodes[code > 0][type]);
    }
    fprintf(file, "</TR>\n\n");
  }
  fprintf(file, "</TABLE>\n");
  fprintf(file, wtm ? "<H2>White to move.</H2>\n" : "<H2>Black to move.</H2>\n");
  fprintf(file, "<BR>\n");
}

void WriteHtmlClosing(FILE* file) {
  fprintf(file, "</BODY>\n");
  fprintf(file, "</HTML>\n");
}

// Defines the mainline, variation and diagram environments that the annotation code opens and
// closes, and leaves the document open for WriteLatexClosing. The mainline environment stores its
// two arguments in macros because the closing part of a LaTeX environment cannot read them.
void WriteLatexPreamble(FILE* file) {
  static const char* const kLines[] = {
      "\\documentclass[12pt,twocolumn]{article}\n",
      "% This is a LaTeX file generated by Brenok \n",
      "% You must have the \"chess12\" package to typeset this file.\n",
      "\n",
      "\\usepackage{times}\n",
      "\\usepackage{a4wide}\n",
      "\\usepackage{chess}\n",
      "\\usepackage{bdfchess}\n",
      "\\usepackage[T1]{fontenc}\n",
      "\n",
      "\\setlength{\\columnsep}{7mm}\n",
      "\\setlength{\\parindent}{0pt}\n",
      "\n",
      "% Macros for variations and diagrams:\n",
      "\\newenvironment{mainline}[2]{\\bf\\newcommand{\\result}{#1}%\n",
      "\\newcommand{\\commentator}{#2}\\begin{chess}}%\n",
      "{\\end{chess}\\finito{\\result}{\\commentator}}\n",
      "\\newenvironment{variation}{[\\begingroup\\rm\\ignorespaces}%\n",
      "{\\endgroup]\\ignorespaces\\newline}\n",
      "\\newcommand{\\finito}[2]{{\\bf\\hfill#1\\hfill[#2]\\par}}\n",
      "\\setlength{\\parindent}{0pt}\n",
      "\\newenvironment{diagram}{\\begin{nochess}}{$$\\showboard$$\\end{nochess}}\n",
      "\n\n\\begin{document}\n\n",
  };
  // fputs, not fprintf, because the lines hold bare "%" signs that a format would interpret.
  for (const char* line : kLines) fputs(line, file);
}

// Rows run from rank 8 down to 1, with capitals for White, small letters for Black, "*" for an
// empty dark square and a blank for a light one. An empty third rank is "* * * * ". The side wtm
// names only chooses the caption.
void WriteLatexDiagram(SearchBlock* block, int wtm, FILE* file) {
  fprintf(file, "\\begin{diagram}\n\\board\n");
  for (int rank = 7; rank >= 0; rank--) {
    char row[9];
    for (int file_index = 0; file_index < 8; file_index++) {
      const int square = rank * 8 + file_index;
      const int code = block->position.board[square];
      const int type = code > 0 ? code : -code;
      if (code > 0)
        row[file_index] = kPieceLetters[type];
      else if (code < 0)
        row[file_index] = static_cast<char>(kPieceLetters[type] - 'A' + 'a');
      else
        row[file_index] = IsDark(square) ? '*' : ' ';
    }
    row[8] = 0;
    fprintf(file, "   {%s}\n", row);
  }
  fprintf(file, "\\end{diagram}\n");
  fprintf(file, "\\begin{center} \\begin{nochess}\n  {\\small ");
  fprintf(file, wtm ? "White to move.\n" : "Black to move.\n");
  fprintf(file, "}\n \\end{nochess}\\end{center} \n\n");
  fprintf(file, "\n");
}

void WriteLatexClosing(FILE* file) { fprintf(file, "\n\n\\end{document}\n"); }
