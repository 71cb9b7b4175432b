#include "board/game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/audit.h"
#include "board/fen.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/setup.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "support/board_fixture.h"

namespace {

char words[kMaxArgs][kArgSize];

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block = FixtureBlock();
    initial_fen[0] = 0;
    SetInitialPosition(block);
  }

  void Set(const char* fen) {
    const int count = SplitArguments(fen, words, " ;");
    ASSERT_EQ(TrySetBoardFromFEN(block, count, words, 0), 1) << fen;
  }

  // Plays a move of the side to move as the game loop does and returns
  // CheckGameDraw for the position reached.
  int Play(const char* text) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    const Move move = ParseMoveText(block, buffer, 0, side_to_move, 1, 0);
    EXPECT_NE(move, 0) << text;
    MakeGameMove(block, move, side_to_move);
    side_to_move = Flip(side_to_move);
    return CheckGameDraw(block, side_to_move);
  }

  SearchBlock* block = nullptr;
};

// The draw is claimed at exactly the third occurrence, not before and not at
// the fourth.
TEST_F(GameTest, ThirdOccurrenceIsADraw) {
  const char* moves[] = {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6",
                         "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"};
  const int expected[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0};
  for (int i = 0; i < 12; i++) EXPECT_EQ(Play(moves[i]), expected[i]) << "half-move " << i + 1;
}

TEST_F(GameTest, IrreversibleMoveEmptiesTheLists) {
  Play("Nf3");
  Play("Nf6");
  Play("Ng1");
  Play("Ng8");
  EXPECT_EQ(block->rep_index[white], 2);
  Play("e4");
  EXPECT_EQ(block->rep_index[white], 0);
  EXPECT_EQ(block->rep_index[black], 0);
  EXPECT_EQ(block->status[0].rule50, 0);
  // The start position can no longer count as repeated.
  EXPECT_EQ(IsRepeatedPosition(block, 0, black), 0);
}

TEST_F(GameTest, FiftyMoveRuleComesFirst) {
  Play("Nf3");
  Play("Nf6");
  Play("Ng1");
  Play("Ng8");
  Play("Nf3");
  Play("Nf6");
  Play("Ng1");
  block->status[0].rule50 = 99;
  EXPECT_EQ(CheckGameDraw(block, side_to_move), 0);
  EXPECT_EQ(Play("Ng8"), 2);  // the third occurrence as well
  block->status[0].rule50 = 100;
  EXPECT_EQ(IsRepeatedPosition(block, 0, side_to_move), 1);
}

TEST_F(GameTest, IsRepeatedPositionLooksAtTheGivenSide) {
  Play("Nf3");
  Play("Nf6");
  Play("Ng1");
  EXPECT_EQ(IsRepeatedPosition(block, 0, black), 0);
  Play("Ng8");
  EXPECT_EQ(IsRepeatedPosition(block, 0, white), 1);
  EXPECT_EQ(IsRepeatedPosition(block, 0, black), 0);
}

TEST_F(GameTest, CastlingLeavesNoCastledMark) {
  Set("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  Play("O-O");
  EXPECT_EQ(block->status[0].castle[white], 0);
  EXPECT_EQ(block->status[0].castle[black], 3);
  Play("O-O-O");
  EXPECT_EQ(block->status[0].castle[black], 0);
  EXPECT_EQ(block->position.board[F1], rook);
  EXPECT_EQ(block->position.board[D8], -rook);
}

// A full game part loses its oldest key and keeps the newest; the list's
// second half stays free for the search path.
TEST_F(GameTest, FullRepetitionListKeepsTheNewestKeys) {
  const u64 sentinel = 0x5a5a5a5a5a5a5a5aull;
  for (int i = 0; i < kRepListSize; i++)
    block->rep_list[white][i] = i < kGameRepEntries ? i + 1 : sentinel;
  block->rep_index[white] = kGameRepEntries;
  const u64 key = block->position.hash_key;
  Play("Nf3");
  ASSERT_EQ(block->rep_index[white], kGameRepEntries);
  EXPECT_EQ(block->rep_list[white][0], 2u);
  EXPECT_EQ(block->rep_list[white][kGameRepEntries - 2], static_cast<u64>(kGameRepEntries));
  EXPECT_EQ(block->rep_list[white][kGameRepEntries - 1], key);
  for (int i = kGameRepEntries; i < kRepListSize; i++)
    EXPECT_EQ(block->rep_list[white][i], sentinel) << "entry " << i;
  // The search stores its path at rep_index + (ply - 1) / 2 for plies up to
  // 127, which must stay inside the list.
  EXPECT_LE(kGameRepEntries + (kMaxPly - 2) / 2, kRepListSize - 1);
}

// A long reversible stretch never overruns the list, and what the list
// keeps is the newest positions of the side, oldest first.
TEST_F(GameTest, LongReversibleStretch) {
  Set("7k/8/8/8/8/8/8/R6K w - -");
  // The rook tours the a-file and back while the black king shuffles: 24
  // half-moves a cycle.
  const char* white_moves[] = {"Ra2", "Ra3", "Ra4", "Ra5", "Ra6", "Ra7",
                               "Ra6", "Ra5", "Ra4", "Ra3", "Ra2", "Ra1"};
  const char* black_moves[] = {"Kg8", "Kh8"};
  std::vector<u64> white_keys;
  int third_occurrences = 0;
  // Below 255 half-moves: the fifty-move count is one byte.
  for (int half_move = 0; half_move < 240; half_move++) {
    int result;
    if (half_move % 2 == 0) {
      white_keys.push_back(block->position.hash_key);
      result = Play(white_moves[(half_move / 2) % 12]);
    } else {
      result = Play(black_moves[(half_move / 2) % 2]);
    }
    ASSERT_LE(block->rep_index[white], kGameRepEntries);
    ASSERT_LE(block->rep_index[black], kGameRepEntries);
    if (result == 1) third_occurrences++;
    if (half_move >= 100) {
      EXPECT_EQ(result, 2) << "half-move " << half_move + 1;
    }
  }
  EXPECT_GT(third_occurrences, 0);
  const int kept = block->rep_index[white];
  ASSERT_EQ(kept, kGameRepEntries);
  for (int i = 0; i < kept; i++)
    EXPECT_EQ(block->rep_list[white][i], white_keys[white_keys.size() - kept + i]) << i;
}

// The audit finds nothing after any generated move, two plies deep, in
// positions with castling, en passant, promotions and checks.
TEST_F(GameTest, AuditAfterEveryMove) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6",
      "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3",
  };
  auto first = std::make_unique<SearchBlock>();
  auto second = std::make_unique<SearchBlock>();
  for (const char* fen : fens) {
    Set(fen);
    const int wtm = side_to_move;
    Move moves[kMaxPositionMoves];
    Move* end = ListCaptureMoves(block, 0, wtm, moves);
    end = ListQuietMoves(block, 0, wtm, end);
    int audited = 0;
    for (const Move* m = moves; m < end; m++) {
      if (!VerifyLegalMove(block, 0, wtm, *m)) continue;
      first->position = block->position;
      first->status[0] = block->status[0];
      first->rep_index[black] = first->rep_index[white] = 0;
      MakeGameMove(first.get(), *m, wtm);
      AuditPosition(first.get(), 0, *m, "GameTest(1)");
      ASSERT_EQ(DifferenceFromRecomputed(first.get(), 0), "") << fen << " " << FixtureMoveText(*m);
      audited++;
      Move replies[kMaxPositionMoves];
      Move* replies_end = ListCaptureMoves(first.get(), 0, Flip(wtm), replies);
      replies_end = ListQuietMoves(first.get(), 0, Flip(wtm), replies_end);
      for (const Move* r = replies; r < replies_end; r++) {
        if (!VerifyLegalMove(first.get(), 0, Flip(wtm), *r)) continue;
        second->position = first->position;
        second->status[0] = first->status[0];
        second->rep_index[black] = second->rep_index[white] = 0;
        MakeGameMove(second.get(), *r, Flip(wtm));
        AuditPosition(second.get(), 0, *r, "GameTest(2)");
        ASSERT_EQ(DifferenceFromRecomputed(second.get(), 0), "")
            << fen << " " << FixtureMoveText(*m) << " " << FixtureMoveText(*r);
        audited++;
      }
    }
    EXPECT_GT(audited, 0) << fen;
  }
}

TEST_F(GameTest, PerftRefusesDepthsThePlyArraysCannotHold) {
  block->status[1] = block->status[0];
  block->move_list_end[0] = block->move_list;
  const int depths[] = {0, -1, kMaxPerftDepth + 1, 200};
  for (const int depth : depths) {
    perft_count = 0;
    CountPerftNodes(block, 1, depth, white);
    EXPECT_EQ(perft_count, 0u) << depth;
  }
  // The deepest allowed depth fits the move list with a full window a ply.
  EXPECT_LE(kMaxPerftDepth * kMaxPositionMoves, kMoveListSize);
  EXPECT_LT(kMaxPerftDepth, kMaxPly);
}

}  // namespace
