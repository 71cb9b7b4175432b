// Parallel search benchmark: the search benchmark's positions, each searched
// to one depth (chosen as below) from a fresh state (empty tables, no
// killers, no previous line) with 1, 2, 4 and 8 threads, several runs each.
// Reports per thread count the time to depth as a speedup over one thread
// (geometric mean over the positions of the median time of the runs), the
// speed and its scaling, and the nodes searched against one thread's.
//
// At the search benchmark's own depths a search is over before the threads
// have much to share. Each position is searched deeper by the depth offset
// (default 2), and then, ply by ply, until one thread needs several seconds
// for it (least seconds, default 3; 0 keeps the offset alone). A position
// that one thread finishes at once (a mate found at once, say) is left at
// its depth and not timed.
//
//   brenok-parallel [runs (default 3)] [depth offset (default 2)]
//                   [trans/ref megabytes (default 64)] [largest thread count (default 8)]
//                   [smpsn (default 500)] [smpgroup (default 8)]
//                   [least seconds for one thread (default 3)]

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_positions.h"
#include "board/fen.h"
#include "board/setup.h"
#include "board/tables.h"
#include "eval/king_safety.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/hash.h"
#include "search/iterate.h"
#include "search/search_block.h"
#include "search/thread_profile.h"
#include "search/threads.h"

namespace {

constexpr int kPositionCount = static_cast<int>(sizeof kPositions / sizeof kPositions[0]);

// A search shorter than this says nothing about the threads: it ends before
// they have anything to share.
constexpr double kShortestTimed = 0.1;

// How far past its offset a position is deepened to take the least seconds
// asked for: a search takes two to three times as long with each ply here.
constexpr int kMostExtraDepth = 6;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Measure {
  double seconds = 0;
  uint64_t nodes = 0;
};

// One thread's profile summed over the searches of one thread count.
struct ThreadSums {
  double work = 0;
  double owner_wait = 0;
  double lock = 0;
  uint64_t blocks = 0;
  uint64_t joins = 0;
  uint64_t splits = 0;
  uint64_t refusals[kSplitRefusalKinds] = {};
};

void TakeProfiles(std::vector<ThreadSums>& sums, int threads) {
  for (int t = 0; t < threads; t++) {
    const ThreadProfile& profile = thread_profiles[t];
    ThreadSums& sum = sums[t];
    sum.work += profile.work_ns.load() / 1e9;
    sum.owner_wait += profile.owner_wait_ns.load() / 1e9;
    sum.lock += profile.lock_ns.load() / 1e9;
    sum.blocks += profile.blocks.load();
    sum.joins += profile.joins.load();
    sum.splits += profile.splits.load();
    for (int r = 0; r < kSplitRefusalKinds; r++) sum.refusals[r] += profile.refusals[r].load();
  }
  ResetThreadProfiles();
}

// Per thread the share of the search time spent searching, waiting for work
// and spinning on locks (of the searching and the waiting alike), with the
// blocks searched and the splits made; then the splits refused and why.
void PrintProfile(const std::vector<ThreadSums>& sums, int threads, double wall) {
  std::printf("\nprofile at %d threads over %.2f s of search:\n", threads, wall);
  std::printf("%7s %10s %9s %9s %9s %9s %9s\n", "thread", "searching", "waiting", "locks",
              "blocks", "joined", "splits");
  uint64_t refusals[kSplitRefusalKinds] = {};
  uint64_t splits = 0;
  for (int t = 0; t < threads; t++) {
    const ThreadSums& sum = sums[t];
    // The main thread searches all along but for its waits at its own split
    // points; a helper while it holds a lent block, but for those waits.
    const double searching = (t == 0 ? wall : sum.work) - sum.owner_wait;
    std::printf("%7d %9.1f%% %8.1f%% %8.1f%% %9" PRIu64 " %9" PRIu64 " %9" PRIu64 "\n", t,
                100 * searching / wall, 100 * (wall - searching) / wall, 100 * sum.lock / wall,
                sum.blocks, sum.joins, sum.splits);
    splits += sum.splits;
    for (int r = 0; r < kSplitRefusalKinds; r++) refusals[r] += sum.refusals[r];
  }
  static const char* const kReasons[kSplitRefusalKinds] = {
      "first moves not searched", "too few nodes below", "too little depth left",
      "root not splittable now", "idle threads gone",    "node stopped",
      "no free block"};
  std::printf("splits made %" PRIu64 "; refused with a thread idle:", splits);
  for (int r = 0; r < kSplitRefusalKinds; r++)
    std::printf("%s %s %" PRIu64, r ? "," : "", kReasons[r], refusals[r]);
  std::printf("\n");
}

Measure SearchPosition(SearchBlock* block, const BenchPosition& position, int depth) {
  static char args[kMaxArgs][kArgSize];
  const int count = SplitArguments(position.fen, args, " ");
  SetBoardFromFEN(block, count, args, 0);
  ClearKillersAndRepetition();
  ClearHashTables();
  block->status[1] = block->status[0];
  last_pv = PVRecord{};
  last_search_value = 0;
  search_depth_limit = depth;
  const auto start = std::chrono::steady_clock::now();
  IterativeDeepening(side_to_move, 1, 0);
  const auto stop = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(stop - start).count(), block->nodes};
}

// The depth each position is searched to: its own plus the offset, raised
// while one thread finishes it in less than least_seconds (at most
// kMostExtraDepth plies more).
std::vector<int> CalibrateDepths(SearchBlock* block, int depth_offset, double least_seconds) {
  std::vector<int> depths;
  max_threads = 1;
  for (const BenchPosition& position : kPositions) {
    int depth = position.depth + depth_offset;
    for (int extra = 0; extra < kMostExtraDepth && least_seconds > 0; extra++) {
      const double seconds = SearchPosition(block, position, depth).seconds;
      if (seconds >= least_seconds || seconds < kShortestTimed) break;
      depth++;
    }
    depths.push_back(depth);
  }
  return depths;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int depth_offset = argc > 2 ? std::atoi(argv[2]) : 2;
  const long megabytes = argc > 3 ? std::atol(argv[3]) : 64;
  const int most_threads = argc > 4 ? std::clamp(std::atoi(argv[4]), 1, kMaxThreads) : 8;
  if (argc > 5) smp_min_split_nodes = std::atoi(argv[5]);
  if (argc > 6) smp_group = std::atoi(argv[6]);
  const double least_seconds = argc > 7 ? std::max(0.0, std::atof(argv[7])) : 3;

  InitBoardTables();
  BuildKingSafetyTable();
  SearchBlock* block = AllocateMainSearchBlock();
  AllocateHashTables();
  ResizeTransRef(static_cast<uint64_t>(megabytes) << 20);
  if (!trans_ref_entries) {
    std::fprintf(stderr, "no trans/ref table of %ld MB\n", megabytes);
    return 1;
  }
  display_options = 0;
  fixed_move_time = 360000;
  batch_mode = 1;
  // The helpers stay between the searches: starting them is not the search.
  smp_nice = 0;

  std::vector<int> counts;
  for (int threads = 1; threads <= most_threads; threads *= 2) counts.push_back(threads);
  const int kinds = static_cast<int>(counts.size());
  // seconds[k][p][run], nodes[k][p] summed over the runs.
  std::vector<std::vector<std::vector<double>>> seconds(
      kinds, std::vector<std::vector<double>>(kPositionCount));
  std::vector<std::vector<uint64_t>> nodes(kinds, std::vector<uint64_t>(kPositionCount));
  std::vector<std::vector<ThreadSums>> profiles(kinds, std::vector<ThreadSums>(most_threads));
  std::vector<double> searched_seconds(kinds);

  std::printf(
      "\n%d positions, %d runs, depth offset %d, least seconds for one thread %.1f, trans/ref %ld "
      "MB, smpsn %d, smpgroup %d\n",
      kPositionCount, runs, depth_offset, least_seconds, megabytes, smp_min_split_nodes,
      smp_group);
  const std::vector<int> depths = CalibrateDepths(block, depth_offset, least_seconds);
  std::fprintf(stderr, "depths chosen\n");
  // The thread counts take turns on each position, so that a change in the
  // machine's speed or load falls on all of them alike.
  for (int run = 0; run < runs; run++) {
    for (int p = 0; p < kPositionCount; p++) {
      for (int k = 0; k < kinds; k++) {
        max_threads = counts[k];
        ResetThreadProfiles();
        const Measure measure = SearchPosition(block, kPositions[p], depths[p]);
        seconds[k][p].push_back(measure.seconds);
        nodes[k][p] += measure.nodes;
        TakeProfiles(profiles[k], counts[k]);
        searched_seconds[k] += measure.seconds;
      }
    }
    std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
  }
  max_threads = 1;
  EndHelperThreads(1, kThreadEndWait);

  // The median of the runs: a run that the machine slowed down counts no more
  // than one that it sped up.
  std::vector<std::vector<double>> time(kinds, std::vector<double>(kPositionCount));
  for (int k = 0; k < kinds; k++)
    for (int p = 0; p < kPositionCount; p++) time[k][p] = Median(seconds[k][p]);

  std::printf("\n%-32s %5s", "position: time (s) per threads", "depth");
  for (int threads : counts) std::printf(" %9d", threads);
  std::printf("\n");
  for (int p = 0; p < kPositionCount; p++) {
    std::printf("%-32s %5d", kPositions[p].name, depths[p]);
    for (int k = 0; k < kinds; k++) std::printf(" %9.3f", time[k][p]);
    std::printf("%s\n", time[0][p] < kShortestTimed ? "  (not timed)" : "");
  }

  std::printf("\n%7s %12s %9s %14s %9s %9s\n", "threads", "time (s)", "speedup", "nodes/s",
              "scaling", "nodes");
  double base_nps = 0;
  double base_nodes = 0;
  int timed = 0;
  for (int p = 0; p < kPositionCount; p++)
    if (time[0][p] >= kShortestTimed) timed++;
  for (int k = 0; k < kinds; k++) {
    double total_seconds = 0;
    double total_nodes = 0;
    double log_speedup = 0;
    for (int p = 0; p < kPositionCount; p++) {
      total_seconds += time[k][p];
      total_nodes += static_cast<double>(nodes[k][p]) / runs;
      if (time[0][p] >= kShortestTimed) log_speedup += std::log(time[0][p] / time[k][p]);
    }
    const double nps = total_nodes / total_seconds;
    if (k == 0) {
      base_nps = nps;
      base_nodes = total_nodes;
    }
    std::printf("%7d %12.2f %9.2f %14.0f %9.2f %9.2f\n", counts[k], total_seconds,
                timed ? std::exp(log_speedup / timed) : 1.0, nps, nps / base_nps,
                total_nodes / base_nodes);
  }
  for (int k = 1; k < kinds; k++) PrintProfile(profiles[k], counts[k], searched_seconds[k]);
  std::printf(
      "\ntime: sum over the positions of the median time of the runs; speedup: geometric\n"
      "mean over the %d positions timed of the time to depth with one thread over that\n"
      "with n (a position that one thread finishes within %.2f s, a mate found at once,\n"
      "is not timed); nodes/s and scaling: all positions' nodes over their time, and over\n"
      "one thread's; nodes: the nodes searched over one thread's.\n",
      timed, kShortestTimed);
  return 0;
}
