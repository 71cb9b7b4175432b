// Split points: who is lent a block, what a lent block holds, how results
// come back and work is stopped, when the root may be split, the listing of
// the "." request, and the end when split-block memory cannot be had.
#include "search/split.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/moves.h"
#include "frontend/output.h"
#include "search/alpha_beta.h"
#include "search/numa.h"
#include "search/root.h"
#include "search/threads.h"
#include "threads/thread_fixture.h"

namespace {

using search_test::Engine;
using search_test::FindMove;
using thread_test::ThreadTest;
using thread_test::WithinSeconds;

constexpr int kThreads = 8;

// Gives each test eight threads' worth of split blocks without starting real helpers. A test plays
// the helpers itself by setting thread_state and thread_work, the shared arrays SplitSearch reads
// to find idle threads.
class SplitTest : public ThreadTest {
 protected:
  void SetUp() override {
    ThreadTest::SetUp();
    for (int t = 0; t < kThreads; t++) AllocateThreadBlocks(t);
    max_threads = kThreads;
    // A node below the root may be shared by four threads at most, its owner included, so with
    // eight threads the limit shows in the tests.
    smp_group = 4;
    // A null work slot marks a thread as idle; a block pointer in it marks the thread as busy.
    for (int t = 0; t < kThreads; t++) thread_work[t].store(nullptr);
  }
  void TearDown() override {
    // Blocks, states and work slots are global and outlive a test. A block left in use would shift
    // which one the next test is lent, as the first free one is taken.
    for (int i = 1; i <= kSplitBlocksPerThread * kThreads; i++) search_blocks[i]->used = 0;
    for (int t = 1; t < kThreads; t++) thread_state[t].store(kThreadAbsent);
    for (int t = 0; t < kThreads; t++) thread_work[t].store(nullptr);
    ThreadTest::TearDown();
  }

  // A split node at ply on a block of thread owner whose picker has no move
  // left: the owner's own share ends at once, so only the lending shows.
  SearchBlock* EmptySplitNode(int owner, int ply) {
    // Thread t owns the blocks from t * kSplitBlocksPerThread + 1 on, so this is the owner's
    // first. Block 0 stands outside this numbering.
    SearchBlock* node = search_blocks[owner * kSplitBlocksPerThread + 1];
    const int wtm =
        search_test::SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
    node->position = Engine()->position;
    for (int p = 0; p <= ply + 1; p++) node->status[p] = Engine()->status[0];
    node->thread_id = owner;
    node->used = 1;  // a node below block 0 is a block lent to its owner
    node->stop.store(0);
    node->ply = ply;
    node->wtm = wtm;
    node->alpha = node->value = -50;
    node->beta = 50;
    node->depth = 3;
    node->in_check[ply] = 0;
    // The moves of a ply lie between the end of the ply before and its own end; equal ends make
    // the list empty.
    node->move_list_end[ply - 1] = node->move_list;
    node->move_list_end[ply] = node->move_list;
    node->next_status[ply].phase = 10;
    node->next_status[ply].next = node->move_list;
    // A node at ply 1 takes its moves from the root list, so that has to be empty too.
    root_move_count = 0;
    // The owner counts as busy on its node, as in a real search; SplitSearch has to leave this
    // same pointer in the slot when it returns.
    thread_work[owner].store(node);
    return node;
  }

  // Helpers stood in for: each takes the block put into its slot, records
  // that it got one and merges it back at once, as a helper that found
  // nothing would.
  std::set<int> SplitWithStandIns(SearchBlock* node, const std::set<int>& stand_ins, int* result) {
    // Only the helper thread writes this set, and it is read after the join, so it needs no lock.
    std::set<int> served;
    std::atomic<bool> finished{false};
    std::thread helpers([&] {
      while (!finished.load()) {
        for (int k : stand_ins) {
          SearchBlock* block = thread_work[k].load();
          // The slot can also hold the terminate mark, which is no block and must not be followed.
          if (!block || block == kTerminateThread) continue;
          served.insert(k);
          // The global lock is taken before the parent's own. The result is merged and the child
          // unlinked before the count drops, because the owner may go on once the count reaches
          // zero. The slot is emptied last, still under the global lock, so the thread looks idle
          // only when it has finished with the block.
          smp_lock.Lock();
          SearchBlock* parent = block->parent;
          parent->lock.Lock();
          // Passing the block's own alpha as its value brings nothing better than the node has, so
          // the merge leaves value and best move alone.
          MergeChildResults(parent, block, block->alpha);
          parent->children[k] = nullptr;
          parent->child_count.fetch_sub(1);
          parent->lock.Unlock();
          thread_work[k].store(nullptr);
          smp_lock.Unlock();
        }
        SpinLock::Pause();
      }
    });
    WithinSeconds(60, "a split", [&] { *result = SplitSearch(node); });
    finished.store(true);
    helpers.join();
    return served;
  }
};

TEST_F(SplitTest, BelowTheRootTheFirstGroupInThreadOrderIsLent) {
  // All the helpers are ready, yet the group is full after slots 0, 1, 2 (the owner's) and 3, so
  // threads 4 to 7 get nothing.
  for (int t = 1; t < kThreads; t++) thread_state[t].store(kThreadReady);
  SearchBlock* node = EmptySplitNode(2, 5);
  const int splits = smp_splits;
  int result = 0;
  const std::set<int> served = SplitWithStandIns(node, {0, 1, 3, 4, 5, 6, 7}, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(smp_splits, splits + 1);
  // The owner's emptied slot counts as one of the four.
  EXPECT_EQ(served, (std::set<int>{0, 1, 3}));
  EXPECT_EQ(thread_work[2].load(), node) << "the owner works on its block again";
  EXPECT_EQ(node->child_count.load(), 0);
  for (int k = 0; k < kMaxThreads; k++) EXPECT_EQ(node->children[k], nullptr) << k;
}

TEST_F(SplitTest, AtTheRootEveryIdleThreadIsLent) {
  for (int t = 1; t < kThreads; t++) thread_state[t].store(kThreadReady);
  // Ply 1 is the root, where the group limit of four does not hold: all seven other threads are
  // served.
  SearchBlock* node = EmptySplitNode(0, 1);
  int result = 0;
  const std::set<int> served = SplitWithStandIns(node, {1, 2, 3, 4, 5, 6, 7}, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(served, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SplitTest, BusyThreadsAndThreadsNotSetUpAreSkipped) {
  for (int t = 1; t < kThreads; t++) thread_state[t].store(kThreadReady);
  thread_state[3].store(kThreadStarting);
  SearchBlock* node = EmptySplitNode(0, 4);
  // Any block other than the node will do here; it only makes thread 1 look busy, and its slot
  // must come through the split unchanged.
  SearchBlock* elsewhere = search_blocks[5 * kSplitBlocksPerThread + 2];
  thread_work[1].store(elsewhere);
  int result = 0;
  const std::set<int> served = SplitWithStandIns(node, {2, 4, 5, 6, 7}, &result);
  EXPECT_EQ(result, 1);
  // Counting the owner's slot 0, threads 2, 4 and 5 complete the group of four, with 1 and 3
  // passed over. Threads 6 and 7 are idle but come too late.
  EXPECT_EQ(served, (std::set<int>{2, 4, 5}));
  EXPECT_EQ(thread_work[1].load(), elsewhere);
}

TEST_F(SplitTest, NoSplitWithoutAnIdleThreadOrOnAStoppedNode) {
  struct {
    const char* name;
    bool idle_thread;
    bool stopped;
  } cases[] = {
      {"every other thread busy", false, false},
      {"the node stopped", true, true},
  };
  for (const auto& c : cases) {
    for (int t = 1; t < kThreads; t++) thread_state[t].store(kThreadReady);
    SearchBlock* node = EmptySplitNode(0, 4);
    SearchBlock* busy = search_blocks[6 * kSplitBlocksPerThread + 3];
    for (int t = 1; t < kThreads; t++) thread_work[t].store(busy);
    // The stopped case gets an idle thread, so that only the stop flag can be the reason for
    // refusing.
    if (c.idle_thread) thread_work[4].store(nullptr);
    node->stop.store(c.stopped ? 1 : 0);
    const int splits = smp_splits;
    // A refusal returns 0, counts no split and leaves the owner's slot pointing at its node, as
    // the owner goes on searching it alone.
    EXPECT_EQ(SplitSearch(node), 0) << c.name;
    EXPECT_EQ(smp_splits, splits) << c.name;
    EXPECT_EQ(thread_work[0].load(), node) << c.name;
    node->stop.store(0);
  }
}

// Repetition lists: the game's keys of each side, then one key per two plies
// of the path. A helper below the split node must see every key down to the
// split node's own: a return to the split position is a repetition for it.
TEST_F(SplitTest, LentBlockHasTheRepetitionListThroughTheSplitNode) {
  SearchBlock* parent = Engine();
  // The two sides have game lists of different lengths, so a copy that used one side's length for
  // both would show.
  parent->rep_index[0] = 5;
  parent->rep_index[1] = 4;
  for (int side = 0; side < 2; side++)
    for (int i = 0; i < kRepListSize; i++) parent->rep_list[side][i] = 1000u * (side + 1) + i;
  for (int ply = 2; ply <= 9; ply++) {
    parent->ply = ply;
    // Lending a block changes state that all threads share, so the global lock is held around each
    // call.
    smp_lock.Lock();
    SearchBlock* child = AllocSplitBlock(parent, 1);
    smp_lock.Unlock();
    ASSERT_NE(child, nullptr);
    for (int side = 0; side < 2; side++) {
      // The path adds one key per two plies: at ply 9 side 0 has entries up to 5 + 8 / 2 = 9, at
      // ply 2 up to 5 + 0 = 5. Going through plies 2 to 9 covers odd and even ones.
      const int last = parent->rep_index[side] + (ply - 1) / 2;
      for (int i = 0; i <= last; i++)
        EXPECT_EQ(child->rep_list[side][i], parent->rep_list[side][i])
            << "split ply " << ply << ", side " << side << ", entry " << i;
      EXPECT_EQ(child->rep_index[side], parent->rep_index[side]);
    }
    // The next round is lent the same block. Without clearing the list, keys copied in this round
    // could hide one that the next round failed to copy.
    child->used = 0;
    std::memset(child->rep_list, 0, sizeof child->rep_list);
  }
}

TEST_F(SplitTest, LentBlockIsFilledFromTheSplitNode) {
  constexpr int kPly = 3;
  SearchBlock* parent = Engine();
  const int wtm =
      search_test::SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  parent->status[1] = parent->status[0];
  // Two moves are really played, one by each side at plies 1 and 2, so that position, hash keys
  // and the per-ply arrays at ply 3 differ from those of the root.
  for (const char* text : {"e5g6", "f7g6"}) {
    const int ply = text[0] == 'e' ? 1 : 2;
    const int side = ply == 1 ? wtm : Flip(wtm);
    const Move move = FindMove(parent, ply, side, text);
    ASSERT_NE(move, 0) << text;
    parent->current_move[ply] = move;
    ApplyMove(parent, ply, move, side);
  }
  // The fields get values that are easy to tell apart, so one that is not copied, or is copied
  // from the wrong ply, fails its own check below.
  parent->ply = kPly;
  parent->alpha = -31;
  parent->beta = 77;
  parent->value = -31;
  parent->wtm = wtm;
  parent->depth = 6;
  parent->hash_move[kPly] = 1234;
  parent->in_check[kPly] = 1;
  parent->move_phase[kPly] = 4;
  parent->pv[kPly - 1].path[kPly] = 4321;
  parent->pv[kPly - 1].pathl = 9;
  parent->pv[kPly].pathl = 7;
  parent->killers[10][1] = 999;
  parent->next_status[kPly].phase = 6;
  std::snprintf(parent->root_move_text, sizeof parent->root_move_text, "%-8s", "Nxg6");
  std::snprintf(parent->root_move_number_text, sizeof parent->root_move_number_text, "2/40");

  // The block to be lent is made to look used: an old child, a raised stop flag and old counters.
  // Lending must clear these, or the helper would stop at once and its merge would add nodes it
  // never searched.
  SearchBlock* stale = search_blocks[4 * kSplitBlocksPerThread + 7];
  SearchBlock* target = search_blocks[2 * kSplitBlocksPerThread + 1];
  target->children[5] = stale;
  target->stop.store(1);
  target->nodes = 777;
  target->evals = 12;
  target->moves_pruned = 3;

  smp_lock.Lock();
  SearchBlock* child = AllocSplitBlock(parent, 2);
  smp_lock.Unlock();
  ASSERT_EQ(child, target) << "the first free block of the thread";
  EXPECT_EQ(child->used, 1);
  EXPECT_EQ(child->stop.load(), 0);
  EXPECT_EQ(child->children[5], nullptr);
  EXPECT_EQ(child->ply, kPly);
  EXPECT_EQ(child->position.hash_key, parent->position.hash_key);
  EXPECT_EQ(
      std::memcmp(child->position.board, parent->position.board, sizeof child->position.board), 0);
  EXPECT_EQ(child->pv[kPly - 1].path[kPly], 4321);
  EXPECT_EQ(child->pv[kPly - 1].pathl, 9);
  EXPECT_EQ(child->pv[kPly].pathl, 7);
  EXPECT_EQ(child->next_status[kPly].phase, 6);
  EXPECT_EQ(child->hash_move[kPly], 1234);
  EXPECT_EQ(child->saved_hash_key[kPly], parent->saved_hash_key[kPly]);
  // The end has to point into the child's own buffer; the parent's pointer copied as it stands
  // would lead into the parent's moves.
  EXPECT_EQ(child->move_list_end[kPly], child->move_list) << "its own move buffer";
  for (int p = 1; p <= kPly + 1; p++) {
    EXPECT_EQ(child->current_move[p], parent->current_move[p]) << "ply " << p;
    EXPECT_EQ(child->in_check[p], parent->in_check[p]) << "ply " << p;
    EXPECT_EQ(child->move_phase[p], parent->move_phase[p]) << "ply " << p;
    EXPECT_EQ(child->status[p].rule50, parent->status[p].rule50) << "ply " << p;
  }
  EXPECT_EQ(child->killers[10][1], 999);
  // Counters start from zero because the merge adds them to the parent's; copied totals would be
  // counted twice.
  EXPECT_EQ(child->nodes, 0u);
  EXPECT_EQ(child->evals, 0u);
  EXPECT_EQ(child->moves_pruned, 0);
  EXPECT_EQ(child->alpha, -31);
  EXPECT_EQ(child->beta, 77);
  EXPECT_EQ(child->value, -31);
  EXPECT_EQ(child->wtm, wtm);
  EXPECT_EQ(child->depth, 6);
  EXPECT_STREQ(child->root_move_text, "Nxg6    ");
  EXPECT_STREQ(child->root_move_number_text, "2/40");
  child->used = 0;
}

TEST_F(SplitTest, ThreadWithoutAFreeBlockBorrowsOneOrGetsNone) {
  SearchBlock* parent = Engine();
  parent->ply = 4;
  smp_block_failures = 0;
  display_options = 128;
  auto block_of = [](int thread, int i) {
    return search_blocks[thread * kSplitBlocksPerThread + i];
  };
  // Thread 3 has no block of its own left while the other threads' blocks are free.
  for (int i = 1; i <= kSplitBlocksPerThread; i++) block_of(3, i)->used = 1;

  testing::internal::CaptureStdout();
  smp_lock.Lock();
  SearchBlock* borrowed = AllocSplitBlock(parent, 3);
  smp_lock.Unlock();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING.  optimal SMP block cannot be allocated, thread 3\n");
  // The search for a substitute starts at block 1, which belongs to thread 0. The caller gets a
  // usable block, but the failure is still counted.
  EXPECT_EQ(borrowed, block_of(0, 1)) << "the first free block of all";
  EXPECT_EQ(smp_block_failures, 1);

  // With the blocks of all eight threads in use there is nothing to borrow: both messages appear
  // and the result is null, which a caller has to expect.
  for (int i = 1; i <= kSplitBlocksPerThread * kThreads; i++) search_blocks[i]->used = 1;
  testing::internal::CaptureStdout();
  smp_lock.Lock();
  EXPECT_EQ(AllocSplitBlock(parent, 3), nullptr);
  smp_lock.Unlock();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "WARNING.  optimal SMP block cannot be allocated, thread 3\n"
            "ERROR.  no SMP block can be allocated\n");
  // After the fifth failure of the run the messages stop.
  smp_block_failures = 5;
  testing::internal::CaptureStdout();
  smp_lock.Lock();
  EXPECT_EQ(AllocSplitBlock(parent, 3), nullptr);
  smp_lock.Unlock();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  for (int i = 1; i <= kSplitBlocksPerThread * kThreads; i++) search_blocks[i]->used = 0;
  smp_block_failures = 0;
}

// A child's value counts only if it beats the node's, the child was not stopped, the search is not
// aborted and the child searched at least one node. Its counters are added and its block is freed
// in each of these cases.
TEST_F(SplitTest, MergeTakesTheBetterResultOfAChildThatCounts) {
  struct {
    const char* name;
    uint64_t child_nodes;
    bool stopped;
    int value;
    bool aborted;
    bool taken;
  } cases[] = {
      {"better value", 500, false, 40, false, true},
      {"no better than the node's", 500, false, 10, false, false},
      {"stopped by a sibling", 500, true, 40, false, false},
      {"search aborted", 500, false, 40, true, false},
      {"searched nothing", 0, false, 40, false, false},
  };
  SearchBlock* parent = search_blocks[1 * kSplitBlocksPerThread + 1];
  SearchBlock* child = search_blocks[2 * kSplitBlocksPerThread + 1];
  for (const auto& c : cases) {
    // Each merge changes the parent and frees the child, so both are set up again for every case.
    parent->ply = 6;
    parent->value = 10;
    parent->best_move = 11;
    parent->pv[6].pathl = 8;
    parent->nodes = 1000;
    parent->evals = 100;
    parent->fail_highs = 5;
    parent->reductions_done = 7;
    child->used = 1;
    child->nodes = c.child_nodes;
    child->evals = 50;
    child->fail_highs = 2;
    child->reductions_done = 3;
    child->stop.store(c.stopped ? 1 : 0);
    // The child's current move at the node's ply becomes the node's best move when its value is
    // taken, so the index has to match parent->ply.
    child->current_move[6] = 22;
    child->pv[6].pathl = 12;
    abort_search.store(c.aborted ? 1 : 0);
    MergeChildResults(parent, child, c.value);
    // The flag is global and is lowered right after the merge, or the next case would run as an
    // aborted search.
    abort_search.store(0);
    EXPECT_EQ(parent->value, c.taken ? c.value : 10) << c.name;
    EXPECT_EQ(parent->best_move, c.taken ? 22 : 11) << c.name;
    EXPECT_EQ(parent->pv[6].pathl, c.taken ? 12 : 8) << c.name;
    EXPECT_EQ(parent->nodes, 1000 + c.child_nodes) << c.name;
    EXPECT_EQ(parent->evals, 150u) << c.name;
    EXPECT_EQ(parent->fail_highs, 7u) << c.name;
    EXPECT_EQ(parent->reductions_done, 10) << c.name;
    EXPECT_EQ(child->used, 0) << c.name;
  }
  child->stop.store(0);
}

TEST_F(SplitTest, StopReachesEveryBlockBelowAndNoneBeside) {
  auto block_of = [](int thread) { return search_blocks[thread * kSplitBlocksPerThread + 5]; };
  SearchBlock* top = block_of(0);
  SearchBlock* beside = block_of(1);
  SearchBlock* below = block_of(2);
  SearchBlock* deeper = block_of(3);
  SearchBlock* deepest = block_of(4);
  for (SearchBlock* block : {top, beside, below, deeper, deepest}) {
    block->stop.store(0);
    for (SearchBlock*& child : block->children) child = nullptr;
  }
  // The tree is top over below, and below over deeper and deepest. Two levels of children show
  // that the stop goes down past the direct ones, while beside hangs under none of them.
  top->children[2] = below;
  below->children[3] = deeper;
  below->children[6] = deepest;
  // The walk follows the children pointers, which change as blocks are lent and merged; the global
  // lock holds them still.
  smp_lock.Lock();
  StopBlockTree(top);
  smp_lock.Unlock();
  for (SearchBlock* block : {top, below, deeper, deepest}) EXPECT_EQ(block->stop.load(), 1);
  EXPECT_EQ(beside->stop.load(), 0);
  for (SearchBlock* block : {top, below, deeper, deepest}) {
    block->stop.store(0);
    for (SearchBlock*& child : block->children) child = nullptr;
  }
}

// The root may be split while its value has dropped by no more than 33 since the last iteration,
// or once more than a third of the moves are handed out: of 12 moves, 4 are not enough and 5 are.
// A next move marked kRootDoNotPrune forbids it even when the value holds.
TEST_F(SplitTest, RootSplitWaitsForAStableRoot) {
  struct {
    const char* name;
    int picked;        // root moves already handed out, from the first
    bool next_pinned;  // the next one may not be pruned
    int last_iteration;
    int root;
    int allowed;
  } cases[] = {
      {"holding the value", 1, false, 20, 0, 1},
      {"value 33 below the last", 1, false, 33, 0, 1},
      {"value dropped, few moves done", 3, false, 100, 0, 0},
      {"value dropped, a third done", 4, false, 100, 0, 0},
      {"value dropped, past a third", 5, false, 100, 0, 1},
      {"next move kept from pruning", 5, true, 0, 0, 0},
      {"every move handed out", 12, false, 100, 0, 1},
  };
  for (const auto& c : cases) {
    root_move_count = 12;
    for (int i = 0; i < root_move_count; i++) {
      root_moves[i] = {i + 1, i < c.picked ? uint32_t{kRootPicked} : 0u, 0};
    }
    // The list counts from zero, so with five moves handed out root_moves[5] is the next one.
    if (c.next_pinned) root_moves[c.picked].status |= kRootDoNotPrune;
    last_iteration_value = c.last_iteration;
    root_value.store(c.root);
    // With all 12 moves handed out there is no next move whose mark could be looked at.
    EXPECT_EQ(RootSplitAllowed(), c.allowed) << c.name;
  }
  root_move_count = 0;
  last_iteration_value = 0;
}

// Each ply is listed as moves left over moves in all. At ply 1 one of three root moves is picked,
// giving 2/3; at ply 2 a zero entry marks the taken move, again 2/3; ply 3 has all four, 4/4.
TEST_F(SplitTest, StatusListingShowsEachLentBlockUnderItsSplitPly) {
  SearchBlock* root = Engine();
  search_test::SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
  root_move_count = 3;
  root_moves[0] = {1, kRootPicked, 0};
  root_moves[1] = {2, 0, 0};
  root_moves[2] = {3, 0, 0};
  // Ply 2 holds three moves, one of them taken; ply 3 four.
  int32_t* list = root->move_list;
  root->move_list_end[1] = list;
  list[0] = 5;
  list[1] = 0;
  list[2] = 7;
  root->move_list_end[2] = list + 3;
  for (int i = 3; i < 7; i++) list[i] = 9;
  root->move_list_end[3] = list + 7;
  root->ply = 3;
  for (SearchBlock*& child : root->children) child = nullptr;
  SearchBlock* first = search_blocks[2 * kSplitBlocksPerThread + 1];
  SearchBlock* second = search_blocks[5 * kSplitBlocksPerThread + 1];
  for (SearchBlock* child : {first, second}) {
    for (SearchBlock*& grandchild : child->children) grandchild = nullptr;
    // The children's lists for ply 4 start at the head of their own buffers, so the end of ply 3
    // has to be set there.
    child->move_list_end[3] = child->move_list;
    child->move_list[0] = 4;
    child->move_list[1] = 4;
    child->move_list_end[4] = child->move_list + 2;
  }
  first->thread_id = 2;
  second->thread_id = 5;
  root->children[2] = first;
  root->children[5] = second;

  testing::internal::CaptureStdout();
  PrintSplitBlockTree(root, 1, 0, 5);
  const std::string text = testing::internal::GetCapturedStdout();
  const std::string head = "1:2/3  2:2/3  3:4/4  ";
  // The head is 21 characters long and "[p 2] " takes 6, so 15 blanks put the child's ply 4 entry
  // at column 21, just where ply 4 would follow in the line above.
  EXPECT_EQ(text, head + "\n" + std::string(head.size() - 6, ' ') + "[p 2] 4:2/2  \n" +
                      std::string(head.size() - 6, ' ') + "[p 5] 4:2/2  \n");
  for (SearchBlock*& child : root->children) child = nullptr;
  root_move_count = 0;
}

// Takes the place of the system call behind commit_block_memory, reporting failure by a null
// result and an error number.
void* FailToCommit(size_t, int* error) {
  *error = ENOMEM;
  return nullptr;
}

// The memory of a thread's split blocks cannot be had: the program says so
// and ends with status 1 (not with the system's error number).
TEST(SplitBlockMemoryTest, CommitFailureEndsTheProgramWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string log_name = std::string(BRENOK_BINARY_DIR) + "/threads_commit_failure.log";
  // A log left by an earlier run could satisfy the checks below even if the child wrote nothing.
  std::remove(log_name.c_str());
  // The child process alone sees the replaced function and log file. The empty pattern accepts
  // whatever it prints, so the message is looked for in the log, which outlives it.
  EXPECT_EXIT(
      {
        log_file = std::fopen(log_name.c_str(), "wb");
        commit_block_memory = FailToCommit;
        AllocateThreadBlocks(kMaxThreads - 1);
      },
      testing::ExitedWithCode(1), "");
  std::ifstream log(log_name);
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("ERROR.  unable to commit "), std::string::npos) << text.str();
  EXPECT_NE(text.str().find(std::strerror(ENOMEM)), std::string::npos) << text.str();
  std::remove(log_name.c_str());
}

}  // namespace

namespace {

// A helper at a root split fails high with a move the main thread did not
// pick last: the root node must end with that move as its current move,
// which the driver's fail-high line names.
TEST_F(SplitTest, FailHighAtARootSplitLeavesItsMoveCurrent) {
  constexpr int kBeta = 200;
  const int wtm =
      search_test::SetPosition("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -");
  SearchBlock* root = Engine();
  root->status[1] = root->status[0];
  BuildRootMoveList(wtm);
  ASSERT_GT(root_move_count, 3);
  // The main thread starts with the first root move itself and goes on to later ones, so this move
  // is current at the end only if the merge put it there.
  const Move failing = root_moves[0].move;
  max_threads = 2;
  smp_min_split_nodes = 0;
  smp_split_at_root = 1;
  iteration_depth = 3;
  root_alpha.store(-kBeta);
  root_beta.store(kBeta);
  root_value.store(-kBeta);
  // Equal to the root value, so the root counts as stable and a split is not held back by a
  // dropped value.
  last_iteration_value = -kBeta;
  thread_state[1].store(kThreadReady);
  thread_work[1].store(nullptr);

  // The stand-in for helper 1 merges every block below the root back
  // unchanged and fails high at the root, then takes no more work.
  std::atomic<bool> finished{false};
  std::atomic<bool> failed_high{false};
  std::atomic<bool> waiting{false};
  std::thread helper([&] {
    smp_lock.Lock();
    // The helper reports itself idle before the search begins, in the counter that a real waiting
    // helper would raise.
    threads_idle.fetch_add(1);
    smp_lock.Unlock();
    waiting.store(true);
    while (!finished.load()) {
      SearchBlock* block = thread_work[1].load();
      if (!block || block == kTerminateThread) {
        SpinLock::Pause();
        continue;
      }
      const bool at_root = block->ply == 1;
      int value = block->alpha;
      if (at_root) {
        block->current_move[1] = failing;
        // A child with no nodes is ignored by the merge, so one node is needed for the fail high
        // to count.
        block->nodes = 1;
        // 250 lies above the beta of 200, and the search must return it unclipped.
        value = kBeta + 50;
      }
      smp_lock.Lock();
      SearchBlock* parent = block->parent;
      parent->lock.Lock();
      MergeChildResults(parent, block, value);
      parent->children[1] = nullptr;
      parent->child_count.fetch_sub(1);
      parent->lock.Unlock();
      thread_work[1].store(nullptr);
      if (at_root) {
        // After the fail high the helper leaves the idle count and the ready state before it lets
        // go of the global lock, so no later split can pick it.
        threads_idle.fetch_sub(1);
        thread_state[1].store(kThreadStarting);
        failed_high.store(true);
      }
      smp_lock.Unlock();
    }
  });
  // Idle before the search starts, so that the root can be split at once.
  while (!waiting.load()) std::this_thread::yield();
  int value = 0;
  WithinSeconds(60, "the root search", [&] {
    thread_work[0].store(root);
    root->in_check[1] = 0;
    value = AlphaBetaSearch(root, -kBeta, kBeta, wtm, 3, 1, 0);
  });
  // The helper has to serve splits until the search has returned; the join then makes what it
  // wrote visible to the checks.
  finished.store(true);
  helper.join();
  ASSERT_TRUE(failed_high.load()) << "the root was not split";
  EXPECT_EQ(value, kBeta + 50);
  EXPECT_EQ(root->current_move[1], failing);
  EXPECT_EQ(root->best_move, failing);
}

}  // namespace
