// Registration of the endgame table files found in a list of directories:
// each file found is checked (its size, or a compressed file's header), its
// path recorded for the block cache, and its table's material entered for
// the probe. A file that fails its check is reported and left unused; the
// engine plays on without it.
#pragma once

#include <cstdint>
#include <string>

// Set by the "egtb" command once a registration found tables and the cache
// is set up; until then every "egtb" tries the registration again.
extern int egtb_initialized;

// Bytes held by compressed-file indexes and decode blocks; cleared by each
// registration.
extern uint64_t egtb_decode_memory;

// Registers the tables in list (directories separated by "," or ";", an
// empty element the working directory; null registers nothing), replacing
// any earlier registration, and returns the largest number of men of a
// registered table: 3 to 6, or 0 when none was found. Reports directories
// that cannot be read and table files that fail their checks. Not while a
// probe runs.
int InitTablebases(const char* list);

// Registers the file pieces of one table side found in directory; 1 when
// the side's first piece is registered (now or from an earlier directory).
int RegisterTableFiles(const std::string& directory, int table, int side);

// The plain file name of piece `piece` of a table side, without directory:
// "kqk.nbw", "kqk.nbb", and for a split side "krbkbn.0.nbw". The compressed
// forms are this name with ".emd" added, or made from it.
std::string PlainTableFileName(int table, int side, int piece);

// The table side and piece a plain file name (without directory) names, as
// registration would look for it: false for a name registration never
// opens (another name, the second side of a symmetric table, a piece a side
// has not).
bool TableFileOfName(const std::string& name, int* table, int* side, int* piece);

// Whether a file piece of count entry bytes (a plain file's length, or the
// entries a compressed file decodes to) may be piece `piece` of a table
// side: every piece of a split side but the last holds exactly 2^31 bytes.
bool CheckTableFileSize(int table, int side, int piece, uint64_t count);
