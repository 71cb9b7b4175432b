#include "tablebase/compressed_blocks.h"

#include <cstdio>

#include "tablebase/block_decoder.h"
#include "tablebase/compressed_index.h"
#include "tablebase/decode_pool.h"

bool LoadCompressedCacheBlock(TableDescriptor& table, int side, int piece, uint32_t block,
                              uint8_t* data) {
  const CompressedIndex* index = table.block_index[side][piece];
  FILE* file = table.files[side][piece];
  // The pool's lock is taken inside the file lock, never the other way.
  int entry = 0;
  DecodeBlockState* state = TakeDecodeBlock(&entry);
  bool loaded = state && block < static_cast<uint32_t>(index->block_count) &&
                InitDecodeBlock(state, data) == 0 &&
                LoadCompressedBlock(state, index, file, static_cast<int32_t>(block)) == 0;
  if (!loaded) clearerr(file);
  table.file_lock[side].Unlock();
  // The compressed bytes are in the state now: decode without any lock, so
  // threads decode different blocks at once.
  if (loaded) loaded = DecodeBlock(state, index, state->expected_length) == 0;
  if (state) ReturnDecodeBlock(state, entry);
  return loaded;
}
