/*
 * Runs the commands that size the hash tables, the tablebase cache and the thread count, and
 * compares the reply text, the result code and the engine's global variables with the expected
 * ones. RunLine hands back a handler's result and the text it wrote; the tests then read the
 * globals directly. Those globals outlive a line, so rows in a case table often build on the state
 * left by the row before, and reordering them changes the expected values. The fixture sets a
 * common starting state and brings the tables back to small sizes, while tests that change the
 * memory limit, a command's handler or the tablebase path put these back themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/cmd_tables.h"
#include "frontend/command_fixture.h"
#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/startup.h"
#include "search/hash.h"
#include "search/search_setup.h"
#include "search/threads.h"
#include "tablebase/cache.h"
#include "tablebase/probe.h"
#include "tablebase/registration.h"

// The tests ask for tables no machine has; the sanitizer's allocator must
// then fail as the system's does, with a null pointer, instead of stopping.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

using search_test::Engine;

using command_test::Outcome;
using command_test::RunLine;

class TableCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine();
    thinking = pondering = 0;
    xboard = 0;
    display_options = 4095;
    // The log is set aside, not closed, so that TearDown can put the same pointer back.
    saved_log_ = log_file;
    log_file = nullptr;
    // Both flags start at 1 so that a command clearing one can be told from a command that leaves
    // it alone.
    xboard_memory_option = xboard_smp_option = 1;
  }
  // GoogleTest calls this even after a failed ASSERT, so a test that stops while thinking or
  // pondering is set does not leave later commands refused as busy.
  void TearDown() override {
    thinking = pondering = 0;
    log_file = saved_log_;
    // Small tables for whatever test runs next.
    ResizeTransRef(1 << 20);
    ResizeHashPath(1 << 16);
    ResizePawnHash(1 << 16);
  }

 private:
  FILE* saved_log_ = nullptr;
};

// The expected values pin down the order of work: an optional sign and digits are read up to the
// first other character, then suffixes multiply by 1024 or 1048576. "96M" is 96 * 1048576 =
// 100663296, and "2KM" is 2 * 1024 * 1048576 = 2^31. Text without leading digits gives 0, so a
// caller cannot tell "abc" from "0".
TEST(ParseSizeTest, NumbersAndSuffixes) {
  struct {
    const char* text;
    int64_t size;
  } cases[] = {
      {"65536", 65536},
      {"96M", 100663296},
      {"96m", 100663296},
      {"32K", 32768},
      {"64k", 65536},
      {"1m", 1048576},
      {"2KM", int64_t{2} << 30},  // both suffixes apply
      {"M", 0},
      {"", 0},
      {"abc", 0},
      {"-5", -5},
      {"-2k", -2048},
      {"12 apples", 12},
      {"99999999999999999M", INT64_MAX},  // held at the limit, not wrapped
      {"-99999999999999999M", INT64_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseSizeWithSuffix(c.text), c.size) << c.text;
}

// A size is a budget in bytes, and the entry count is the largest power of two that fits it. "hash
// 96M" has room for 6M entries of 16 bytes and so gets 4M, which is why the report says 64M. Pawn
// entries take 32 bytes, so 16K gives 512. A line without a size only reports: "has" shows the 64K
// entries that "hash 1m" left behind.
TEST_F(TableCommandTest, TableSizesAndReports) {
  struct {
    const char* line;
    const char* output;
    const uint64_t* entries;  // the table the line sizes
    uint64_t want_entries;
    int memory_option;  // xboard_memory_option afterwards
  } cases[] = {
      {"hash 96M",
       "Warning--  xboard 'memory' option disabled\nhash table memory = 64M bytes (4M entries).\n",
       &trans_ref_entries, 4194304, 0},
      {"hash 1m",
       "Warning--  xboard 'memory' option disabled\nhash table memory = 1M bytes (64K entries).\n",
       &trans_ref_entries, 65536, 0},
      {"hashp 1m",
       "Warning--  xboard 'memory' option disabled\n"
       "pawn hash table memory = 1M bytes (32K entries).\n",
       &pawn_hash_entries, 32768, 0},
      {"hashp=16K",
       "Warning--  xboard 'memory' option disabled\n"
       "pawn hash table memory = 16K bytes (512 entries).\n",
       &pawn_hash_entries, 512, 0},
      // 65536 / 536 is 122 entries, held to the power of two below.
      {"phash 64K", "hash path table memory = 33K bytes (64 entries).\n", &hash_path_entries, 64,
       1},
      {"phash 1M", "hash path table memory = 536K bytes (1K entries).\n", &hash_path_entries, 1024,
       1},
      // "p" is the first row it abbreviates.
      {"p", "hash path table memory = 536K bytes (1K entries).\n", &hash_path_entries, 1024, 1},
      {"has", "hash table memory = 1M bytes (64K entries).\n", &trans_ref_entries, 65536, 1},
  };
  // Each case starts from the sizes left by the one before.
  for (const auto& c : cases) {
    // Set again for each row, because an earlier "hash" or "hashp" has cleared it; otherwise the
    // rows expecting 1 would fail.
    xboard_memory_option = 1;
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.result, 1) << c.line;
    EXPECT_EQ(out.text, c.output) << c.line;
    EXPECT_EQ(*c.entries, c.want_entries) << c.line;
    EXPECT_EQ(xboard_memory_option, c.memory_option) << c.line;
  }
  // The masks belong to the last sizes set above. 65536 - 4 has its two low bits clear, so a
  // masked index is a multiple of four; 1024 - 16 likewise gives multiples of sixteen. The pawn
  // mask, 512 - 1, keeps all nine index bits.
  EXPECT_EQ(trans_ref_mask, 65536u - 4);
  EXPECT_EQ(hash_path_mask, 1024u - 16);
  EXPECT_EQ(pawn_hash_mask, 511u);
}

// The rows sit just below each limit: 65535 against 64K and 16383 against 16K. "-1M" must stay a
// negative number and fail the minimum; taken as unsigned it would look like an enormous size. The
// "memory" warning comes before the size is judged, so a refused "hash" or "hashp" prints it too,
// while "phash" prints none.
TEST_F(TableCommandTest, SizesBelowTheMinimumAreRefused) {
  RunLine("hash 1M");
  RunLine("phash 1M");
  RunLine("hashp 1M");
  // Taken after the sizing lines above, since those may move the table. The same address at the
  // end shows that a refused size did not reallocate it.
  TransRefEntry* const table = trans_ref;
  struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"hash 32K",
       "Warning--  xboard 'memory' option disabled\nERROR.  Minimum hash table size is 64K "
       "bytes.\n"},
      {"hash 65535",
       "Warning--  xboard 'memory' option disabled\n"
       "ERROR.  Minimum hash table size is 64K bytes.\n"},
      {"phash 65535", "ERROR.  Minimum phash table size is 64K bytes.\n"},
      {"hashp 16383",
       "Warning--  xboard 'memory' option disabled\n"
       "ERROR.  Minimum pawn hash table size is 16K bytes.\n"},
      {"hash -1M",
       "Warning--  xboard 'memory' option disabled\n"
       "ERROR.  Minimum hash table size is 64K bytes.\n"},
  };
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.text, c.error) << c.line;
  }
  EXPECT_EQ(trans_ref, table);
  EXPECT_EQ(trans_ref_entries, 65536u);
  EXPECT_EQ(hash_path_entries, 1024u);
  EXPECT_EQ(pawn_hash_entries, 32768u);
}

// Each request is 10^9 * 2^20, about 10^15 bytes, which fits in 64 bits and so reaches the
// allocator unchanged. The old table is not kept when the new one cannot be had: pointer and entry
// count both drop to zero, and the command still returns 1. Code using these tables must therefore
// cope with a null pointer.
TEST_F(TableCommandTest, FailedAllocationLeavesTablesAbsentAndTheEngineStillPlays) {
  // Past the machine's memory a size is refused before any allocation; the
  // limit is lifted here so that the allocation itself fails.
  const int64_t saved_limit = table_memory_limit;
  table_memory_limit = INT64_MAX;
  struct {
    const char* line;
    const char* report;
  } cases[] = {
      {"hash 1000000000M", "hash table memory = 0 bytes (0 entries).\n"},
      {"phash 1000000000M", "hash path table memory = 0 bytes (0 entries).\n"},
      {"hashp 1000000000M", "pawn hash table memory = 0 bytes (0 entries).\n"},
  };
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.result, 1) << c.line;
    EXPECT_NE(out.text.find("AlignedRemalloc() failed, not enough memory.\n"), std::string::npos)
        << c.line;
    EXPECT_NE(out.text.find(c.report), std::string::npos) << c.line;
  }
  EXPECT_EQ(trans_ref, nullptr);
  EXPECT_EQ(hash_path, nullptr);
  EXPECT_EQ(pawn_hash, nullptr);
  // The bitwise or is zero only if all three counts are zero.
  EXPECT_EQ(trans_ref_entries | hash_path_entries | pawn_hash_entries, 0u);
  table_memory_limit = saved_limit;

  // A search without any of the three tables still finds the mate.
  search_test::ResetSearchState();
  // White mates at once with the rook on a8, as the black king is shut in by its own pawns, so a
  // depth of 3 is ample.
  search_test::SetPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
  search_test::SearchToDepth(3);
  EXPECT_EQ(search_test::BestMove(), "a1a8");

  // A later size brings a table back.
  display_options = 4095;
  const Outcome back = RunLine("hash 1M");
  EXPECT_EQ(
      back.text,
      "Warning--  xboard 'memory' option disabled\nhash table memory = 1M bytes (64K entries).\n");
  EXPECT_NE(trans_ref, nullptr);
}

// With these settings the size report is left out but the table is still resized: 2M / 16 bytes =
// 131072 entries.
TEST_F(TableCommandTest, InterfaceModeShowsOnlyTheWarning) {
  xboard = 1;
  display_options = 0xf40;
  const Outcome out = RunLine("hash 2M");
  EXPECT_EQ(out.text, "Warning--  xboard 'memory' option disabled\n");
  EXPECT_EQ(trans_ref_entries, 131072u);
  xboard = 0;
}

TEST_F(TableCommandTest, TableCommandsAreRefusedDuringASearch) {
  RunLine("hash 1M");
  // "hash 1M" has just cleared the flag. Setting it again lets the check at the end notice a
  // refused line that cleared it all the same.
  xboard_memory_option = 1;
  const char* lines[] = {"hash 4M", "phash 4M", "hashp 4M", "cache 1M", "egtb", "memory 64"};
  // Mode 1 is thinking and mode 2 pondering; exactly one of the two flags is set in each pass.
  for (int mode = 1; mode <= 2; mode++) {
    thinking = mode == 1;
    pondering = mode == 2;
    for (const char* line : lines) {
      const Outcome out = RunLine(line);
      EXPECT_EQ(out.result, kRefusedBusy) << line << " mode " << mode;
      EXPECT_EQ(out.text, "") << line << " mode " << mode;
    }
  }
  thinking = pondering = 0;
  EXPECT_EQ(trans_ref_entries, 65536u);
  EXPECT_EQ(xboard_memory_option, 1);
}

// Stand-ins for the "hash" and "hashp" rows, recording the lines "memory"
// builds for them.
std::vector<std::string> built_lines;
// A handler receives only the search block, so the text has to come from the global command_line,
// which "memory" fills before it calls the row. Returning 1 reports a normal finish.
int RecordLine(SearchBlock*) {
  built_lines.push_back(command_line);
  return 1;
}

// The main hash gets the largest power of two of megabytes within the budget, and the pawn hash
// the largest within the rest. For 768 that is 512M and 256M. For 1000 the rest is 488, so the
// pawn hash gets 256M and 232M go unused. With 512 nothing is left over and no "hashp" line is
// built.
TEST_F(TableCommandTest, MemorySplitsTheBudget) {
  const int hash_row = FindCommandRow("hash", nullptr, 0);
  const int pawn_row = FindCommandRow("hashp", nullptr, 0);
  // Saved because command_table is shared by the whole test program. The checks before the restore
  // are EXPECTs, which do not leave the test on failure, so the real handlers come back.
  const CommandHandler hash_handler = command_table[hash_row].handler;
  const CommandHandler pawn_handler = command_table[pawn_row].handler;
  command_table[hash_row].handler = RecordLine;
  command_table[pawn_row].handler = RecordLine;
  struct {
    const char* line;
    std::vector<std::string> built;
    const char* output;
  } cases[] = {
      {"memory 768", {"hash 536870912\n", "hashp 268435456\n"}, ""},
      {"memory 512", {"hash 536870912\n"}, ""},
      {"memory 3", {"hash 2097152\n", "hashp 1048576\n"}, ""},
      {"memory 1000", {"hash 536870912\n", "hashp 268435456\n"}, ""},
      {"memory 0", {"hash 0\n"}, ""},
      {"memory", {}, "usage:  memory <size>\n"},
  };
  for (const auto& c : cases) {
    built_lines.clear();
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.result, 1) << c.line;
    EXPECT_EQ(built_lines, c.built) << c.line;
    EXPECT_EQ(out.text, c.output) << c.line;
  }
  command_table[hash_row].handler = hash_handler;
  command_table[pawn_row].handler = pawn_handler;

  // And the real tables.
  display_options = 0;
  // Split as 2M and 1M: 2097152 / 16 = 131072 hash entries and 1048576 / 32 = 32768 pawn entries.
  RunLine("memory 3");
  EXPECT_EQ(trans_ref_entries, 131072u);
  EXPECT_EQ(pawn_hash_entries, 32768u);
}

// The refusal must come before the sizes are touched, so the 131072 entries from "memory 3" stay
// in both modes. Run when idle, "memory 8" gives all 8M to the main hash: 8388608 / 16 = 524288
// entries.
TEST_F(TableCommandTest, MemoryDuringASearchWaitsInsteadOfBeingLost) {
  RunLine("memory 3");
  for (int mode = 1; mode <= 2; mode++) {
    thinking = mode == 1;
    pondering = mode == 2;
    const Outcome out = RunLine("memory 8");
    EXPECT_EQ(out.result, kRefusedBusy) << "mode " << mode;
    EXPECT_EQ(out.text, "") << "mode " << mode;
    EXPECT_EQ(trans_ref_entries, 131072u) << "mode " << mode;
  }
  // Once idle, the same line runs.
  thinking = pondering = 0;
  display_options = 0;
  EXPECT_EQ(RunLine("memory 8").result, 1);
  EXPECT_EQ(trans_ref_entries, 524288u);
}

// The command takes exactly five values. With none, four or six it prints its usage and must not
// store the values it did get, which the second look at adaptive_nps confirms.
TEST_F(TableCommandTest, Adaptive) {
  const Outcome out = RunLine("adaptive 100K 16M 64M 1m 4096k");
  EXPECT_EQ(out.text,
            "adaptive estimated NPS =  100K\n"
            "adaptive minimum hsize =  16M\n"
            "adaptive maximum hsize =  64M\n"
            "adaptive minimum psize =  1M\n"
            "adaptive maximum psize =  4M\n");
  EXPECT_EQ(adaptive_nps, 102400);
  EXPECT_EQ(adaptive_hash_min, 16777216u);
  EXPECT_EQ(adaptive_hash_max, 67108864u);
  EXPECT_EQ(adaptive_pawn_hash_min, 1048576u);
  EXPECT_EQ(adaptive_pawn_hash_max, 4194304u);
  for (const char* line : {"adaptive", "adaptive 1 2 3 4", "adaptive 1 2 3 4 5 6"}) {
    EXPECT_EQ(RunLine(line).text, "usage:  adaptive NPS hmin hmax pmin pmax\n") << line;
  }
  EXPECT_EQ(adaptive_nps, 102400);
  adaptive_nps = 0;
}

// Rows 8284 and 8283 mark the edge of one block. The block count is rounded down, so 64K holds 7
// blocks, yet egtb_cache_size keeps the requested size and not the part in use. After "cache 8284"
// the refused rows must all leave 8284 bytes and one block.
TEST_F(TableCommandTest, CacheSizes) {
  struct {
    const char* line;
    const char* output;
    uint64_t size;
    uint32_t blocks;
  } cases[] = {
      {"cache 1M", "EGTB cache memory = 1M bytes.\n", 1048576, 1048576 / kCachedBlockBytes},
      {"ca 64K", "EGTB cache memory = 64K bytes.\n", 65536, 65536 / kCachedBlockBytes},
      // One block is the least a cache holds; more than the machine's
      // memory could not be had. Both are refused and change nothing.
      {"cache 8284", "EGTB cache memory = 8K bytes.\n", 8284, 1},
      {"cache 8283", "usage:  cache <size>\n", 8284, 1},
      {"cache 0", "usage:  cache <size>\n", 8284, 1},
      {"cache -5", "usage:  cache <size>\n", 8284, 1},
      {"cache 1000000000M", "usage:  cache <size>\n", 8284, 1},
      {"cache", "usage:  cache <size>\n", 8284, 1},
  };
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.text, c.output) << c.line;
    EXPECT_EQ(egtb_cache_size, c.size) << c.line;
    EXPECT_EQ(TablebaseCacheBlocks(), c.blocks) << c.line;
  }
  // A size the allocator cannot give falls back to the default.
  const int64_t saved_limit = table_memory_limit;
  // With the usual limit this same line is answered with the usage text, as in the table above.
  // Lifting the limit lets it get as far as the allocation, whose failure is what brings in the
  // default size.
  table_memory_limit = INT64_MAX;
  EXPECT_EQ(RunLine("cache 1000000000M").text,
            "ERROR:  unable to malloc specified cache size, using default\n"
            "EGTB cache memory = 16M bytes.\n");
  EXPECT_EQ(egtb_cache_size, kDefaultTablebaseCache);
  EXPECT_EQ(TablebaseCacheBlocks(), kDefaultTablebaseCache / kCachedBlockBytes);
  table_memory_limit = saved_limit;
  RunLine("cache 16M");
  EXPECT_EQ(egtb_cache_size, kDefaultTablebaseCache);
}

TEST_F(TableCommandTest, EgtbRegistersUntilTablesAreFound) {
  const std::string directory = testing::TempDir();
  char saved_path[kPathSize];
  // A copy of the characters is needed, since SetPath below replaces the contents of tb_path.
  snprintf(saved_path, sizeof saved_path, "%s", tb_path);
  SetPath(tb_path, directory.c_str());
  egtb_initialized = 0;
  // Finding nothing leaves egtb_initialized at 0, so the second "egtb" must search again and print
  // the same text, not fall silent as a registered one does.
  for (int attempt = 0; attempt < 2; attempt++) {
    const Outcome out = RunLine("egtb");
    EXPECT_EQ(out.text, "EGTB access enabled\nusing tbpath=" + directory +
                            "\n0 piece tablebase files found\n");
    EXPECT_EQ(egtb_initialized, 0);
    EXPECT_EQ(egtb_max_men, 0);
  }

  // Once registered, a number sets the men limit, five at most: six is set
  // by a registration that finds six-men tables.
  egtb_initialized = 1;
  struct {
    const char* line;
    int men;
  } cases[] = {{"egtb 6", 5},      {"egtb 3", 3}, {"egtb 7", 5}, {"egtb 0", 0},
               {"egtb 5 more", 0}, {"egtb 5", 5}, {"egtb 4", 4}, {"egtb -1", 4}};
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.text, "") << c.line;
    EXPECT_EQ(egtb_max_men, c.men) << c.line;
  }
  egtb_initialized = 0;
  egtb_max_men = 0;
  SetPath(tb_path, saved_path);
}

// A registration that finds tables sets up the cache; a cache that holds no
// block would leave every probe failing unseen, so the tables stay off and
// the next "egtb" tries again.
TEST_F(TableCommandTest, EgtbWithTablesNeedsACacheBlock) {
  const std::string directory = testing::TempDir() + "egtb-tables";
  std::filesystem::create_directories(directory);
  // King and knight against king is drawn throughout, so files of zeros (all
  // draws) are its true tables and pass the check of their contents.
  for (const char* name : {"knk.nbw", "knk.nbb"}) {
    FILE* file = fopen((directory + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    // Opening with "wb" has emptied the file, so growing it here fills it with zero bytes, even if
    // an earlier run left one behind. name[6] is the last letter, which tells the two sides'
    // tables apart, as their lengths differ.
    std::filesystem::resize_file(directory + "/" + name, name[6] == 'w' ? 26282 : 28644);
  }
  char saved_path[kPathSize];
  snprintf(saved_path, sizeof saved_path, "%s", tb_path);
  SetPath(tb_path, directory.c_str());
  egtb_initialized = 0;
  // A cache not yet allocated, of a size below one block (the "cache"
  // command refuses such sizes; a failed fallback allocation leaves one).
  InitTablebaseCache(nullptr, 0);
  // Freed only after the call above has given the tablebase code a null cache of size zero; the
  // pointer is then cleared so that it does not name freed memory.
  std::free(egtb_cache);
  egtb_cache = nullptr;
  // Far less than the 8284 bytes of one block, so the block count comes to zero.
  egtb_cache_size = 40;
  const std::string found =
      "EGTB access enabled\nusing tbpath=" + directory + "\n3 piece tablebase files found\n";
  Outcome out = RunLine("egtb");
  EXPECT_EQ(out.text, found +
                          "ERROR:  the tablebase cache (40 bytes) holds no table block; tablebases "
                          "stay off\n");
  EXPECT_EQ(egtb_initialized, 0);
  EXPECT_EQ(egtb_max_men, 0);

  // No reset is needed in between: the failed attempt left egtb_initialized at 0, so the next
  // "egtb" registers again, now with room for 126 blocks.
  RunLine("cache 1M");
  out = RunLine("egtb");
  EXPECT_EQ(out.text, found);
  EXPECT_EQ(egtb_initialized, 1);
  EXPECT_EQ(egtb_max_men, 3);
  // TearDown does not touch the tablebase settings, so the cache size, flag, men limit and path
  // are put back here.
  RunLine("cache 16M");
  egtb_initialized = 0;
  egtb_max_men = 0;
  SetPath(tb_path, saved_path);
  InitTablebases(nullptr);
}

// Counts above 64 are cut to 64 and not refused, and 0 turns parallel search off. The row with a
// null output checks the count alone. A bare "mt" prints its usage and keeps the 0 of the row
// before.
TEST_F(TableCommandTest, ThreadCount) {
  struct {
    const char* line;
    const char* output;
    int threads;
  } cases[] = {
      {"mt 100",
       "Warning--  xboard 'cores' option disabled\n"
       "ERROR - Brenok was compiled with CPUS=64.  mt can not exceed this value.\n"
       "max threads set to 64.\n",
       64},
      {"mt 65", nullptr, 64},
      {"mt 64", "Warning--  xboard 'cores' option disabled\nmax threads set to 64.\n", 64},
      {"cores 8", "Warning--  xboard 'cores' option disabled\nmax threads set to 8.\n", 8},
      {"smpmt=2", "Warning--  xboard 'cores' option disabled\nmax threads set to 2.\n", 2},
      {"mt 0", "Warning--  xboard 'cores' option disabled\nparallel threads disabled.\n", 0},
      {"mt", "usage:  smpmt=<threads>\n", 0},
  };
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.result, 1) << c.line;
    if (c.output) {
      EXPECT_EQ(out.text, c.output) << c.line;
    }
    EXPECT_EQ(max_threads, c.threads) << c.line;
  }
  EXPECT_EQ(xboard_smp_option, 0);

  // Threads at or above the new count are told to end, those below keep on.
  for (int t = 0; t < kMaxThreads; t++) thread_work[t].store(nullptr);
  RunLine("mt 4");
  for (int t = 0; t < kMaxThreads; t++) {
    const bool told_to_end = thread_work[t].load() == kTerminateThread;
    EXPECT_EQ(told_to_end, t >= 4) << "thread " << t;
  }

  // During a search the search is stopped first and the line run again.
  thinking = 1;
  // Unlike the table commands, which return kRefusedBusy, this one asks for the search to stop.
  // The count must still be 4, as the line takes effect only when it is run again.
  EXPECT_EQ(RunLine("mt 2").result, kDoneStopSearch);
  EXPECT_EQ(max_threads, 4);
  thinking = 0;
  for (int t = 0; t < kMaxThreads; t++) thread_work[t].store(nullptr);
  max_threads = 1;
}

TEST_F(TableCommandTest, ParallelSearchSettings) {
  // The order here must match the indices used in the restore at the end of the test.
  const int saved[] = {smp_group, smp_nice, smp_split_at_root, smp_min_split_nodes};
  struct {
    const char* line;
    const char* output;
    const int* setting;
    int value;
  } cases[] = {
      {"smpgroup 6", "maximum thread group size set to 6.\n", &smp_group, 6},
      {"s", "usage:  smpgroup <threads>\n", &smp_group, 6},
      {"smpnice 0", "SMP keep extra threads spinning when idle.\n", &smp_nice, 0},
      {"smpnice 1", "SMP terminate extra threads when idle.\n", &smp_nice, 1},
      {"smpnice", "usage:  smpnice 0|1\n", &smp_nice, 1},
      {"smproot 0", "SMP search split at ply > 1.\n", &smp_split_at_root, 0},
      {"smproot 1", "SMP search split at ply >= 1.\n", &smp_split_at_root, 1},
      {"smproot", "usage:  smproot 0|1\n", &smp_split_at_root, 1},
      {"smpsn 3000", "minimum nodes before a split 3000.\n", &smp_min_split_nodes, 3000},
      {"smpsn", "usage:  smpsn <nodes>\n", &smp_min_split_nodes, 3000},
  };
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.result, 1) << c.line;
    EXPECT_EQ(out.text, c.output) << c.line;
    // Read through the pointer after the line has run. In the usage rows the value is the one set
    // earlier, which shows that a missing argument changes nothing.
    EXPECT_EQ(*c.setting, c.value) << c.line;
  }
  // Plain settings: they run during a search too.
  pondering = 1;
  EXPECT_EQ(RunLine("smpsn 500").result, 1);
  EXPECT_EQ(smp_min_split_nodes, 500);
  pondering = 0;
  smp_group = saved[0];
  smp_nice = saved[1];
  smp_split_at_root = saved[2];
  smp_min_split_nodes = saved[3];
}

}  // namespace
