/*
 * Tests the two halves of reading a Huffman code: building a decoding table from code lengths, and
 * reading those lengths from their packed form. Streams come from the project's BitWriter, partly
 * with codes spelled out by hand and partly with codes from AssignCanonicalCodes, and go back
 * through BitReader. A table has a direct part, indexed by the next bits of the stream, and a tree
 * behind it for longer codes. Broken lengths and descriptions must each give their own error code,
 * and what is left in the reader shows whether too many bits were taken.
 */
#include "tablebase/huffman.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tools/tablebase/bit_writer.h"
#include "tools/tablebase/emd_writer.h"

namespace {

// Lengths not given are filled up with 0, which means an unused symbol. The builder's result goes
// to code and the table is returned even when the lengths were refused, so callers check code
// before they use it.
std::vector<int16_t> BuildSmall(const std::vector<uint8_t>& given, int* code) {
  std::vector<uint8_t> lengths(given);
  lengths.resize(kSmallCodeSymbols, 0);
  std::vector<int16_t> table(kSmallTableEntries, 0);
  *code = BuildSmallHuffmanTable(table.data(), lengths.data());
  return table;
}

// Decodes symbols from bytes with a table of the given direct width.
std::vector<int> DecodeAll(const std::vector<int16_t>& table, int width,
                           const std::vector<unsigned char>& bytes, int count) {
  BitReader reader;
  StartBitReader(&reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::vector<int> symbols;
  for (int i = 0; i < count; i++)
    symbols.push_back(DecodeHuffmanSymbol(&reader, table.data(), width));
  // A count below 0 would mean that the symbols took more bits than the stream holds.
  EXPECT_GE(BitsLeft(reader), 0);
  return symbols;
}

TEST(HuffmanTableTest, ShortCodesFillTheDirectPartInCanonicalOrder) {
  int code;
  const std::vector<int16_t> table = BuildSmall({1, 2, 3, 3}, &code);
  ASSERT_EQ(code, 0);
  // A code of length n fills 2^(8 - n) neighbouring entries, one for each setting of the bits
  // after it: 128, 64, 32 and 32, together the 256 of the direct part.
  const struct {
    int first, last, symbol, length;
  } spans[] = {{0, 127, 0, 1}, {128, 191, 1, 2}, {192, 223, 2, 3}, {224, 255, 3, 3}};
  for (const auto& span : spans) {
    SCOPED_TRACE(span.symbol);
    for (int i = span.first; i <= span.last; i++) {
      // The length sits in the low five bits and the symbol above them: symbol 2 with length 3 is
      // 2 * 32 + 3 = 67.
      ASSERT_EQ(table[i], span.symbol << 5 | span.length) << "entry " << i;
    }
  }
}

TEST(HuffmanTableTest, CodesLongerThanTheDirectPartGoThroughTheTree) {
  // Lengths 1 to 9 and two of 10: symbols 8 to 10 lie behind entry 255.
  int code;
  const std::vector<int16_t> table = BuildSmall({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}, &code);
  ASSERT_EQ(code, 0);
  ASSERT_LT(table[255], 0);
  // A negative entry is minus the index of a pair, one entry for a next bit of 0 and one for 1.
  // Pairs lie after the direct entries, and a code that ends in the tree is stored as the bare
  // symbol, without a length.
  const int pair = -table[255];
  EXPECT_GE(pair, 1 << kSmallCodeWidth);
  EXPECT_EQ(table[pair], 8) << "the next bit 0 ends symbol 8's code";
  ASSERT_LT(table[pair + 1], 0);
  EXPECT_EQ(table[-table[pair + 1]], 9);
  EXPECT_EQ(table[-table[pair + 1] + 1], 10);
  // 0 | 10 | 111111110 | 1111111110 | 1111111111 | 11110
  std::vector<unsigned char> bytes;
  BitWriter writer(&bytes);
  writer.Put(0b0, 1);
  writer.Put(0b10, 2);
  writer.Put(0b111111110, 9);
  writer.Put(0b1111111110, 10);
  writer.Put(0b1111111111, 10);
  writer.Put(0b11110, 5);
  writer.Flush();
  EXPECT_EQ(DecodeAll(table, kSmallCodeWidth, bytes, 6), (std::vector<int>{0, 1, 8, 9, 10, 4}));
}

TEST(HuffmanTableTest, EveryCanonicalCodeOfARandomCodeDecodesToItsSymbol) {
  // Random complete codes of the block code's size, most of their codes
  // longer than the 13-bit direct part: split random leaves until 1024.
  std::mt19937 random(6);
  for (int round = 0; round < 20; round++) {
    SCOPED_TRACE(round);
    // Starts from one leaf of depth 0. A split makes a leaf one deeper and adds its twin, as in
    // {0}, {1, 1}, {2, 1, 2}, so the code stays complete after any number of splits.
    std::vector<int> leaves = {0};
    while (leaves.size() < kSymbolCodeSymbols) {
      const size_t pick = random() % leaves.size();
      // A leaf at the longest length allowed cannot be split, so another one is drawn.
      if (leaves[pick] >= kLongestCode) continue;
      leaves[pick]++;
      leaves.push_back(leaves[pick]);
    }
    std::vector<uint8_t> lengths(leaves.begin(), leaves.end());
    // Mixes the lengths over the symbols, so that the order of symbols says nothing about the
    // order of lengths.
    std::shuffle(lengths.begin(), lengths.end(), random);
    std::vector<int16_t> table(kSymbolTableEntries);
    ASSERT_EQ(BuildSymbolHuffmanTable(table.data(), lengths.data()), 0);
    std::vector<uint32_t> codes(kSymbolCodeSymbols);
    AssignCanonicalCodes(lengths.data(), kSymbolCodeSymbols, codes.data());
    std::vector<unsigned char> bytes;
    BitWriter writer(&bytes);
    std::vector<int> expected;
    for (int s = kSymbolCodeSymbols - 1; s >= 0; s--) {
      writer.Put(codes[s], lengths[s]);
      expected.push_back(s);
    }
    writer.Flush();
    EXPECT_EQ(DecodeAll(table, kSymbolCodeWidth, bytes, kSymbolCodeSymbols), expected);
  }
}

TEST(HuffmanTableTest, DegenerateCodesTakeNoBits) {
  const struct {
    const char* name;
    std::vector<uint8_t> lengths;
    int symbol;
  } cases[] = {
      {"no symbol: every look-up gives symbol 0", {}, 0},
      {"one symbol of length 1", {0, 0, 0, 0, 0, 1}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int code;
    const std::vector<int16_t> table = BuildSmall(c.lengths, &code);
    ASSERT_EQ(code, 0);
    const std::vector<unsigned char> bytes = {0xFF, 0x00, 0xA5};
    BitReader reader;
    StartBitReader(&reader, bytes.data(), 3);
    for (int i = 0; i < 40; i++) EXPECT_EQ(DecodeHuffmanSymbol(&reader, table.data(), 8), c.symbol);
    // After 40 look-ups the three bytes still have their 24 bits: a code with at most one symbol
    // needs none to tell symbols apart, even where that symbol's length is given as 1.
    EXPECT_EQ(BitsLeft(reader), 24);
  }
}

TEST(HuffmanTableTest, LengthsThatAreNoCompletePrefixCodeAreRefused) {
  // Pairing codes from the longest length up shows what is wrong. Lengths 1, 2, 2, 2 have three
  // codes of length 2, and one finds no twin. Four codes of length 1 do pair up, but into two
  // whole code spaces instead of one.
  const struct {
    const char* name;
    std::vector<uint8_t> lengths;
    int code;
  } cases[] = {
      {"three codes of length 1", {1, 1, 1}, kCodeSpaceOdd},
      {"four codes of length 1", {1, 1, 1, 1}, kCodeSpaceNotClosed},
      {"a single code of length 2", {0, 2}, kSingleCodeNotOneBit},
      {"an incomplete code", {1, 2}, kCodeSpaceOdd},
      {"a length above 31", {1, 32}, kCodeTooLong},
      {"over-full: 1, 2, 2, 2", {1, 2, 2, 2}, kCodeSpaceOdd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int code;
    BuildSmall(c.lengths, &code);
    EXPECT_EQ(code, c.code);
  }
}

// The plain form of up to 128 lengths: flag, 5-bit width, then entries of
// that width, a 0 followed by a 4-bit count of further zeros.
struct PlainEntry {
  // Written in exactly bits bits, so one entry can stand for a flag, a width, a length or a count
  // of zeros.
  uint32_t value;
  int bits;
};

std::vector<unsigned char> Pack(const std::vector<PlainEntry>& entries) {
  std::vector<unsigned char> bytes;
  BitWriter writer(&bytes);
  for (const PlainEntry& e : entries) writer.Put(e.value, e.bits);
  writer.Flush();
  return bytes;
}

TEST(CodeLengthReaderTest, PlainFormWithZeroRuns) {
  // 0 | width 3 | 5 | 0 +2 | 7 | 0 +0 | 1  ->  5 0 0 0 7 0 1
  const std::vector<unsigned char> bytes =
      Pack({{0, 1}, {3, 5}, {5, 3}, {0, 3}, {2, 4}, {7, 3}, {0, 3}, {0, 4}, {1, 3}});
  BitReader reader;
  StartBitReader(&reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
  uint8_t out[7];
  ASSERT_EQ(ReadCodeLengths(&reader, out, 7), 0);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 7), (std::vector<uint8_t>{5, 0, 0, 0, 7, 0, 1}));
}

TEST(CodeLengthReaderTest, MalformedDescriptionsAreRefused) {
  // In the first case length 4 and a zero with two more make four lengths where three are wanted;
  // the second, one zero shorter, fits exactly. The case that ends early holds 1 + 5 + 5 = 11
  // bits, enough for only the first of its eight lengths.
  const struct {
    const char* name;
    std::vector<PlainEntry> entries;
    int n;
    int code;
  } cases[] = {
      {"a zero run past the last length",
       {{0, 1}, {3, 5}, {4, 3}, {0, 3}, {2, 4}},
       3,
       kZeroRunPastEnd},
      {"a zero run up to the last length", {{0, 1}, {3, 5}, {4, 3}, {0, 3}, {1, 4}}, 3, 0},
      {"width 0", {{0, 1}, {0, 5}}, 3, kZeroLengthWidth},
      {"a length above 31 in a wide entry", {{0, 1}, {6, 5}, {40, 6}}, 1, kCodeTooLong},
      {"the stream ends before the lengths", {{0, 1}, {5, 5}, {1, 5}}, 8, kLengthsPastStreamEnd},
      {"a flag bit of 1: all zero", {{1, 1}}, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<unsigned char> bytes = Pack(c.entries);
    BitReader reader;
    StartBitReader(&reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
    uint8_t out[16];
    EXPECT_EQ(ReadCodeLengths(&reader, out, c.n), c.code);
  }
}

TEST(CodeLengthReaderTest, NestedFormReadsWhatTheWriterWrote) {
  std::mt19937 random(3);
  struct Case {
    const char* name;
    std::vector<uint8_t> lengths;
  };
  std::vector<Case> cases;
  cases.push_back({"all ten", std::vector<uint8_t>(kSymbolCodeSymbols, 10)});
  std::vector<uint8_t> mixed(kSymbolCodeSymbols);
  // These lengths need not form a usable prefix code, as only their description is written and
  // read here, with no table built from them.
  for (uint8_t& l : mixed) l = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random() % 32);
  cases.push_back({"random lengths 0 to 31", mixed});
  std::vector<uint8_t> runs(kSymbolCodeSymbols, 0);
  for (int i = 100; i < 900; i++) runs[i] = 7;
  runs[1023] = 31;
  cases.push_back({"long runs of one length", runs});
  std::vector<uint8_t> one(kSymbolCodeSymbols, 0);
  one[700] = 1;
  cases.push_back({"one symbol", one});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes;
    BitWriter writer(&bytes);
    PutCodeLengths(&writer, c.lengths);
    writer.Flush();
    BitReader reader;
    StartBitReader(&reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // 99 is above the longest length of 31, so a place the reader leaves unwritten shows in the
    // comparison.
    std::vector<uint8_t> out(kSymbolCodeSymbols, 99);
    ASSERT_EQ(ReadMainCodeLengths(&reader, out.data()), 0);
    EXPECT_EQ(out, c.lengths);
    EXPECT_GE(BitsLeft(reader), 0);
    EXPECT_LT(BitsLeft(reader), 8) << "the description ends in its last byte";
  }
}

// The nested form by hand. The length code: symbol 0 (a length 0) and
// symbol 35 (a run of length 3) take one bit each; the count code: symbols
// 0 (2 lengths) and 32 (2^0 + 33 = 34 lengths, no extra bit) one bit each.
// A token is a run count (2 or 34), or 0 for one length 0.
std::vector<unsigned char> NestedRuns(const std::vector<int>& tokens) {
  std::vector<unsigned char> bytes;
  BitWriter writer(&bytes);
  // Writes runs of 1 to 16 unused symbols: a 0 of width 1, then the number of further zeros in
  // four bits. Longer gaps take several parts, as 16 + 16 + 2 = 34.
  auto zeros = [&](std::initializer_list<int> parts) {
    for (int part : parts) {
      writer.Put(0, 1);
      writer.Put(part - 1, 4);
    }
  };
  writer.Put(0, 1);  // not all zero
  writer.Put(0, 1);  // the small lengths, plain form
  writer.Put(1, 5);  // width 1
  // The small lengths number 128 in all: 1 + 34 + 1 + 28 = 64 for the length code, then 1 + 31 + 1
  // + 31 = 64 for the count code. A change to one gap must be made up in the other of the same
  // code.
  writer.Put(1, 1);  // length code: 0 -> 1 bit, 34 unused, 35 -> 1 bit, 28 unused
  zeros({16, 16, 2});
  writer.Put(1, 1);
  zeros({16, 12});
  writer.Put(1, 1);  // count code: 0 -> 1 bit, 31 unused, 32 -> 1 bit, 31 unused
  zeros({16, 15});
  writer.Put(1, 1);
  zeros({16, 15});
  for (int token : tokens) {
    if (token == 0) {
      writer.Put(0, 1);
      continue;
    }
    // With two codes of one bit, the lower symbol gets 0 and the higher 1. So 1 here chooses
    // symbol 35, a run of threes, and the next bit chooses 2 lengths or 34.
    writer.Put(1, 1);
    writer.Put(token == 2 ? 0 : 1, 1);
  }
  writer.Flush();
  return bytes;
}

TEST(CodeLengthReaderTest, NestedRunsMayEndExactlyAtTheLastLength) {
  std::vector<int> thirty_runs(30, 34);  // 1020 lengths of 3
  const struct {
    const char* name;
    std::vector<int> after;
    int code;
  } cases[] = {
      {"1020 + 2 + two zeros: exactly 1024", {2, 0, 0}, 0},
      {"1020 + 2 + a zero + a run of 2: one past", {2, 0, 2}, kNestedRunPastEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> tokens(thirty_runs);
    tokens.insert(tokens.end(), c.after.begin(), c.after.end());
    const std::vector<unsigned char> bytes = NestedRuns(tokens);
    BitReader reader;
    StartBitReader(&reader, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // One place more than the reader may fill; its 99 must survive even the run that is refused
    // for reaching length 1025.
    std::vector<uint8_t> out(kSymbolCodeSymbols + 1, 99);
    const int code = ReadMainCodeLengths(&reader, out.data());
    EXPECT_EQ(code, c.code);
    if (code == 0) {
      for (int i = 0; i < 1022; i++) ASSERT_EQ(out[i], 3) << i;
      EXPECT_EQ(out[1022], 0);
      EXPECT_EQ(out[1023], 0);
    }
    EXPECT_EQ(out[kSymbolCodeSymbols], 99) << "nothing is written past the last length";
  }
}

}  // namespace
