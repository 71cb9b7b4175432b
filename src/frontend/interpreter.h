// The command interpreter: one line of command_line is split into words,
// offered to the EPD command set, run as a shell command or matched against
// the command table, and its result tells the caller what to do next.
#pragma once

#include "search/search_block.h"

// Results of ExecuteCommand.
enum CommandResult : int {
  kNotACommand = 0,     // try the line as a move
  kCommandDone = 1,     // handled (also usage messages and refused arguments)
  kRefusedBusy = 2,     // a search runs; nothing was changed
  kDoneStopSearch = 3,  // handled, and a running search must stop
  kThinkNow = -1,       // the engine must think and move now
};

// Interprets command_line; block is search_blocks[0], the game position.
int ExecuteCommand(SearchBlock* block);

// The number of "/" in text.
int CountSlashes(const char* text);

// 1 when typed equals name or is an abbreviation of it (name begins with
// it), byte for byte.
int MatchCommandWord(const char* name, const char* typed);
