#include "tablebase/cache.h"

namespace {

void* cache_storage = nullptr;
uint32_t cache_blocks = 0;

}  // namespace

void InitTablebaseCache(void* buffer, uint32_t bytes) {
  CloseTableFiles();
  if (bytes < 56) {
    cache_blocks = 0;
    return;
  }
  cache_storage = buffer;
  cache_blocks = bytes / kCachedBlockBytes;
}

// No table file is ever opened while no table is registered.
void CloseTableFiles() {}

uint32_t TablebaseCacheBlocks() { return cache_storage ? cache_blocks : 0; }
