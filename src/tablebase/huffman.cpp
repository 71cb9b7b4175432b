#include "tablebase/huffman.h"

#include <cstring>

namespace {

// Marks an entry not filled yet while a table is built: no valid entry has
// this value, since no link reaches index 32768.
constexpr int16_t kUnfilled = INT16_MIN;

constexpr int kRunSymbols = 32;  // symbols 32-63 of the length code are runs

}  // namespace

void AssignCanonicalCodes(const uint8_t* lengths, int symbols, uint32_t* codes) {
  int count[kLongestCode + 1] = {};
  for (int s = 0; s < symbols; s++) count[lengths[s]]++;
  uint32_t next_code[kLongestCode + 1] = {};
  uint32_t code = 0;
  for (int length = 1; length <= kLongestCode; length++) {
    const int shorter = length > 1 ? count[length - 1] : 0;  // unused symbols take no code
    code = (code + shorter) << 1;
    next_code[length] = code;
  }
  for (int s = 0; s < symbols; s++) codes[s] = lengths[s] ? next_code[lengths[s]]++ : 0;
}

int BuildHuffmanTable(int16_t* table, const uint8_t* lengths, int symbols, int width,
                      int tree_entries) {
  int count[kLongestCode + 1] = {};
  int used = 0;
  int lone_symbol = 0;
  for (int s = 0; s < symbols; s++) {
    if (lengths[s] > kLongestCode) return kCodeTooLong;
    count[lengths[s]]++;
    if (lengths[s]) {
      used++;
      lone_symbol = s;
    }
  }
  const int direct = 1 << width;
  if (used == 0) {
    memset(table, 0, direct * sizeof(int16_t));
    return 0;
  }
  if (used == 1) {
    if (lengths[lone_symbol] != 1) return kSingleCodeNotOneBit;
    for (int i = 0; i < direct; i++) table[i] = static_cast<int16_t>(lone_symbol << 5);
    return 0;
  }
  // The code must fill its code space exactly: pairing the codes of each
  // length from the longest up must never leave one over and must end in
  // the single root.
  int open = 0;
  for (int length = kLongestCode; length >= 1; length--) {
    open += count[length];
    if (open & 1) return kCodeSpaceOdd;
    open /= 2;
  }
  if (open != 1) return kCodeSpaceNotClosed;

  uint32_t codes[kSymbolCodeSymbols];
  AssignCanonicalCodes(lengths, symbols, codes);
  for (int i = 0; i < direct + tree_entries; i++) table[i] = kUnfilled;
  int next_pair = direct + tree_entries;  // pairs are taken from the end down
  for (int s = 0; s < symbols; s++) {
    const int length = lengths[s];
    if (!length) continue;
    const uint32_t bits = codes[s];
    if (length <= width) {
      const int first = static_cast<int>(bits << (width - length));
      const int span = 1 << (width - length);
      for (int i = 0; i < span; i++) table[first + i] = static_cast<int16_t>(s << 5 | length);
      continue;
    }
    int16_t* link = &table[bits >> (length - width)];
    for (int bit = length - width - 1; bit >= 0; bit--) {
      if (*link == kUnfilled) {
        // A complete code never needs more pairs than the tree part holds;
        // the guard keeps a wrong table size from writing below it.
        if (next_pair - 2 < direct) return kCodeSpaceNotClosed;
        next_pair -= 2;
        *link = static_cast<int16_t>(-next_pair);
      }
      link = &table[-*link + ((bits >> bit) & 1)];
    }
    *link = static_cast<int16_t>(s);
  }
  return 0;
}

int BuildSmallHuffmanTable(int16_t* table, const uint8_t* lengths) {
  return BuildHuffmanTable(table, lengths, kSmallCodeSymbols, kSmallCodeWidth,
                           kSmallTableEntries - (1 << kSmallCodeWidth));
}

int BuildSymbolHuffmanTable(int16_t* table, const uint8_t* lengths) {
  return BuildHuffmanTable(table, lengths, kSymbolCodeSymbols, kSymbolCodeWidth,
                           kSymbolTableEntries - (1 << kSymbolCodeWidth));
}

int ReadCodeLengths(BitReader* reader, uint8_t* out, int n) {
  if (TakeBits(reader, 1)) {
    memset(out, 0, n);
    return BitsLeft(*reader) < 0 ? kLengthsPastStreamEnd : 0;
  }
  if (n <= 2 * kSmallCodeSymbols) {
    const int width = static_cast<int>(TakeBits(reader, 5));
    if (width == 0) return kZeroLengthWidth;
    for (int i = 0; i < n;) {
      const uint32_t length = TakeBits(reader, width);
      if (length == 0) {
        const int zeros = 1 + static_cast<int>(TakeBits(reader, 4));
        if (i + zeros > n) return kZeroRunPastEnd;
        memset(out + i, 0, zeros);
        i += zeros;
      } else {
        if (length > kLongestCode) return kCodeTooLong;
        out[i++] = static_cast<uint8_t>(length);
      }
      if (BitsLeft(*reader) < 0) return kLengthsPastStreamEnd;
    }
    return 0;
  }
  // Two small codes: one for the lengths themselves (0-31) and runs of a
  // length (32-63), one for the run counts.
  uint8_t small_lengths[2 * kSmallCodeSymbols];
  if (int code = ReadCodeLengths(reader, small_lengths, 2 * kSmallCodeSymbols)) return code;
  int16_t length_code[kSmallTableEntries];
  int16_t count_code[kSmallTableEntries];
  if (int code = BuildSmallHuffmanTable(length_code, small_lengths)) return code;
  if (int code = BuildSmallHuffmanTable(count_code, small_lengths + kSmallCodeSymbols)) {
    return code;
  }
  for (int i = 0; i < n;) {
    const int symbol = DecodeHuffmanSymbol(reader, length_code, kSmallCodeWidth);
    if (symbol < kRunSymbols) {
      out[i++] = static_cast<uint8_t>(symbol);
    } else {
      const int count_symbol = DecodeHuffmanSymbol(reader, count_code, kSmallCodeWidth);
      int64_t run;
      if (count_symbol < kRunSymbols) {
        run = count_symbol + 2;
      } else {
        const int extra = count_symbol - kRunSymbols;
        run = (int64_t{1} << extra) + TakeBits(reader, extra) + 33;
      }
      if (i + run > n) return kNestedRunPastEnd;
      memset(out + i, symbol - kRunSymbols, static_cast<size_t>(run));
      i += static_cast<int>(run);
    }
    if (BitsLeft(*reader) < 0) return kLengthsPastStreamEnd;
  }
  return 0;
}

int ReadMainCodeLengths(BitReader* reader, uint8_t* out) {
  return ReadCodeLengths(reader, out, kSymbolCodeSymbols);
}
