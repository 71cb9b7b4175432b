// The search block every search works on, and the search-wide state that all
// search threads share.
#pragma once

#include <atomic>

#include "board/position.h"
#include "eval/pawn_hash_entry.h"
#include "search/spin_lock.h"

constexpr int kMoveListSize = 5120;   // all plies' generated moves of a block
constexpr int kSortListSize = 256;    // one sorted list
constexpr int kRepListSize = 128;     // repetition entries per side
constexpr int kMaxRootMoves = 256;
constexpr int kMaxThreads = 64;
constexpr int kSplitBlocksPerThread = 64;
constexpr int kSearchBlockSlots = 1 + kMaxThreads * kSplitBlocksPerThread;

// Moves of a line indexed by ply: the line is path[1] .. path[pathl - 1].
struct PVRecord {
  int32_t path[kPlyArraySize];
  uint8_t pathh;  // 0 normal end, 1 trans/ref hit, 2 tablebase hit (or draft 256)
  uint8_t pathl;  // the ply at which the line ends
  uint8_t pathd;  // iteration depth when filled
};

// Move picker state of one ply.
struct NextStatus {
  int32_t phase;
  int32_t remaining;
  int32_t* next;
  int32_t excluded[5];
  int32_t excluded_count;
};

// Root move status bits.
enum RootMoveStatus : uint32_t {
  kRootFailedLow = 0x01,
  kRootFailedHigh = 0x02,
  kRootDoNotPrune = 0x04,
  kRootDoNotReduce = 0x08,
  kRootPicked = 0x10,
};

struct RootMoveEntry {
  int32_t move;
  uint32_t status;
  int32_t age;
};

struct SearchBlock {
  Position position;
  u64 saved_hash_key[kKeyArraySize];
  u64 rep_list[2][kRepListSize];
  u64 all_pawns;
  u64 nodes;
  u64 saved_pawn_hash_key[kKeyArraySize];
  PawnHashEntry pawn_score;
  PlyStatus status[kKeyArraySize];
  NextStatus next_status[kPlyArraySize];
  PVRecord pv[kPlyArraySize];
  int32_t rep_index[2];
  int32_t current_move[kPlyArraySize];
  int32_t hash_move[kPlyArraySize];
  int32_t* move_list_end[kPlyArraySize];
  u64 fail_highs;
  u64 fail_high_number;
  u64 evals;  // 64-bit: a long analysis passes 2^32 evaluations
  int32_t egtb_probes;
  int32_t egtb_hits;
  int32_t extensions_done;
  int32_t qchecks_done;
  int32_t reductions_done;
  int32_t moves_pruned;
  int32_t killers[kPlyArraySize][2];
  int32_t move_list[kMoveListSize];
  int32_t sort_value[kSortListSize];
  uint8_t in_check[kPlyArraySize];
  uint8_t move_phase[kPlyArraySize];
  int32_t king_tropism[2];
  int32_t can_attack_king[2];
  int32_t score_mg;
  int32_t score_eg;
  int32_t root_move_index;
  // Split-point fields: touched by other threads only under the split rules.
  SpinLock lock;  // guards the split point's picker, children and stop
  int32_t thread_id;
  std::atomic<int32_t> stop;
  char root_move_text[16];
  char root_move_number_text[16];
  SearchBlock* children[kMaxThreads];
  SearchBlock* parent;
  std::atomic<int32_t> child_count;
  int32_t alpha;
  int32_t beta;
  int32_t value;
  int32_t wtm;
  int32_t depth;
  int32_t ply;
  int32_t best_move;
  int32_t moves_searched;
  int32_t used;
};

// Slot 0 is the game position and the main thread's block; slots 1 + 64t to
// 64 + 64t are the split blocks of thread t.
extern SearchBlock* search_blocks[kSearchBlockSlots];

// Search-wide state. Threads race on these on purpose (a stale read only
// delays a stop or a time check by a node), so they are relaxed atomics.
extern std::atomic<int> abort_search;
extern RootMoveEntry root_moves[kMaxRootMoves];
extern int root_move_count;
extern int root_wtm;
extern int iteration_depth;
extern std::atomic<int> root_alpha;
extern std::atomic<int> root_beta;
extern std::atomic<int> root_value;
extern int last_iteration_value;
extern int draw_score[2];
extern std::atomic<int> noise_passed;  // the search has passed the noise level: lines are shown
extern int nodes_per_second;
extern std::atomic<int> time_check_countdown;
extern int time_check_interval;
extern int next_status_time;
extern int difficulty;
extern int tb_men_limit;
extern int tb_swindle;
extern int tb_win_unconfirmed;
extern int move_start_time;
extern int search_start_time;
extern int search_clock;
extern int move_end_time;
extern int search_begin_time;
extern int root_best_depth;

// Allocates block 0 (aligned) with its move list start set; called once at
// start-up and by tests.
SearchBlock* AllocateMainSearchBlock();
