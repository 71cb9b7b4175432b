// Analysis: the game position is searched without end while moves, take-backs
// and commands come in; each line that arrives stops the search, is handled,
// and a new analysis of the (perhaps changed) position begins.
#pragma once

#include "search/search_block.h"

// Runs until "exit" or the end of input. Moves entered are played into the
// game, so leaving analysis leaves the game at the analysed position.
void AnalyzeMode();

// "analyze": runs AnalyzeMode (refused by the interpreter while a search
// runs). Inside analysis it does nothing: one loop is enough, and a second
// one would end analysis for the first when it is left.
int CommandAnalyze(SearchBlock* block);
