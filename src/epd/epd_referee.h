// The link to a referee program that plays series of games between two
// engines through a pair of files (named pipes): "epdcomm". The referee's
// records carry a "refcom" command, the engine's a "refreq" request.
#pragma once

#include <cstdint>

#include "epd/kit/epd_record.h"

int16_t EGCmdComm();  // "epdcomm" base-name

// Carries out one referee command; status is set to 1, or to 0 when the
// link must end with failure. Returns the reply record or null; the caller
// releases it.
EPDRecord* EPDCommHandler(const EPDRecord* record, int16_t* status);
using EPDCommHandlerRoutine = EPDRecord* (*)(const EPDRecord* record, int16_t* status);

// Signs on through "<base>.pc0", then reads commands from "<base>.pc1" and
// answers them with handler until "disconnect" (1) or a failure (0).
int EPDCommLink(EPDCommHandlerRoutine handler, const char* base);

const char* EPDRefreqReplyName();  // "reply"

// The link's files, named by the whole process id: the game file of a
// running referee game ("h<pid>.pml") and the file concluded games are
// appended to ("c<pid>.pgn").
const char* EPDCommHistoryFileName();
const char* EPDCommGamesFileName();

// Ends a referee game that is still open: closes and removes its game file
// (only when the link created it) and discards its game record.
void EPDCommCloseGame();
