#include "tablebase/cache.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "frontend/output.h"
#include "platform/files.h"
#include "search/output.h"
#include "tablebase/block_decoder.h"
#include "tablebase/compressed_blocks.h"
#include "tablebase/material.h"

uint32_t egtb_cache_blocks = 0;

namespace {

CacheNode* cache_nodes = nullptr;

// Guards the LRU list, the free list and every node's LRU links. Taken
// after a bucket lock, never before one.
SpinLock lru_lock;
// Counts the nodes put at the LRU head. A hit on a node put there fewer than
// recent_window heads ago leaves the list alone: the node is among the
// newest and far from the tail, and the probes of all threads, which hit
// the same few blocks again and again, do not queue for the LRU lock.
std::atomic<uint32_t> lru_clock{0};
uint32_t recent_window = 0;
CacheNode* lru_head = nullptr;
CacheNode* lru_tail = nullptr;
CacheNode* free_nodes = nullptr;

constexpr uint32_t kBlocksPerPiece = 1u << 18;
static_assert(kBlockDataBytes >= kTableBlockSize + kDecodeOutputSlack,
              "a node holds a decoded block and the slack the decoder writes past it");

CacheBucket& BucketOf(int table, int side, uint32_t block) {
  return table_descriptors[table].cache_buckets[side][block % kCacheBuckets];
}

void PushFree(CacheNode* node) {
  lru_lock.Lock();
  node->lru_next = free_nodes;
  free_nodes = node;
  lru_lock.Unlock();
}

// A node to load a block into: a free one, or the least recently used one
// taken out of its bucket. Null when every node is being loaded by other
// threads (a cache smaller than the threads probing it).
CacheNode* ClaimNode() {
  lru_lock.Lock();
  if (CacheNode* node = free_nodes) {
    free_nodes = node->lru_next;
    lru_lock.Unlock();
    return node;
  }
  for (;;) {
    CacheNode* victim = lru_tail;
    if (!victim) {
      lru_lock.Unlock();
      return nullptr;
    }
    const int table = victim->table;
    const int side = victim->side;
    const uint32_t bucket_index = victim->block % kCacheBuckets;
    // The bucket lock comes before the LRU lock, so let go and take both in
    // that order; the tail may have moved meanwhile.
    lru_lock.Unlock();
    CacheBucket& bucket = table_descriptors[table].cache_buckets[side][bucket_index];
    bucket.lock.Lock();
    lru_lock.Lock();
    if (victim == lru_tail && victim->table == table && victim->side == side &&
        victim->block % kCacheBuckets == bucket_index) {
      lru_tail = victim->lru_prev;
      if (lru_tail)
        lru_tail->lru_next = nullptr;
      else
        lru_head = nullptr;
      lru_lock.Unlock();
      if (victim->bucket_prev)
        victim->bucket_prev->bucket_next = victim->bucket_next;
      else
        bucket.head = victim->bucket_next;
      if (victim->bucket_next) victim->bucket_next->bucket_prev = victim->bucket_prev;
      bucket.lock.Unlock();
      return victim;
    }
    bucket.lock.Unlock();
  }
}

// Under the bucket's lock: to the front of the bucket's chain and, unless
// it went there lately, the head of the LRU list.
void MoveToFront(CacheBucket& bucket, CacheNode* node) {
  if (lru_clock.load(std::memory_order_relaxed) - node->placed >= recent_window) {
    lru_lock.Lock();
    node->placed = lru_clock.fetch_add(1, std::memory_order_relaxed) + 1;
    if (node != lru_head) {
      node->lru_prev->lru_next = node->lru_next;
      if (node->lru_next)
        node->lru_next->lru_prev = node->lru_prev;
      else
        lru_tail = node->lru_prev;
      node->lru_prev = nullptr;
      node->lru_next = lru_head;
      lru_head->lru_prev = node;
      lru_head = node;
    }
    lru_lock.Unlock();
  }
  if (node != bucket.head) {
    node->bucket_prev->bucket_next = node->bucket_next;
    if (node->bucket_next) node->bucket_next->bucket_prev = node->bucket_prev;
    node->bucket_prev = nullptr;
    node->bucket_next = bucket.head;
    bucket.head->bucket_prev = node;
    bucket.head = node;
  }
}

// Under the bucket's lock: a loaded node joins its bucket and the LRU list.
void Insert(CacheBucket& bucket, CacheNode* node) {
  node->bucket_prev = nullptr;
  node->bucket_next = bucket.head;
  if (bucket.head) bucket.head->bucket_prev = node;
  bucket.head = node;
  lru_lock.Lock();
  node->placed = lru_clock.fetch_add(1, std::memory_order_relaxed) + 1;
  node->lru_prev = nullptr;
  node->lru_next = lru_head;
  if (lru_head)
    lru_head->lru_prev = node;
  else
    lru_tail = node;
  lru_head = node;
  lru_lock.Unlock();
}

// A file that cannot be opened even with every other table file closed is
// gone for good (removed, or its rights taken away): the piece is dropped,
// so that later probes fail at once instead of trying again, and this is
// said once.
void DropPiece(TableDescriptor& table, int side, int piece, const char* name) {
  if (!table.file_names[side][piece].exchange(nullptr, std::memory_order_acq_rel)) return;
  output_lock.Lock();
  PrintMasked(4095, "ERROR:  cannot open table file %s any more; it is not used\n", name);
  output_lock.Unlock();
}

// Opens the piece's file under the side's file lock, held on entry and on
// return; null when it cannot be opened.
FILE* OpenPiece(TableDescriptor& table, int side, int piece) {
  if (FILE* file = table.files[side][piece]) return file;
  const char* name = table.file_names[side][piece].load(std::memory_order_acquire);
  if (!name) return nullptr;
  FILE* file = fopen(name, "rb");
  if (!file) {
    // Perhaps too many files are open: close them all and try once more.
    table.file_lock[side].Unlock();
    CloseTableFiles();
    table.file_lock[side].Lock();
    file = table.files[side][piece];
    if (!file) file = fopen(name, "rb");
    if (!file) {
      DropPiece(table, side, piece, name);
      return nullptr;
    }
  }
  table.files[side][piece] = file;
  return file;
}

// Loads block `block` of a table side into data. A failed seek or read
// fails this load only; the piece stays registered for the next probe.
bool LoadBlock(int table_number, int side, uint32_t block, uint8_t* data) {
  TableDescriptor& table = table_descriptors[table_number];
  const bool split = table.flags & kSplit;
  const int piece = split ? static_cast<int>(block / kBlocksPerPiece) : 0;
  const uint32_t inner = split ? block % kBlocksPerPiece : block;
  if (piece >= kMaxFilePieces) return false;
  table.file_lock[side].Lock();
  FILE* file = OpenPiece(table, side, piece);
  if (!file) {
    table.file_lock[side].Unlock();
    return false;
  }
  if (table.block_index[side][piece])
    return LoadCompressedCacheBlock(table, side, piece, inner, data);
  // Registration checked the file's size; a read that finds less than the
  // block's share of it means the file changed since, and fails.
  const uint64_t start = static_cast<uint64_t>(inner) * kTableBlockBytes;
  const uint64_t bytes = PieceBytes(table, side, piece);
  bool loaded = false;
  if (start < bytes) {
    const size_t wanted =
        static_cast<size_t>(bytes - start < kTableBlockBytes ? bytes - start : kTableBlockBytes);
    loaded = SeekFile(file, start) && fread(data, 1, wanted, file) == wanted;
    if (!loaded) clearerr(file);
  }
  table.file_lock[side].Unlock();
  return loaded;
}

template <typename Visit>
void ForEachRegisteredSide(Visit visit) {
  for (int n = 1; n < kTableCount; n++)
    for (int side = 0; side < 2; side++)
      if (table_descriptors[n].cache_buckets[side]) visit(table_descriptors[n], side);
}

}  // namespace

void InitTablebaseCache(void* buffer, uint32_t bytes) {
  CloseTableFiles();
  lru_head = lru_tail = free_nodes = nullptr;
  if (bytes < sizeof(CacheNode) || !buffer) {
    egtb_cache_blocks = 0;
    cache_nodes = nullptr;
    return;
  }
  cache_nodes = static_cast<CacheNode*>(buffer);
  egtb_cache_blocks = bytes / kCachedBlockBytes;
  // Small caches keep an exact LRU order.
  recent_window = egtb_cache_blocks >= 64 ? egtb_cache_blocks / 8 : 0;
  ResetTablebaseCache();
}

void ResetTablebaseCache() {
  if (!egtb_cache_blocks) return;
  CloseTableFiles();
  uint8_t* data = reinterpret_cast<uint8_t*>(cache_nodes + egtb_cache_blocks);
  for (uint32_t i = 0; i < egtb_cache_blocks; i++) {
    CacheNode* node = new (cache_nodes + i) CacheNode{};
    node->lru_next = i + 1 < egtb_cache_blocks ? cache_nodes + i + 1 : nullptr;
    node->data = data + static_cast<uint64_t>(i) * kBlockDataBytes;
  }
  ForEachRegisteredSide([](TableDescriptor& table, int side) {
    for (int b = 0; b < kCacheBuckets; b++) {
      table.cache_buckets[side][b].lock.Unlock();
      table.cache_buckets[side][b].head = nullptr;
    }
  });
  lru_head = lru_tail = nullptr;
  free_nodes = cache_nodes;
}

void CloseTableFiles() {
  ForEachRegisteredSide([](TableDescriptor& table, int side) {
    table.file_lock[side].Lock();
    for (FILE*& file : table.files[side]) {
      if (file) fclose(file);
      file = nullptr;
    }
    table.file_lock[side].Unlock();
  });
}

uint32_t TablebaseCacheBlocks() { return egtb_cache_blocks; }

CacheBucket* AllocCacheBucketTable() {
  CacheBucket* buckets = new (std::nothrow) CacheBucket[kCacheBuckets]{};
  if (!buckets) {
    printf("*** Cannot allocate %d bytes of memory\n",
           static_cast<int>(kCacheBuckets * sizeof(CacheBucket)));
    exit(1);
  }
  egtb_table_memory += kCacheBuckets * sizeof(CacheBucket);
  return buckets;
}

int ReadCachedTableByte(int table, int side, uint32_t block, uint32_t offset) {
  CacheBucket& bucket = BucketOf(table, side, block);
  bucket.lock.Lock();
  for (CacheNode* node = bucket.head; node; node = node->bucket_next) {
    if (node->block != block) continue;
    MoveToFront(bucket, node);
    const int byte = static_cast<int8_t>(node->data[offset]);
    bucket.lock.Unlock();
    return byte;
  }
  bucket.lock.Unlock();

  CacheNode* node = ClaimNode();
  if (!node) return kNoTableValue;
  node->table = table;
  node->side = side;
  node->block = block;
  if (!LoadBlock(table, side, block, node->data)) {
    PushFree(node);
    return kNoTableValue;
  }
  bucket.lock.Lock();
  Insert(bucket, node);
  const int byte = static_cast<int8_t>(node->data[offset]);
  bucket.lock.Unlock();
  return byte;
}
