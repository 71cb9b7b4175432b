// Annotation: the games of a PGN file replayed, and for each move of the
// chosen side and move range the best lines searched beside the move played;
// a move that falls short of the best line by more than a margin gets the
// engine's lines written after it. "annotate" writes PGN (".can"),
// "annotateh" an HTML page (".html"), "annotatet" a LaTeX document (".tex").
#pragma once

#include "search/search_block.h"

// The most lines searched for one move; a larger count is cut to it.
constexpr int kMaxAnnotationLines = 100;

// The annotation command as typed, from cmd_args: file, color (w, b, wb or a
// player's name), moves ("10", "10-20", or "10-b": from move 10 to the first
// move annotated), margin in pawns, time in seconds, [lines]. Every setting it
// changes for its searches is put back when it ends, pondering included.
void AnnotateGames();

int CommandAnnotate(SearchBlock* block);
