/*
 * Feeds lines to the board editor and checks the position, castling rights, counters and printed
 * text it leaves. In most tests Edit puts the lines in a temporary command file, runs EditBoard on
 * the shared block and returns the captured output; one test uses a replaced standard input to see
 * the prompts, and one goes through ExecuteCommand to cover what the command adds around the
 * editor. The editor works on global game state, so the fixture sets it up before each test and
 * resets part of it afterwards.
 */
#include "frontend/board_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/setup.h"
#include "frontend/command_fixture.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/stdin_fixture.h"
#include "support/board_fixture.h"

namespace {

constexpr char kStandard[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

using command_test::CommandFileInput;
using command_test::Placement;

class EditorTest : public testing::Test {
 protected:
  void SetUp() override {
    block_ = FixtureBlock();
    xboard = 0;
    thinking = pondering = 0;
    initialized = 0;
    display_options = 3327;
    log_file = nullptr;
    history_file = nullptr;
    initial_fen[0] = 0;
    SetStandardPosition(block_);
  }
  // Closes the game file that a test may have opened, so a test only has to assign history_file.
  void TearDown() override {
    if (history_file) fclose(history_file);
    history_file = nullptr;
    initial_fen[0] = 0;
    xboard = 0;
    side_to_move = white;
    move_number = 1;
  }
  // Runs the editor on lines; returns what it printed.
  std::string Edit(const std::string& lines) {
    // With commands coming from a file the console mode prints no prompts, so the captured text
    // holds just the editor's own messages.
    CommandFileInput input(lines);
    testing::internal::CaptureStdout();
    EditBoard(block_);
    return testing::internal::GetCapturedStdout();
  }
  SearchBlock* block_ = nullptr;
};

TEST_F(EditorTest, BuildsThePosition) {
  const std::string all_men =
      "#\nRa1\nNb1\nBc1\nQd1\nKe1\nBf1\nNg1\nRh1\na2\nb2\nc2\nd2\ne2\nf2\ng2\nh2\nc\n"
      "Ra8\nNb8\nBc8\nQd8\nKe8\nBf8\nNg8\nRh8\na7\nb7\nc7\nd7\ne7\nf7\ng7\nh7\n.\n";
  struct {
    const char* name;
    int side;  // to move, before and after
    std::string lines;
    const char* placement;
    // Castling rights as bits: 1 with the h-file rook, 2 with the a-file rook, 3 for both. Ke1
    // with rooks on a2 and h1 gives White 1; Ke8 with a rook on a8 gives Black 2.
    int castle_white, castle_black;
    std::string output;
  } cases[] = {
      {"kings and rooks at home", black, "#\nKe1\nRa1\nRh1\nc\nKe8\n.\n", "4k3/8/8/8/8/8/8/R3K2R",
       3, 0, ""},
      {"a rook off its corner", white, "#\nKe1\nRa2\nRh1\nc\nKe8\nRa8\n.\n",
       "r3k3/8/8/8/8/8/R7/4K2R", 1, 2, ""},
      {"a king off its square", white, "#\nKd1\nRa1\nRh1\nc\nKe8\nRh8\n.\n",
       "4k2r/8/8/8/8/8/8/R2K3R", 0, 1, ""},
      {"a square alone is a pawn of the colour", white, "#\nKe1\nc\nKe8\ne4\n.\n",
       "4k3/8/8/8/4p3/8/8/4K3", 0, 0, ""},
      {"white and black set the colour", white, "#\nblack\nKe8\nwhite\nKe1\nblack\nd7\n.\n",
       "4k3/3p4/8/8/8/8/8/4K3", 0, 0, ""},
      {"the letter's case is not the colour", white, "#\nke1\nc\nKe8\nC\n.\n",
       "4k3/8/8/8/8/8/8/4K3", 0, 0, "unrecognized piece C\n"},
      {"a square off the board", white, "Kz9\n.\n", kStandard, 3, 3, "unrecognized square Kz9\n"},
      {"a file past h does not run into the next rank", white, "Ki2\ni7\nQa9\nNh0\n.\n", kStandard,
       3, 3,
       "unrecognized square Ki2\nunrecognized square i7\nunrecognized square Qa9\n"
       "unrecognized square Nh0\n"},
      {"a letter of no piece", white, "Za1\nZz9\n.\n", kStandard, 3, 3, ""},
      {"x empties a square", white, "xe2\nXd7\n.\n", "rnbqkbnr/ppp1pppp/8/8/8/8/PPPP1PPP/RNBQKBNR",
       3, 3, ""},
      {"anything else", white, "Queen\ne\n.\n", kStandard, 3, 3,
       "unrecognized piece Queen\nunrecognized piece e\n"},
      {"the standard arrangement gets every right", white, all_men, kStandard, 3, 3, ""},
      {"knights and bishops swapped get none", white, "Bb1\nNc1\nNf1\nBg1\nend\n",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RBNQKNBR", 0, 0, ""},
      {"end of input finishes as \".\"", white, "#\nKe1\nRh1\nc\nKe8\n", "4k3/8/8/8/8/8/8/4K2R", 1,
       0, ""},
  };
  for (const auto& c : cases) {
    SetStandardPosition(block_);
    // The rights start cleared, so the 3 expected even when no square changed must be derived by
    // the editor from the arrangement.
    block_->status[0].castle[white] = block_->status[0].castle[black] = 0;
    side_to_move = c.side;
    EXPECT_EQ(Edit(c.lines), c.output) << c.name;
    EXPECT_EQ(Placement(block_), c.placement) << c.name;
    EXPECT_EQ(block_->status[0].castle[white], c.castle_white) << c.name;
    EXPECT_EQ(block_->status[0].castle[black], c.castle_black) << c.name;
    // The colour being placed is separate from the side to move: switching it with "c" or "black"
    // must leave side_to_move alone.
    EXPECT_EQ(side_to_move, c.side) << c.name;
    EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "") << c.name;
  }
}

TEST_F(EditorTest, FreshCountersAfterEditing) {
  // Leftovers of a game in progress. An edited position has no past, so even a single emptied
  // square must clear the en passant square, the counters and the repetition indexes.
  block_->status[0].enpassant = 20;
  block_->status[0].rule50 = 30;
  block_->rep_index[white] = block_->rep_index[black] = 5;
  move_number = 12;
  moves_out_of_book = 3;
  Edit("xe2\n.\n");
  EXPECT_EQ(block_->status[0].enpassant, 0);
  EXPECT_EQ(block_->status[0].rule50, 0);
  EXPECT_EQ(block_->rep_index[white], 0);
  EXPECT_EQ(block_->rep_index[black], 0);
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(moves_out_of_book, 0);
}

TEST_F(EditorTest, AnImpossiblePositionBecomesTheInitialOne) {
  side_to_move = black;
  // No black king is placed. The editor finds this only when the input is finished, and then
  // replaces the whole board, castling rights included.
  const std::string output = Edit("#\nKe1\nRa1\n.\n");
  EXPECT_NE(output.find("Illegal position, using normal initial chess position\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(Placement(block_), kStandard);
  EXPECT_EQ(block_->status[0].castle[white], 3);
  EXPECT_EQ(block_->status[0].castle[black], 3);
  EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "");
}

TEST_F(EditorTest, InterfaceModeEchoesWithoutPrompts) {
  xboard = 1;
  // In interface mode each line read is echoed after "edit.command:", the closing "." as well, and
  // this holds for lines from a file too.
  EXPECT_EQ(Edit("#\nKe1\nc\nKe8\n.\n"),
            "edit.command:#\nedit.command:Ke1\nedit.command:c\nedit.command:Ke8\n"
            "edit.command:.\n");
  EXPECT_EQ(Placement(block_), "4k3/8/8/8/8/8/8/4K3");
}

TEST_F(EditorTest, ShowsTheBoard) {
  const std::string output = Edit("#\nKe1\nd\nc\nKe8\n.\n");
  EXPECT_NE(output.find("|-K-|"), std::string::npos) << output;
  // White men are drawn as -K- and black ones as <K>. The "d" line comes before Ke8, so a black
  // king here would mean the board was drawn late.
  EXPECT_EQ(output.find("<K>"), std::string::npos) << "shown before the black king came";
}

TEST_F(EditorTest, PromptsAtTheConsole) {
  StdinReplacement input;
  input.Write("#\nKe1\nc\nKe8\n.\n");
  input.CloseWriter();
  testing::internal::CaptureStdout();
  EditBoard(block_);
  const std::string output = testing::internal::GetCapturedStdout();
  // One prompt for each of the five lines, naming the colour in force before the line is read: the
  // "c" line itself is still prompted as white.
  EXPECT_EQ(output, "edit(white): edit(white): edit(white): edit(black): edit(black): ");
}

TEST_F(EditorTest, EditCommandStartsTheGameThere) {
  history_file = tmpfile();
  side_to_move = black;
  move_number = 7;
  ponder_move = 1234;
  {
    // The typed line is "edit" alone; the editor then takes its lines from this file, which must
    // stay in place until the command returns.
    CommandFileInput input("#\nKe1\nRh1\nc\nKe8\n.\n");
    snprintf(command_line, sizeof command_line, "edit");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExecuteCommand(block_), kCommandDone);
    testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(Placement(block_), "4k3/8/8/8/8/8/8/4K2R");
  EXPECT_EQ(side_to_move, black);
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(ponder_move, 0);
  char slot[kSlotTextSize];
  ASSERT_TRUE(ReadGameSlot(0, slot));
  // Slots alternate between White and Black from slot 0. With Black to move first, slot 0 needs a
  // filler so that Black's move lands in slot 1.
  EXPECT_STREQ(slot, "pass") << "White's first move is a pass";
  EXPECT_EQ(std::string(initial_fen).rfind("4k3/8/8/8/8/8/8/4K2R b", 0), 0u) << initial_fen;

  // Pondering alone is enough to make the editor unavailable, since it would change the board
  // under the running search.
  pondering = 1;
  snprintf(command_line, sizeof command_line, "edit");
  EXPECT_EQ(ExecuteCommand(block_), kRefusedBusy) << "not while a search runs";
  pondering = 0;
}

}  // namespace
