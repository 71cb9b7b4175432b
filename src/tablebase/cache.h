// The tablebase block cache: every probe reads table bytes through it. It
// keeps the most recently used 8192-byte blocks of the table files in one
// buffer that the front end sizes, finds them through 32 buckets per table
// side, and replaces the least recently used block on a miss. Spin locks
// guard it, so every search thread probes at once.
#pragma once

#include <cstdint>

#include "search/spin_lock.h"
#include "tablebase/descriptors.h"

constexpr uint32_t kTableBlockBytes = 8192;
// A block's data area: the block and slack the block decoder may write
// past its end.
constexpr uint32_t kBlockDataBytes = 8228;
constexpr int kCacheBuckets = 32;

// One cached block. Its LRU links (and, in a free node, lru_next as the
// free list's link) are guarded by the LRU lock, its bucket links by its
// bucket's lock; a node being loaded belongs to its loader alone.
struct CacheNode {
  int32_t table;
  int32_t side;
  uint32_t block;       // over the whole side, whatever pieces it is split into
  uint32_t placed;      // the LRU clock when it last went to the head
  CacheNode* lru_next;  // the next older node
  CacheNode* lru_prev;  // the next newer node, null at the head
  CacheNode* bucket_next;
  CacheNode* bucket_prev;
  uint8_t* data;
};
static_assert(sizeof(CacheNode) == 56, "each cached block costs a 56-byte node");

struct CacheBucket {
  SpinLock lock;
  CacheNode* head;
};
static_assert(sizeof(CacheBucket) == 16, "a side's 32 buckets take 512 bytes");

// Each cached block takes a 56-byte node and 8228 bytes of data.
constexpr uint32_t kCachedBlockBytes = sizeof(CacheNode) + kBlockDataBytes;

// The unknown value: what a read answers when its block cannot be had.
constexpr int kNoTableValue = 0x7fff;

// The blocks the cache holds room for; 0 means no cache, and every probe of
// a table file fails.
extern uint32_t egtb_cache_blocks;

// Gives the cache its storage: closes every table file and lays out
// bytes / 8284 blocks in buffer, all free. Fewer than 8284 bytes leave a
// cache without blocks. Not while a probe runs.
void InitTablebaseCache(void* buffer, uint32_t bytes);

// Empties the cache: every node free, every registered side's buckets
// empty, every table file closed. Not while a probe runs.
void ResetTablebaseCache();

// Closes every table file the cache has opened, each under its side's file
// lock. The caller holds no cache lock.
void CloseTableFiles();

// The blocks the cache can hold now.
uint32_t TablebaseCacheBlocks();

// A side's 32 buckets, cleared; counted in egtb_table_memory. Ends the
// program when no memory is left for them.
CacheBucket* AllocCacheBucketTable();

// The signed byte at offset (0-8191) of block `block` of a table side (side
// 0 for a symmetric table), or kNoTableValue when the block cannot be read
// (no node free or evictable, its piece not registered, its file not
// opened, a failed seek, read or decode). The side has a bucket table and
// the cache has blocks. Safe on every search thread at once.
int ReadCachedTableByte(int table, int side, uint32_t block, uint32_t offset);
