// The "personality" command: lists the table of personality terms, sets a
// term by its slot number, and saves the table to or loads it from a
// personality file (".cpf"), a script of "personality" lines ended by "exit".
#pragma once

#include "search/search_block.h"

// Nested "personality load" lines stop at this depth, so that a file that
// loads itself ends instead of recursing without bound.
constexpr int kMaxPersonalityNesting = 8;

// "personality" list | load file | save file | slot values...; returns 2
// when a value cannot change while a search runs (the piece values), so
// that the line is run again once the search has stopped.
int CommandPersonality(SearchBlock* block);
