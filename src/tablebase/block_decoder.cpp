#include "tablebase/block_decoder.h"

#include <cstdlib>
#include <cstring>

#include "tablebase/registration.h"

namespace {

constexpr int kLiteralSymbols = 256;
constexpr int kPlainLengthCodes = 15;

// Copies a match forward; a source less than 16 bytes behind repeats its
// bytes one at a time, as the format's forward copy does.
inline void CopyMatch(unsigned char* out, const unsigned char* source, uint32_t length) {
  if (out - source >= 16) {
    while (length > 16) {
      memcpy(out, source, 16);
      out += 16;
      source += 16;
      length -= 16;
    }
  }
  for (uint32_t i = 0; i < length; i++) out[i] = source[i];
}

// Copies a long match up to the decode limit and keeps the rest pending;
// short matches are not cut, so the output may pass a limit inside the
// block by up to 15 bytes.
inline unsigned char* CopyLongMatch(DecodeBlockState* state, unsigned char* out,
                                    const unsigned char* source, uint32_t length,
                                    const unsigned char* end) {
  if (length > 16 && length > static_cast<uint32_t>(end - out)) {
    const uint32_t now = static_cast<uint32_t>(end - out);
    CopyMatch(out, source, now);
    state->match_source = source + now;
    state->pending_length = static_cast<int32_t>(length - now);
    return out + now;
  }
  CopyMatch(out, source, length);
  return out + length;
}

// The decoder proper: symbols until the output reaches end.
int DecodeLzHuffman(const CompressedIndex* index, DecodeBlockState* state, unsigned char* end) {
  unsigned char* out = state->out_pos;
  if (out >= end) return 0;
  const unsigned char* const start = state->output;
  BitReader reader;
  if (out == start) {
    StartBitReader(&reader, state->input, static_cast<uint32_t>(state->compressed_length));
    state->pending_length = 0;
  } else {
    reader = state->reader;
    if (state->pending_length) {
      const uint32_t length = static_cast<uint32_t>(state->pending_length);
      state->pending_length = 0;
      out = CopyLongMatch(state, out, state->match_source, length, end);
    }
  }
  const int16_t* const table = index->decode_table;
  // Every symbol puts at least one byte out, so the loop ends by the output
  // even on bad data; past the block's bytes the reader reads zero bits,
  // and whether it had to is checked once, at the end.
  while (out < end) {
    const int symbol = DecodeHuffmanSymbol(&reader, table, kSymbolCodeWidth);
    if (symbol < kLiteralSymbols) {
      *out++ = static_cast<unsigned char>(symbol);
      continue;
    }
    const int slot = (symbol - kLiteralSymbols) >> 5;
    const int length_code = (symbol - kLiteralSymbols) & 31;
    uint32_t length;
    if (length_code < kPlainLengthCodes) {
      length = length_code + 1;
    } else {
      const int extra = length_code - (kPlainLengthCodes - 1);
      length = (1u << extra) + TakeBits(&reader, extra) + 14;
    }
    // A match copies only what the block has decoded. One longer than the
    // block's rest is cut at the block's end like any match at a limit (a
    // short one passes it into the slack): the block's bytes are the same.
    const int32_t distance = index->distances[slot];
    if (distance <= 0 || distance > out - start) return kDecodeMatchBeforeStart;
    const unsigned char* source = out - distance;
    if (length <= 4) {
      // Four bytes at once when they do not overlap; only length of them
      // count, the rest lands in the slack or is written over next.
      if (distance >= 4) {
        memcpy(out, source, 4);
      } else {
        CopyMatch(out, source, length);
      }
      out += length;
      continue;
    }
    out = CopyLongMatch(state, out, source, length, end);
  }
  if (BitsLeft(reader) < 0) return kDecodeStreamPastEnd;
  state->out_pos = out;
  state->reader = reader;
  return 0;
}

bool UsableState(const DecodeBlockState* state) {
  return state && state->magic == kDecodeBlockMagic && state->output;
}

}  // namespace

int InitDecodeBlock(DecodeBlockState* state, unsigned char* output) {
  if (!state) return kDecodeInitNoState;
  state->output = output;
  state->input = state->input_buffer;
  state->block_data = nullptr;
  state->available = -1;
  state->block_length = -1;
  state->block_number = -1;
  state->requested_block = -1;
  state->out_pos = output;
  state->match_source = nullptr;
  state->pending_length = 0;
  state->magic = kDecodeBlockMagic;
  return 0;
}

int AllocDecodeBlock(DecodeBlockState** out) {
  if (!out) return kDecodeAllocNoOut;
  *out = nullptr;
  auto* state = static_cast<DecodeBlockState*>(calloc(1, sizeof(DecodeBlockState)));
  if (!state) return kDecodeAllocNoMemory;
  InitDecodeBlock(state, nullptr);
  egtb_decode_memory += sizeof(DecodeBlockState);
  *out = state;
  return 0;
}

int LoadCompressedBlock(DecodeBlockState* state, const CompressedIndex* index, FILE* file,
                        int32_t i) {
  if (!UsableState(state)) return kDecodeLoadBadState;
  state->block_number = -1;
  if (i < 0 || i >= index->block_count) return kDecodeLoadBadBlock;
  state->requested_block = i;
  state->expected_length = DecodedBlockLength(index, i);
  const uint32_t offset = GetBlockOffset(index, i);
  const uint32_t length = GetBlockOffset(index, i + 1) - offset;
  if (length > static_cast<uint32_t>(kDecodeInputBytes)) return kDecodeLoadTooLong;
  state->compressed_length = static_cast<int32_t>(length);
  if (fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return kDecodeLoadSeekFailed;
  if (fread(state->input_buffer, 1, length, file) != length) return kDecodeLoadShortRead;
  state->pending_length = 0;
  if (state->compressed_length == state->expected_length) {
    memcpy(state->output, state->input_buffer, length);
    state->out_pos = state->output + length;
    state->available = state->compressed_length;
  } else {
    state->out_pos = state->output;
    state->available = 0;
  }
  state->block_number = i;
  state->block_data = state->output;
  state->block_length = state->expected_length;
  return 0;
}

int DecodeBlock(DecodeBlockState* state, const CompressedIndex* index, int32_t length) {
  if (!UsableState(state) || state->block_number < 0) return kDecodeBadState;
  if (length < 1 || length > state->expected_length) return kDecodeBadLength;
  if (int code = DecodeLzHuffman(index, state, state->output + length)) return code;
  state->block_data = state->output;
  state->block_length = state->expected_length;
  if (state->available > state->expected_length) return kDecodeAvailablePastBlock;
  if (state->available == state->expected_length && state->pending_length) {
    return kDecodeStoredWithPending;
  }
  return 0;
}
