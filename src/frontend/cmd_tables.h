// Table, memory and thread commands: the sizes of the three hash tables, a
// memory budget split between them, adaptive sizing by time control, the
// tablebase cache and access, the thread count and the parallel-search
// settings.
#pragma once

#include <cstdint>

#include "search/search_block.h"

// Sizing by time control, applied by the next "level": 0 NPS is off.
extern int adaptive_nps;
extern uint64_t adaptive_hash_min;
extern uint64_t adaptive_hash_max;
extern uint64_t adaptive_pawn_hash_min;
extern uint64_t adaptive_pawn_hash_max;

// The tablebase block cache's storage, allocated by the first "egtb" that
// finds tables and replaced by "cache"; egtb_cache_size is its size in bytes
// (initially 16 MB), also while no storage is held.
extern unsigned char* egtb_cache;
extern uint64_t egtb_cache_size;
constexpr uint64_t kDefaultTablebaseCache = 16777216;

// The most bytes "hash", "phash", "hashp" and "cache" may ask for: the
// machine's memory. A larger request could only fail, or succeed on paper
// and then stall the machine while the table is cleared; either way the
// table in use would be lost. (Tests set it higher to reach a failed
// allocation.)
extern int64_t table_memory_limit;

// The leading decimal number of text with its sign (0 when there is none),
// times 1024 when text holds a "K" or "k" anywhere and then times 1048576
// when it holds an "M" or "m" anywhere; held at the int64 limits.
int64_t ParseSizeWithSuffix(const char* text);

int CommandHash(SearchBlock* block);           // "hash" [size]
int CommandHashPath(SearchBlock* block);       // "phash" [size]
int CommandPawnHash(SearchBlock* block);       // "hashp" [size]
int CommandMemory(SearchBlock* block);         // "memory" megabytes; 2 while a search runs
int CommandAdaptive(SearchBlock* block);       // "adaptive" NPS hmin hmax pmin pmax
int CommandCache(SearchBlock* block);          // "cache" size
int CommandEgtb(SearchBlock* block);           // "egtb" [men]
int CommandThreads(SearchBlock* block);        // "smpmt", "mt", "cores" n
int CommandSmpGroup(SearchBlock* block);       // "smpgroup" n
int CommandSmpNice(SearchBlock* block);        // "smpnice" 0|1
int CommandSmpRoot(SearchBlock* block);        // "smproot" 0|1
int CommandSmpSplitNodes(SearchBlock* block);  // "smpsn" n
