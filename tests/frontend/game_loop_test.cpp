/*
 * Runs the two half-moves of the game loop, PlayOpponentMove and PlayEngineMove, without the loop
 * around them, and checks what they leave behind: printed text, game-file slots, clocks, side to
 * move, result tag and game_over. Tests start from the state of GameLoopTest::SetUp and then set
 * the globals their case depends on. SetUp runs once per test and not per table row, so the table
 * tests set the position and the flags again in their loops. Where a move and its score must be
 * exact, a ponder line is planted for PlayEngineMove to play; elsewhere it searches to a small
 * depth.
 */
#include "frontend/game_loop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/game_loop_fixture.h"

namespace {

using game_loop_test::Contains;
using game_loop_test::GameLoopTest;
using game_loop_test::Printed;

class GameLoopStepsTest : public GameLoopTest {
 protected:
  // Slots count half-moves from 0, so White's first move is in slot 0 and Black's reply in slot 1.
  // The text is copied into the returned string before the local buffer goes.
  std::string Slot(int slot) {
    char text[kSlotTextSize];
    ReadGameSlot(slot, text);
    return text;
  }
};

// The charge is the time between the start of the wait and the reading of the command, in
// centiseconds: 1750 - 1000 = 750, printed as 7.50. White's clock falls from 180000 to 179250 and
// its moves to the control from 60 to 59.
TEST_F(GameLoopStepsTest, OpponentMoveIsRecordedAndCharged) {
  opponent_wait_start = 1000;
  command_read_time = 1750;
  const std::string out = Printed([&] { PlayOpponentMove(block_, ParseMove("e4")); });
  EXPECT_EQ(Slot(0), "e4");
  EXPECT_EQ(side_to_move, black);
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(moves_played, 1);
  EXPECT_EQ(opponent_time_used, 750);
  EXPECT_EQ(tc_time_remaining[white], 180000 - 750);
  EXPECT_EQ(tc_moves_remaining[white], 59);
  EXPECT_TRUE(Contains(out, "              time used:   7.50\n")) << out;
  // Black's move starts the next move number.
  command_read_time = opponent_wait_start;
  // No time lies between the two clock values now. This call checks that the second half-move goes
  // to the next slot and that the number rises only after Black has moved.
  PlayOpponentMove(block_, ParseMove("e5"));
  EXPECT_EQ(Slot(1), "e5");
  EXPECT_EQ(move_number, 2);
}

// With force_mode set the move still reaches its slot, but the report of the time used must be
// missing.
TEST_F(GameLoopStepsTest, ForceModeRecordsWithoutTimeLines) {
  force_mode = 1;
  const std::string out = Printed([&] { PlayOpponentMove(block_, ParseMove("d4")); });
  EXPECT_EQ(Slot(0), "d4");
  EXPECT_FALSE(Contains(out, "time used")) << out;
}

TEST_F(GameLoopStepsTest, DrawClaimsAfterTheOpponentsMove) {
  const struct {
    const char* name;
    const char* fen;
    // Moves played from fen before the one under test. In the first two rows the start position
    // stands once at the outset, again after the fourth half-move and for the third time after the
    // eighth, which is the tested Ng8.
    std::vector<const char*> before;
    // Half-move counter forced in just before the tested move: from 99 the quiet Ra3 reaches 100
    // and allows the claim, while the pawn move e4 starts the count again.
    int rule50;
    const char* move;
    // Value for xboard: 0 is the console, 1 the interface.
    int interface;
    const char* claim;   // null: no claim
    const char* result;  // the interface's result line, null: none
  } cases[] = {
      {"third occurrence at the console",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"},
       0,
       "Ng8",
       0,
       "I claim a draw by 3-fold repetition.\n",
       nullptr},
      {"third occurrence for the interface",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"},
       0,
       "Ng8",
       1,
       "I claim a draw by 3-fold repetition.\n",
       "1/2-1/2 {Drawn by 3-fold repetition}\n"},
      {"second occurrence claims nothing",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       {"Nf3", "Nf6", "Ng1"},
       0,
       "Ng8",
       1,
       nullptr,
       nullptr},
      {"fifty moves",
       "4k3/8/8/8/8/8/R7/4K3 w - -",
       {},
       99,
       "Ra3",
       1,
       "I claim a draw by the 50 move rule.\n",
       "1/2-1/2 {Drawn by 50-move rule}\n"},
      {"no mating material left",
       "4k3/8/8/8/8/8/3p4/4KB2 w - -",
       {},
       0,
       "Kxd2",
       1,
       "I claim a draw due to insufficient material.\n",
       "1/2-1/2 {Insufficient material}\n"},
      {"a pawn move claims nothing",
       "4k3/8/8/8/8/8/4P3/4K3 w - -",
       {},
       99,
       "e4",
       1,
       nullptr,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPosition(c.fen);
    // PlayMoves takes an initializer_list, which a vector does not convert to, so the moves are
    // handed over one at a time.
    for (const char* move : c.before) PlayMoves({move});
    // This has to follow the earlier moves, since playing them changes the counter. The repetition
    // rows get 0 here, so their claim cannot come from the fifty-move count.
    block_->status[0].rule50 = static_cast<uint8_t>(c.rule50);
    xboard = c.interface;
    // An interface row that ends in a result leaves this at 1, which would carry over into the
    // next row.
    game_over = 0;
    ponder_value = 777;
    const Move move = ParseMove(c.move);
    const std::string out = Printed([&] { PlayOpponentMove(block_, move); });
    if (c.claim) {
      EXPECT_TRUE(Contains(out, c.claim)) << out;
    } else {
      // Without an expected claim not even the word may appear, whatever the kind of draw.
      EXPECT_FALSE(Contains(out, "claim")) << out;
    }
    if (c.result) {
      EXPECT_TRUE(Contains(out, c.result)) << out;
    } else {
      EXPECT_FALSE(Contains(out, "1/2-1/2")) << out;
    }
    // The interface takes the result as the end of the game; at the console
    // the claim does not end it.
    EXPECT_EQ(game_over, c.result ? 1 : 0);
  }
}

// The eighth half-move brings the third occurrence. It is Black's, so the engine is White, and the
// planted value 600 must give way to White's entry in draw_score, 5.
TEST_F(GameLoopStepsTest, ClaimMakesAKeptPonderValueTheDrawScore) {
  PlayMoves({"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"});
  draw_score[white] = 5;
  ponder_value = 600;
  Printed([&] { PlayOpponentMove(block_, ParseMove("Ng8")); });
  EXPECT_EQ(ponder_value, 5);
}

struct EngineCase {
  const char* name;
  const char* fen;
  int interface;
  int draw_offer;
  // With 1 a single hopeless score is enough to resign. The rows with 5 keep a lost engine
  // playing, so that its answer to a draw offer can be seen.
  int resign_after;  // resign_count
  int depth;
  // Each part is looked for behind the end of the one before it, so the order of the list is part
  // of the check.
  std::vector<const char*> shown;      // in this order
  std::vector<const char*> not_shown;  // anywhere
  int moved;                           // the engine played a move
  // For the interface any finished game gives 1. At the console a mate, an agreed draw or a
  // resignation leaves 0 as long as the engine still moved; the console row with 1 is the
  // stalemate, where it had no move.
  int over;                            // game_over afterwards
  // This can differ from the printed result line: the stalemate and bare-kings rows print 1/2-1/2
  // while the tag stays "*".
  const char* result;                  // pgn_result afterwards
};

// Covers how a game can end or go on around the engine's move, in console and interface form.
// PlayEngineMove returns 1 in all rows, also when it plays nothing, so whether it moved is read
// from the side to move.
TEST_F(GameLoopStepsTest, EngineMoves) {
  const EngineCase cases[] = {
      {"a mating move at the console",
       "6k1/5ppp/8/8/8/8/8/R5K1 w - -",
       0,
       0,
       5,
       4,
       {"White(1): Ra8#\n", "1-0 {White mates}\n", "time used:"},
       {"move Ra8#", "mate in"},
       1,
       0,
       "1-0"},
      {"a mating move for the interface",
       "6k1/5ppp/8/8/8/8/8/R5K1 w - -",
       1,
       0,
       5,
       4,
       {"move Ra8#\n", "1-0 {White mates}\n"},
       {},
       1,
       1,
       "1-0"},
      {"a mate in two is announced",
       "k7/8/2K5/8/8/8/8/7R w - -",
       0,
       0,
       5,
       6,
       {"\nmate in 2 moves.\n\n", "White(1): "},
       {"mated in"},
       1,
       0,
       "*"},
      {"mated: no move",
       "7k/6Q1/6K1/8/8/8/8/8 b - -",
       1,
       0,
       5,
       4,
       {"1-0 {White mates}\n"},
       {"move "},
       0,
       1,
       "1-0"},
      {"stalemated at the console",
       "7k/5Q2/6K1/8/8/8/8/8 b - -",
       0,
       0,
       5,
       4,
       {"stalemate\n", "1/2-1/2 {stalemate}\n"},
       {"Black(1): "},
       0,
       1,
       "*"},
      {"stalemated for the interface",
       "7k/5Q2/6K1/8/8/8/8/8 b - -",
       1,
       0,
       5,
       4,
       {"1/2-1/2 {stalemate}\n"},
       {"move "},
       0,
       1,
       "*"},
      {"a lost engine accepts a draw at the console and still moves",
       "3qk3/8/8/8/8/8/8/4K3 w - -",
       0,
       1,
       5,
       4,
       {"Draw accepted.\n", "1/2-1/2 {Draw agreed}\n", "White(1): K"},
       {},
       1,
       0,
       "1/2-1/2"},
      {"a lost engine accepts a draw from the interface and sends no move",
       "3qk3/8/8/8/8/8/8/4K3 w - -",
       1,
       1,
       5,
       4,
       {"offer draw\n", "1/2-1/2 {Draw agreed}\n"},
       {"move "},
       0,
       1,
       "1/2-1/2"},
      {"a winning engine declines",
       "3QK3/8/8/8/8/8/8/4k3 w - -",
       0,
       1,
       5,
       4,
       {"Draw declined.\n", "White(1): "},
       {"Draw agreed"},
       1,
       0,
       "*"},
      {"resigning at the console still moves",
       "r2qk3/8/8/8/8/8/8/4K3 w - -",
       0,
       0,
       1,
       4,
       {"0-1 {White resigns}\n", "White(1): K"},
       {},
       1,
       0,
       "0-1"},
      {"resigning to the interface sends no move",
       "r2qk3/8/8/8/8/8/8/4K3 w - -",
       1,
       0,
       1,
       4,
       {"resign\n", "0-1 {White resigns}\n"},
       {"move "},
       0,
       1,
       "0-1"},
      {"a draw offer comes before the move",
       "4k3/8/8/3n4/8/8/3B4/4K3 w - -",
       1,
       0,
       5,
       4,
       {"offer draw\n", "move "},
       {},
       1,
       0,
       "*"},
      {"taking the last man claims the material draw",
       "4k3/8/8/8/8/8/3q4/4K3 w - -",
       1,
       0,
       5,
       4,
       {"move Kxd2\n", "I claim a draw due to insufficient material after my move.\n",
        "1/2-1/2 {Insufficient material}\n"},
       {},
       1,
       1,
       "*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPosition(c.fen);
    xboard = c.interface;
    game_over = 0;
    draw_offer_received = c.draw_offer;
    resign_count = c.resign_after;
    // The count runs on from one engine move to the next, so lost positions of earlier rows would
    // otherwise add up towards a resignation in this one.
    resign_counter = 0;
    search_depth_limit = c.depth;
    SetTagText(pgn_result, kResultSize, "*");
    // Kept before the call, because a played move flips side_to_move.
    const int engine = side_to_move;
    const std::string out = Printed([&] { EXPECT_EQ(PlayEngineMove(block_), 1); });
    size_t at = 0;
    for (const char* part : c.shown) {
      const size_t found = out.find(part, at);
      EXPECT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << out;
      // A missing part leaves the search point where it was, so the parts after it are still
      // checked and reported on their own.
      if (found != std::string::npos) at = found + strlen(part);
    }
    // Each part is looked for at the start of a line: the root-move listing
    // holds "move" too.
    for (const char* part : c.not_shown)
      EXPECT_FALSE(Contains("\n" + out, std::string("\n") + part)) << part << "\n" << out;
    // The turn passes over only when a move was really made; a refusal to move after mate,
    // stalemate, resignation or an agreed draw must leave it alone.
    EXPECT_EQ(side_to_move, c.moved ? Flip(engine) : engine);
    EXPECT_EQ(game_over, c.over);
    EXPECT_STREQ(pgn_result, c.result);
    EXPECT_EQ(thinking, 0);
    EXPECT_EQ(engine_is_white, engine);
  }
}

// A queen and a rook down with resign_count 1, the first call resigns to the interface and plays
// no move. The second call must then print nothing and leave White to move.
TEST_F(GameLoopStepsTest, NoFurtherMoveOnceTheInterfaceHasTheResult) {
  SetPosition("r2qk3/8/8/8/8/8/8/4K3 w - -");
  xboard = 1;
  resign_count = 1;
  Printed([&] { PlayEngineMove(block_); });
  // If the game were not over here, the second call would rightly move and its silence would prove
  // nothing, so the test stops at once.
  ASSERT_EQ(game_over, 1);
  // The interface may still send a move or "go": the engine stays silent.
  const std::string out = Printed([&] { PlayEngineMove(block_); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(side_to_move, white);
}

// Black's answer to e4 comes from a real search of depth 3. The time it takes varies between runs,
// so the clock is compared with own_time_used and not with a fixed number.
TEST_F(GameLoopStepsTest, EngineMoveIsRecordedAndChargedAndTheReplyPredicted) {
  search_depth_limit = 3;
  command_read_time = opponent_wait_start = 0;
  PlayOpponentMove(block_, ParseMove("e4"));
  const std::string out = Printed([&] { PlayEngineMove(block_); });
  char text[kSlotTextSize];
  ASSERT_EQ(ReadGameSlot(1, text), 1);
  // The printed move must be the very text stored in slot 1, whichever move the search chose.
  EXPECT_TRUE(Contains(out, std::string("Black(1): ") + text + "\n")) << out;
  EXPECT_EQ(side_to_move, white);
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(tc_time_remaining[black], 180000 - own_time_used);
  EXPECT_EQ(tc_moves_remaining[black], 59);
  // The line of a search to depth 3 holds the reply it expects.
  EXPECT_NE(ponder_move, 0);
  // The predicted reply belongs to the opponent, so it is verified for White in the position after
  // the engine's move.
  EXPECT_TRUE(VerifyLegalMove(block_, 0, white, ponder_move));
  EXPECT_EQ(moves_out_of_book, 1);
}

// The ponder search had ended before the opponent played the predicted
// move: the engine answers from its line without a search, and the time of
// that search, spent on the opponent's clock, is not charged to its own.
TEST_F(GameLoopStepsTest, KeptPonderResultIsPlayedAndNotCharged) {
  PlayMoves({"e4"});
  ponder_result = kPonderFinished;
  // Parsed now, while Black is to move: ParseMove accepts only moves of the side to move.
  ponder_move = ParseMove("e5");
  ponder_value = 33;
  ponder_line = PVRecord{};
  // White's answer cannot go through ParseMove before Black has replied, so it is built from its
  // squares. The line starts at index 1, hence pathl is 2 for a single move.
  ponder_line.path[1] = MakeMove(B1, C3, knight);
  ponder_line.pathl = 2;
  move_start_time = 0;
  move_end_time = 50000;  // the ponder search's own length
  command_read_time = ClockCentiseconds();
  // Places the start of the wait 700 centiseconds before the command, which is what Black's clock
  // must lose.
  opponent_wait_start = command_read_time - 700;
  Printed([&] { PlayOpponentMove(block_, ParseMove("e5")); });
  EXPECT_EQ(tc_time_remaining[black], 180000 - 700);
  // Zeroed so that any search would show as a count above 0.
  block_->nodes = 0;
  const std::string out = Printed([&] { PlayEngineMove(block_); });
  EXPECT_TRUE(Contains(out, "White(2): Nc3\n")) << out;
  EXPECT_EQ(block_->nodes, 0u);  // no search ran
  EXPECT_EQ(predicted_moves, 1);
  EXPECT_EQ(last_move_value, 33);
  // Had the ponder search's 50000 centiseconds been charged, this would be far above 100.
  EXPECT_LT(own_time_used, 100);
  EXPECT_EQ(tc_time_remaining[white], 180000 - own_time_used);
}

// The engine's move is taken from a kept ponder line so that its value is
// exactly the one under test.
TEST_F(GameLoopStepsTest, DrawClaimsAfterTheEnginesMove) {
  const struct {
    const char* name;
    int rule50;       // before the engine's move
    const char* fen;  // its moves chosen so that none resets the counter
    std::vector<const char*> before;
    const char* move;  // the engine's
    // Score given to the engine's move. 31743 still claims the fifty-move draw and 31744 does not,
    // so the two rows hold the winning bound from both sides.
    int value;
    const char* claim;   // null: no claim
    const char* result;  // the interface's result line, null: none
  } cases[] = {
      {"the move reaches a counter of 100",
       99,
       "r3k3/8/8/8/8/8/8/4K2R w - -",
       {},
       "Kd1",
       0,
       "I claim a draw by the 50 move rule after my move.\n",
       "1/2-1/2 {Drawn by 50-move rule}\n"},
      {"just below the winning bound the engine claims",
       99,
       "r3k3/8/8/8/8/8/8/4K2R w - -",
       {},
       "Kd1",
       31743,
       "I claim a draw by the 50 move rule after my move.\n",
       "1/2-1/2 {Drawn by 50-move rule}\n"},
      {"a winning engine does not claim the fifty-move draw",
       99,
       "r3k3/8/8/8/8/8/8/4K2R w - -",
       {},
       "Kd1",
       31744,
       nullptr,
       nullptr},
      {"the move makes the third occurrence",
       0,
       "r3k3/8/8/8/8/8/8/4K2R w - -",
       {"Kd1", "Kd8", "Ke1", "Ke8", "Kd1", "Kd8", "Ke1"},
       "Ke8",
       0,
       "I claim a draw by 3-fold repetition after my move.\n",
       "1/2-1/2 {Drawn by 3-fold repetition}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPosition(c.fen);
    for (const char* move : c.before) PlayMoves({move});
    block_->status[0].rule50 = c.rule50;
    xboard = 1;
    game_over = 0;
    // No PlayOpponentMove call comes first in this test to compare a reply with ponder_move, so
    // the state that lets the line be played is set directly.
    ponder_result = kPonderHit;
    ponder_value = c.value;
    ponder_line = PVRecord{};
    // The engine's own side is to move here, so its move can be parsed from text.
    ponder_line.path[1] = ParseMove(c.move);
    ponder_line.pathl = 2;
    const std::string out = Printed([&] { EXPECT_EQ(PlayEngineMove(block_), 1); });
    EXPECT_TRUE(Contains(out, "move ")) << out;
    // Both texts are tested in each row, so a claim of the wrong kind fails as well. With a null
    // claim neither may appear.
    for (const char* claim : {"I claim a draw by the 50 move rule after my move.\n",
                              "I claim a draw by 3-fold repetition after my move.\n"})
      EXPECT_EQ(Contains(out, claim), c.claim && !strcmp(c.claim, claim)) << claim << out;
    if (c.result)
      EXPECT_TRUE(Contains(out, c.result)) << out;
    else
      EXPECT_FALSE(Contains(out, "1/2-1/2")) << out;
  }
}

// Black was expected to play e5 but plays c5. The kept line with Nc3 must then be dropped and a
// search run, which the node count shows.
TEST_F(GameLoopStepsTest, AnotherReplyThanPredictedMeansASearch) {
  PlayMoves({"e4"});
  ponder_result = kPonderFinished;
  ponder_move = ParseMove("e5");
  ponder_line = PVRecord{};
  ponder_line.path[1] = MakeMove(B1, C3, knight);
  ponder_line.pathl = 2;
  search_depth_limit = 2;
  Printed([&] { PlayOpponentMove(block_, ParseMove("c5")); });
  block_->nodes = 0;
  Printed([&] { PlayEngineMove(block_); });
  EXPECT_GT(block_->nodes, 0u);
  EXPECT_EQ(ponder_result, kNoPonderResult);
}

// Refused lines are kept as long as they fit the room the input buffer has,
// however many they are; the one that does not fit is turned away whole.
TEST_F(GameLoopStepsTest, DeferredLinesKeepTheirOrderAndRoom) {
  ClearDeferredLines();
  char line[32];
  int kept = 0;
  // The limit only stops a DeferLine that never refuses. All thousand lines, from "hash 0K" to
  // "hash 999K", would take 9890 bytes with their line feeds.
  for (int i = 0; i < 1000; i++) {
    snprintf(line, sizeof line, "hash %dK", i);
    if (!DeferLine(line)) break;
    kept++;
  }
  // The longest entry is 10 bytes with its line feed, so dividing the room by 12 gives a lower
  // bound that a full buffer must pass.
  const int room = static_cast<int>(sizeof pending_input);
  // Each line takes its text and a line feed.
  EXPECT_GT(kept, room / 12);
  EXPECT_LT(kept, 1000);
  // The refused line must not be counted.
  EXPECT_EQ(DeferredLinesWaiting(), kept);
  ClearDeferredLines();
  EXPECT_EQ(DeferredLinesWaiting(), 0);
}

// The answer is 1 or 0 and not a count: the start position has twenty moves and still gives 1.
// Stalemate and mate both give 0, and in the last position Kh7 is the one move left.
TEST_F(GameLoopStepsTest, LegalMoveTest) {
  const struct {
    const char* fen;
    int has;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1},
      {"7k/5Q2/6K1/8/8/8/8/8 b - -", 0},
      {"7k/6Q1/6K1/8/8/8/8/8 b - -", 0},
      {"7k/8/5K2/8/8/8/8/6Q1 b - -", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    SetPosition(c.fen);
    EXPECT_EQ(HasLegalMove(block_, side_to_move), c.has);
  }
}

}  // namespace
