// The bit convention of the compressed table format: the index section, the
// code-length description and every coded block are read most significant
// bit first, the window refilled from big-endian 16-bit units.
#pragma once

#include <cstdint>

// The window always holds at least 17 valid bits after a take, so a 13-bit
// look-up and up to 16 bits more need no refill in between. The reader never
// touches a byte at or past size: what it looks ahead beyond the stream reads
// as zero bits, and BitsLeft turns negative once such bits are taken.
struct BitReader {
  uint32_t bits;       // the next bit is the most significant one
  int32_t count;       // valid bits in the window minus 16
  uint32_t next_byte;  // offset of the next unread byte
  uint32_t size;       // bytes of the stream
  const unsigned char* data;
};

namespace bit_reader_detail {

inline uint32_t ByteAt(const BitReader& reader, uint32_t offset) {
  return offset < reader.size ? reader.data[offset] : 0;
}

}  // namespace bit_reader_detail

// Starts reading size bytes at data: the first four preload the window.
inline void StartBitReader(BitReader* reader, const unsigned char* data, uint32_t size) {
  reader->data = data;
  reader->size = size;
  if (size >= 4) {
    reader->bits = static_cast<uint32_t>(data[0]) << 24 | static_cast<uint32_t>(data[1]) << 16 |
                   static_cast<uint32_t>(data[2]) << 8 | data[3];
  } else {
    reader->bits = 0;
    for (uint32_t i = 0; i < 4; i++) {
      reader->bits |= bit_reader_detail::ByteAt(*reader, i) << (24 - 8 * i);
    }
  }
  reader->count = 16;
  reader->next_byte = 4;
}

// The next k bits (1 to 16) without taking them.
inline uint32_t PeekBits(const BitReader& reader, int k) { return reader.bits >> (32 - k); }

// Takes k bits (0 to 16).
inline void SkipBits(BitReader* reader, int k) {
  reader->bits <<= k;
  reader->count -= k;
  if (reader->count > 0) return;
  const uint32_t at = reader->next_byte;
  uint32_t unit;
  if (at + 2 <= reader->size) {
    unit = static_cast<uint32_t>(reader->data[at]) << 8 | reader->data[at + 1];
  } else {
    unit = bit_reader_detail::ByteAt(*reader, at) << 8 | bit_reader_detail::ByteAt(*reader, at + 1);
  }
  reader->bits |= unit << -reader->count;
  reader->next_byte = at + 2;
  reader->count += 16;
}

// Takes k bits (0 to 32), more than 16 as 16 and then the rest.
inline uint32_t TakeBits(BitReader* reader, int k) {
  if (k == 0) return 0;
  if (k > 16) {
    const uint32_t high = TakeBits(reader, 16);
    return high << (k - 16) | TakeBits(reader, k - 16);
  }
  const uint32_t value = PeekBits(*reader, k);
  SkipBits(reader, k);
  return value;
}

// Bits of the stream not taken yet; negative once the reader has taken bits
// past its end.
inline int64_t BitsLeft(const BitReader& reader) {
  return 8 * (static_cast<int64_t>(reader.size) - reader.next_byte) + reader.count + 16;
}
