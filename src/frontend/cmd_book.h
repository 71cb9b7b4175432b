// Book, learning and strength commands: the book files and their builder,
// the weights of the book-move choice, the screening tables, learning, and
// the settings of the engine's strength. Each handler reads command_line,
// cmd_args and cmd_arg_count and returns an interpreter result
// (interpreter.h).
#pragma once

#include "search/search_block.h"

// Set by "scale"; kept for the personality files that set it.
extern int scale_value;

int CommandBook(SearchBlock* block);         // "book" option ... and "<name> create <pgn> ..."
int CommandBookWeights(SearchBlock* block);  // "bookw" [freq|eval|learn value]
int CommandShow(SearchBlock* block);         // "show" book
int CommandLearn(SearchBlock* block);        // "learn" 0|1|clear
int CommandSkill(SearchBlock* block);        // "skill" 1-100 (full configuration)
int CommandSwindle(SearchBlock* block);      // "swindle" on|off
int CommandScale(SearchBlock* block);        // "scale" n
