// Position and game-record commands: setting up the game position, taking
// moves back, replaying and reading games, writing the position and the game.
// Each handler reads command_line, cmd_args and cmd_arg_count and returns an
// interpreter result (interpreter.h).
#pragma once

#include "search/search_block.h"

int CommandSetboard(SearchBlock* block);      // "setboard" FEN fields
int CommandFenLine(SearchBlock* block);       // a line whose first word is a FEN placement
int CommandWild(SearchBlock* block);          // "wild" 7
int CommandLoad(SearchBlock* block);          // "load" file title
int CommandMoveNumber(SearchBlock* block);    // "mn" n
int CommandFlip(SearchBlock* block);          // "flip": mirror top to bottom, colours exchanged
int CommandFlop(SearchBlock* block);          // "flop": mirror left to right
int CommandReset(SearchBlock* block);         // "reset" n
int CommandRemove(SearchBlock* block);        // "remove": one move of each side back
int CommandUndo(SearchBlock* block);          // "undo": one half-move back
int CommandRead(SearchBlock* block);          // "read" and "reada" [file]
int CommandSavePosition(SearchBlock* block);  // "savepos" [file or "*"]
int CommandSaveGame(SearchBlock* block);      // "savegame" [file]
int CommandTags(SearchBlock* block);          // "tags"
int CommandPgn(SearchBlock* block);           // "pgn" tag value...
int CommandHistory(SearchBlock* block);       // "history"

// The steps after a new position was set up (by a FEN or the board editor):
// the game starts at move 1, a position with Black to move gets White's
// "pass" in slot 0, the expected line is dropped and the position is stored
// as the game's start ("savepos *").
// clear_game_over is 0 for the editor, which leaves game_over as it was.
void StartGameAtPosition(SearchBlock* block, int clear_game_over);
