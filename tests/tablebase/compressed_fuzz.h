// What both compressed-file fuzz targets do with the file they make: read
// its header as registration does and, when it is taken, load and decode
// every block as the cache does (block 0 also in parts), failures and all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tablebase/block_decoder.h"
#include "tablebase/compressed_index.h"

inline void ReadAndDecodeCompressedFile(const std::vector<unsigned char>& bytes,
                                        uint64_t table_bytes) {
  FILE* file = tmpfile();
  if (!file) return;
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  CompressedIndex* index = nullptr;
  if (ReadCompressedIndex(&index, file, table_bytes) == 0) {
    DecodeBlockState* state = nullptr;
    if (AllocDecodeBlock(&state) == 0) {
      std::vector<unsigned char> area(kTableBlockSize + kDecodeOutputSlack);
      for (int32_t i = 0; i < index->block_count; i++) {
        InitDecodeBlock(state, area.data());
        if (LoadCompressedBlock(state, index, file, i) != 0) continue;
        const int32_t length = state->expected_length;
        const int32_t parts[] = {i == 0 ? length / 3 : 0, i == 0 ? length / 2 : 0, length};
        for (int32_t part : parts) {
          if (part >= 1 && DecodeBlock(state, index, part) != 0) break;
        }
      }
      free(state);
    }
    FreeCompressedIndex(index);
  }
  fclose(file);
}
