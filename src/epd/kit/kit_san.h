// Moves as Standard Algebraic Notation in twelve style options, and the
// tolerant reader that takes back any text those styles can write ("e2e4",
// "0-0", "exd6ep", "e8(Q)", "nf3" ...).
#pragma once

#include "epd/kit/kit.h"

// The styles; all zero is standard SAN. The field order is the order in
// which the reader steps through them, the first fastest.
struct EPDSANStyle {
  int16_t capture_mark = 0;         // 0 "x", 1 none, 2 ":", 3 "*", 4 "-"
  int16_t lower_case = 0;           // 1: the whole text in lower case
  int16_t check_mark = 0;           // 0 "+", 1 none, 2 "ch"
  int16_t castling_form = 0;        // 0 O-O, 1 0-0, 2 OO, 3 00, 4 as a king move
  int16_t promotion_form = 0;       // 0 =Q, 1 Q, 2 /Q, 3 (Q)
  int16_t pawn_capture_target = 0;  // 1: a pawn capture names the target file only
  int16_t mate_mark = 0;            // 0 "#", 1 none, 2 "+", 3 "++"
  int16_t ep_suffix = 0;            // 1: "ep" after an en-passant capture
  int16_t draw_mark = 0;            // 1: "=" after a drawing move
  int16_t move_dash = 0;            // 1: "-" before the target of a non-capture
  int16_t origin_file = 0;          // 0 when needed, 1 always, 2 when either rank or file is needed
  int16_t origin_rank = 0;          // the same for the rank
};
constexpr int EPDSANStyleFields = 12;

// The longest text is 15 characters; buffers hold 16 bytes with the
// terminator, and every text is padded with NUL bytes to the full 16.
constexpr int EPDSANSize = 16;

void EPDMoveToSANStyled(const EPDMove& move, char out[EPDSANSize], const EPDSANStyle& style);
void EPDMoveToSAN(const EPDMove& move, char out[EPDSANSize]);

// Steps the style like an odometer, field 0 fastest, each field below its
// limit; 1 when every field has come back to 0.
int EPDSANOptionsNext(EPDSANStyle& style, const int16_t limits[EPDSANStyleFields]);

// The move of the current (legal) list whose text under some style equals
// text: the first style in stepping order under which any move matches,
// and within it the first move in list order; null when none does. The
// result points into the list and lives until the next generation.
const EPDMove* EPDSANDecodeFlexible(const char* text);
inline const EPDMove* EPDSANDecode(const char* text) { return EPDSANDecodeFlexible(text); }

// Copies the flags of the equal move of the current list into move, when
// there is one.
void EPDCopyGeneratedFlags(EPDMove& move);

// The reader's per-field limits for the current list (1 where a field can
// change no move's text, so only its value 0 is tried).
void EPDSANDecodeLimits(int16_t limits[EPDSANStyleFields]);
