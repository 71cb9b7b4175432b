#include "search/search_block.h"

#include <new>

#include "search/aligned_memory.h"

SearchBlock* search_blocks[kSearchBlockSlots];

std::atomic<int> abort_search{0};
RootMoveEntry root_moves[kMaxRootMoves];
int root_move_count = 0;
int root_wtm = 1;
int iteration_depth = 0;
std::atomic<int> root_alpha{0};
std::atomic<int> root_beta{0};
std::atomic<int> root_value{0};
int last_iteration_value = 0;
int draw_score[2] = {0, 0};
std::atomic<int> noise_passed{0};
int nodes_per_second = 1000000;
// Written by the main thread at every node: on a cache line of its own, away
// from the globals that every thread reads at every node.
alignas(64) std::atomic<int> time_check_countdown{100000};
int time_check_interval = 1000000;
int next_status_time = 0;
int difficulty = 100;
int tb_men_limit = 0;
int tb_swindle = 0;
int tb_win_unconfirmed = 0;
int move_start_time = 0;
int search_start_time = 0;
int search_clock = 0;
int move_end_time = 0;
int search_begin_time = 0;
int root_best_depth = 0;

SearchBlock* AllocateMainSearchBlock() {
  if (!search_blocks[0]) {
    void* memory = nullptr;
    AlignedMalloc(&memory, 2048, sizeof(SearchBlock));
    if (!memory) return nullptr;
    search_blocks[0] = new (memory) SearchBlock{};
    search_blocks[0]->move_list_end[0] = search_blocks[0]->move_list;
  }
  return search_blocks[0];
}
