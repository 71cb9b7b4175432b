// The staged move picker and the evasion picker: which moves come out in
// which phase and order, and that each move comes out exactly once.

#include "search/move_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/movegen.h"
#include "search_setup.h"

using namespace search_test;

namespace {

using Picked = std::vector<std::pair<int, std::string>>;  // phase, move

// Each test plants hash moves and killers by hand, drains one picker through PickAll, then
// compares the moves with a fresh generator list. Phase numbers are checked only where the order
// matters.
class MoveOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSearchState(); }

  // The position of fen standing at ply, with the picker's state fresh.
  int Prepare(const char* fen, int ply) {
    // The position is loaded at ply 0, so its status entry is copied to ply, where the picker
    // under test will look.
    const int wtm = SetPosition(fen);
    block_ = Engine();
    block_->status[ply] = block_->status[0];
    // The list of ply - 1 ends where the buffer starts, as though the earlier plies had generated
    // nothing.
    block_->move_list_end[ply - 1] = block_->move_list;
    // Phase 2 is where both pickers start; a hash move is reported under this number. Killers are
    // not touched here, so a test that plants one in a loop has to remove it itself.
    block_->next_status[ply].phase = 2;
    block_->hash_move[ply] = 0;
    return wtm;
  }

  // EXPECT_NE is used because a gtest ASSERT cannot stand in a function that returns a value. A
  // text that matches no move fails the test, and the 0 returned then reads as no move.
  Move Find(int wtm, const char* text) {
    const Move move = FindMove(block_, 0, wtm, text);
    EXPECT_NE(move, 0) << text;
    return move;
  }

  // Calls the picker until it returns phase 0 and records each phase with the move left in
  // current_move[ply]. Repeated moves are kept, so a later comparison can notice them.
  template <typename Picker>
  Picked PickAll(Picker picker, int ply, int wtm) {
    Picked picked;
    // The bound ends the loop if a picker never returns 0, so the test fails on its comparison
    // instead of hanging.
    for (int guard = 0; guard < 400; guard++) {
      const int phase = picker(block_, ply, wtm);
      if (!phase) break;
      picked.emplace_back(phase, MoveText(block_->current_move[ply]));
    }
    return picked;
  }

  // Every pseudo-legal move of the position, as text, sorted.
  std::vector<std::string> AllMoves(int wtm) {
    Move moves[kMaxPositionMoves];
    Move* end = ListCaptureMoves(block_, 0, wtm, moves);
    // Quiet moves are written from where the captures ended, giving one unbroken list.
    end = ListQuietMoves(block_, 0, wtm, end);
    std::vector<std::string> texts;
    for (Move* move = moves; move < end; move++) texts.push_back(MoveText(*move));
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  // Drops the phases but not the duplicates. Comparing the result with a generator list therefore
  // shows both faults: a skipped move makes it shorter, a repeated one longer.
  static std::vector<std::string> MovesOf(const Picked& picked) {
    std::vector<std::string> texts;
    for (const auto& entry : picked) texts.push_back(entry.second);
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  SearchBlock* block_ = nullptr;
};

// The hash move is itself a capture, Nxf7, so it turns up again when the captures are generated.
// The full comparison at the end fails if it is handed out a second time.
TEST_F(MoveOrderTest, HashMoveCaptureComesFirstAndNeverAgain) {
  const int wtm = Prepare("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 2);
  block_->hash_move[2] = Find(wtm, "e5f7");
  const Picked picked = PickAll(PickNextMove, 2, wtm);
  ASSERT_FALSE(picked.empty());
  EXPECT_EQ(picked[0], std::make_pair(2, std::string("e5f7")));
  EXPECT_EQ(MovesOf(picked), AllMoves(wtm));
}

// The first killer repeats the hash move, so phase 5 offers nothing and the second pick is already
// the other killer in phase 6.
TEST_F(MoveOrderTest, KillerEqualToTheHashMoveIsNotOfferedTwice) {
  const int wtm = Prepare("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2);
  block_->hash_move[2] = Find(wtm, "g1f3");
  block_->killers[2][0] = Find(wtm, "g1f3");
  block_->killers[2][1] = Find(wtm, "d2d4");
  const Picked picked = PickAll(PickNextMove, 2, wtm);
  ASSERT_GE(picked.size(), 2u);
  EXPECT_EQ(picked[0], std::make_pair(2, std::string("g1f3")));
  EXPECT_EQ(picked[1], std::make_pair(6, std::string("d2d4")));
  EXPECT_EQ(MovesOf(picked), AllMoves(wtm));
}

// The expected order is winning capture (4), first killer (5), second killer (6), then everything
// left (10).
TEST_F(MoveOrderTest, LosingCaptureComesAfterTheKillersBeforeQuietMoves) {
  // Nxh5 wins a knight; Qxd5 loses the queen to cxd5.
  const int wtm = Prepare("4k3/8/2p5/3p3n/8/6N1/3Q4/4K3 w - -", 2);
  block_->killers[2][0] = Find(wtm, "e1f1");
  block_->killers[2][1] = Find(wtm, "e1e2");
  const Picked picked = PickAll(PickNextMove, 2, wtm);
  ASSERT_GE(picked.size(), 4u);
  EXPECT_EQ(picked[0], std::make_pair(4, std::string("g3h5")));
  EXPECT_EQ(picked[1], std::make_pair(5, std::string("e1f1")));
  EXPECT_EQ(picked[2], std::make_pair(6, std::string("e1e2")));
  EXPECT_EQ(picked[3], std::make_pair(10, std::string("d2d5")));
  // The losing capture shares phase 10 with the quiet moves, so only its place at index 3 sets it
  // apart from them.
  for (size_t i = 4; i < picked.size(); i++) EXPECT_EQ(picked[i].first, 10);
  EXPECT_EQ(MovesOf(picked), AllMoves(wtm));
}

TEST_F(MoveOrderTest, WithoutCapturesOrValidKillersTheHashMoveLeadsToQuietMoves) {
  const int wtm = Prepare("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2);
  block_->hash_move[2] = Find(wtm, "e2e4");
  // Killers from other positions that cannot be played here.
  block_->killers[2][0] = MakeMove(C3, E4, knight);
  // White does have a bishop on f1, but the pawn on e2 blocks its way to c4; the other killer
  // starts from an empty square.
  block_->killers[2][1] = MakeMove(F1, C4, bishop);
  const Picked picked = PickAll(PickNextMove, 2, wtm);
  // Sixteen pawn moves and four knight moves; a killer let through by mistake would make it 21 or
  // more.
  ASSERT_EQ(picked.size(), 20u);
  EXPECT_EQ(picked[0], std::make_pair(2, std::string("e2e4")));
  Move quiet[kMaxPositionMoves];
  Move* end = ListQuietMoves(block_, 2, wtm, quiet);
  // Index 0 holds the hash move, so the generated moves are matched from 1 on. The counter stays
  // put when the loop passes over e2e4.
  size_t at = 1;
  for (Move* move = quiet; move < end; move++) {
    if (MoveText(*move) == "e2e4") continue;
    ASSERT_LT(at, picked.size());
    EXPECT_EQ(picked[at], std::make_pair(10, MoveText(*move))) << "generation order at " << at;
    at++;
  }
}

// The same killer is planted two plies up in both cases. At ply 3 it comes out in phase 7, at ply
// 2 it waits for the remaining moves in phase 10.
TEST_F(MoveOrderTest, KillersTwoPliesUpAreUsedFromPlyThreeOnly) {
  struct {
    const char* name;
    int ply;
    int killer_phase;  // phase of g1f3, the killer of ply - 2
  } cases[] = {
      {"ply 2 never takes the killers of ply 0", 2, 10},
      {"ply 3 takes the killers of ply 1", 3, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = Prepare("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", c.ply);
    block_->killers[c.ply - 2][0] = Find(wtm, "g1f3");
    const Picked picked = PickAll(PickNextMove, c.ply, wtm);
    // Stays 0 if g1f3 is never picked, which matches neither case.
    int phase = 0;
    for (const auto& entry : picked)
      if (entry.second == "g1f3") phase = entry.first;
    EXPECT_EQ(phase, c.killer_phase);
    EXPECT_EQ(MovesOf(picked), AllMoves(wtm));
    // Prepare does not clear killers, so the planted one is taken out before the next case.
    block_->killers[c.ply - 2][0] = 0;
  }
}

// The king has two ways out, Kxd2 and Kf1, as the queen covers d1, e2 and f2. With Kf1 as hash
// move the picks are Kf1 in phase 2, then Kxd2 in phase 10.
TEST_F(MoveOrderTest, EvasionsComeSafeCaptureFirstAndEachOnce) {
  // The queen checks from d2, where only the king can take it.
  struct {
    const char* name;
    const char* hash_move;
  } cases[] = {{"no hash move", ""}, {"a hash move among the evasions", "e1f1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSearchState();
    const int wtm = Prepare("4k3/8/8/8/8/8/3q4/4K2R w K -", 2);
    if (*c.hash_move) block_->hash_move[2] = Find(wtm, c.hash_move);
    const Picked picked = PickAll(PickNextEscape, 2, wtm);
    Move evasions[kMaxPositionMoves];
    Move* end = ListEscapeMoves(block_, 2, wtm, evasions);
    std::vector<std::string> expected;
    for (Move* move = evasions; move < end; move++) expected.push_back(MoveText(*move));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(MovesOf(picked), expected);
    ASSERT_FALSE(picked.empty());
    // Index of the first pick that comes from the generated list: 0 without a hash move, 1 behind
    // it.
    size_t first_generated = 0;
    if (*c.hash_move) {
      EXPECT_EQ(picked[0], std::make_pair(2, std::string(c.hash_move)));
      first_generated = 1;
    }
    ASSERT_LT(first_generated, picked.size());
    EXPECT_EQ(picked[first_generated], std::make_pair(10, std::string("e1d2")));
    for (size_t i = first_generated; i < picked.size(); i++) EXPECT_EQ(picked[i].first, 10);
  }
}

TEST_F(MoveOrderTest, BadPhaseEndsThePicker) {
  const int wtm = Prepare("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 2);
  block_->next_status[2].phase = 42;
  testing::internal::CaptureStdout();
  EXPECT_EQ(PickNextMove(block_, 2, wtm), 0);
  // Phase 4 is a regular one for PickNextMove, which reports captures under it, but the evasion
  // picker has no such phase and must report it and return 0.
  block_->next_status[2].phase = 4;
  EXPECT_EQ(PickNextEscape(block_, 2, wtm), 0);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("oops!  next_status.phase is bad! [evasion 4]"), std::string::npos)
      << output;
}

}  // namespace
