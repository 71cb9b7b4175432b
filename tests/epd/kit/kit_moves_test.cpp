// The kit's pseudo-legal generator, execution and retraction, and its attack
// tests.
#include "epd/kit/kit_moves.h"

#include <gtest/gtest.h>

#include <cstring>

#include "epd/kit/kit_fixture.h"

namespace {

using KitMovesTest = KitTest;

// Sets the kit position from EPD text without a legality test or a list.
void SetKitPosition(const char* epd) {
  // The record is needed only until the position has been set from it, and is then released. The
  // move list still belongs to the earlier position, so callers generate before they look up a
  // move. A failed assertion here returns from this helper, not from the test that called it.
  EPDRecord* record = EPDDecodeRecord(epd);
  ASSERT_NE(record, nullptr) << epd;
  EPDClearHistory();
  EPDSetCurrentFromRecord(record);
  EPDReleaseRecord(record);
}

// The search is the same as for legal moves; what it finds depends on which generator filled the
// current list last. The result points into that list, so flags set by execution show up through
// it.
EPDMove* FindPseudoLegal(const std::string& coordinates) { return FindKitMove(coordinates); }

// Squares are scanned upwards from a1, so the knights on b1 and g1 come before the pawns of the
// second rank. Generating alone sets no flags: those come from executing a move, in contrast to
// the legal list, whose moves have been tried.
TEST_F(KitMovesTest, TheInitialPositionGeneratesTwentyMovesInSquareOrder) {
  ASSERT_TRUE(EPDGeneratePL());
  EXPECT_EQ(KitListCoordinates(),
            "b1c3 b1a3 g1h3 g1f3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 "
            "g2g3 g2g4 h2h3 h2h4");
  for (int i = 0; i < EPDCurrentMoveList.count; i++) {
    EXPECT_EQ(EPDCurrentMoveList.items[i].flags, 0) << i;
    EXPECT_EQ(EPDCurrentMoveList.items[i].captured, EPDVacant) << i;
  }
  EXPECT_EQ(EPDCurrentMoveList.current, EPDCurrentMoveList.items);
}

// Eight moves of five characters with seven blanks between them make the 47 characters compared.
// The king on h7 stands on a higher square than the pawn on c7, so its moves follow.
TEST_F(KitMovesTest, PawnsPromoteKnightFirstAndCaptureTowardsTheAFileFirst) {
  SetKitPosition("1n2k3/2P4K/8/8/8/8/8/8 w - -");
  ASSERT_TRUE(EPDGeneratePL());
  const std::string list = KitListCoordinates();
  EXPECT_EQ(list.substr(0, 47), "c7c8n c7c8b c7c8r c7c8q c7b8n c7b8b c7b8r c7b8q");
  for (int i = 0; i < 4; i++) {
    // The four promotion codes are consecutive from the knight upwards, which the coordinate
    // helper relies on when it picks the letter by subtraction.
    EXPECT_EQ(EPDCurrentMoveList.items[i].special, EPDSpecialPromoteKnight + i);
    EXPECT_EQ(EPDCurrentMoveList.items[i].captured, EPDVacant);
    EXPECT_EQ(EPDCurrentMoveList.items[4 + i].captured, EPDBlackKnight);
  }
}

// Castling needs the right, empty squares between king and rook, and no attack on the king's
// square, the one it crosses or the one it lands on. The queen side shows the difference: b1 must
// be empty but may be attacked, since only the rook passes it. En passant needs a target square
// that the pawn attacks diagonally.
TEST_F(KitMovesTest, EnPassantAndCastlingAreGeneratedExactlyWhenTheirRulesAllow) {
  struct {
    const char* name;
    const char* epd;
    const char* move;
    int special;
    bool generated;
  } cases[] = {
      {"en passant towards the a-file", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6",
       EPDSpecialEnPassant, true},
      {"en passant towards the h-file", "4k3/8/8/4Pp2/8/8/8/4K3 w - f6", "e5f6",
       EPDSpecialEnPassant, true},
      {"black en passant", "4k3/8/8/8/4pP2/8/8/4K3 b - f3", "e4f3", EPDSpecialEnPassant, true},
      {"en passant without a target square", "4k3/8/8/3pP3/8/8/8/4K3 w - -", "e5d6",
       EPDSpecialEnPassant, false},
      {"en passant from the wrong rank", "4k3/8/3p4/4P3/8/8/8/4K3 w - d7", "e5d7",
       EPDSpecialEnPassant, false},
      {"king side", "4k3/8/8/8/8/8/8/4K2R w K -", "e1g1", EPDSpecialCastleKing, true},
      {"king side, f1 attacked", "4k3/8/8/8/8/8/5r2/4K2R w K -", "e1g1", EPDSpecialCastleKing,
       false},
      {"king side, g1 attacked", "4k3/8/8/8/8/8/6r1/4K2R w K -", "e1g1", EPDSpecialCastleKing,
       false},
      {"king side, in check", "4k3/8/8/8/8/8/8/r3K2R w K -", "e1g1", EPDSpecialCastleKing, false},
      {"king side, g1 occupied", "4k3/8/8/8/8/8/8/4K1NR w K -", "e1g1", EPDSpecialCastleKing,
       false},
      {"king side without the right", "4k3/8/8/8/8/8/8/4K2R w - -", "e1g1", EPDSpecialCastleKing,
       false},
      {"queen side with b1 attacked", "4k3/8/8/8/8/8/1r6/R3K3 w Q -", "e1c1",
       EPDSpecialCastleQueen, true},
      {"queen side, b1 occupied", "4k3/8/8/8/8/8/8/RN2K3 w Q -", "e1c1", EPDSpecialCastleQueen,
       false},
      {"queen side, d1 attacked", "4k3/8/8/8/8/8/3r4/R3K3 w Q -", "e1c1", EPDSpecialCastleQueen,
       false},
      {"black king side", "4k2r/8/8/8/8/8/8/4K3 b k -", "e8g8", EPDSpecialCastleKing, true},
      {"black queen side, c8 attacked", "r3k3/8/8/8/8/8/8/2R1K3 b q -", "e8c8",
       EPDSpecialCastleQueen, false},
      // The right is trusted: the king on d1 still castles from its square.
      {"king away from e1", "4k3/8/8/8/8/8/8/3K3R w K -", "d1g1", EPDSpecialCastleKing, true},
  };
  for (const auto& c : cases) {
    SetKitPosition(c.epd);
    ASSERT_TRUE(EPDGeneratePL());
    const EPDMove* move = FindPseudoLegal(c.move);
    // A case counts as generated only if the move is there with the expected special code, so an
    // ordinary move between the same squares does not pass for castling or en passant.
    EXPECT_EQ(move && move->special == c.special, c.generated) << c.name;
    if (move && c.special == EPDSpecialEnPassant) {
      // The captured field describes the target square, which is empty in en passant; the pawn
      // taken stands beside the capturer.
      EXPECT_EQ(move->captured, EPDVacant) << c.name;
    }
  }
}

// Each case goes one ply forward and back. Captures and pawn moves reset the halfmove clock, as in
// 9 to 0 for the double step, and other moves add one, as in 3 to 4 for castling. A double step
// records its en passant square even when no enemy pawn could use it. A rook taking on h8 from h1
// ends two rights at once: White's, because the rook left h1, and Black's, because the rook there
// is gone.
TEST_F(KitMovesTest, ExecuteAndRetractRestoreBoardEnvironmentAndList) {
  struct {
    const char* name;
    const char* epd;
    const char* move;
    const char* after;  // the four fields after the move
    int halfmove_clock;
  } cases[] = {
      {"white castles king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - hmvc 3;", "e1g1",
       "r3k2r/8/8/8/8/8/8/R4RK1 b kq -", 4},
      {"white castles queen side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1",
       "r3k2r/8/8/8/8/8/8/2KR3R b kq -", 1},
      {"black castles queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8",
       "2kr3r/8/8/8/8/8/8/R3K2R w KQ -", 1},
      {"a capture on h8 ends the right", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1h8",
       "r3k2R/8/8/8/8/8/8/R3K3 b Qq -", 0},
      {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - -", 0},
      {"a double step sets the square", "4k3/8/8/8/8/8/4P3/4K3 w - - hmvc 9;", "e2e4",
       "4k3/8/8/8/4P3/8/8/4K3 b - e3", 0},
      {"black double step", "4k3/4p3/8/8/8/8/8/4K3 b - -", "e7e5",
       "4k3/8/8/4p3/8/8/8/4K3 w - e6", 0},
      {"a capture promotion", "1n2k3/2P5/8/8/8/8/8/4K3 w - -", "c7b8r",
       "1R2k3/8/8/8/8/8/8/4K3 b - -", 0},
      {"a king move ends both rights", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8d8",
       "r2k3r/8/8/8/8/8/8/R3K2R w KQ -", 1},
  };
  for (const auto& c : cases) {
    SetKitPosition(c.epd);
    ASSERT_TRUE(EPDGeneratePL()) << c.name;
    const std::string before = KitPositionText();
    const EPDEnvironment env_before = EPDCurrentEnvironment;
    const EPDMoveList list_before = EPDCurrentMoveList;
    EPDMove* move = FindPseudoLegal(c.move);
    ASSERT_NE(move, nullptr) << c.name;
    // The list's current pointer is set before executing because the list is saved with the move;
    // after retraction it must point at the same move again.
    EPDCurrentMoveList.current = move;
    ASSERT_TRUE(EPDExecute(move)) << c.name;
    EXPECT_EQ(EPDPly, 1) << c.name;
    EXPECT_EQ(KitPositionText(), c.after) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.halfmove_clock, c.halfmove_clock) << c.name;
    // The comparison adds 1 only when Black made the move, so the number changes after Black's
    // half of the turn.
    EXPECT_EQ(EPDCurrentEnvironment.fullmove_number,
              env_before.fullmove_number + (env_before.active_colour == EPDBlack))
        << c.name;
    EXPECT_TRUE(move->flags & EPDFlagExecuted) << c.name;
    RetractKitMove(move);
    EXPECT_EQ(EPDPly, 0) << c.name;
    EXPECT_EQ(KitPositionText(), before) << c.name;
    // The whole environment is compared byte by byte, which covers its other fields as well as
    // those checked by name above.
    EXPECT_EQ(memcmp(&EPDCurrentEnvironment, &env_before, sizeof env_before), 0) << c.name;
    EXPECT_EQ(EPDCurrentMoveList.items, list_before.items) << c.name;
    EXPECT_EQ(EPDCurrentMoveList.count, list_before.count) << c.name;
    EXPECT_EQ(EPDCurrentMoveList.current, move) << c.name;
  }
}

// Execution does not refuse a move that leaves the mover's king attacked: it plays it, returns
// true and sets the illegal flag, leaving the caller to retract. The attack is judged on the board
// after the move. With a rook on a1, the king going from e1 to f1 is still on the rank, and its
// old square no longer blocks the line.
TEST_F(KitMovesTest, ExecutionFlagsChecksAndMovesThatLeaveTheKingAttacked) {
  struct {
    const char* name;
    const char* epd;
    const char* move;
    uint16_t flags;
  } cases[] = {
      {"quiet", "4k3/8/8/8/8/8/8/R3K3 w - -", "a1a2", EPDFlagExecuted},
      {"check", "4k3/8/8/8/8/8/8/R3K3 w - -", "a1a8", EPDFlagExecuted | EPDFlagCheck},
      {"pinned rook leaves the line", "4r1k1/8/8/8/8/8/4R3/4K3 w - -", "e2d2",
       EPDFlagExecuted | EPDFlagIllegal},
      {"king steps into check", "4k3/8/8/8/8/8/8/r3K3 w - -", "e1d2", EPDFlagExecuted},
      {"king stays on the line", "4k3/8/8/8/8/8/8/r3K3 w - -", "e1f1",
       EPDFlagExecuted | EPDFlagIllegal},
      {"discovered check", "4k3/8/8/8/8/8/4N3/4R1K1 w - -", "e2c3",
       EPDFlagExecuted | EPDFlagCheck},
  };
  for (const auto& c : cases) {
    SetKitPosition(c.epd);
    ASSERT_TRUE(EPDGeneratePL());
    EPDMove* move = FindPseudoLegal(c.move);
    ASSERT_NE(move, nullptr) << c.name;
    EPDCurrentMoveList.current = move;
    ASSERT_TRUE(EPDExecute(move));
    EXPECT_EQ(move->flags, c.flags) << c.name;
    // The move is taken back through the same record, which retraction needs to restore the board.
    RetractKitMove(move);
    // The move is played all the same, and retracting it keeps the flags.
    EXPECT_EQ(move->flags, c.flags) << c.name;
  }
}

// The colour is the attacker's, and squares count from a1 as 0 by rank times 8 plus file. A white
// pawn on d4 (27) attacks e5 (27 + 9 = 36), and a black pawn on d5 (35) attacks e4 (35 - 7 = 28).
// The rook on h1 (7) must not reach a2 (8), although the numbers are neighbours. Square -1 is
// answered with false rather than looked up.
TEST_F(KitMovesTest, AttackTestsCoverEveryKindOfMan) {
  struct {
    const char* name;
    const char* epd;
    int colour;
    int square;
    bool attacked;
  } cases[] = {
      {"white pawn", "4k3/8/8/8/3P4/8/8/4K3 w - -", EPDWhite, 36, true},
      {"white pawn not backwards", "4k3/8/8/8/3P4/8/8/4K3 w - -", EPDWhite, 20, false},
      {"black pawn", "4k3/8/8/3p4/8/8/8/4K3 w - -", EPDBlack, 28, true},
      {"black pawn not forwards past it", "4k3/8/8/3p4/8/8/8/4K3 w - -", EPDBlack, 44, false},
      {"knight", "4k3/8/8/8/8/8/8/1N2K3 w - -", EPDWhite, 16, true},
      {"knight not across the edge", "4k3/8/8/8/8/8/8/N3K3 w - -", EPDWhite, 23, false},
      {"rook along the rank", "4k3/8/8/8/8/8/8/R3K3 w - -", EPDWhite, 3, true},
      {"rook blocked", "4k3/8/8/8/8/8/8/RN2K3 w - -", EPDWhite, 2, false},
      {"bishop", "4k3/8/8/8/8/8/8/2B1K3 w - -", EPDWhite, 47, true},
      {"queen as bishop", "4k3/8/8/8/8/8/8/3QK3 w - -", EPDWhite, 39, true},
      {"king", "4k3/8/8/8/8/8/8/4K3 w - -", EPDWhite, 13, true},
      {"rook does not wrap round", "4k3/8/8/8/8/8/8/4K2R w - -", EPDWhite, 8, false},
      {"no square", "4k3/8/8/8/8/8/8/4K3 w - -", EPDWhite, -1, false},
  };
  for (const auto& c : cases) {
    SetKitPosition(c.epd);
    EXPECT_EQ(KitSquareAttacked(c.colour, c.square), c.attacked) << c.name;
  }
}

// The board is the same in the first two positions and only the side to move differs. One test
// asks about the side to move, the other about its opponent, whose king may not be attacked in a
// legal position; swapping the side therefore swaps both answers.
TEST_F(KitMovesTest, CheckTestsAskAboutTheRightKing) {
  SetKitPosition("R3k3/8/8/8/8/8/8/4K3 b - -");
  EXPECT_TRUE(EPDKingInCheck());
  EXPECT_FALSE(EPDPassiveKingAttacked());
  SetKitPosition("R3k3/8/8/8/8/8/8/4K3 w - -");
  EXPECT_FALSE(EPDKingInCheck());
  EXPECT_TRUE(EPDPassiveKingAttacked());
  // Without a king nothing is in check.
  SetKitPosition("8/8/8/8/8/8/8/R3K3 w - -");
  EXPECT_FALSE(EPDPassiveKingAttacked());
}

// Lists are stacked in one array: the root's 20 moves take entries 0 to 19, so Black's list starts
// at entry 20. The root list stays intact behind a played move, and unwinding has only to point
// back at it.
TEST_F(KitMovesTest, ListsOfDeeperPliesLieBehindTheListTheirMoveCameFrom) {
  ASSERT_TRUE(EPDGeneratePL());
  EPDMove* first = FindPseudoLegal("e2e4");
  const EPDMoveList root = EPDCurrentMoveList;
  EPDCurrentMoveList.current = first;
  ASSERT_TRUE(EPDExecute(first));
  ASSERT_TRUE(EPDGeneratePL());
  EXPECT_EQ(EPDCurrentMoveList.items, root.items + root.count);
  EXPECT_EQ(EPDCurrentMoveList.count, 20);
  EPDUnwindLastMove();
  EXPECT_EQ(EPDCurrentMoveList.items, root.items);
  EXPECT_EQ(KitPositionText(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

// The lookup takes a move by value and returns the record in the list itself. Executing through it
// marks that record and leaves the caller's copy alone, so later reads of the flags must use the
// returned pointer.
TEST_F(KitMovesTest, FindingAndUpdatingUseTheListsOwnRecord) {
  ASSERT_TRUE(EPDGeneratePL());
  EPDMove wanted = *FindPseudoLegal("g1f3");
  wanted.flags = EPDFlagSanRank;  // flags take no part in the comparison
  EXPECT_EQ(EPDFindGeneratedMove(wanted), FindPseudoLegal("g1f3"));
  EPDMove* played = EPDExecuteUpdate(wanted);
  ASSERT_NE(played, nullptr);
  // The history top points one past the last entry, so index -1 is the list saved for the move
  // just played, with its current pointer on that move.
  EXPECT_EQ(EPDPlayedMoveHistoryTop[-1].current, played);
  EXPECT_TRUE(played->flags & EPDFlagExecuted);
  EXPECT_EQ(wanted.flags, EPDFlagSanRank);
  EPDUnwindAllMoves();
  // A move the list does not hold is reported, and nothing is played.
  EPDMove missing = wanted;
  // Square 36 is e5, which a knight on g1 cannot reach, so the lookup fails before anything is
  // executed.
  missing.to = 36;
  EXPECT_EQ(EPDExecuteUpdate(missing), nullptr);
  EXPECT_EQ(EPDPly, 0);
}

// Five plies bring the move number to 3 with Black to move; unwinding must restore the number as
// well as the men.
TEST_F(KitMovesTest, UnwindingAllMovesReturnsToPlyZero) {
  ASSERT_TRUE(GenerateKitMoves());
  for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}) PlayKitMove(move);
  EXPECT_EQ(EPDPly, 5);
  EPDUnwindAllMoves();
  EXPECT_EQ(EPDPly, 0);
  EXPECT_EQ(KitPositionText(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_EQ(EPDCurrentEnvironment.fullmove_number, 1);
}

TEST_F(KitMovesTest, AFullHistoryRefusesTheNextMoveAndKeepsThePosition) {
  // Knights out and back: 511 moves fill the stacks.
  ASSERT_TRUE(GenerateKitMoves());
  // Four plies return the knights to their home squares, so the pattern can repeat for as long as
  // the history has room.
  const char* shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < EPDMaxPly; i++) {
    // The pseudo-legal generator plays no moves, so it works up to the last ply. The legal one
    // tries its moves out and needs a free ply to do so.
    ASSERT_TRUE(EPDGeneratePL()) << i;
    EPDMove* move = FindPseudoLegal(shuffle[i % 4]);
    ASSERT_NE(move, nullptr) << i;
    EPDCurrentMoveList.current = move;
    ASSERT_TRUE(EPDExecute(move)) << i;
  }
  EXPECT_EQ(EPDPly, EPDMaxPly);
  ASSERT_TRUE(EPDGeneratePL());
  const std::string before = KitPositionText();
  // 511 leaves remainder 3 when divided by 4, so the next move in the pattern is f6-g8, which is
  // on the list. The refusal below is thus due to the full history and not to a missing move.
  EPDMove* move = FindPseudoLegal(shuffle[EPDMaxPly % 4]);
  ASSERT_NE(move, nullptr);
  EXPECT_FALSE(EPDExecute(move));
  EXPECT_EQ(EPDPly, EPDMaxPly);
  EXPECT_EQ(KitPositionText(), before);
  // Pseudo-legal generation still worked at this ply, but trying the moves out cannot, so the
  // legal generator fails and leaves an empty list.
  EXPECT_FALSE(GenerateKitMoves());
  EXPECT_EQ(EPDCurrentMoveList.count, 0);
  EPDUnwindAllMoves();
  EXPECT_EQ(KitPositionText(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

// Refusal depends on where the next list would start, not on how many plies have been played. A
// position with many moves fills the tree in fewer plies than the history can hold.
TEST_F(KitMovesTest, AFullMoveTreeRefusesANewList) {
  // A position of many moves, its lists stacked until the tree is full.
  SetKitPosition("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -");
  int plies = 0;
  while (EPDGeneratePL()) {
    // The first entry is used as the move to play, so the list must not be empty.
    ASSERT_GT(EPDCurrentMoveList.count, 0);
    // A move that keeps the position as it was is not needed: any move
    // stacks the next list behind this one.
    EPDMove* move = &EPDCurrentMoveList.items[0];
    EPDCurrentMoveList.current = move;
    ASSERT_TRUE(EPDExecute(move));
    plies++;
    // This bound makes sure that the tree runs out first; otherwise a full history could end the
    // run and the test would show nothing about the tree.
    ASSERT_LT(plies, EPDMaxPly);
  }
  EXPECT_EQ(EPDCurrentMoveList.count, 0);
  // The refused list begins within 256 entries of the last permitted start or beyond it, which
  // shows that the generator did not give up early.
  EXPECT_GT(EPDCurrentMoveList.items - EPDMoveTree, EPDMoveTreeLastStart - 256);
  EPDUnwindAllMoves();
  // Unwinding returns to the root's place in the tree, so the space behind it is free for new
  // lists again.
  EXPECT_TRUE(EPDGeneratePL());
}

}  // namespace
