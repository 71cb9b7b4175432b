#include "search/split.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "frontend/output.h"
#include "search/root.h"
#include "search/thread_profile.h"
#include "search/threads.h"

namespace {

// Split blocks lent now (under smp_lock).
int blocks_in_use = 0;

// The first free block of thread t's own, null when all are busy.
SearchBlock* FreeBlockOf(int thread) {
  for (int i = 1; i <= kSplitBlocksPerThread; i++) {
    SearchBlock* block = search_blocks[thread * kSplitBlocksPerThread + i];
    if (block && !block->used) return block;
  }
  return nullptr;
}

void CopySplitState(SearchBlock* child, const SearchBlock* parent, int ply) {
  child->position = parent->position;
  child->pv[ply - 1] = parent->pv[ply - 1];
  child->pv[ply] = parent->pv[ply];
  child->next_status[ply] = parent->next_status[ply];
  // Each side's game keys and its keys on the path down to the split node,
  // the split node's own included: a helper two moves further down must find
  // a return to it.
  for (int side = 0; side < 2; side++) {
    child->rep_index[side] = parent->rep_index[side];
    const int count = std::clamp(parent->rep_index[side] + (ply - 1) / 2 + 1, 0, kRepListSize);
    std::memcpy(child->rep_list[side], parent->rep_list[side], count * sizeof(u64));
  }
  child->saved_hash_key[ply] = parent->saved_hash_key[ply];
  child->saved_pawn_hash_key[ply] = parent->saved_pawn_hash_key[ply];
  child->hash_move[ply] = parent->hash_move[ply];
  child->move_list_end[ply] = child->move_list;
  for (int p = 1; p <= ply + 1; p++) {
    child->status[p] = parent->status[p];
    child->in_check[p] = parent->in_check[p];
    child->move_phase[p] = parent->move_phase[p];
    child->current_move[p] = parent->current_move[p];
  }
  std::memcpy(child->killers, parent->killers, sizeof child->killers);
  child->nodes = 0;
  child->fail_highs = 0;
  child->fail_high_number = 0;
  child->evals = 0;
  child->egtb_probes = 0;
  child->egtb_hits = 0;
  child->extensions_done = 0;
  child->qchecks_done = 0;
  child->reductions_done = 0;
  child->moves_pruned = 0;
  child->alpha = parent->alpha;
  child->beta = parent->beta;
  child->value = parent->value;
  child->wtm = parent->wtm;
  child->depth = parent->depth;
  std::memcpy(child->root_move_text, parent->root_move_text, sizeof child->root_move_text);
  std::memcpy(child->root_move_number_text, parent->root_move_number_text,
              sizeof child->root_move_number_text);
}

}  // namespace

SearchBlock* AllocSplitBlock(SearchBlock* parent, int thread) {
  SearchBlock* block = FreeBlockOf(thread);
  const int last = kSplitBlocksPerThread * ThreadsInUse();
  if (!block) {
    smp_block_failures++;
    if (smp_block_failures < 6)
      PrintMasked(128, "WARNING.  optimal SMP block cannot be allocated, thread %d\n", thread);
    for (int i = 1; i <= last && !block; i++)
      if (search_blocks[i] && !search_blocks[i]->used) block = search_blocks[i];
    if (!block) {
      if (smp_block_failures < 6) PrintMasked(128, "ERROR.  no SMP block can be allocated\n");
      return nullptr;
    }
  }
  // Counted as they are lent and merged, not by a walk over every block
  // while all threads wait for smp_lock.
  smp_max_blocks_used = std::max(smp_max_blocks_used, ++blocks_in_use);

  const int ply = parent->ply;
  block->used = 1;
  block->stop.store(0, std::memory_order_relaxed);
  for (SearchBlock*& child : block->children) child = nullptr;
  block->ply = ply;
  CopySplitState(block, parent, ply);
  return block;
}

int SplitSearch(SearchBlock* block) {
  const int owner = block->thread_id;
  const int count = ThreadsInUse();
  smp_lock.Lock();
  bool idle = false;
  for (int k = 0; k < count && !idle; k++)
    idle = k != owner && thread_work[k].load(std::memory_order_relaxed) == nullptr;
  // A thread told to end takes on no more work.
  if (!idle || block->stop.load(std::memory_order_relaxed) ||
      thread_work[owner].load(std::memory_order_relaxed) == kTerminateThread) {
    smp_lock.Unlock();
    CountSplitRefusal(idle ? kRefusedStopped : kRefusedNoThread);
    return 0;
  }
  thread_work[owner].store(nullptr, std::memory_order_relaxed);
  // Every entry, not only those of this split's threads: an entry left from
  // an earlier split would make a fail high stop a block that is no longer
  // this node's.
  for (SearchBlock*& child : block->children) child = nullptr;
  int lent = 0;
  for (int k = 0; k < count && (lent < smp_group || block->ply == 1); k++) {
    if (thread_work[k].load(std::memory_order_relaxed) != nullptr) continue;
    // Only a helper that is set up can serve a block.
    if (k != 0 && thread_state[k].load(std::memory_order_acquire) != kThreadReady) continue;
    SearchBlock* child = AllocSplitBlock(block, k);
    if (!child) continue;
    block->children[k] = child;
    child->thread_id = k;
    child->parent = block;
    lent++;
  }
  if (lent == 0) {
    thread_work[owner].store(block, std::memory_order_relaxed);
    smp_lock.Unlock();
    CountSplitRefusal(kRefusedNoBlock);
    return 0;
  }
  block->child_count.store(lent, std::memory_order_release);
  smp_splits++;
  if (own_profile) ProfileAdd(own_profile->splits, 1);
  bool sleeper = false;
  for (int k = 0; k < count; k++) {
    if (!block->children[k]) continue;
    thread_work[k].store(block->children[k], std::memory_order_seq_cst);
    sleeper = sleeper || helper_asleep[k].load(std::memory_order_seq_cst);
  }
  smp_lock.Unlock();
  // Outside a search a helper may sleep (a split made by a caller of the
  // search routines other than the driver).
  if (sleeper) WakeIdleHelpers();
  ThreadIdleLoop(owner, block);
  return 1;
}

void MergeChildResults(SearchBlock* parent, SearchBlock* child, int value) {
  const int ply = parent->ply;
  if (child->nodes && !child->stop.load(std::memory_order_relaxed) && value > parent->value &&
      !abort_search.load(std::memory_order_relaxed)) {
    parent->pv[ply] = child->pv[ply];
    parent->value = value;
    parent->best_move = child->current_move[ply];
  }
  parent->nodes += child->nodes;
  parent->fail_highs += child->fail_highs;
  parent->fail_high_number += child->fail_high_number;
  parent->evals += child->evals;
  parent->egtb_probes += child->egtb_probes;
  parent->egtb_hits += child->egtb_hits;
  parent->extensions_done += child->extensions_done;
  parent->qchecks_done += child->qchecks_done;
  parent->reductions_done += child->reductions_done;
  parent->moves_pruned += child->moves_pruned;
  child->used = 0;
  blocks_in_use--;
}

void StopBlockTree(SearchBlock* block) {
  block->lock.Lock();
  block->stop.store(1, std::memory_order_relaxed);
  for (SearchBlock* child : block->children)
    if (child) StopBlockTree(child);
  block->lock.Unlock();
}

int RootSplitAllowed() {
  int first_unpicked = 0;
  while (first_unpicked < root_move_count && (root_moves[first_unpicked].status & kRootPicked))
    first_unpicked++;
  if (first_unpicked < root_move_count && (root_moves[first_unpicked].status & kRootDoNotPrune))
    return 0;
  if (last_iteration_value - 33 <= root_value.load(std::memory_order_relaxed)) return 1;
  return first_unpicked > root_move_count / 3 ? 1 : 0;
}

namespace {

// Non-empty entries and length of ply p's move list, 0 and 0 when the
// block's list ends do not bound a window of its own buffer.
void CountPlyMoves(const SearchBlock* block, int ply, int* moves, int* length) {
  *moves = *length = 0;
  const int32_t* start = block->move_list_end[ply - 1];
  const int32_t* end = block->move_list_end[ply];
  const int32_t* buffer_end = block->move_list + kMoveListSize;
  if (!start || !end || start < block->move_list || end > buffer_end || end < start) return;
  *length = static_cast<int>(end - start);
  for (const int32_t* move = start; move < end; move++)
    if (*move) (*moves)++;
}

// Text appended to a fixed buffer; what does not fit is cut.
void Append(char* text, size_t size, size_t* length, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void Append(char* text, size_t size, size_t* length, const char* format, ...) {
  if (*length + 1 >= size) return;
  va_list args;
  va_start(args, format);
  const int written = vsnprintf(text + *length, size - *length, format, args);
  va_end(args);
  if (written > 0) *length = std::min(size - 1, *length + static_cast<size_t>(written));
}

}  // namespace

// Read while the threads search: the counts shown are a glimpse, not a state.
__attribute__((no_sanitize("thread"))) void PrintSplitBlockTree(SearchBlock* block, int first_ply,
                                                                int indent, int last_ply) {
  char text[2048];
  size_t length = 0;
  text[0] = 0;
  if (first_ply == 1) {
    Append(text, sizeof text, &length, "%d:%d/%d  ", 1, UnpickedRootMoves(), root_move_count);
  } else {
    Append(text, sizeof text, &length, "%*s[p%2d] ", std::clamp(indent - 6, 0, 1024), "",
           block->thread_id);
  }
  int busy = 0;
  for (const SearchBlock* child : block->children)
    if (child) busy++;
  const int split_ply = block->ply;
  int child_indent = indent;
  last_ply = std::min(last_ply, kMaxPly);
  for (int p = std::max(first_ply, 2); p <= last_ply; p++) {
    int moves = 0;
    int list_length = 0;
    CountPlyMoves(block, p, &moves, &list_length);
    Append(text, sizeof text, &length, "%d:%d/%d  ", p, moves, list_length);
    if (p % 8 == 0) Append(text, sizeof text, &length, "\n");
    if (busy > 1 && p == split_ply) {
      child_indent = static_cast<int>(length);
      break;
    }
    // A lent block shows the one ply it works on.
    if (first_ply > 1) break;
  }
  printf("%s\n", text);
  if (first_ply == 1 && busy > 0) {
    for (SearchBlock* child : block->children)
      if (child) PrintSplitBlockTree(child, split_ply + 1, child_indent, last_ply);
  }
  fflush(stdout);
}
