// Decoding one block of a compressed table file: the block's bytes are read
// under the file's lock, then decoded into a cache node outside every lock.
//
// A coded block is a stream of symbols of the file's 1024-symbol code, with
// no end symbol: 0-255 are literal bytes, 256-1023 matches whose slot (of
// the file's 24 distances) and length code are s >> 5 and s & 31 for
// s = symbol - 256. Length codes 0-14 are lengths 1-15; code c of 15-31 is
// followed by k = c - 14 extra bits v and gives 2^k + v + 14. A match copies
// forward from that many bytes back, so a distance shorter than the length
// repeats the last bytes. A block whose stored length equals its decoded
// length is held uncoded.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tablebase/bit_reader.h"
#include "tablebase/compressed_index.h"

constexpr uint32_t kDecodeBlockMagic = 0x79a3f29d;
// The most compressed bytes a block may have: the state's input buffer.
constexpr int kDecodeInputBytes = 8192;
// An output area holds the decoded block and this much room behind it: a
// short match is copied as four bytes, whatever its length.
constexpr int kDecodeOutputSlack = 36;

// One thread's decoder, taken from the pool for one block.
struct DecodeBlockState {
  unsigned char* block_data;  // the decoded block, null until a block is loaded
  int32_t available;          // bytes in the output before decoding (a stored block's all)
  int32_t block_length;
  int32_t block_number;
  unsigned char* output;  // expected_length + kDecodeOutputSlack bytes
  int32_t expected_length;
  unsigned char* input;  // always input_buffer
  int32_t compressed_length;
  unsigned char* out_pos;
  const unsigned char* match_source;  // the rest of a match cut at a decode limit
  int32_t pending_length;
  BitReader reader;  // kept between calls that decode a block in parts
  int32_t requested_block;
  uint32_t magic;
  unsigned char input_buffer[kDecodeInputBytes];
};

// Failure codes: (check number x 256) + kind, kind 2 read failure, 5 out of
// memory, 6 corrupt data, 7 bad argument or state.
constexpr int kDecodeInitNoState = 199687;
constexpr int kDecodeAllocNoOut = 203783;
constexpr int kDecodeAllocNoMemory = 204549;
constexpr int kDecodeLoadBadState = 208903;
constexpr int kDecodeLoadBadBlock = 209671;
constexpr int kDecodeLoadTooLong = 210694;  // more compressed bytes than the input buffer
constexpr int kDecodeLoadSeekFailed = 212482;
constexpr int kDecodeLoadShortRead = 212994;
constexpr int kDecodeBadState = 218631;
constexpr int kDecodeBadLength = 219399;
constexpr int kDecodeAvailablePastBlock = 221446;
constexpr int kDecodeStoredWithPending = 221958;
constexpr int kDecodeStreamPastEnd = 222470;     // the symbols run past the block's bytes
constexpr int kDecodeMatchBeforeStart = 222726;  // a distance reaches before the block

// Points a state at an output area and forgets any block.
int InitDecodeBlock(DecodeBlockState* state, unsigned char* output);
// Allocates and initialises a state (no output area) in *out, counted in
// egtb_decode_memory.
int AllocDecodeBlock(DecodeBlockState** out);
// Reads block i of the file's blocks into the state's input buffer; a stored
// block goes straight to the output. Under the file's lock.
int LoadCompressedBlock(DecodeBlockState* state, const CompressedIndex* index, FILE* file,
                        int32_t i);
// Decodes the loaded block until at least length bytes (1 to the block's
// decoded length) are out; a later call with a larger length goes on where
// this one stopped. Bad data (a stream that runs past the block's bytes, a
// match that reaches before the block) fails the block; a match longer than
// the rest of the block is cut at its end.
int DecodeBlock(DecodeBlockState* state, const CompressedIndex* index, int32_t length);
