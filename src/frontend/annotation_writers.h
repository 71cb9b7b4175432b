// The pieces of annotated output that do not depend on the annotation run:
// the evaluation symbol of a score, the text of a line of moves, the HTML and
// LaTeX document heads, board diagrams and ends, and the escaping that puts
// outside text (tag values, file names) safely into each form.
#pragma once

#include <cstdio>

#include "search/search_block.h"

// The address the HTML head names as the page's maker.
extern const char* html_contact_address;

// The symbol of a score given from wtm's view: the PGN glyph ("$10" ..
// "$19"), with html set the symbol text ("+-" .. "-+"), with latex set the
// LaTeX macro ("\wdecisive" ..). Returns a buffer overwritten by the next call.
const char* AnnotateEvalSymbol(int score, int wtm, int html, int latex);

// The moves of line (plies 1 to pathl - 1) as SAN, played from block's
// position at ply 1 with wtm to move, with move numbers when display class
// 64 is set. The walk stops before a move that is not legal there. The
// position is the same after the call as before. Returns a buffer
// overwritten by the next call.
const char* FormatAnnotatedPV(SearchBlock* block, int wtm, const PVRecord& line);

// The same walk with move numbers only when numbers is 1, whatever the
// display classes say (the suggested lines are written without them).
const char* FormatLineText(SearchBlock* block, int wtm, const PVRecord& line, int numbers);

// The output forms of annotation, which are also the escaping rules that put
// outside text (tag values, file names) into each: PGN tag values escape the
// backslash and the double quote, HTML the characters & < > " ', LaTeX its
// ten special characters.
enum AnnotationForm : int { kPgnForm = 0, kHtmlForm = 1, kLatexForm = 2 };

// Room for a 127-character tag value with every character escaped.
constexpr int kEscapedTextSize = 2048;

// Copies text into out (size bytes) escaped for form and returns out. An
// escape that would not fit ends the copy, so a long text is cut, never left
// with half an escape.
const char* EscapeText(const char* text, int form, char* out, int size);

// title is written as it is given: the caller escapes it.
void WriteHtmlHead(const char* title, FILE* file);
void WriteHtmlDiagram(SearchBlock* block, int wtm, FILE* file);
void WriteHtmlClosing(FILE* file);

void WriteLatexPreamble(FILE* file);
void WriteLatexDiagram(SearchBlock* block, int wtm, FILE* file);
void WriteLatexClosing(FILE* file);
