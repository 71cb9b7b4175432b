/*
 * Exercises the block decoder on compressed files built in memory from lists of symbols.
 * OneBlockFile or BuildFile makes the file, ReadIndex reads its header, and Decoder loads a block
 * and decodes it into an area whose untouched bytes hold 0xEE, which shows how far the decoder
 * wrote. The tests go from single matches through cut, damaged and stored blocks to refused
 * requests, and end with random streams checked against a simple model.
 */
#include "tablebase/block_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tablebase/compressed_file_fixture.h"

namespace {

// A literal's symbol is its byte value, taken as unsigned so that values above 127 do not turn
// negative.
BlockSymbol Literal(char c) { return {static_cast<unsigned char>(c)}; }

// A match of any length at a slot (distance slot + 1 in these files).
BlockSymbol MatchOf(int slot, uint32_t length) {
  // Lengths 1 to 15 have codes 0 to 14 of their own and no extra bits. A length of 0 has no code.
  if (length <= 15) return {Match(slot, static_cast<int>(length) - 1)};
  // Longer matches are coded as 14 + 2^k + extra, with code k + 14 and k extra bits. Length 17
  // gives above = 3, k = 1, code 15 and extra 1; length 100 gives above = 86, k = 6, code 20 and
  // extra 22.
  const uint32_t above = length - 14;
  const int k = 31 - __builtin_clz(above);
  return {Match(slot, k + 14), above - (1u << k), k};
}

// A file of one coded block of the symbols, decoding to `length` bytes. A
// coded block as long as its decoded length would read as stored: a byte
// of padding keeps it coded.
Bytes OneBlockFile(const std::vector<uint8_t>& code, const std::vector<BlockSymbol>& symbols,
                   uint32_t length) {
  HeaderSpec spec;
  spec.code_lengths = code;
  // The only block is also the last one, so this field carries its decoded length.
  spec.last_block_size = length;
  Bytes block = EncodeBlock(code, symbols);
  if (block.size() == length) block.push_back(0);
  return BuildFile(spec, {block});
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(BlockDecoderTest, LiteralsAndMatchesOfEveryKind) {
  const struct {
    const char* name;
    std::vector<BlockSymbol> symbols;
    std::string decoded;
  } cases[] = {
      {"distance 1, length 100 repeats the last byte",
       {Literal('A'), Literal('C'), MatchOf(0, 100)},
       "AC" + std::string(100, 'C')},
      {"length code 0 copies one byte of the four it writes",
       {Literal('x'), Literal('y'), MatchOf(1, 1), Literal('z')},
       "xyxz"},
      {"a short match shorter than its distance",
       {Literal('a'), Literal('b'), Literal('c'), Literal('d'), Literal('e'), MatchOf(4, 3)},
       "abcdeabc"},
      {"a short match longer than its distance",
       {Literal('a'), Literal('b'), MatchOf(1, 4)},
       "ababab"},
      {"lengths 15, 16 and 17 around the first extra bit",
       {Literal('q'), MatchOf(0, 15), MatchOf(0, 16), MatchOf(0, 17)},
       std::string(49, 'q')},
      {"a long match at distance 20 moves 16 bytes at a time",
       {Literal('0'), Literal('1'), Literal('2'),   Literal('3'), Literal('4'), Literal('5'),
        Literal('6'), Literal('7'), Literal('8'),   Literal('9'), Literal('a'), Literal('b'),
        Literal('c'), Literal('d'), Literal('e'),   Literal('f'), Literal('g'), Literal('h'),
        Literal('i'), Literal('j'), MatchOf(19, 45)},
       [] {
         // The 20 literals are followed by 45 copied bytes, two full repeats and five more, 65 in
         // all. The distance is greater than 16, so a 16-byte move reads only bytes that are
         // already in place.
         std::string s = "0123456789abcdefghij";
         return s + s + s + s.substr(0, 5);
       }()},
  };
  // The symbols stay the same and only their bit patterns change, so the decoded text must not
  // depend on the code lengths.
  for (const auto& code : {FlatCode(), SkewedCode()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      ReadIndex read(OneBlockFile(code, c.symbols, static_cast<uint32_t>(c.decoded.size())));
      ASSERT_EQ(read.code, 0);
      Decoder decoder;
      ASSERT_EQ(decoder.Decode(read, 0), 0);
      EXPECT_EQ(AsText(decoder.Block()), c.decoded);
      // A short match may write a few bytes more than its length, so the byte checked lies four
      // beyond the end and not directly at it.
      EXPECT_EQ(decoder.area[c.decoded.size() + 4], 0xEE) << "nothing written past the slack used";
    }
  }
}

// The block's end is a limit like any other: a match that runs past it is
// cut there, a long one exactly, a short one (16 bytes at most) by writing
// on into the slack, which the block does not include.
TEST(BlockDecoderTest, AMatchPastTheBlocksEndIsCutThere) {
  // In the first case 1 + 10 bytes are produced for a block of 10, so one byte of slack is used
  // and written is 11. In the second, 41 bytes would be produced for a block of 21, and the long
  // match stops at exactly 21.
  const struct {
    const char* name;
    std::vector<BlockSymbol> symbols;
    uint32_t length;
    uint32_t written;  // bytes of the area the decoder may write
  } cases[] = {
      {"a short match one byte past the end", {Literal('a'), MatchOf(0, 10)}, 10, 11},
      {"a long match twenty bytes past the end", {Literal('a'), MatchOf(0, 40)}, 21, 21},
      {"length code 31 with all 17 extra bits: 262157 bytes",
       {Literal('a'), {Match(0, 31), 0x1FFFF, 17}},
       8192,
       8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadIndex read(OneBlockFile(FlatCode(), c.symbols, c.length));
    ASSERT_EQ(read.code, 0);
    Decoder decoder;
    ASSERT_EQ(decoder.Decode(read, 0), 0);
    // Every case repeats one letter, so the expected block is that letter up to the block's
    // length, whatever the match asked for.
    EXPECT_EQ(AsText(decoder.Block()), std::string(c.length, 'a'));
    for (size_t i = c.written; i < decoder.area.size(); i++) {
      ASSERT_EQ(decoder.area[i], 0xEE) << "written at " << i;
    }
  }
}

// Slot 2 means distance 3 with only two bytes decoded, and slot 0 means distance 1 with none. In
// the last case two literals are all the stream holds for a block of 40.
TEST(BlockDecoderTest, BadStreamsFailTheBlock) {
  const struct {
    const char* name;
    std::vector<BlockSymbol> symbols;
    uint32_t length;
    int code;
  } cases[] = {
      {"a distance before the block's start",
       {Literal('a'), Literal('b'), MatchOf(2, 1)},
       3,
       kDecodeMatchBeforeStart},
      {"a match at the very first byte", {MatchOf(0, 4)}, 4, kDecodeMatchBeforeStart},
      {"the stream ends before the block does",
       {Literal('a'), Literal('b')},
       40,
       kDecodeStreamPastEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadIndex read(OneBlockFile(FlatCode(), c.symbols, c.length));
    // The header is well formed in each case, so the failure has to come from decoding the block.
    ASSERT_EQ(read.code, 0);
    Decoder decoder;
    EXPECT_EQ(decoder.Decode(read, 0), c.code);
  }
}

TEST(BlockDecoderTest, AMatchAtADistanceOfZeroFails) {
  HeaderSpec spec;
  spec.code_lengths = FlatCode();
  // The header reader accepts a zero distance. It is refused when a match uses the slot, with the
  // same code as a distance that reaches too far back.
  spec.distances[5] = 0;
  spec.last_block_size = 3;
  ReadIndex read(
      BuildFile(spec, {EncodeBlock(FlatCode(), {Literal('a'), Literal('b'), MatchOf(5, 1)})}));
  ASSERT_EQ(read.code, 0);
  Decoder decoder;
  EXPECT_EQ(decoder.Decode(read, 0), kDecodeMatchBeforeStart);
}

TEST(BlockDecoderTest, StoredBlocksAreCopiedAndTheLastBlockKeepsItsLength) {
  Bytes whole(8192);
  for (size_t i = 0; i < whole.size(); i++) whole[i] = static_cast<unsigned char>(i * 7 + 3);
  // Three bytes for a decoded length of three: equal lengths mark the block as stored, so it is
  // copied without decoding any symbols.
  const Bytes stored_last = {9, 8, 7};
  HeaderSpec spec;
  spec.code_lengths = FlatCode();
  spec.last_block_size = 3;
  ReadIndex read(BuildFile(spec, {whole, stored_last}));
  ASSERT_EQ(read.code, 0);
  Decoder decoder;
  ASSERT_EQ(decoder.Decode(read, 0), 0);
  EXPECT_EQ(decoder.Block(), whole);
  EXPECT_EQ(decoder.state->available, 8192);
  // Decoded into the same area as block 0, so just the first three bytes are replaced and the
  // fourth still belongs to the earlier block.
  ASSERT_EQ(decoder.Decode(read, 1), 0);
  EXPECT_EQ(decoder.Block(), stored_last);
  EXPECT_EQ(decoder.area[3], whole[3]) << "bytes after the last block are not the table's";
}

TEST(BlockDecoderTest, RefusesBadRequestsAndBadStates) {
  HeaderSpec spec;
  spec.code_lengths = FlatCode();
  spec.last_block_size = 2;
  ReadIndex read(BuildFile(spec, {EncodeBlock(FlatCode(), {Literal('a'), Literal('b')})}));
  ASSERT_EQ(read.code, 0);
  Decoder decoder;
  // The file has one block, number 0, so both 1 and -1 are out of range.
  EXPECT_EQ(LoadCompressedBlock(decoder.state, read.index, read.file.get(), 1),
            kDecodeLoadBadBlock);
  EXPECT_EQ(LoadCompressedBlock(decoder.state, read.index, read.file.get(), -1),
            kDecodeLoadBadBlock);
  // The two refused loads above must not leave the state looking as if it held a block.
  EXPECT_EQ(DecodeBlock(decoder.state, read.index, 2), kDecodeBadState) << "no block loaded";
  ASSERT_EQ(LoadCompressedBlock(decoder.state, read.index, read.file.get(), 0), 0);
  // The block decodes to two bytes, so valid requests are 1 and 2; 0 and 3 lie just outside on
  // either side.
  EXPECT_EQ(DecodeBlock(decoder.state, read.index, 0), kDecodeBadLength);
  EXPECT_EQ(DecodeBlock(decoder.state, read.index, 3), kDecodeBadLength);
  EXPECT_EQ(LoadCompressedBlock(nullptr, read.index, read.file.get(), 0), kDecodeLoadBadState);
  EXPECT_EQ(DecodeBlock(nullptr, read.index, 1), kDecodeBadState);
  EXPECT_EQ(InitDecodeBlock(nullptr, decoder.area.data()), kDecodeInitNoState);
  EXPECT_EQ(AllocDecodeBlock(nullptr), kDecodeAllocNoOut);
  // Comes last because a state without its magic value is refused by loading and decoding alike.
  decoder.state->magic = 0;
  EXPECT_EQ(LoadCompressedBlock(decoder.state, read.index, read.file.get(), 0),
            kDecodeLoadBadState);
  EXPECT_EQ(DecodeBlock(decoder.state, read.index, 1), kDecodeBadState);
}

TEST(BlockDecoderTest, ReadFailuresAndBlocksLongerThanTheInputBufferFail) {
  // Blocks of 2^14 bytes: the header may say so, but no block may be longer
  // than the 8192-byte input buffer.
  HeaderSpec wide;
  wide.log2 = 14;
  // 10000 fits the declared block size of 16384, so the index is accepted, and the limit of the
  // input buffer is met only when the block is loaded.
  wide.last_block_size = 10000;
  ReadIndex too_long(BuildFile(wide, {Bytes(10000, 1)}));
  ASSERT_EQ(too_long.code, 0);
  Decoder decoder;
  EXPECT_EQ(decoder.Decode(too_long, 0), kDecodeLoadTooLong);

  // The index of a whole file read against the same file cut short.
  HeaderSpec spec;
  spec.last_block_size = 500;
  const Bytes file = BuildFile(spec, {Bytes(8192, 2), Bytes(500, 3)});
  ReadIndex read(file);
  ASSERT_EQ(read.code, 0);
  // Dropping one byte shortens block 1 but leaves block 0 whole.
  TempFile cut(Bytes(file.begin(), file.end() - 1));
  InitDecodeBlock(decoder.state, decoder.area.data());
  EXPECT_EQ(LoadCompressedBlock(decoder.state, read.index, cut.get(), 1), kDecodeLoadShortRead);
  // Uses the same state right after the short read, so a failed load must not prevent a later good
  // one.
  EXPECT_EQ(LoadCompressedBlock(decoder.state, read.index, cut.get(), 0), 0);
}

// Random valid streams, each decoded whole and also in random parts, which
// must come out as the plain model of the format says.
TEST(BlockDecoderTest, RandomStreamsDecodeWholeAndInParts) {
  // The fixed seed gives the same streams on every run, so a failing round can be repeated.
  std::mt19937 random(17);
  for (int round = 0; round < 40; round++) {
    SCOPED_TRACE(round);
    // Every fourth round fills a whole block; the others take a length from 1 to 8192.
    const uint32_t length = round % 4 == 0 ? 8192 : 1 + random() % 8192;
    std::vector<BlockSymbol> symbols;
    Bytes expected;
    while (expected.size() < length) {
      const uint32_t room = length - static_cast<uint32_t>(expected.size());
      const int slot = static_cast<int>(random() % kMatchDistanceSlots);
      // A slot's distance is slot + 1, so it can be used only once more than slot bytes exist. The
      // first symbol is therefore always a literal.
      if (expected.size() <= static_cast<size_t>(slot) || random() % 3 == 0) {
        const unsigned char c =
            static_cast<unsigned char>(random() % 4 == 0 ? random() : 'a' + random() % 3);
        symbols.push_back({c});
        expected.push_back(c);
        continue;
      }
      // The room left caps the match, so these streams end exactly at the block's end. About half
      // the draws allow at most 4 bytes, which keeps short matches frequent.
      const uint32_t longest = std::min<uint32_t>(room, random() % 2 ? 4 : 300);
      const uint32_t match = 1 + random() % longest;
      symbols.push_back(MatchOf(slot, match));
      // Copies one byte at a time, so a match longer than its distance reads bytes it has just
      // added: slot 0 repeats the last byte.
      for (uint32_t i = 0; i < match; i++) expected.push_back(expected[expected.size() - slot - 1]);
    }
    for (const auto& code : {FlatCode(), SkewedCode()}) {
      ReadIndex read(OneBlockFile(code, symbols, length));
      ASSERT_EQ(read.code, 0);
      Decoder whole;
      ASSERT_EQ(whole.Decode(read, 0), 0);
      ASSERT_EQ(whole.Block(), expected);
      Decoder parts;
      ASSERT_EQ(LoadCompressedBlock(parts.state, read.index, read.file.get(), 0), 0);
      for (uint32_t upto = 0; upto < length;) {
        // The length given to DecodeBlock counts from the start of the block, not from the
        // previous call. It grows by 1 to 700 each time and is capped at the full length.
        upto = std::min(length, upto + 1 + static_cast<uint32_t>(random() % 700));
        ASSERT_EQ(DecodeBlock(parts.state, read.index, static_cast<int32_t>(upto)), 0);
        // Output may already be past the requested length, so the check sets a lower bound only.
        ASSERT_GE(parts.state->out_pos - parts.area.data(), upto);
      }
      EXPECT_EQ(parts.Block(), expected);
    }
  }
}

}  // namespace
