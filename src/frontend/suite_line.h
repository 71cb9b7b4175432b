// One EPD line of a test suite taken apart: the position fields, and the
// operations by their names, so that text inside a quoted operand (a comment
// holding "id" or "bm") is never taken for an operation.
#pragma once

#include "frontend/commands.h"

constexpr int kSuiteMoveWords = 64;  // operand words kept of "bm" or "am"
constexpr int kSuiteIdSize = 256;
constexpr int kSuiteErrorSize = 128;

enum SuiteSolution : int {
  kNoSolution = 0,  // neither "bm" nor "am"
  kBestMoves = 1,   // "bm": one of the moves is to be found
  kAvoidMoves = 2,  // "am": none of the moves is to be played
};

struct SuiteLine {
  // The placement, side to move, castling and en-passant fields, and the
  // half-move clock and move number when the line has them as FEN has.
  char position[kCommandLineSize];
  int solution;  // a SuiteSolution; "bm" wins when a line has both
  // The operand words of the solution, up to a word "c0"; solution_words
  // counts them all, moves holds the first kSuiteMoveWords.
  char moves[kSuiteMoveWords][kArgSize];
  int solution_words;
  int has_id;
  char id[kSuiteIdSize];         // the first operand of "id", quotes removed
  char error[kSuiteErrorSize];   // why the line was refused, when it was
};

// Fills out from line (no line feed). 1 when the line is well formed; 0 with
// out->error set when it has fewer than four fields, a quote left open, an
// operation whose name is no name, or a "bm" or "am" without moves.
// A final operation may lack its ";".
int ParseSuiteLine(const char* line, SuiteLine* out);
