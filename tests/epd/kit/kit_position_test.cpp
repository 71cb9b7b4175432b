// Positions between records and the kit board, the legality test, and the
// kit's history reset.
#include "epd/kit/kit_position.h"

#include <gtest/gtest.h>

#include <string>

#include "epd/kit/kit_fixture.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_strings.h"

namespace {

using KitPositionTest = KitTest;

// Puts the position of one EPD line on the kit board. The record is released before returning, so
// the checks that follow depend on the kit's own state alone. A line that fails to decode ends
// this helper but not the calling test, which then still sees the previous position.
void SetFromLine(const char* line) {
  EPDRecord* record = EPDDecodeRecord(line);
  ASSERT_NE(record, nullptr) << line;
  EPDSetCurrentFromRecord(record);
  EPDReleaseRecord(record);
}

TEST_F(KitPositionTest, ClocksComeFromTheirOperations) {
  // A missing operation or operand gives the defaults 0 and 1, while an operand that is present
  // without a number gives 0 for both clocks. Numbers are read with leading blanks and a sign
  // allowed and trailing text ignored, so +7x is 7. When an operation is repeated the first one
  // counts.
  struct {
    const char* name;
    const char* line;
    int halfmove_clock, fullmove_number;
  } cases[] = {
      {"neither", "4k3/8/8/8/8/8/8/4K3 w - -", 0, 1},
      {"both", "4k3/8/8/8/8/8/8/4K3 w - - hmvc 12; fmvn 30;", 12, 30},
      {"without operands", "4k3/8/8/8/8/8/8/4K3 w - - hmvc; fmvn;", 0, 1},
      {"signs and trailing text", "4k3/8/8/8/8/8/8/4K3 w - - hmvc +7x; fmvn \" 41\";", 7, 41},
      {"no number", "4k3/8/8/8/8/8/8/4K3 w - - hmvc x; fmvn y;", 0, 0},
      {"the first of two", "4k3/8/8/8/8/8/8/4K3 w - - fmvn 5; fmvn 6;", 0, 5},
  };
  for (const auto& c : cases) {
    SetFromLine(c.line);
    EXPECT_EQ(EPDCurrentEnvironment.halfmove_clock, c.halfmove_clock) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.fullmove_number, c.fullmove_number) << c.name;
    // Squares run from a1 = 0 along each rank, so e1 is 4 and e8 is 7 * 8 + 4 = 60.
    EXPECT_EQ(EPDCurrentEnvironment.white_king, 4) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.black_king, 60) << c.name;
  }
}

TEST_F(KitPositionTest, ThePositionMovesBothWaysWithoutTheClocks) {
  SetFromLine("r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3 hmvc 0; fmvn 9;");
  EXPECT_EQ(EPDCurrentEnvironment.active_colour, EPDBlack);
  // All four castling rights together make 15, one bit for each.
  EXPECT_EQ(EPDCurrentEnvironment.castling, 15);
  // The square e3 is 2 * 8 + 4 = 20. It is kept although the position came from text and no double
  // push was played.
  EXPECT_EQ(EPDCurrentEnvironment.ep_square, 20);
  EPDRecord* record = EPDRecordFromCurrent();
  char* text = EPDEncode(record);
  // The record made from the board carries the four position fields and no operations, so hmvc and
  // fmvn from the input do not return.
  EXPECT_STREQ(text, "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3");
  EPDMemoryRelease(text);
  EPDReleaseRecord(record);
  EXPECT_EQ(KitPositionText(), "r3k2r/8/8/8/3pP3/8/8/R3K2R b KQkq e3");
}

TEST_F(KitPositionTest, TheLegalityTestRefusesImpossiblePositions) {
  // Pieces beyond the initial set must come from promotions, so a side's extra pieces plus its
  // pawns may not exceed eight. Seven pawns and a third knight make 8 and pass; a second queen
  // makes 9 and fails. Nine queens without pawns are eight extras and pass. For en passant, the
  // pawn must stand in front of the target square, with the target and the square behind it empty.
  // A king in check is accepted only when its own side is to move.
  struct {
    const char* name;
    const char* line;
    int legal;
  } cases[] = {
      {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1},
      {"nine white pawns", "4k3/8/8/8/P7/8/PPPPPPPP/4K3 w - -", 0},
      {"eight pawns and a third knight", "4k3/8/8/8/8/N7/PPPPPPPP/1N2KN2 w - -", 0},
      {"seven pawns and three knights", "4k3/8/8/8/8/N7/1PPPPPPP/1N2KN2 w - -", 1},
      {"seven pawns, three knights and two queens", "4k3/8/8/8/8/N7/1PPPPPPP/1N1QKNQ1 w - -", 0},
      {"nine queens and no pawns", "4k3/8/8/8/8/QQQ5/QQQ5/QQQ1K3 w - -", 1},
      {"black within its budget", "rrrk4/8/8/8/8/8/pppppp2/4K3 w - -", 1},
      {"black over its budget", "rrrrk3/8/8/8/8/8/ppppppp1/4K3 w - -", 0},
      {"two white kings", "4k3/8/8/8/8/8/8/3KK3 w - -", 0},
      {"no black king", "8/8/8/8/8/8/8/4K3 w - -", 0},
      {"a white pawn on a1", "4k3/8/8/8/8/8/8/P3K3 w - -", 0},
      {"a black pawn on h8", "4k2p/8/8/8/8/8/8/4K3 w - -", 0},
      {"a black pawn on rank 1", "4k3/8/8/8/8/8/8/p3K3 w - -", 0},
      {"king-side right without the h1 rook", "4k3/8/8/8/8/8/8/R3K3 w K -", 0},
      {"the same board without the right", "4k3/8/8/8/8/8/8/R3K3 w - -", 1},
      {"queen-side right with its rook", "4k3/8/8/8/8/8/8/R3K3 w Q -", 1},
      {"black rights with the king away", "r4k1r/8/8/8/8/8/8/4K3 w kq -", 0},
      {"black rights at home", "r3k2r/8/8/8/8/8/8/4K3 w kq -", 1},
      {"en passant possible", "4k3/8/8/4p3/8/8/8/4K3 w - e6", 1},
      {"en passant without the pawn", "4k3/8/8/8/8/8/8/4K3 w - e6", 0},
      {"en passant with e7 occupied", "4k3/4n3/8/4p3/8/8/8/4K3 w - e6", 0},
      {"en passant on the wrong rank", "4k3/8/8/8/8/8/4P3/4K3 w - e3", 0},
      {"black's en passant", "4k3/8/8/8/4P3/8/8/4K3 b - e3", 1},
      {"black's en passant with e2 occupied", "4k3/8/8/8/4P3/8/4B3/4K3 b - e3", 0},
      {"black in check with black to move", "4k3/8/8/8/8/8/8/4R1K1 b - -", 1},
      {"black in check with white to move", "4k3/8/8/8/8/8/8/4R1K1 w - -", 0},
      {"white in check with white to move", "4k3/8/8/8/8/8/8/r3K3 w - -", 1},
  };
  for (const auto& c : cases) {
    SetFromLine(c.line);
    // The answer is compared with exactly 0 or 1, so another nonzero value would fail as well.
    EXPECT_EQ(EPDIsLegalPosition(), c.legal) << c.name;
  }
}

TEST_F(KitPositionTest, ClearingTheHistoryKeepsThePositionAsTheNewStart) {
  EPDClearHistory();  // at ply 0: nothing
  EXPECT_EQ(EPDPly, 0);
  PlayKitMove("e2e4");
  PlayKitMove("c7c5");
  EPDClearHistory();
  EXPECT_EQ(EPDPly, 0);
  // A top pointer equal to the start of its array means an empty stack; a pointer left higher
  // would waste room on each later clearing.
  EXPECT_EQ(EPDPlayedMoveHistoryTop, EPDPlayedMoveHistory);
  EXPECT_EQ(EPDEnvironmentStackTop, EPDEnvironmentStack);
  // The en-passant square of the last double push has to survive, because it belongs to the
  // position and not to the history.
  EXPECT_EQ(KitPositionText(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6");
  ASSERT_TRUE(GenerateKitMoves());
  // The new list must begin at the base of the move tree, as it does for a position loaded at ply
  // 0.
  EXPECT_EQ(EPDCurrentMoveList.items, EPDMoveTree);
  EXPECT_EQ(EPDCurrentMoveList.count, 30);
  // A full reset, unlike clearing the history, drops the position too and returns to the initial
  // array at move 1.
  EPDResetKit();
  EXPECT_EQ(KitPositionText(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(EPDCurrentEnvironment.fullmove_number, 1);
}

TEST_F(KitPositionTest, TheFourFieldsOfABoard) {
  EPDCode board[64];
  // The local array starts with indeterminate values, so each square is made vacant before the
  // three pieces are placed.
  for (EPDCode& code : board) code = EPDVacant;
  board[0] = EPDWhiteKing;
  board[63] = EPDBlackKing;
  board[27] = EPDBlackPawn;
  // The position is built from the arguments alone. Index 0 is a1, 63 is h8, 27 is d4 (3 * 8 + 3)
  // and the target 19 is d3; castling rights of 0 are written as a dash.
  char* text = EPDEncodePosition(board, EPDBlack, 0, 19);
  EXPECT_STREQ(text, "7k/8/8/8/3p4/8/8/K7 b - d3");
  EPDMemoryRelease(text);
}

}  // namespace
