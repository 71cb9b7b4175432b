// The search's own output: principal variation lines, root fail-high and
// fail-low lines, the live status line, the statistics after a search, the
// chess-server and thinking lines, and the formatters they share.
#pragma once

#include <cstdint>

#include "search/search_block.h"
#include "search/spin_lock.h"

// Serialises the lines of the search threads; taken only around output.
extern SpinLock output_lock;

// Room for a line of 127 moves with their move numbers and the end marks.
constexpr int kKibitzTextSize = 2048;
// The text of the last line (principal variation, fail-high or book move
// text) for the chess-server lines and the front end.
extern char kibitz_text[kKibitzTextSize];

// Each formatter returns a buffer of the calling thread, overwritten by its
// next call. Scores are from the side to move's view and shown from White's.
// Fixed width: "%7.2f", " +infnty", "   Mate", "  Mat03", " -Mat03".
const char* FormatScoreFixed(int score, int wtm);
// Compact: "%+.2f", "+infnty", "Mate", "-Mate", "Mat03", "-Mat03".
const char* FormatScore(int score, int wtm);
// "999", "1K", "2.5M".
const char* FormatCount(uint64_t count);
// The elapsed time with "/" and the current target after it (unless the
// target is an hour or more), padded to 13 characters.
const char* FormatTimeWithLimit(unsigned centiseconds);

// Principal variation line: type 5 ends an iteration (class 4), type 6 is a
// new best line (class 2). Rebuilds kibitz_text from the line, walking it on
// the block from ply 1, and shows it once the search has passed the noise
// level. The walk stops at the first move that is not legal: the rest of a
// line fetched from the hash path table may belong to another position.
void PrintVariation(SearchBlock* block, int type, int wtm, int elapsed, int score,
                    const PVRecord& line);

// The number of moves of line that can be played from the block's position
// at ply 1 (wtm to move), as PrintVariation shows them.
int PlayableLineLength(SearchBlock* block, int wtm, const PVRecord& line);

// Chess-server line (kibitz, whisper or channel tell, by kibitz_level) and
// the interface's thinking line. type 1 mate announcement (score is the
// distance in moves), 2 end of the engine's search, 4 book move and similar
// texts, 5 end of an iteration, 6 fail high. Nothing during the short search
// for a move to ponder.
void KibitzLine(int type, int wtm, int depth, int elapsed, int score, uint64_t nodes, int tb_hits,
                const char* text);

// The live status line, rewritten in place (it ends in "\r"): depth, time,
// the block's root_move_number_text and root_move_text, the speed. When
// root_move is given, root_move_text becomes its SAN (block at the root).
void PrintLiveStatusLine(SearchBlock* block, int wtm, int elapsed, Move root_move);

// A root move that failed high ("++" or "--", "move!") against the bound
// it crossed (class 2), followed by its server line with value; and a root
// fail low ("move?", class 4). The block stands at the root.
void PrintRootFailHigh(SearchBlock* block, int wtm, int elapsed, Move move, int bound, int value);
void PrintRootFailLow(SearchBlock* block, int wtm, int elapsed, Move move, int bound);

// The statistics after a search (classes 8 and 16). Raises the block's
// evals to at least 1 and adds one to both fail-high counters first, so that
// no average divides by zero.
void PrintSearchStatistics(SearchBlock* block, int elapsed, int predicted_moves, int smp_splits,
                           int smp_aborts, int smp_max_blocks_used);
