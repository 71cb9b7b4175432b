/*
 * Pondering is tested from the choice of a predicted reply to the use of what the ponder search
 * found. After the engine's move, TakePredictedReply shifts last_pv and sets ponder_move;
 * ChoosePonderMove confirms that move or finds another; Ponder searches behind it and leaves
 * ponder_result, ponder_value and ponder_line; UsePonderResult then keeps or drops them once the
 * opponent has moved. These stages communicate through globals, so each test sets the ones its
 * stage reads. Positions come from moves played through the fixture.
 */
#include "frontend/ponder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/moves.h"
#include "frontend/game_loop_fixture.h"

namespace {

using game_loop_test::Contains;
using game_loop_test::GameLoopTest;
using game_loop_test::Printed;

class PonderTest : public GameLoopTest {
 protected:
  // A line of moves from the game position, as a search leaves it.
  PVRecord Line(std::initializer_list<const char*> moves, int depth) {
    // Path entries start at index 1 and pathl is one more than the number of moves, so six moves
    // give pathl 7 and an empty line differs from a line of one move.
    PVRecord line{};
    int ply = 0;
    int wtm = side_to_move;
    std::vector<Move> made;
    for (const char* text : moves) {
      char word[kArgSize];
      snprintf(word, sizeof word, "%s", text);
      // Each ply needs its own status before a move is made from it, so the current one is copied
      // forward first.
      block_->status[ply + 1] = block_->status[ply];
      const Move move = ParseMoveText(block_, word, ply, wtm, 1, 0);
      EXPECT_NE(move, 0) << text;
      line.path[ply + 1] = move;
      ApplyMove(block_, ply, move, wtm);
      made.push_back(move);
      wtm = Flip(wtm);
      ply++;
    }
    // Moves are taken back last to first, flipping the side before each one, so the board ends as
    // the game position it started from.
    for (int p = ply - 1; p >= 0; p--) {
      wtm = Flip(wtm);
      RetractMove(block_, p, made[p], wtm);
    }
    line.pathl = static_cast<uint8_t>(ply + 1);
    line.pathd = static_cast<uint8_t>(depth);
    return line;
  }
};

// Taking the reply removes two plies, the engine's move and the reply itself. In the first case e4
// e5 Nf3 Nc6 has length 5 and becomes Nf3 Nc6 with length 3, and the depth of 9 comes down to that
// length. With length 7 and depth 6 the new length is 5, so the depth just drops by two to 4.
TEST_F(PonderTest, PredictedReplyAfterTheEnginesMove) {
  const struct {
    const char* name;
    int length;  // of the line before the engine's move was played
    int depth;
    bool spoiled;  // the reply in the line is not legal after the move
    int ponder;    // 1 when the reply becomes ponder_move
    int new_length;
    int new_depth;
  } cases[] = {
      {"a long line shifts by two plies", 5, 9, false, 1, 3, 3},
      {"depth shrinks by two when the line is long", 7, 6, false, 1, 5, 4},
      {"a book line keeps depth 0", 3, 0, false, 1, 1, 0},
      {"a line of the move alone leaves nothing", 2, 7, false, 0, 0, 0},
      {"a reply that is not legal is dropped", 5, 9, true, 0, 0, 0},
  };
  const char* moves[] = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    PVRecord line{};
    const PVRecord full = Line({moves[0], moves[1], moves[2], moves[3], moves[4], moves[5]}, 0);
    // The copy stops below c.length because that length already counts the unused entry 0.
    for (int i = 1; i < c.length; i++) line.path[i] = full.path[i];
    line.pathl = static_cast<uint8_t>(c.length);
    line.pathd = static_cast<uint8_t>(c.depth);
    if (c.spoiled) line.path[2] = full.path[3];  // a White move where the reply should stand
    last_pv = line;
    PlayMoves({"e4"});
    // A leftover value shows that the call clears ponder_move when no reply can be taken, rather
    // than leaving it alone.
    ponder_move = 12345;
    TakePredictedReply(block_);
    EXPECT_EQ(ponder_move, c.ponder ? full.path[2] : 0);
    EXPECT_EQ(last_pv.pathl, c.new_length);
    EXPECT_EQ(last_pv.pathd, c.new_depth);
    if (c.new_length >= 2) {
      EXPECT_EQ(last_pv.path[1], full.path[3]);
      if (c.new_length >= 3) {
        EXPECT_EQ(last_pv.path[2], full.path[4]);
      }
    }
  }
}

// The legal prediction is accepted without a short search, which the empty output confirms.
TEST_F(PonderTest, PredictedReplyIsTakenWhenLegal) {
  PlayMoves({"e4", "e5"});
  ponder_move = ParseMove("Nf3");
  std::string out;
  int chosen = 0;
  out = Printed([&] { chosen = ChoosePonderMove(block_); });
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(ponder_move, ParseMove("Nf3"));
  EXPECT_EQ(out, "");
}

TEST_F(PonderTest, IllegalPredictionFallsBackOnTheTransRefMove) {
  PlayMoves({"e4", "e5"});
  const Move stored = ParseMove("Bc4");
  // The stored move is the fallback: once the prediction fails the legality check,
  // ChoosePonderMove takes Bc4 from the table and still reports success.
  StorePVMove(block_, white, stored);
  // A move of the other side, as a stale line can leave.
  ponder_move = MakeMove(E7, E5, pawn);
  int chosen = 0;
  const std::string out = Printed([&] { chosen = ChoosePonderMove(block_); });
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(ponder_move, stored);
  EXPECT_TRUE(Contains(out, "ERROR.  ponder_move is illegal (1).\n")) << out;
  EXPECT_TRUE(Contains(out, "ERROR.  PV pathl=")) << out;
  char move_line[64];
  snprintf(move_line, sizeof move_line, "ERROR.  move=%d  %x\n", MakeMove(E7, E5, pawn),
           MakeMove(E7, E5, pawn));
  EXPECT_TRUE(Contains(out, move_line)) << out;
}

TEST_F(PonderTest, ShortSearchFindsAMoveToPonder) {
  PlayMoves({"e4", "e5"});
  fixed_move_time = 1000;  // a target of 100 for the short search
  search_depth_limit = 3;
  int chosen = 0;
  const std::string out = Printed([&] { chosen = ChoosePonderMove(block_); });
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(Contains(out, "              puzzling over a move to ponder.\n")) << out;
  EXPECT_TRUE(VerifyLegalMove(block_, 0, side_to_move, ponder_move));
  // The flag must be down again after the short search, since commands are refused while it is
  // set.
  EXPECT_EQ(puzzling, 0);
  // The rest of the short search's line starts with the engine's answer.
  EXPECT_EQ(last_pv.pathl, block_->pv[0].pathl - 1);
  EXPECT_EQ(last_pv.pathd, 0);
  if (last_pv.pathl >= 2) {
    EXPECT_EQ(last_pv.path[1], block_->pv[0].path[2]);
  }
}

TEST_F(PonderTest, NoPonderingWhenTheShortSearchWouldBeTooShort) {
  PlayMoves({"e4", "e5"});
  fixed_move_time = 150;  // a target of 15 for the short search
  // Starting from 1 means the 0 checked below has to come from the call.
  int chosen = 1;
  const std::string out = Printed([&] { chosen = ChoosePonderMove(block_); });
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(ponder_move, 0);
  EXPECT_FALSE(Contains(out, "puzzling")) << out;
}

TEST_F(PonderTest, ListOfTheOpponentsMovesMarksIllegalOnesWithZero) {
  // The e-file knight is pinned to its king: its moves stay in the list as 0.
  SetPosition("4k3/4n3/8/8/8/8/8/4RK2 b - -");
  ListPonderMoves(block_);
  // Captures followed by quiet moves rebuild the order of ponder_move_list, so the two can be
  // compared index by index. A zero keeps its place in the list, and the move it stands for is
  // found in moves[i].
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block_, 0, black, moves);
  end = ListQuietMoves(block_, 0, black, end);
  ASSERT_EQ(ponder_move_count, end - moves);
  int zeros = 0;
  for (int i = 0; i < ponder_move_count; i++) {
    if (ponder_move_list[i] == 0) {
      zeros++;
      EXPECT_EQ(Piece(moves[i]), knight) << i;
    } else {
      EXPECT_EQ(ponder_move_list[i], moves[i]) << i;
    }
  }
  // From e7 the knight reaches c8, g8, c6, g6, d5 and f5, and each of these would open the e-file
  // to the rook on e1.
  EXPECT_EQ(zeros, 6);  // all of the knight's moves
}

// A finished search is kept only if the move played equals the prediction, and this is when it
// turns into a hit and predicted_moves goes up. A result that is already a hit is kept without
// being counted again. In every case ponder_move is cleared.
TEST_F(PonderTest, KeptPonderResult) {
  PlayMoves({"e4", "e5"});
  const Move predicted = ParseMove("Nf3");
  const Move other = ParseMove("d4");
  const struct {
    const char* name;
    int result;
    Move played;
    int kept;
    int result_after;
    int predicted_after;
  } cases[] = {
      {"finished search, predicted move played", kPonderFinished, predicted, 1, kPonderHit, 1},
      {"finished search, another move played", kPonderFinished, other, 0, kNoPonderResult, 0},
      {"finished search, engine told to move", kPonderFinished, 0, 0, kNoPonderResult, 0},
      {"hit during the search", kPonderHit, predicted, 1, kPonderHit, 0},
      {"nothing pondered", kNoPonderResult, predicted, 0, kNoPonderResult, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ponder_result = c.result;
    ponder_move = predicted;
    ponder_value = 42;
    ponder_line = PVRecord{};
    ponder_line.path[1] = ParseMove("Nf3");
    ponder_line.pathl = 2;
    predicted_moves = 0;
    // The -1 shows that the value is written only when the result is kept.
    int value = -1;
    EXPECT_EQ(UsePonderResult(c.played, &value), c.kept);
    EXPECT_EQ(ponder_result, c.result_after);
    EXPECT_EQ(predicted_moves, c.predicted_after);
    EXPECT_EQ(ponder_move, 0);
    EXPECT_EQ(value, c.kept ? 42 : -1);
  }
}

// A hit alone is not enough: with pathl 0 there is no move to play although the position has legal
// ones, so the result is dropped and the caller has to search.
TEST_F(PonderTest, EmptyKeptLineWhileMovesExistMeansASearch) {
  PlayMoves({"e4", "e5"});
  ponder_result = kPonderHit;
  ponder_line = PVRecord{};
  int value = 0;
  EXPECT_EQ(UsePonderResult(0, &value), 0);
  EXPECT_EQ(ponder_result, kNoPonderResult);
}

// With input never polled the ponder search runs to its depth limit: it ends
// by itself, and its value and line wait for the opponent's reply.
TEST_F(PonderTest, PonderSearchThatEndsByItself) {
  PlayMoves({"e4", "e5"});
  // The predicted move is made on the board for the search, so the hash key, castling status, move
  // number and side to move must all be back to these values afterwards.
  const u64 key = block_->position.hash_key;
  const PlyStatus status = block_->status[0];
  ponder_move = ParseMove("Nf3");
  search_depth_limit = 3;
  post = 1;
  // The starting value differs from the expected exit, so the check cannot pass on the
  // initializer.
  PonderExit exit = PonderExit::kRunWaitingLine;
  const std::string out = Printed([&] { exit = Ponder(block_); });
  EXPECT_EQ(exit, PonderExit::kReadLine);
  EXPECT_EQ(ponder_result, kPonderFinished);
  EXPECT_TRUE(Contains(out, "White(2): Nf3 [pondering]\n")) << out;
  EXPECT_TRUE(Contains(out, "Hint: Nf3\n")) << out;
  EXPECT_STREQ(hint_text, "Nf3");
  EXPECT_EQ(block_->position.hash_key, key);
  EXPECT_EQ(block_->status[0].castle[white], status.castle[white]);
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(side_to_move, white);
  EXPECT_EQ(pondering, 0);
  EXPECT_EQ(thinking, 0);
  // The line is Black's answer to Nf3, kept for the reply.
  ASSERT_GE(ponder_line.pathl, 2);
  // The kept line starts after the predicted move, so Nf3 has to be played before its first entry
  // can be a legal move for Black.
  PlayMoves({"Nf3"});
  EXPECT_TRUE(VerifyLegalMove(block_, 0, black, ponder_line.path[1]));
}

// Black's reply is labelled with the number of White's move before it, and the game's own
// move_number is still 1 when the search is over.
TEST_F(PonderTest, BlacksPredictedMoveCountsTheNextMoveNumber) {
  PlayMoves({"e4"});
  ponder_move = ParseMove("e5");
  search_depth_limit = 2;
  const std::string out = Printed([&] { Ponder(block_); });
  EXPECT_TRUE(Contains(out, "Black(1): e5 [pondering]\n")) << out;
  EXPECT_EQ(move_number, 1);
}

}  // namespace
