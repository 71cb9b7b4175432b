// The tablebase block cache's storage, handed over by the front end, and the
// table files the cache keeps open.
#pragma once

#include <cstdint>

// Each cached 8192-byte block takes a 56-byte node and 8228 bytes of data.
constexpr uint32_t kCachedBlockBytes = 8284;

// Gives the cache its storage: closes every table file and lays out
// bytes / 8284 blocks in buffer, all free. Fewer than 56 bytes leave a cache
// without blocks, and every probe misses until a larger one is set. Not while
// a probe runs.
void InitTablebaseCache(void* buffer, uint32_t bytes);

// Closes every table file the cache has opened.
void CloseTableFiles();

// The blocks the cache can hold now.
uint32_t TablebaseCacheBlocks();
