// Positions between EPD records and the kit board, the four-field EPD text
// of a board, the legality test of the kit position, and the kit's reset.
#pragma once

#include "epd/kit/epd_record.h"

// The record's position becomes the kit's: board, colour, castling, en
// passant, the clocks from its "hmvc" and "fmvn" operations (else 0 and 1),
// kings located. Moves are neither generated nor forgotten.
void EPDSetCurrentFromRecord(const EPDRecord* record);

// New records of the kit position or of a given board, without operations
// (so without the clocks).
EPDRecord* EPDRecordFromCurrent();
EPDRecord* EPDRecordFromBoard(const EPDCode* board, int16_t active_colour, int16_t castling,
                              int16_t ep_square);
// The four EPD fields of the board, a heap string.
char* EPDEncodePosition(const EPDCode* board, int16_t active_colour, int16_t castling,
                        int16_t ep_square);

// 1 when the kit position could arise in a game as far as the kit checks:
// pawns within the promotion budget and off the back ranks, one king a side,
// castling rights with king and rook at home, a possible en-passant square,
// the side not to move not in check.
int EPDIsLegalPosition();

// Forgets the played moves without undoing them: the current position
// becomes the new starting point.
void EPDClearHistory();
// EPDClearHistory, then the standard initial array.
void EPDResetKit();
