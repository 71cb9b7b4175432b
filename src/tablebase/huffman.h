// Canonical Huffman codes of the compressed table format: the code-length
// description of a file's 1024-symbol block code and the decode tables built
// from code lengths.
#pragma once

#include <cstdint>

#include "tablebase/bit_reader.h"

// A decode table has a direct part of 2^width entries, indexed by the next
// width bits: a code of up to width bits fills the entries its bits begin
// with (symbol << 5 | length). A longer code's prefix entry holds -t, and
// entries t and t + 1 follow the next bit 0 or 1: again -t' for one more bit,
// or at the code's last bit the plain symbol.
constexpr int kSmallCodeSymbols = 64;
constexpr int kSmallCodeWidth = 8;
constexpr int kSmallTableEntries = 384;
constexpr int kSymbolCodeSymbols = 1024;
constexpr int kSymbolCodeWidth = 13;
constexpr int kSymbolTableEntries = 10240;
constexpr int kLongestCode = 31;

// Failure codes, all of corrupt data (low byte 6).
constexpr int kZeroRunPastEnd = 103174;
constexpr int kNestedRunPastEnd = 113926;
constexpr int kCodeTooLong = 78086;
constexpr int kSingleCodeNotOneBit = 80646;
constexpr int kCodeSpaceOdd = 84230;
constexpr int kCodeSpaceNotClosed = 85254;
constexpr int kZeroLengthWidth = 102406;
constexpr int kLengthsPastStreamEnd = 102662;

// The canonical code of each symbol with a length (lengths at most 31):
// shorter codes first and codes of one length in symbol order, as in
// DEFLATE; a code is read most significant bit first.
void AssignCanonicalCodes(const uint8_t* lengths, int symbols, uint32_t* codes);

// Builds the decode table of symbols code lengths (0: unused, 1-31 bits)
// with a direct part of 2^width entries followed by tree_entries link
// entries. 0, or a failure code when the lengths form no complete prefix
// code. All lengths 0 decode every lookup as symbol 0 without taking a bit,
// and so does a lone code of length 1 for its own symbol.
int BuildHuffmanTable(int16_t* table, const uint8_t* lengths, int symbols, int width,
                      int tree_entries);
// The two settings the format uses: 64 symbols with 8-bit look-up, 1024
// symbols with 13-bit look-up.
int BuildSmallHuffmanTable(int16_t* table, const uint8_t* lengths);
int BuildSymbolHuffmanTable(int16_t* table, const uint8_t* lengths);

// Reads n code lengths from their description at the reader: a flag bit (1:
// all zero); up to 128 lengths as plain width-bit entries with zero runs,
// more through two 64-symbol codes of lengths and run counts. 0, or a
// failure code on a malformed description or one that runs past the
// reader's end.
int ReadCodeLengths(BitReader* reader, uint8_t* out, int n);
// The lengths of a file's 1024-symbol block code.
int ReadMainCodeLengths(BitReader* reader, uint8_t* out);

// The next symbol of a code with the given decode table and direct width.
inline int DecodeHuffmanSymbol(BitReader* reader, const int16_t* table, int width) {
  int entry = table[PeekBits(*reader, width)];
  if (entry >= 0) {
    SkipBits(reader, entry & 31);
    return entry >> 5;
  }
  SkipBits(reader, width);
  do {
    entry = table[-entry + static_cast<int>(TakeBits(reader, 1))];
  } while (entry < 0);
  return entry;
}
