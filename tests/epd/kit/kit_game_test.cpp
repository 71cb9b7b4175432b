// Kit game records: the game list, move entries and what they keep.
#include "epd/kit/kit_game.h"

#include <gtest/gtest.h>

#include "epd/kit/kit_fixture.h"

namespace {

using KitGameTest = KitTest;

// Games are pushed at the head, so the tail stays the oldest; next leads to an older game and
// previous to a newer one.
TEST_F(KitGameTest, ANewGameIsEmptyAndNewGamesGoToTheHead) {
  EPDGame* first = OpenKitGame();
  for (const char* tag : first->tags) EXPECT_STREQ(tag, "");
  EXPECT_EQ(first->termination, EPDTerminationUnknown);
  EXPECT_EQ(first->first_move, nullptr);
  EXPECT_EQ(first->last_move, nullptr);
  EXPECT_EQ(EPDGameList.head, first);
  EXPECT_EQ(EPDGameList.tail, first);
  EPDGame* second = OpenKitGame();
  EXPECT_EQ(EPDGameList.head, second);
  EXPECT_EQ(EPDGameList.tail, first);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->previous, second);

  // Discarding the head must also clear the back link of the game behind it. Null is accepted by
  // both the discard and the free call.
  EPDDiscardGame(second);
  EXPECT_EQ(EPDGameList.head, first);
  EXPECT_EQ(EPDGameList.tail, first);
  EXPECT_EQ(first->previous, nullptr);
  EPDDiscardGame(first);
  EXPECT_EQ(EPDGameList.head, nullptr);
  EXPECT_EQ(EPDGameList.tail, nullptr);
  EPDDiscardGame(nullptr);
  EPDFreeGame(nullptr);
}

// The list runs newest, middle, oldest. Taking out the middle joins the outer two, and taking out
// the tail then moves the tail back to the newest.
TEST_F(KitGameTest, DiscardingFromTheMiddleMendsBothNeighbours) {
  EPDGame* oldest = OpenKitGame();
  EPDGame* middle = OpenKitGame();
  EPDGame* newest = OpenKitGame();
  EPDDiscardGame(middle);
  EXPECT_EQ(newest->next, oldest);
  EXPECT_EQ(oldest->previous, newest);
  EPDDiscardGame(oldest);
  EXPECT_EQ(EPDGameList.tail, newest);
  EXPECT_EQ(newest->next, nullptr);
  EPDDiscardGame(newest);
}

// Appending copies the kit's current position along with the move, so it has to happen before the
// move is played. The flag is already set because building the legal list tried the move out.
TEST_F(KitGameTest, AMoveEntryKeepsThePositionItWasPlayedFrom) {
  EPDGame* game = OpenKitGame();
  EPDAppendGameMove(game, *FindKitMove("e2e4"));
  ASSERT_NE(game->first_move, nullptr);
  const EPDGameMove& entry = *game->first_move;
  EXPECT_EQ(KitCoordinates(entry.move), "e2e4");
  EXPECT_EQ(entry.move.flags, EPDFlagExecuted);
  EXPECT_EQ(entry.environment.active_colour, EPDWhite);
  EXPECT_EQ(entry.environment.castling, 15);
  EXPECT_EQ(entry.environment.ep_square, -1);
  EXPECT_EQ(entry.environment.fullmove_number, 1);
  EXPECT_EQ(entry.board.bytes[0], 0x13);
  // Square 12 is e2 (rank index 1 times 8, plus file 4): the pawn still stands there, so the board
  // is the one before e2-e4.
  EXPECT_EQ(EPDPackedSquare(entry.board, 12), EPDWhitePawn);
  EPDDiscardGame(game);
}

TEST_F(KitGameTest, MoveEntriesChainInPlayingOrderAndUnlinkAnywhere) {
  EPDGame* game = OpenKitGame();
  for (const char* move : {"e2e4", "e7e5", "g1f3"}) {
    // Append first, then play: playing changes the position the entry must record and rebuilds the
    // list the move is looked up in.
    EPDAppendGameMove(game, *FindKitMove(move));
    PlayKitMove(move);
  }
  EPDGameMove* first = game->first_move;
  EPDGameMove* second = first->next;
  EPDGameMove* third = game->last_move;
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(third->previous, second);
  EXPECT_EQ(first->previous, nullptr);
  EXPECT_EQ(KitCoordinates(second->move), "e7e5");
  EXPECT_EQ(second->environment.active_colour, EPDBlack);
  EXPECT_EQ(third->environment.fullmove_number, 2);

  // Unlinking only takes the entry out of the chain; it must still be freed separately. Unlinking
  // the last entry moves last_move back.
  EPDUnlinkGameMove(game, second);
  EXPECT_EQ(first->next, third);
  EXPECT_EQ(third->previous, first);
  EPDFreeGameMove(second);
  EPDUnlinkGameMove(game, third);
  EXPECT_EQ(game->last_move, first);
  EPDFreeGameMove(third);
  EPDFreeGameMoves(game);
  EXPECT_EQ(game->first_move, nullptr);
  EXPECT_EQ(game->last_move, nullptr);
  EPDFreeGameMove(nullptr);
  EPDDiscardGame(game);
}

// The start is taken from the kit position at the time of the call, here Black to move at move 40
// with a rook on square 7, h1.
TEST_F(KitGameTest, AGameMayKeepAStartOfItsOwn) {
  EPDGame* game = OpenKitGame();
  EXPECT_FALSE(game->has_start);
  LoadKitPosition("4k3/8/8/8/8/8/8/4K2R b K - fmvn 40;");
  EPDSetGameStart(game);
  EXPECT_TRUE(game->has_start);
  EXPECT_EQ(game->start_environment.active_colour, EPDBlack);
  EXPECT_EQ(game->start_environment.fullmove_number, 40);
  EXPECT_EQ(EPDPackedSquare(game->start_board, 7), EPDWhiteRook);
  EPDDiscardGame(game);
}

}  // namespace
