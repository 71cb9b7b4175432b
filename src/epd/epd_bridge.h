// The bridge between the EPD kit and the engine: positions copied both
// ways, pieces, colours, moves and scores converted, the engine's search run
// on a kit position, and the game played so far rebuilt as a kit game.
#pragma once

#include <cstdint>

#include "epd/kit/kit.h"
#include "search/search_block.h"

// The kit position becomes the engine's game position (block 0, wtm).
void EGSyncKit();
// The kit position becomes the block's board and ply-0 status with wtm and
// move_number.
void EGLoadKitFromEngine(const SearchBlock* block, int wtm);
// The engine's game position becomes the kit position, and the engine's
// per-game search state is cleared (repetitions, killers, the predicted
// move and last line, the mate announcement, the game's end).
void EGLoadEngineFromKit();

// The four EPD fields of the kit position, a heap string.
char* EGCurrentPositionEPD();

// Searches the engine's game position for wtm and returns its score (side
// to move's view); leaves the line in last_pv and the kit position as it was.
int EGSearchKitPosition(int wtm);

// The kit move of the engine move in the kit position (flags 0).
EPDMove& EGEngineMoveToKit(EPDMove& out, Move move);

// An EPD "ce" value: mate scores made even for the winner and odd for the
// loser.
int EGScoreToCE(int score);

int EGActiveColorToWtm(int16_t colour);
int EGWtmToActiveColor(int16_t wtm);
int EGKitPieceToEngine(int16_t code);
int EGEnginePieceToKit(int8_t code);

// The game played so far as PGN text (a heap string): the game file's
// half-moves from the game's own start position, with the current game's
// tags; null when there is no game file or its record does not replay.
char* EGGamePGNFromHistory();
