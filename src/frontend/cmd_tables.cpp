#include "frontend/cmd_tables.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/startup.h"
#include "platform/files.h"
#include "search/hash.h"
#include "search/threads.h"
#include "tablebase/best_line.h"
#include "tablebase/cache.h"
#include "tablebase/probe.h"
#include "tablebase/registration.h"
#include "tablebase/verify.h"

int adaptive_nps = 0;
uint64_t adaptive_hash_min = 0;
uint64_t adaptive_hash_max = 0;
uint64_t adaptive_pawn_hash_min = 0;
uint64_t adaptive_pawn_hash_max = 0;

unsigned char* egtb_cache = nullptr;
uint64_t egtb_cache_size = kDefaultTablebaseCache;

namespace {

int64_t MachineMemoryBytes() {
  const uint64_t memory = PhysicalMemoryBytes();
  return memory && memory < static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(memory)
                                                             : INT64_MAX;
}

}  // namespace

int64_t table_memory_limit = MachineMemoryBytes();

namespace {

constexpr int64_t kMinHashBytes = 65536;
constexpr int64_t kMinHashPathBytes = 65536;
constexpr int64_t kMinPawnHashBytes = 16384;
constexpr int64_t kMegabyte = 1048576;
// The most men "egtb n" sets. Registration alone sets six, when it finds
// six-men tables, so they are used without it; a number only lowers the
// limit below them.
constexpr int kLargestSetTableMen = 5;
// A cache smaller than one of its blocks holds nothing.
constexpr int64_t kMinCacheBytes = kCachedBlockBytes;

int SearchRunning() { return thinking || pondering; }

// a times b, held at the int64 limits instead of overflowing.
int64_t SaturatingProduct(int64_t a, int64_t b) {
  int64_t product;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min()
                            : std::numeric_limits<int64_t>::max();
}

int64_t PowerOfTwoAtMost(int64_t n) {
  return n > 0 ? static_cast<int64_t>(std::bit_floor(static_cast<uint64_t>(n))) : 0;
}

// 1 when size is no more than the machine's memory; else the message, and 0.
int FitsInMemory(const char* table, int64_t size) {
  if (size <= table_memory_limit) return 1;
  printf("ERROR.  Maximum %s size is %s bytes (this machine's memory).\n", table,
         FormatByteSize(static_cast<uint64_t>(table_memory_limit)));
  return 0;
}

void WarnMemoryOptionOff() {
  xboard_memory_option = 0;
  PrintMasked(4095, "Warning--  xboard 'memory' option disabled\n");
}

void ReportTableSize(const char* table, uint64_t entries, uint64_t entry_bytes) {
  PrintMasked(128, "%s memory = %s bytes", table, FormatByteSize(entries * entry_bytes));
  PrintMasked(128, " (%s entries).\n", FormatByteSize(entries));
}

// The cache is told its size in 32 bits; storage beyond that stays unused
// rather than wrapping the count to a small one.
uint32_t CacheBytesForTablebases() {
  return egtb_cache_size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(egtb_cache_size);
}

// After a failed allocation of the size asked for, the cache falls back to
// the default size; its recorded size is always the storage held.
void AllocateDefaultCache() {
  egtb_cache = static_cast<unsigned char*>(std::malloc(kDefaultTablebaseCache));
  egtb_cache_size = egtb_cache ? kDefaultTablebaseCache : 0;
}

// "smpnice", "smproot" and the like: one whole number of at least 0, or the
// usage line and nothing changed.
int SettingArgument(const char* usage, int* value) {
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, INT_MAX, value)) {
    printf("%s", usage);
    return 0;
  }
  return 1;
}

}  // namespace

int64_t ParseSizeWithSuffix(const char* text) {
  int64_t size = strtoll(text, nullptr, 10);
  if (strpbrk(text, "Kk")) size = SaturatingProduct(size, 1024);
  if (strpbrk(text, "Mm")) size = SaturatingProduct(size, kMegabyte);
  return size;
}

int CommandHash(SearchBlock*) {
  if (cmd_arg_count > 1) {
    WarnMemoryOptionOff();
    const int64_t size = ParseSizeWithSuffix(cmd_args[1]);
    if (size < kMinHashBytes) {
      printf("ERROR.  Minimum hash table size is 64K bytes.\n");
      return 1;
    }
    if (!FitsInMemory("hash table", size)) return 1;
    ResizeTransRef(static_cast<uint64_t>(size));
  }
  ReportTableSize("hash table", trans_ref_entries, sizeof(TransRefEntry));
  return 1;
}

int CommandHashPath(SearchBlock*) {
  if (cmd_arg_count > 1) {
    const int64_t size = ParseSizeWithSuffix(cmd_args[1]);
    if (size < kMinHashPathBytes) {
      printf("ERROR.  Minimum phash table size is 64K bytes.\n");
      return 1;
    }
    if (!FitsInMemory("phash table", size)) return 1;
    ResizeHashPath(static_cast<uint64_t>(size));
  }
  ReportTableSize("hash path table", hash_path_entries, sizeof(HashPathEntry));
  return 1;
}

int CommandPawnHash(SearchBlock*) {
  if (cmd_arg_count > 1) {
    WarnMemoryOptionOff();
    const int64_t size = ParseSizeWithSuffix(cmd_args[1]);
    if (size < kMinPawnHashBytes) {
      printf("ERROR.  Minimum pawn hash table size is 16K bytes.\n");
      return 1;
    }
    if (!FitsInMemory("pawn hash table", size)) return 1;
    ResizePawnHash(static_cast<uint64_t>(size));
  }
  ReportTableSize("pawn hash table", pawn_hash_entries, sizeof(PawnHashSlot));
  return 1;
}

// The interface sends "memory" whenever it likes, also while the engine
// ponders; refused then, the line is run again once the search has stopped
// instead of being answered by its two refused inner lines and lost.
int CommandMemory(SearchBlock* block) {
  if (SearchRunning()) return kRefusedBusy;
  if (cmd_arg_count < 2) {
    printf("usage:  memory <size>\n");
    return 1;
  }
  const int64_t total = SaturatingProduct(strtoll(cmd_args[1], nullptr, 10), kMegabyte);
  const int64_t hash_bytes = PowerOfTwoAtMost(total);
  snprintf(command_line, sizeof command_line, "hash %lld\n", static_cast<long long>(hash_bytes));
  ExecuteCommand(block);
  const int64_t pawn_bytes = PowerOfTwoAtMost(total - hash_bytes);
  if (pawn_bytes >= kMegabyte) {
    snprintf(command_line, sizeof command_line, "hashp %lld\n", static_cast<long long>(pawn_bytes));
    ExecuteCommand(block);
  }
  return 1;
}

int CommandAdaptive(SearchBlock*) {
  if (cmd_arg_count != 6) {
    printf("usage:  adaptive NPS hmin hmax pmin pmax\n");
    return 1;
  }
  int64_t values[5];
  for (int i = 0; i < 5; i++) values[i] = ParseSizeWithSuffix(cmd_args[i + 1]);
  // A speed or a size below zero would turn into an enormous unsigned one.
  for (int i = 0; i < 5; i++) {
    if (values[i] < 0 || (i == 0 && values[i] > INT_MAX)) {
      printf("usage:  adaptive NPS hmin hmax pmin pmax\n");
      return 1;
    }
  }
  adaptive_nps = static_cast<int>(values[0]);
  adaptive_hash_min = static_cast<uint64_t>(values[1]);
  adaptive_hash_max = static_cast<uint64_t>(values[2]);
  adaptive_pawn_hash_min = static_cast<uint64_t>(values[3]);
  adaptive_pawn_hash_max = static_cast<uint64_t>(values[4]);
  PrintMasked(128, "adaptive estimated NPS =  %s\n", FormatByteSize(adaptive_nps));
  PrintMasked(128, "adaptive minimum hsize =  %s\n", FormatByteSize(adaptive_hash_min));
  PrintMasked(128, "adaptive maximum hsize =  %s\n", FormatByteSize(adaptive_hash_max));
  PrintMasked(128, "adaptive minimum psize =  %s\n", FormatByteSize(adaptive_pawn_hash_min));
  PrintMasked(128, "adaptive maximum psize =  %s\n", FormatByteSize(adaptive_pawn_hash_max));
  return 1;
}

int CommandCache(SearchBlock*) {
  const int64_t size = cmd_arg_count < 2 ? 0 : ParseSizeWithSuffix(cmd_args[1]);
  if (size < kMinCacheBytes || size > table_memory_limit) {
    printf("usage:  cache <size>\n");
    return 1;
  }
  egtb_cache_size = static_cast<uint64_t>(size);
  std::free(egtb_cache);
  egtb_cache = static_cast<unsigned char*>(std::malloc(egtb_cache_size));
  if (!egtb_cache) {
    PrintMasked(2095, "ERROR:  unable to malloc specified cache size, using default\n");
    AllocateDefaultCache();
  }
  PrintMasked(128, "EGTB cache memory = %s bytes.\n", FormatByteSize(egtb_cache_size));
  InitTablebaseCache(egtb_cache, CacheBytesForTablebases());
  return 1;
}

int CommandEgtb(SearchBlock* block) {
  if (egtb_initialized) {
    if (cmd_arg_count == 1) {
      ShowTablebaseLine(block, side_to_move);
    } else if (cmd_arg_count == 2) {
      int64_t men;
      if (ReadNumber(cmd_args[1], 0, INT64_MAX, &men))
        egtb_max_men = static_cast<int>(men < kLargestSetTableMen ? men : kLargestSetTableMen);
    }
    return 1;
  }
  PrintMasked(128, "EGTB access enabled\n");
  PrintMasked(128, "using tbpath=%s\n", tb_path);
  egtb_max_men = InitTablebases(tb_path);
  PrintMasked(128, "%d piece tablebase files found\n", egtb_max_men);
  if (egtb_decode_memory) {
    PrintMasked(128, "%dkb of RAM used for TB indices and decompression tables\n",
                static_cast<int>((egtb_decode_memory + 1023) / 1024));
  }
  // Without tables the registration is tried again by the next "egtb", for
  // instance after a new "tbpath".
  if (!egtb_max_men) return 1;
  if (!egtb_cache) {
    egtb_cache = static_cast<unsigned char*>(std::malloc(egtb_cache_size));
    if (!egtb_cache) {
      PrintMasked(128, "ERROR  EGTB cache malloc failed\n");
      AllocateDefaultCache();
    }
  }
  InitTablebaseCache(egtb_cache, CacheBytesForTablebases());
  // Without a block of cache every probe would fail unseen: the tables stay
  // off, and the next "egtb" (after a larger "cache") registers them again.
  if (!TablebaseCacheBlocks()) {
    PrintMasked(
        4095, "ERROR:  the tablebase cache (%s bytes) holds no table block; tablebases stay off\n",
        FormatByteSize(egtb_cache_size));
    egtb_max_men = 0;
    return 1;
  }
  // Files of the right size may still hold junk or another table: those
  // are said and left out.
  egtb_max_men = VerifyTablebases();
  if (!egtb_max_men) return 1;
  egtb_initialized = 1;
  return 1;
}

// The interpreter stops a running search before this runs (result 3).
int CommandThreads(SearchBlock*) {
  // Any count above the limit is the limit, as the message says; below 0
  // there is no count.
  int64_t count;
  if (cmd_arg_count < 2 || !ReadNumber(cmd_args[1], 0, INT64_MAX, &count)) {
    printf("usage:  smpmt=<threads>\n");
    return 1;
  }
  xboard_smp_option = 0;
  PrintMasked(4095, "Warning--  xboard 'cores' option disabled\n");
  const int threads = static_cast<int>(std::min<int64_t>(count, kMaxThreads + 1));
  max_threads = threads;
  if (threads > kMaxThreads) {
    PrintMasked(4095, "ERROR - Brenok was compiled with CPUS=%d.", kMaxThreads);
    PrintMasked(4095, "  mt can not exceed this value.\n");
    max_threads = kMaxThreads;
    PrintMasked(128, "max threads set to %d.\n", kMaxThreads);
  } else if (threads) {
    PrintMasked(128, "max threads set to %d.\n", threads);
  } else {
    PrintMasked(128, "parallel threads disabled.\n");
  }
  // Threads below the new count keep running; those at or above it end.
  for (int t = 1; t < kMaxThreads; t++)
    if (t >= max_threads) thread_work[t].store(kTerminateThread, std::memory_order_release);
  return 1;
}

int CommandSmpGroup(SearchBlock*) {
  if (!SettingArgument("usage:  smpgroup <threads>\n", &smp_group)) return 1;
  PrintMasked(128, "maximum thread group size set to %d.\n", smp_group);
  return 1;
}

int CommandSmpNice(SearchBlock*) {
  if (!SettingArgument("usage:  smpnice 0|1\n", &smp_nice)) return 1;
  if (smp_nice)
    PrintMasked(128, "SMP terminate extra threads when idle.\n");
  else
    PrintMasked(128, "SMP keep extra threads spinning when idle.\n");
  return 1;
}

int CommandSmpRoot(SearchBlock*) {
  if (!SettingArgument("usage:  smproot 0|1\n", &smp_split_at_root)) return 1;
  if (smp_split_at_root)
    PrintMasked(128, "SMP search split at ply >= 1.\n");
  else
    PrintMasked(128, "SMP search split at ply > 1.\n");
  return 1;
}

int CommandSmpSplitNodes(SearchBlock*) {
  if (!SettingArgument("usage:  smpsn <nodes>\n", &smp_min_split_nodes)) return 1;
  PrintMasked(128, "minimum nodes before a split %d.\n", smp_min_split_nodes);
  return 1;
}
