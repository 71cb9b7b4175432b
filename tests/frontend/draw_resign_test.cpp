/*
 * Checks, through printed text and global state, how the engine answers and makes draw offers,
 * when it resigns, and what it stores for book learning. The code under test takes many of its
 * inputs from globals and leaves its results there, so a typical test loads those globals, runs
 * one call inside Printed to capture its output, then compares the return value, the text and the
 * globals. Table-driven cases share one fixture instance, so a case has to reset whatever an
 * earlier one may have changed. The learning tests call RecordLearning once per simulated move,
 * because its effect depends on the move count and on whether the move came from the book.
 */
#include "frontend/draw_resign.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/game_loop_fixture.h"

namespace {

using game_loop_test::Contains;
using game_loop_test::GameLoopTest;
using game_loop_test::Printed;

// Adds nothing to the base fixture beyond a suite name; block_, the search block handed to the
// decision functions, is inherited.
class DrawResignTest : public GameLoopTest {};

// Cases come in pairs on either side of a limit, so a limit shifted by one fails exactly one of
// them. At move 40 a value of 1 is accepted and 2 refused; at move 39 it takes -300, and -299 is
// refused.
TEST_F(DrawResignTest, AnswerToADrawOffer) {
  const struct {
    const char* name;
    int move_number;
    int accept;
    int value;
    int increment;
    // Time left to the side that made the offer. With 999 left an even position is played on, but
    // an increment of 1 is enough to have the same offer accepted.
    int opponent_time;
    int interface;
    int accepted;
    const char* shown;
    // Text that must be absent. With the interface on, an acceptance goes out as "offer draw" plus
    // the result line, and a refusal must not print the console sentence.
    const char* not_shown;
  } cases[] = {
      {"draw score from move 40 on", 40, 1, 1, 0, 180000, 0, 1, "Draw accepted.\n", nullptr},
      {"result line at the console too", 40, 1, 0, 0, 180000, 0, 1, "1/2-1/2 {Draw agreed}\n",
       nullptr},
      {"just above the draw score", 40, 1, 2, 0, 180000, 0, 0, "Draw declined.\n", nullptr},
      {"before move 40 only a lost engine", 39, 1, -299, 0, 180000, 0, 0, "Draw declined.\n",
       nullptr},
      {"before move 40, lost", 39, 1, -300, 0, 180000, 0, 1, "Draw accepted.\n", nullptr},
      {"declining draws, lost", 60, 0, -300, 0, 180000, 0, 1, "Draw accepted.\n", nullptr},
      {"declining draws, even", 60, 0, 0, 0, 180000, 0, 0, "Draw declined.\n", nullptr},
      {"opponent short of time", 60, 1, 0, 0, 999, 0, 0, "Draw declined.\n", nullptr},
      {"opponent short of time with an increment", 60, 1, 0, 1, 999, 0, 1, "Draw accepted.\n",
       nullptr},
      {"interface acceptance", 60, 1, 0, 0, 180000, 1, 1, "offer draw\n1/2-1/2 {Draw agreed}\n",
       "Draw accepted."},
      {"interface refusal says nothing", 60, 1, 500, 0, 180000, 1, 0, nullptr, "Draw declined."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    move_number = c.move_number;
    accept_draws = c.accept;
    tc_increment = c.increment;
    // The engine plays White in all cases, which makes the black clock the opponent's.
    engine_is_white = 1;
    tc_time_remaining[black] = c.opponent_time;
    tc_time_remaining[white] = 180000;
    xboard = c.interface;
    draw_offer_received = 1;
    // An accepted case leaves "1/2-1/2" behind, so the tag goes back to "*"; otherwise a later
    // refusal could not be seen to leave the result alone.
    SetTagText(pgn_result, kResultSize, "*");
    int accepted = -1;
    const std::string out = Printed([&] { accepted = AnswerDrawOffer(c.value); });
    EXPECT_EQ(accepted, c.accepted);
    // The offer is used up by either answer, so it cannot be answered again on a later move.
    EXPECT_EQ(draw_offer_received, 0);
    EXPECT_STREQ(pgn_result, c.accepted ? "1/2-1/2" : "*");
    if (c.shown) {
      EXPECT_TRUE(Contains(out, c.shown)) << out;
    }
    if (c.not_shown) {
      EXPECT_FALSE(Contains(out, c.not_shown)) << out;
    }
  }
}

// The engine's moves in a middlegame position: values as its searches gave
// them, one DecideResignOrDraw per move.
TEST_F(DrawResignTest, ResignationNeedsItsCountOfLosingMoves) {
  const struct {
    const char* name;
    std::vector<int> values;
    // Expected decision for the value at the same index. In the distant mate case four losses are
    // followed by -32700, which clears the count, so five more are needed and the resignation
    // falls on the tenth move.
    std::vector<int> decisions;
  } cases[] = {
      {"five losing moves resign on the fifth",
       {-901, -950, -2000, -32467, -1000},
       {kPlayOn, kPlayOn, kPlayOn, kPlayOn, kResigned}},
      {"a distant mate resets the count",
       {-901, -901, -901, -901, -32700, -901, -901, -901, -901, -901},
       {kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn,
        kResigned}},
      {"a close mate counts",
       {-32754, -32754, -32754, -32754, -32754},
       {kPlayOn, kPlayOn, kPlayOn, kPlayOn, kResigned}},
      {"nine pawns down exactly is no loss",
       {-900, -900, -900, -900, -900, -900},
       {kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn}},
      {"one better move resets the count",
       {-901, -901, -901, -901, -100, -901},
       {kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn, kPlayOn}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The count carries over from call to call, which is what the inner loop relies on, so each
    // case has to start it from zero.
    resign_counter = 0;
    engine_is_white = 1;
    for (size_t i = 0; i < c.values.size(); i++) {
      int decision = -1;
      const std::string out = Printed([&] { decision = DecideResignOrDraw(block_, c.values[i]); });
      EXPECT_EQ(decision, c.decisions[i]) << "move " << i + 1;
      if (decision == kResigned) {
        EXPECT_TRUE(Contains(out, "0-1 {White resigns}\n")) << out;
        EXPECT_STREQ(pgn_result, "0-1");
        // Resigning also fixes the value to be learned; with the engine as White the loss is
        // stored as -300.
        EXPECT_EQ(learn_value, -300);
      }
    }
  }
}

TEST_F(DrawResignTest, ResignationLines) {
  const struct {
    const char* name;
    int interface;
    int engine_white;
    const char* lines;
    const char* result;
  } cases[] = {
      {"console, White", 0, 1, "0-1 {White resigns}\n", "0-1"},
      {"console, Black", 0, 0, "1-0 {Black resigns}\n", "1-0"},
      {"interface, Black", 1, 0, "resign\n1-0 {Black resigns}\n", "1-0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    xboard = c.interface;
    engine_is_white = c.engine_white;
    // With a count of one, the single call below resigns at once, so the case looks at the output
    // alone.
    resign_count = 1;
    resign_counter = 0;
    // Character code 7 is the bell, the same "\a" searched for in the output below.
    audible_alarm = 7;
    const std::string out = Printed([&] { DecideResignOrDraw(block_, -5000); });
    EXPECT_TRUE(Contains(out, c.lines)) << out;
    EXPECT_STREQ(pgn_result, c.result);
    // The bell would stand glued to the front of the interface's result line.
    EXPECT_EQ(Contains(out, "\a"), !c.interface) << out;
  }
}

TEST_F(DrawResignTest, DrawOffers) {
  const struct {
    const char* name;
    const char* fen;
    int offer_draws;
    int opponent_time;
    int out_of_book;
    // Scores for successive moves. The run 1, 0, -1, 2, 1 stays near the draw and brings the offer
    // on the fifth move, while a 40 after four such scores restarts the run, and the four that
    // follow are too few.
    std::vector<int> values;
    int offers;  // the move (1-based) of the offer, 0 none
  } cases[] = {
      {"drawish material offers at once", "4k3/8/8/3n4/8/8/3B4/4K3 w - -", 1, 180000, 0, {0}, 1},
      {"drawish material, offers switched off",
       "4k3/8/8/3n4/8/8/3B4/4K3 w - -",
       0,
       180000,
       0,
       {0},
       0},
      {"drawish material with the opponent short of time",
       "4k3/8/8/3n4/8/8/3B4/4K3 w - -",
       1,
       100,
       0,
       {0},
       1},
      {"fifth drawish score out of book",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       1,
       180000,
       4,
       {1, 0, -1, 2, 1},
       5},
      {"drawish scores in book do not count",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       1,
       180000,
       3,
       {1, 1, 1, 1, 1},
       0},
      {"a score off the draw resets the run",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       1,
       180000,
       4,
       {1, 1, 1, 1, 40, 1, 1, 1, 1},
       0},
      {"drawish run with the opponent short of time",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       1,
       2999,
       4,
       {1, 1, 1, 1, 1},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetPosition(c.fen);
    engine_is_white = 1;
    draw_score[white] = 1;
    draw_score[black] = -1;
    offer_draws = c.offer_draws;
    // A short opponent clock holds back the offer that comes from a run of scores (2999 here) but
    // not the one that comes from drawish material (100 here).
    tc_time_remaining[black] = c.opponent_time;
    // The run counts with 4 moves out of book and not with 3, so these two values mark the limit.
    moves_out_of_book = c.out_of_book;
    // Left over from an earlier case, a partial run would bring the offer forward.
    draw_counter = 0;
    int offered_at = 0;
    for (size_t i = 0; i < c.values.size(); i++) {
      int decision = -1;
      const std::string out = Printed([&] { decision = DecideResignOrDraw(block_, c.values[i]); });
      if (decision == kOfferedDraw) {
        // Keeps the first offer, so a repeat on a later move would not change the recorded number.
        if (!offered_at) offered_at = static_cast<int>(i) + 1;
        EXPECT_TRUE(Contains(out, "\nI offer a draw.\n\n")) << out;
        EXPECT_EQ(draw_offered, 1);
      } else {
        // A move that makes no offer must leave the flag down, including the moves leading up to
        // the fifth.
        EXPECT_EQ(draw_offered, 0);
      }
    }
    EXPECT_EQ(offered_at, c.offers);
  }
}

TEST_F(DrawResignTest, OfferStandsForOneMoveOnly) {
  SetPosition("4k3/8/8/3n4/8/8/3B4/4K3 w - -");
  engine_is_white = 1;
  xboard = 1;
  std::string out = Printed([&] { DecideResignOrDraw(block_, 0); });
  // Compared whole, not searched: the interface gets its command and none of the console wording.
  EXPECT_EQ(out, "offer draw\n");
  EXPECT_EQ(draw_offered, 1);
  // The position would bring the offer again, so offers are switched off to show that the next
  // decision withdraws the old one by itself.
  offer_draws = 0;
  out = Printed([&] { DecideResignOrDraw(block_, 0); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(draw_offered, 0);
}

TEST_F(DrawResignTest, LearnedScoreChoice) {
  const struct {
    const char* name;
    int scores[kLearnScores];
    // One longer than the scores and indexed from 1: scores[i] belongs to depths[i + 1], and slot
    // 0 is unused. In the third case score 0 at index 1 therefore takes depth 11 from index 2.
    int depths[kLearnScores + 1];
    int current_depth;
    int score;
    int depth;
  } cases[] = {
      {"rising to the best at the tenth",
       {-50, -40, -30, -20, -10, 0, 10, 20, 30, 40},
       {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 13},
       9,
       40,
       13},
      {"falling to the worst at the tenth",
       {40, 30, 20, 10, 0, -10, -20, -30, -40, -50},
       {0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 13},
       9,
       -50,
       13},
      {"best first, worst second, never again",
       {50, 0, 20, 20, 20, 20, 20, 20, 20, 20},
       {0, 9, 11, 9, 9, 9, 9, 9, 9, 9, 9},
       9,
       0,
       11},
      {"worst first, best second",
       {0, 50, 20, 20, 20, 20, 20, 20, 20, 20},
       {0, 9, 11, 9, 9, 9, 9, 9, 9, 9, 9},
       9,
       50,
       11},
      {"the deepest of the moves that scored it",
       {10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
       {0, 4, 18, 6, 6, 6, 6, 6, 6, 6, 6},
       7,
       10,
       18},
      {"the current move deeper than all",
       {10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
       {0, 4, 8, 6, 6, 6, 6, 6, 6, 6, 6},
       21,
       10,
       21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Of the best and the worst score, the one reached later is expected. With 50 first and 0
    // second the answer is 0; with the order swapped it is 50. The depth is the largest among the
    // moves with that score and the current move, so depths 4 and 18 against a current 7 give 18.
    const LearnedScore learned = ChooseLearnedScore(c.scores, c.depths, c.current_depth);
    EXPECT_EQ(learned.score, c.score);
    EXPECT_EQ(learned.depth, c.depth);
  }
}

// Eleven own moves out of book: the first ten keep their scores, the
// eleventh turns them into the learned value.
TEST_F(DrawResignTest, LearningRecordsOfTheFirstMovesOutOfBook) {
  FILE* book = tmpfile();
  ASSERT_NE(book, nullptr);
  FILE* saved_book = book_file;
  // An empty temporary file serves as the open book, since learning needs one; the previous
  // pointer is put back before the test ends so that no later test inherits a closed file.
  book_file = book;
  std::string out;
  for (int k = 1; k <= 12; k++) {
    moves_out_of_book = k;
    last_search_value = 100 * k;
    // The search's depth as left after the two-ply shift.
    last_pv.pathd = static_cast<uint8_t>(10 + k);
    out = Printed([] { RecordLearning(); });
    if (k <= kLearnScores) {
      EXPECT_EQ(learn_scores[k - 1], 100 * k) << k;
      // Depths are stored with the two plies added back and one slot above the score: move 1 has
      // pathd 11 and puts 13 into learn_depths[1].
      EXPECT_EQ(learn_depths[k], 12 + k) << k;
      EXPECT_EQ(learn_value, 0) << k;
    }
    if (k == 11) {
      EXPECT_EQ(out, "LearnBook() executed\n");
      // Rising scores: the best (1000) at depth 23 (the eleventh move's own
      // depth, 10 + 11 + 2, is deeper): clamped to 600, factor 0.025 x 13.
      EXPECT_EQ(learn_value, ComputeLearnValue(1000, 23, 0, 0));
      EXPECT_NE(learn_value, 0);
    }
  }
  const int learned = learn_value;
  // Holds the output of the twelfth call, which shows that learning ran on the eleventh move and
  // was not repeated.
  EXPECT_EQ(out, "");
  EXPECT_EQ(learn_value, learned);
  book_file = saved_book;
  fclose(book);
}

TEST_F(DrawResignTest, NoLearningWithoutABookOrWithLearningOff) {
  FILE* saved_book = book_file;
  const struct {
    const char* name;
    bool book_open;
    int learning;
  } cases[] = {{"no book.bin", false, 1}, {"learning off", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* book = c.book_open ? tmpfile() : nullptr;
    book_file = book;
    book_learning = c.learning;
    // A marker in the slot that move 1 would fill with 77; if it survives, nothing was recorded.
    // Each case turns off one condition and keeps the other on.
    learn_scores[0] = -12345;
    moves_out_of_book = 1;
    last_search_value = 77;
    RecordLearning();
    EXPECT_EQ(learn_scores[0], -12345);
    if (book) fclose(book);
  }
  book_file = saved_book;
}

TEST_F(DrawResignTest, BookPositionsAreRecordedUpToSixtyThree) {
  // Book positions are collected even with learning off, so this isolates them from the score
  // records.
  book_learning = 0;
  move_from_book = 1;
  // Offset, key and choices all derive from n, so a stored entry shows which call wrote it. Calls
  // 0 to 62 fill the 63 slots; the last seven must be dropped without overwriting entry 62, whose
  // offset stays 1062.
  for (int n = 0; n < 70; n++) {
    book_cluster_offset = 1000 + n;
    book_move_key = 0xabcdef00u + static_cast<uint64_t>(n);
    book_moves_found = n % 4;
    RecordLearning();
  }
  move_from_book = 0;
  EXPECT_EQ(book_learn_count, 63);
  EXPECT_EQ(book_learn_offset[0], 1000);
  EXPECT_EQ(book_learn_offset[62], 1062);
  EXPECT_EQ(book_learn_key[62], 0xabcdef00u + 62);
  EXPECT_EQ(book_learn_choices[61], 61 % 4);
  book_cluster_offset = 0;
  book_move_key = 0;
  book_moves_found = 0;
}

// A move the engine searched for records no book position, whatever a probe
// (the one for the opponent's expected reply, say) left behind; a new game
// empties the records, so none of them reaches the next game's learning.
TEST_F(DrawResignTest, OnlyOwnBookMovesAreRecordedAndANewGameEmptiesThem) {
  book_learning = 0;
  book_cluster_offset = 5000;
  book_move_key = 0x1234;
  book_moves_found = 3;
  // The probe values stay the same for both calls; this flag alone decides whether the position is
  // recorded.
  move_from_book = 0;
  RecordLearning();
  EXPECT_EQ(book_learn_count, 0);
  move_from_book = 1;
  RecordLearning();
  move_from_book = 0;
  EXPECT_EQ(book_learn_count, 1);
  EXPECT_EQ(book_learn_offset[0], 5000);
  // Given a nonzero value first, so that the clearing can be seen.
  learn_value = 250;
  ClearLearningRecords();
  EXPECT_EQ(book_learn_count, 0);
  EXPECT_EQ(learn_value, 0);
  EXPECT_EQ(book_learn_offset[0], 0);
  EXPECT_EQ(book_learn_key[0], 0u);
  EXPECT_EQ(book_learn_choices[0], 0);
}

TEST_F(DrawResignTest, BookUseCountsTheMovesOutOfBook) {
  PlayMoves({"e4"});
  // Parsed after e4 has been played, because e5 is Black's reply and belongs to that position.
  ponder_move = ParseMove("e5");
  moves_out_of_book = 3;
  move_from_book = 1;
  RecordBookUse(block_);
  // A book move sets the count from 3 back to zero, and the two searched moves below bring it to
  // 2. The predicted move is counted for the book move alone, so that total stays at 1.
  EXPECT_EQ(moves_out_of_book, 0);
  EXPECT_EQ(predicted_moves, 1);
  EXPECT_STREQ(book_ponder_text, "e5");
  move_from_book = 0;
  RecordBookUse(block_);
  RecordBookUse(block_);
  EXPECT_EQ(moves_out_of_book, 2);
  EXPECT_EQ(predicted_moves, 1);
}

}  // namespace
