/*
 * Runs ShowTablebaseLine on small endgames with tables registered from files and compares what it
 * prints to standard output. SetUp registers the tables and fixes the global display settings, and
 * TearDown drops the registration again. In between, most tests go through Line, which loads a
 * FEN, captures the output and checks that the block came back unchanged.
 */
#include "tablebase/best_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "support/board_fixture.h"
#include "tablebase/generated_tables.h"
#include "tablebase/table_files.h"

namespace {

using tablebase_test::RegisterTables;

class BestLineTest : public tablebase_test::ThreeMenTablesTest {
 protected:
  void SetUp() override {
    block_ = FixtureBlock();
    // A wrong count ends SetUp with a fatal failure, and the framework then skips the test body.
    ASSERT_EQ(RegisterTables(Directory()), 3);
    // These are globals that the tests themselves change, so each test starts from the same
    // values: all twelve low option bits set, 80 columns, numbering from 1.
    draw_score[0] = draw_score[1] = 0;
    display_options = 4095;
    line_length = 80;
    move_number = 1;
  }
  void TearDown() override { RegisterTables(""); }

  // What "egtb" prints for fen, with the game position checked unchanged.
  std::string Line(const char* fen) {
    const int wtm = LoadFixturePosition(block_, fen);
    const Position before = block_->position;
    const PlyStatus status = block_->status[0];
    testing::internal::CaptureStdout();
    ShowTablebaseLine(block_, wtm);
    // The capture ends before the checks below, because the framework reports failures on standard
    // output too and they would land in the text.
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(PositionDifference(before, block_->position), "") << fen;
    EXPECT_EQ(std::memcmp(&status, &block_->status[0], sizeof status), 0) << fen;
    EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "") << fen;
    return text;
  }

  SearchBlock* block_ = nullptr;
};

TEST_F(BestLineTest, Lines) {
  struct {
    const char* name;
    const char* fen;
    int options;
    const char* line;
  } cases[] = {
      {"mate in one: no mark after the mate", "k7/8/1K6/8/8/8/7Q/8 w - - 0 1", 4095, "1. Qh8#\n"},
      {"without move numbers", "k7/8/1K6/8/8/8/7Q/8 w - - 0 1", 4095 & ~64, " Qh8#\n"},
      {"a forced reply bears no mark", "7k/5K2/8/8/8/8/8/6R1 b - - 0 1", 4095,
       "1. ... Kh7 2. Rh1#\n"},
      {"the capture that leaves two bare kings", "8/8/8/8/8/6R1/7k/5K2 b - - 0 1", 4095, nullptr},
      {"no table for the material", "k7/8/1K6/8/8/8/7Q/6Q1 w - - 0 1", 4095, ""},
      {"castling rights left", "k7/8/1K6/8/8/8/7Q/8 w K - 0 1", 4095, ""},
  };
  for (const auto& c : cases) {
    // Set for each case before the line is printed; clearing bit 64 drops the move numbers but
    // keeps the blank before the move.
    display_options = c.options;
    const std::string line = Line(c.fen);
    if (c.line) {
      EXPECT_EQ(line, c.line) << c.name;
    } else {
      // rfind from position 0 is a starts-with test. This case pins just the capture and its mark,
      // not the text after them.
      EXPECT_EQ(line.rfind("1. ... Kxg3! ", 0), 0u) << c.name << ": " << line;
    }
  }
}

TEST_F(BestLineTest, NothingBeforeRegistration) {
  // Undoes the registration made in SetUp. The position is one that prints a mate when its table
  // is there, so the empty result comes from the missing registration.
  RegisterTables("");
  EXPECT_EQ(Line("k7/8/1K6/8/8/8/7Q/8 w - - 0 1"), "");
}

TEST_F(BestLineTest, LongLinesAreWrappedAtBlanks) {
  move_number = 37;
  const std::string text = Line("8/8/8/8/8/2k5/8/KR6 w - - 0 1");
  std::istringstream lines(text);
  std::string line, joined;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_NE(line.back(), ' ') << line;
    // Each line break replaced a blank, so putting one back restores the unwrapped text, and the
    // searches below work wherever the breaks fell.
    joined += (count++ ? " " : "") + line;
  }
  EXPECT_GE(count, 2) << text;
  EXPECT_EQ(joined.rfind("37. ", 0), 0u) << joined;
  EXPECT_EQ(joined.back(), '#') << joined;
  // A rook mates within sixteen moves: the line holds that many at most.
  EXPECT_NE(joined.find(" 38. "), std::string::npos) << joined;
  // Counting from 37, the sixteenth move is number 52, so 54 lies beyond the longest possible
  // line.
  EXPECT_EQ(joined.find(" 54. "), std::string::npos) << joined;
}

// Taking back an en-passant capture needs the status it was played from:
// the line must leave the game position, its pawns and its en-passant
// square, as it found them. (Here kpkp's files hold only draws, so the
// capture into the won pawn ending is the one best move.)
TEST_F(BestLineTest, AnEnPassantCaptureIsTakenBackWhole) {
  const std::string directory = tablebase_test::FreshDirectory("en-passant");
  for (const char* file : {"kpk.nbw", "kpk.nbb", "kqk.nbw", "kqk.nbb", "krk.nbw", "krk.nbb"})
    std::filesystem::copy_file(Directory() + "/" + file, directory + "/" + file);
  tablebase_test::WriteTableFile(directory + "/kpkp.nbw", 3863492, false);
  tablebase_test::WriteTableFile(directory + "/kpkp.nbb", 3863492, false);
  // Three copied pairs of files and the kpkp pair make four tables.
  ASSERT_EQ(RegisterTables(directory), 4);
  const std::string line = Line("7k/8/8/3pP3/8/8/8/K7 w - d6 0 1");
  EXPECT_EQ(line.rfind("1. exd6! ", 0), 0u) << line;
  // The captured pawn stood on d5, not on the target square d6, so a complete take-back puts it on
  // d5 and leaves d6 empty.
  EXPECT_EQ(block_->position.board[D5], -pawn);
  EXPECT_EQ(block_->position.board[D6], 0);
  EXPECT_EQ(block_->status[0].enpassant, D6);
}

TEST_F(BestLineTest, ACastledKingDoesNotStopTheLine) {
  const int wtm = LoadFixturePosition(block_, "k7/8/1K6/8/8/8/7Q/8 w - - 0 1");
  // A FEN record can give rights of 0 to 3 only, so the castled mark is set by hand after loading.
  // Line would load the position again and lose it, hence the direct call.
  block_->status[0].castle[white] = -1;
  testing::internal::CaptureStdout();
  ShowTablebaseLine(block_, wtm);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1. Qh8#\n");
}

}  // namespace
