// The checksum that closes the index section of a compressed table file.
#pragma once

#include <cstdint>

// Builds the checksum table once; later calls do nothing. Runs during
// registration, before any search reads the table.
void InitCrc32Table();

// The checksum of length bytes (0 for length 0 or less). The table is a
// reflected CRC over 0xEDB88320 that XORs the polynomial when the bit shifted
// out is 0, not 1, with start 0 and no final inversion: "abc" gives
// 0xCADBBEC2. Needs InitCrc32Table first.
uint32_t ComputeCrc32(const unsigned char* buffer, int64_t length);
