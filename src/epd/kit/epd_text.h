// EPD lines: the reader and the writer of the kit's records.
#pragma once

#include "epd/kit/epd_record.h"

// A new normalised record from one EPD line (a trailing line feed is
// allowed), or null when the text is not a valid line. Syntax only: no
// kings needed, pawns on any rank.
EPDRecord* EPDDecodeRecord(const char* line);

// The record as one EPD line without a line feed, a heap string; the record
// is normalised in place first.
char* EPDEncode(EPDRecord* record);
