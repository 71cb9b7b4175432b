#include "tablebase/crc32.h"

namespace {

uint32_t crc_table[256];
bool crc_table_built = false;

}  // namespace

void InitCrc32Table() {
  if (crc_table_built) return;
  for (uint32_t i = 0; i < 256; i++) {
    uint32_t c = i;
    for (int bit = 0; bit < 8; bit++) {
      const bool shifted_out = c & 1;
      c >>= 1;
      // The file format's table: the polynomial goes in when a 0 was shifted
      // out, so entry i is entry 255 - i of the common table.
      if (!shifted_out) c ^= 0xEDB88320u;
    }
    crc_table[i] = c;
  }
  crc_table_built = true;
}

uint32_t ComputeCrc32(const unsigned char* buffer, int64_t length) {
  uint32_t c = 0;
  for (int64_t i = 0; i < length; i++) c = (c >> 8) ^ crc_table[(c ^ buffer[i]) & 0xFF];
  return c;
}
