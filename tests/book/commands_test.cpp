// The book-weight, strength and tool commands: what each sets and prints.
#include "book/book_fixture.h"
#include "eval/evaluate.h"
#include "eval/personality.h"
#include "frontend/cmd_book.h"
#include "frontend/cmd_score.h"

namespace {

using book_test::BookTest;

// Runs commands on top of the book fixture. Run returns only the printed text, so tests that check
// a command's result code call command_test::RunLine themselves.
class CommandsTest : public BookTest {
 protected:
  std::string Run(const std::string& line) {
    // The mask is set for this one command and then put to 0, not to its earlier value, so a test
    // that needs another setting must set it again after Run.
    display_options = 4095;
    const std::string out = command_test::RunLine(line).text;
    display_options = 0;
    return out;
  }
};

TEST_F(CommandsTest, BookWeightsAreListedAndSet) {
  EXPECT_EQ(Run("bookw"),
            "frequency (freq)..............1.00\n"
            "static evaluation (eval)......0.10\n"
            "learning (learn)..............1.00\n");
  // The rows run in order and the weights persist: the unknown name "other" is checked against the
  // 0.25 that the row before it stored, which shows that it changed nothing.
  const struct {
    const char* line;
    float* weight;
    float value;
  } cases[] = {
      {"bookw freq 0.5", &book_freq_weight, 0.5f},
      {"bookw eval 2", &book_eval_weight, 2.0f},
      {"bookw learn 0.25", &book_learn_weight, 0.25f},
      {"bookw other 9", &book_learn_weight, 0.25f},
  };
  for (const auto& c : cases) {
    Run(c.line);
    EXPECT_FLOAT_EQ(*c.weight, c.value) << c.line;
  }
  EXPECT_FLOAT_EQ(book_freq_weight, 0.5f);
}

// Depends on show_book being 0 at the start, since each accepted command flips it. "show b" also
// shows that a shortened name is enough.
TEST_F(CommandsTest, ShowBookToggles) {
  EXPECT_EQ(Run("show"), "usage:  show book\n");
  EXPECT_EQ(Run("show b"), "show book statistics\n");
  EXPECT_EQ(show_book, 1);
  EXPECT_EQ(Run("show book"), "don't show book statistics\n");
  EXPECT_EQ(show_book, 0);
  EXPECT_EQ(Run("show nothing"), "");
}

// The "maybe" row expects 1 because "swindle on" ran just before it: a word that is refused leaves
// the mode alone.
TEST_F(CommandsTest, SwindleAndScale) {
  const struct {
    const char* line;
    const char* output;
    int swindle;
  } cases[] = {
      {"swindle off", "", 0},
      {"swindle on", "", 1},
      {"swindle maybe", "usage:  swindle on|off\n", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line), c.output) << c.line;
    EXPECT_EQ(swindle_mode, c.swindle) << c.line;
  }
  Run("scale 11");
  EXPECT_EQ(scale_value, 11);
}

#if BRENOK_FULL
// The level is set once; it scales the four search parameters it governs.
TEST_F(CommandsTest, SkillIsSetOnceAndScalesTheSearch) {
  EXPECT_EQ(Run("skill"), "usage:  skill <1-100>\n");
  EXPECT_EQ(Run("skill 0"), "ERROR: skill range is 1-100 only\n");
  // A level out of range is refused and does not use up the one change allowed, so "skill 50"
  // still works below.
  EXPECT_EQ(skill_level, 100);
  const int saved[] = {null_move_reduction, check_extension, lmr_min_reduction, lmr_max_reduction};
  // Odd values and ones make the rounding visible: at 50% a 3 becomes 1 and a 1 becomes 0, as
  // fractions are dropped, while 2 becomes exactly 1.
  null_move_reduction = 3;
  check_extension = 1;
  lmr_min_reduction = 1;
  lmr_max_reduction = 2;
  EXPECT_EQ(Run("skill 50"), "skill level set to 50%\n");
  EXPECT_EQ(skill_level, 50);
  EXPECT_EQ(null_move_reduction, 1);
  EXPECT_EQ(check_extension, 0);
  EXPECT_EQ(lmr_min_reduction, 0);
  EXPECT_EQ(lmr_max_reduction, 1);
  EXPECT_EQ(Run("skill 80"), "ERROR:  skill can only be changed one time in a game\n");
  EXPECT_EQ(skill_level, 50);
  // The level is reset directly because the command would refuse a second change. The four search
  // parameters are globals too and would stay weakened for later tests.
  skill_level = 100;
  null_move_reduction = saved[0];
  check_extension = saved[1];
  lmr_min_reduction = saved[2];
  lmr_max_reduction = saved[3];
}
#endif

TEST_F(CommandsTest, PerftCountsThePaths) {
  EXPECT_EQ(Run("perft"), "usage:  perftest <depth>\n");
  EXPECT_EQ(Run("perft 0"), "usage:  perft <maxply>\n");
  // The totals count the move sequences of full depth: from the initial position 20, then 400,
  // then 8902. The second position brings in castling, captures and pins.
  const struct {
    const char* fen;
    const char* line;
    const char* total;
  } cases[] = {
      {"", "perft 3", "total moves=8902  time="},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "perft 2",
       "total moves=2039  time="},
  };
  for (const auto& c : cases) {
    SetPosition(c.fen);
    const std::string out = Run(c.line);
    // Searching backwards from index 0 can match only at the very start of the output, so the time
    // that follows may vary.
    EXPECT_EQ(out.rfind(c.total, 0), 0u) << c.line << ": " << out;
  }
  thinking = 1;
  EXPECT_EQ(command_test::RunLine("perft 3").result, 2);
  thinking = 0;
}

// Every term row shows White's and Black's share in both phases and their
// blend; the total is the evaluation from White's side.
TEST_F(CommandsTest, ScoreShowsTheEvaluationTermByTerm) {
  SetPosition("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const std::string out = Run("score");
  for (const char* label : {"note: scores are for the white side\n", "material.......",
                            "pawns..........", "passed pawns...", "knights........",
                            "bishops........", "rooks..........", "queens.........",
                            "kings..........", "development....", "pawn races.....",
                            "total.........."}) {
    EXPECT_NE(out.find(label), std::string::npos) << label << "\n" << out;
  }
  // The evaluation below is asked for at ply 1, so that ply needs the status of the root first.
  block()->status[1] = block()->status[0];
  const int total = ScorePosition(block(), 1, white, -99999, 99999);
  EXPECT_NE(out.find(std::string("total..........") + FormatScoreFixed(total, white) + "\n"),
            std::string::npos)
      << out;
  thinking = 1;
  EXPECT_EQ(command_test::RunLine("score").result, 2);
  thinking = 0;
}

TEST(BlendByPhaseTest, FullBoardIsMiddlegameBareBoardIsEndgame) {
  const struct {
    // The phase weighs the two scores out of 62 and is capped there: 70 gives the same 120 as 62.
    // At 31 each has half the weight, so -7 and 0 give -3.5, which truncates to -3.
    int mg, eg, phase, blend;
  } cases[] = {
      {120, -40, 62, 120}, {120, -40, 70, 120}, {120, -40, 0, -40}, {100, 0, 31, 50},
      {-7, 0, 31, -3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendByPhase(c.mg, c.eg, c.phase), c.blend) << c.mg << " " << c.eg << " " << c.phase;
}

}  // namespace
