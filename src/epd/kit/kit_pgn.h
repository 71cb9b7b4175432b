// Kit games as PGN text: the tags by index and by name, tags from an EPD
// "ptp" operation, and the text itself (tag section, blank line, movetext
// in lines of at most 79 characters).
#pragma once

#include "epd/kit/epd_record.h"
#include "epd/kit/kit_game.h"

const char* EPDTagName(int index);  // the table's own string
int EPDTagIndex(const char* name);  // exact match; -1 if none
const char* EPDTagValue(const EPDGame* game, int index);  // the game's own string
void EPDSetTagValue(EPDGame* game, int index, const char* text);

// Takes the operands of the record's first "ptp" operation in pairs, name
// then value, and sets the roster tags among them; null is no record.
void EPDCopyTagsFromPtp(EPDGame* game, const EPDRecord* record);

int EPDGameMoveCount(const EPDGame* game);

// The value as it goes between the quotes of a tag line: '"' and '\' are
// escaped, and an empty value is written as PGN's unknown ("?", the date
// "????.??.??", the result the game's termination). A heap string.
char* EPDTagPairValue(const EPDGame* game, int index);

// Heap strings (a passed turn is written "--", which not every PGN reader
// takes in the main line): the seven tag lines (and, for a game that does not begin at
// the initial array, the SetUp and FEN tags a reader needs to replay it);
// the movetext ending in a line feed; both with a blank line after each.
char* EPDSevenTagRosterText(const EPDGame* game);
char* EPDGameMovetext(const EPDGame* game);
char* EPDGamePGN(const EPDGame* game);
