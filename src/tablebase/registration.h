// Registration of the endgame table files found in a list of directories.
// The tables themselves are not built yet: every directory holds no table
// the engine can read, so registration finds none.
#pragma once

#include <cstdint>

// Set by the "egtb" command once a registration found tables; until then
// every "egtb" tries the registration again.
extern int egtb_initialized;

// Bytes held by compressed-file indexes and decode blocks; cleared by each
// registration.
extern uint64_t egtb_decode_memory;

// Registers the tables in list (directories separated by "," or ";"; null
// registers nothing) and returns the largest number of men of a registered
// table: 3 to 6, or 0 when none was found.
int InitTablebases(const char* list);
