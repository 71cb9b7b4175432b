/*
 * Checks that "evtest" stays silent for positions whose evaluation is symmetric and prints those
 * where it is not. Each test writes a position file to the scratch directory, runs the command on
 * it and examines the returned text. The last position accepted stays on the board, so the tests
 * also read the board to see how far the file was used. Piece tables and hash tables are global,
 * and a test that changes them has to restore them.
 */
#include "frontend/eval_symmetry.h"

#include <gtest/gtest.h>

#include <string>

#include "eval/personality.h"
#include "frontend/command_fixture.h"
#include "frontend/tools_fixture.h"

namespace {

class EvalSymmetryTest : public tools_test::ToolsTest {};

// The lines end in different ways, with and without an id and with a semicolon in different
// places, so the reader has to accept all of these forms.
constexpr const char* kPositions =
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - id \"italian\";\n"
    "8/5pk1/6p1/3P4/4P3/8/5PPP/6K1 b - -; id \"pawns\";\n"
    "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -\n"
    "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - id \"wings\";\n";

TEST_F(EvalSymmetryTest, ASymmetricEvaluationPrintsNothing) {
  // The empty board after "end" would be refused with an error if it were read, so the empty
  // output also shows that reading stopped.
  scratch_.Write("positions", std::string(kPositions) + "end\n8/8/8/8/8/8/8/8 w - -\n");
  EXPECT_EQ(Run("evtest " + Path("positions")), "");
  EXPECT_EQ(command_test::Placement(block_), "6k1/5ppp/8/8/8/8/5PPP/6K1")
      << "the last position stays as it was set up; \"end\" stops the file";
  EXPECT_EQ(side_to_move, white);
}

TEST_F(EvalSymmetryTest, AnAsymmetricTermShowsItsPositions) {
  scratch_.Write("positions", kPositions);
  // A bonus for a white pawn on e4 that Black's pawn on e5 does not get.
  const int saved_mg = pawn_pst[0][white][E4];
  const int saved_eg = pawn_pst[1][white][E4];
  pawn_pst[0][white][E4] += 40;
  pawn_pst[1][white][E4] += 40;
  // Scores computed with the old table may still be cached, and they would hide the added bonus.
  // For the same reason the tables are cleared again once the old values are back.
  ClearHashTables();
  const std::string output = Run("evtest " + Path("positions"));
  pawn_pst[0][white][E4] = saved_mg;
  pawn_pst[1][white][E4] = saved_eg;
  ClearHashTables();
  // Every position with a d or e pawn in the centre brings one to e4 in one
  // of its four boards; the one with pawns on the wings only does not.
  EXPECT_EQ(tools_test::Count(output, "FEN = "), 3) << output;
  EXPECT_NE(output.find("FEN = r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - "
                        "id \"italian\";\n"),
            std::string::npos);
  EXPECT_NE(output.find("id=italian  wtm=1  score="), std::string::npos);
  EXPECT_NE(output.find("id=pawns  wtm=0  score="), std::string::npos);
  EXPECT_NE(output.find("(flop)  "), std::string::npos);
  EXPECT_NE(output.find("FEN = 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -\n"),
            std::string::npos);
  EXPECT_EQ(output.find("wings"), std::string::npos) << "no pawn ever reaches e4 there";
  EXPECT_EQ(command_test::Placement(block_), "6k1/5ppp/8/8/8/8/5PPP/6K1");
}

TEST_F(EvalSymmetryTest, BadLinesAreReportedAndSkipped) {
  scratch_.Write("positions",
                 "8/8/8/8/8/8/8/8 w - -\n"
                 "8/8/8/8 w\n"
                 "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - id \"open\n"
                 "8/5pk1/6p1/3P4/4P3/8/5PPP/6K1 b - -\n");
  // Each kind of bad line gets its own message with the line number, counted from 1, and the good
  // fourth line must still be set up.
  const std::string output = Run("evtest " + Path("positions"));
  const std::string file = Path("positions");
  EXPECT_NE(output.find("ERROR.  " + file + " line 1: position refused; line skipped"),
            std::string::npos);
  EXPECT_NE(output.find("ERROR.  " + file + " line 2: fewer than four position fields"),
            std::string::npos);
  EXPECT_NE(output.find("ERROR.  " + file + " line 3: quote left open"), std::string::npos);
  EXPECT_EQ(command_test::Placement(block_), "8/5pk1/6p1/3P4/4P3/8/5PPP/6K1")
      << "the line after the bad ones was read";
}

}  // namespace
