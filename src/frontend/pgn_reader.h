// The PGN reader: a game file (PGN or a plain list of moves) turned into one
// move-text token at a time for "read", annotation and the book builder.
#pragma once

#include <cstdio>

#include "search/search_block.h"

constexpr int kPgnLineSize = 4096;
constexpr int kPgnMoveTextSize = 65;  // a move taken from bracketed text: 64 characters and its end
constexpr int kCommentLineLimit = 100;

// Reader state, shared by all users: one file is read at a time.
extern char pgn_line[kPgnLineSize];  // the rest of the current line
extern int pgn_line_number;          // lines read since the last reset
extern int pgn_line_pending;         // pgn_line still has text to take tokens from
extern int pgn_play_value;           // weight of a "play" comment after the last move token
// Set by a reader that sets up each game's position itself (the book
// builder): a FEN tag is then returned as a tag line, its value in
// pgn_fen_value, instead of being run as "setboard" on the game.
extern int pgn_keep_fen_tags;
extern char pgn_fen_value[kPgnLineSize];

// Reads the next token into command_line. file null resets the reader and
// returns 0. Mode -2 returns pgn_line_number; -1 drops the rest of the
// pending line and reads on as 0; 0 returns -1 at end of file, 0 with a
// move-text token (a move or a result) or 1 with a tag line (the values of
// the common tags are stored; a FEN tag is run as "setboard" and returns
// nothing); mode 1 also returns 2 with a move that stood inside or next to
// comment or variation brackets. file stdin reads the command input (its
// lines go through ReadLine, so text already taken from the terminal or pipe
// is not lost).
int ReadPgnToken(FILE* file, int mode);

// The move part of a move-text token: a leading move number ("12." or
// "12...") skipped, castling written with zeros kept whole; null when what
// remains cannot be a move (a number, a result, a glyph).
const char* GameMoveText(const char* text);

// The legal move of wtm at ply of block that text denotes, 0 when it is none
// (nothing is printed), -1 for the word "exit".
int MoveFromGameText(SearchBlock* block, const char* text, int ply, int wtm);
