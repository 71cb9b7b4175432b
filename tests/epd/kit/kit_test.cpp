// The kit's data model: start-up state, the mailbox frame, king location,
// the board copy and the packed board.
#include "epd/kit/kit.h"

#include <gtest/gtest.h>

#include "epd/kit/kit_fixture.h"

namespace {

using KitDataTest = KitTest;

TEST_F(KitDataTest, StartUpLeavesTheInitialArrayWithItsTwentyMoves) {
  for (int square = 0; square < 64; square++)
    EXPECT_EQ(EPDCurrentBoard.squares[square], EPDInitialBoard.squares[square]) << square;
  // Squares count from a1 = 0 along each rank, so the index is 8 * rank + file with both from 0:
  // e1 is 4, d8 is 7 * 8 + 3 = 59, d5 is 35.
  EXPECT_EQ(EPDCurrentBoard.squares[4], EPDWhiteKing);
  EXPECT_EQ(EPDCurrentBoard.squares[59], EPDBlackQueen);
  EXPECT_EQ(EPDCurrentBoard.squares[35], EPDVacant);
  const EPDEnvironment& env = EPDCurrentEnvironment;
  EXPECT_EQ(env.active_colour, 0);
  EXPECT_EQ(env.castling, 15);
  EXPECT_EQ(env.ep_square, -1);
  EXPECT_EQ(env.halfmove_clock, 0);
  EXPECT_EQ(env.fullmove_number, 1);
  EXPECT_EQ(env.white_king, 4);
  EXPECT_EQ(env.black_king, 60);
  EXPECT_EQ(EPDPly, 0);
  EXPECT_EQ(EPDCurrentMoveList.count, 20);
  // At ply 0 the current list points at the start of the shared move tree instead of owning
  // storage.
  EXPECT_EQ(EPDCurrentMoveList.items, EPDMoveTree);
  EXPECT_EQ(EPDGameList.head, nullptr);
  EXPECT_EQ(EPDGameList.tail, nullptr);
}

TEST_F(KitDataTest, TheMailboxFramesTheBoardFourCellsWide) {
  struct {
    const char* name;
    // The 256 cells form rows of 16, and a square sits at 16 * (rank + 4) + file + 4: a1 is 68 and
    // h8 is 16 * 11 + 11 = 187.
    int cell;
    int code;
  } cases[] = {
      {"a1", 68, EPDVacant},          {"h8", 187, EPDVacant},
      {"left of a1", 67, EPDBorder},  {"below a1", 52, EPDBorder},
      {"right of h8", 188, EPDBorder}, {"above h8", 203, EPDBorder},
      {"corner", 0, EPDBorder},       {"last cell", 255, EPDBorder},
  };
  for (const auto& c : cases) EXPECT_EQ(EPDMailbox.cells[c.cell], c.code) << c.name;
  // The samples above cannot reveal a stray vacant cell elsewhere in the frame; the total can.
  int inner = 0;
  for (const int16_t cell : EPDMailbox.cells) inner += cell == EPDVacant;
  EXPECT_EQ(inner, 64);
  // A knight's longest jump from any corner stays inside the frame.
  EXPECT_FALSE(EPDStepOnBoard(0, -33));
  // 33 is two rows and one file: h8 lands on cell 220, a border cell still inside the array, while
  // a1 lands on 101, which is b3.
  EXPECT_FALSE(EPDStepOnBoard(63, 33));
  EXPECT_TRUE(EPDStepOnBoard(0, 33));
}

TEST_F(KitDataTest, KingsAreLocatedByTheHighestSquareOfTheirColour) {
  struct {
    const char* name;
    // Unused slots hold -1, which the placing loops skip.
    int white_squares[2];
    int black_squares[2];
    int white_king, black_king;
  } cases[] = {
      {"one each", {4, -1}, {60, -1}, 4, 60},
      {"no black king", {4, -1}, {-1, -1}, 4, -1},
      {"two white kings", {4, 12}, {60, -1}, 12, 60},
      {"no kings", {-1, -1}, {-1, -1}, -1, -1},
  };
  for (const auto& c : cases) {
    EPDCode board[64];
    for (EPDCode& code : board) code = EPDVacant;
    for (const int square : c.white_squares)
      if (square >= 0) board[square] = EPDWhiteKing;
    for (const int square : c.black_squares)
      if (square >= 0) board[square] = EPDBlackKing;
    // The side and both clocks differ from their start-up values, so a field left unset would
    // show.
    EPDSetCurrentPosition(board, EPDBlack, 0, EPDNoSquare, 7, 30);
    EXPECT_EQ(EPDCurrentEnvironment.white_king, c.white_king) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.black_king, c.black_king) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.active_colour, EPDBlack) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.halfmove_clock, 7) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.fullmove_number, 30) << c.name;
  }
}

TEST_F(KitDataTest, TheBoardCopyIsOneStorageThatTheNextCallOverwrites) {
  const EPDCode* first = EPDBoardCopy();
  EXPECT_EQ(first[0], EPDWhiteRook);
  // Changing a1 between the calls shows that the second call refreshes the storage the first
  // pointer still refers to; a caller who needs the older board must save it first.
  EPDCurrentBoard.squares[0] = EPDVacant;
  const EPDCode* second = EPDBoardCopy();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0], EPDVacant);
  EXPECT_EQ(EPDSquareContent(1), EPDWhiteKnight);
}

TEST_F(KitDataTest, PackingKeepsEvenSquaresLowAndOddSquaresHigh) {
  const EPDPackedBoard packed = EPDPackBoard(EPDInitialBoard);
  // Square s lies in byte s / 2. White's knight is 1 and rook 3, giving 0x13; in the last byte
  // Black's are 7 and 9.
  EXPECT_EQ(packed.bytes[0], 0x13);  // b1 knight high, a1 rook low
  EXPECT_EQ(packed.bytes[2], 0x25);  // f1 bishop high, e1 king low
  EXPECT_EQ(packed.bytes[31], 0x97);  // h8 rook high, g8 knight low
  const EPDBoard back = EPDUnpackBoard(packed);
  for (int square = 0; square < 64; square++) {
    EXPECT_EQ(back.squares[square], EPDInitialBoard.squares[square]) << square;
    // The single-square reader is checked apart from the full unpacking, as each must pick the
    // right half of the byte.
    EXPECT_EQ(EPDPackedSquare(packed, square), EPDInitialBoard.squares[square]) << square;
  }
}

TEST_F(KitDataTest, CountsArePerColourAndKind) {
  EPDCountPieces();
  EXPECT_EQ(EPDColorCounts[EPDWhite], 16);
  EXPECT_EQ(EPDColorCounts[EPDBlack], 16);
  EXPECT_EQ(EPDPieceCounts[EPDWhite][EPDKindPawn], 8);
  EXPECT_EQ(EPDPieceCounts[EPDBlack][EPDKindQueen], 1);
  EPDCurrentBoard.squares[8] = EPDVacant;
  EPDCurrentBoard.squares[9] = EPDBlackQueen;
  // Editing the board leaves the counts stale until this call, which must start from zero. White
  // lost the pawns on a2 and b2, 16 to 14; Black gained a queen, 16 to 17.
  EPDCountPieces();
  EXPECT_EQ(EPDColorCounts[EPDWhite], 14);
  EXPECT_EQ(EPDColorCounts[EPDBlack], 17);
  EXPECT_EQ(EPDPieceCounts[EPDBlack][EPDKindQueen], 2);
  EXPECT_EQ(EPDPieceCounts[EPDWhite][EPDKindPawn], 6);
}

TEST(KitMemoryTest, AnEmptyRequestGetsAUsableByte) {
  char* byte = static_cast<char*>(EPDMemoryGrab(0));
  ASSERT_NE(byte, nullptr);
  *byte = 'x';
  EXPECT_EQ(*byte, 'x');
  EPDMemoryRelease(byte);
  // Releasing null must be harmless.
  EPDMemoryRelease(nullptr);
}

TEST(KitMemoryDeathTest, TheFatalExitNamesItsCauseOnStandardError) {
  // The exit happens in a child process, so the test run survives it. The anchors require the
  // message to be all that is printed there.
  EXPECT_EXIT(EPDFatal("EPDMemoryGrab"), testing::ExitedWithCode(1),
              "^EPD Fatal error: EPDMemoryGrab\\.\n$");
}

}  // namespace
