// The writer of compressed table files: a plain table side's bytes in, the
// bytes of its ".emd" file out. A test tool, not part of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/tablebase/bit_writer.h"

struct CompressedTableStats {
  uint64_t data_bytes = 0;  // the plain table's bytes
  uint64_t file_bytes = 0;  // the compressed file's bytes, header included
  uint32_t header_bytes = 0;
  int32_t blocks = 0;
  int32_t stored_blocks = 0;  // blocks kept uncoded, coding would not shrink them
};

// Compresses size bytes (at least 1) into *file: 8192-byte blocks, each on
// its own with one canonical code of 1024 symbols for the whole file over
// literals and matches at the 24 distances the data repeats at most. A
// block that coding does not shrink is stored. false with *error set when
// the file cannot be written: more than 4 GB, or eight blocks in a row that
// do not shrink where the block index's 16-bit deltas could not span them.
bool CompressTable(const unsigned char* data, uint64_t size, std::vector<unsigned char>* file,
                   CompressedTableStats* stats, std::string* error);

// Writes the code-length description of a code of more than 128 symbols
// (lengths 0 to 31) as the engine's reader takes it: a zero flag bit, the
// 128 lengths of two small codes in the plain form, then each length, or
// run of one length, through those codes.
void PutCodeLengths(BitWriter* writer, const std::vector<uint8_t>& lengths);
