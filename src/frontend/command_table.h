// The command table: every command word in the order the interpreter tests
// it, how the word matches, what the command does while a search runs, and
// its handler.
#pragma once

#include "search/search_block.h"

// A command's handler: reads command_line, cmd_args and cmd_arg_count and
// returns an interpreter result (interpreter.h).
using CommandHandler = int (*)(SearchBlock* block);

enum class WordMatch : unsigned char {
  kPrefix,        // the word or any abbreviation of it
  kPrefixNotEd,   // as kPrefix, but the exact word "ed" is no abbreviation
  kExact,         // the whole word only
  kCreateSecond,  // any first word whose second word is "create" (a book build)
  kBareFen,       // a first word holding 4 or more "/" (a FEN placement)
};

// What the interpreter does with the row while `thinking` or `pondering` is
// set. kRefuse and kStop return at once, so their handlers never see a
// running search; kOwn handlers test the busy state themselves.
enum class WhileBusy : unsigned char {
  kRuns,    // runs as usual
  kRefuse,  // returns 2: nothing is changed
  kStop,    // returns 3: the caller stops the search and runs the line again
  kOwn,     // the handler decides
};

struct CommandRow {
  const char* words[3];  // tested in order; unused slots are null
  WordMatch match;
  WhileBusy busy;
  // The delimiter set the line is split with again before the handler runs,
  // or null.
  const char* resplit;
  CommandHandler handler;  // null when this configuration lacks the command: the row counts as absent
};

constexpr int kCommandRows = 122;
// Written only by tests, which put handlers of their own into rows.
extern CommandRow command_table[kCommandRows];

// The index of the first row that matches the command word (with the line's
// second word, for the book-building row; may be null), -1 when none does.
// With built_only set, rows without a handler (commands this configuration
// lacks, such as "skill" in the standard one) are passed over as the
// interpreter does; without it every row counts, which shows the order.
int FindCommandRow(const char* word, const char* second_word, int built_only);
