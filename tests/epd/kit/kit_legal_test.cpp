// The kit's legal move list and its leaf count, checked against published
// perft counts and, move for move, against the engine's own generator and
// SAN on positions reached by random play.
#include "epd/kit/kit_legal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "board/legality.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/perft_fixture.h"
#include "epd/kit/kit_fixture.h"
#include "support/board_fixture.h"

namespace {

using KitLegalTest = KitTest;

// The standard perft positions (published leaf counts).
const PerftCase kPerftPositions[] = {
    {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
    {"rook ending", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
    {"talkchess", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 3, 62379},
    {"steven edwards", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
     3, 89890},
};

// Each position is counted twice without reloading, so the second count also shows that the first
// one put the position back. The published number and the engine's own count are separate
// references: a mismatch with just one of them tells which side to look at.
TEST_F(KitLegalTest, LeafCountsMatchThePublishedCountsAndTheEngines) {
  for (const PerftCase& c : kPerftPositions) {
    LoadKitPosition(c.fen);
    EXPECT_EQ(EPDCountLeafNodes(c.depth), static_cast<int64_t>(c.nodes)) << c.name;
    EXPECT_EQ(EPDCountLeafNodes(c.depth), static_cast<int64_t>(FixturePerft(c.fen, c.depth)))
        << c.name;
    EXPECT_EQ(EPDPly, 0) << c.name;
  }
}

// Nothing is loaded here, so the counts start from the position the fixture's initialisation
// leaves. Depth 0 counts the position itself as one leaf.
TEST_F(KitLegalTest, LeafCountsOfTheInitialPositionByDepth) {
  const int64_t counts[] = {1, 20, 400, 8902};
  for (int depth = 0; depth < 4; depth++) EXPECT_EQ(EPDCountLeafNodes(depth), counts[depth]);
}

// The king on e1 has five steps, and the rook on e8 forbids e1-e2, so the legal list holds 4
// moves. Counting regenerates the root list at the start of the move tree without dropping the
// illegal step, which leaves 5 entries. Code that needs the legal list after a count has to
// generate it again.
TEST_F(KitLegalTest, ACountLeavesThePseudoLegalListOfTheRootBehind) {
  LoadKitPosition("4r2k/8/8/8/8/8/8/4K3 w - -");
  EXPECT_EQ(EPDCurrentMoveList.count, 4);
  EXPECT_EQ(EPDCountLeafNodes(1), 4);
  EXPECT_EQ(EPDCurrentMoveList.count, 5);
  EXPECT_EQ(EPDCurrentMoveList.items, EPDMoveTree);
}

TEST_F(KitLegalTest, ADepthBeyondTheWorkAreasIsRefusedAndLeavesThePosition) {
  // Every ply's list stacks in the move tree; a thousand plies cannot fit.
  LoadKitPosition("7k/8/8/8/8/8/8/K7 w - -");
  // A refusal is reported as -1, which no real count can be, while 0 remains the answer for a side
  // without moves. The moves played before the limit was met have to be taken back, hence the
  // checks on ply and position.
  EXPECT_EQ(EPDCountLeafNodes(1000), -1);
  EXPECT_EQ(EPDPly, 0);
  EXPECT_EQ(KitPositionText(), "7k/8/8/8/8/8/8/K7 w - -");
}

// Flags are compared for equality, so a stray bit fails a case as surely as a missing one. Mate
// and stalemate depend on the opponent's replies after the move, so the generator must look one
// ply further than legality alone requires. The promotion cases show that this is judged with the
// new piece on the board.
TEST_F(KitLegalTest, TheLegalListCarriesExecutedCheckMateAndStalemateFlags) {
  struct {
    const char* name;
    const char* epd;
    const char* move;
    uint16_t flags;
  } cases[] = {
      {"initial move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e2e4", 0x10},
      {"check", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a7", EPDFlagExecuted},
      {"mate", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "a1a8", 0x16},
      {"a check that does not mate", "7k/8/8/8/8/8/8/R5K1 w - -", "a1a8",
       EPDFlagExecuted | EPDFlagCheck},
      {"stalemate", "7k/8/6Q1/8/8/8/8/6K1 w - -", "g6f7", 0x118},
      {"mate by promotion", "7k/4P3/6K1/8/8/8/8/8 w - -", "e7e8q", 0x16},
      {"stalemate by promotion", "8/1P6/8/8/8/8/5K2/7k w - -", "b7b8b", 0x118},
      {"mate by promotion to a rook", "k7/2P5/1K6/8/8/8/8/8 w - -", "c7c8r", 0x16},
  };
  for (const auto& c : cases) {
    LoadKitPosition(c.epd);
    const EPDMove* move = FindKitMove(c.move);
    ASSERT_NE(move, nullptr) << c.name;
    EXPECT_EQ(move->flags, c.flags) << c.name;
  }
}

// Mate and stalemate both give an empty list and no leaves at depth 1; telling them apart takes a
// separate check test.
TEST_F(KitLegalTest, MatedAndStalematedSidesHaveNoMoves) {
  for (const char* epd : {"R5k1/5ppp/8/8/8/8/8/6K1 b - -", "7k/5Q2/6K1/8/8/8/8/8 b - -"}) {
    LoadKitPosition(epd);
    EXPECT_EQ(EPDCurrentMoveList.count, 0) << epd;
    EXPECT_EQ(EPDCountLeafNodes(1), 0) << epd;
  }
}

TEST_F(KitLegalTest, AnIllegalMoveGivesItsPlaceToTheLastSurvivor) {
  // The king's steps come in direction order: e1-f1, e1-e2, e1-d1, e1-f2,
  // e1-d2; the rook on the e-file takes e2, and f1 and d1 are covered by
  // nothing, so only e1-e2 is dropped: the last survivor (e1-d2) takes its
  // place and the list's order is otherwise kept.
  LoadKitPosition("4r2k/8/8/8/8/8/8/4K3 w - -");
  // Slot 1 held e1-e2 and now holds e1-d2 from the end, while slots 0, 2 and 3 are untouched.
  // Tests that name moves by index or compare whole lists depend on this order.
  EXPECT_EQ(KitListCoordinates(), "e1f1 e1d2 e1d1 e1f2");
}

// The file is preferred when it tells the rivals apart, even if the rank would do as well (Nfd2).
// The rank is used when a rival shares the file (R1a4), and both when one rival shares the file
// and another the rank: the queen on a1 has rivals on a4 and d1, hence Qa1d4. A knight pinned to
// its king cannot make the move and so forces no extra letter.
TEST_F(KitLegalTest, DisambiguationFlagsFollowTheRivalsThatAreLegal) {
  struct {
    const char* name;
    const char* epd;
    const char* move;
    const char* san;
  } cases[] = {
      {"knights on one rank", "4k3/8/8/8/8/8/8/1N2KN2 w - -", "b1d2", "Nbd2"},
      {"knights on different files and ranks", "4k3/8/8/8/8/5N2/8/1N2K3 w - -", "f3d2", "Nfd2"},
      {"rooks on one file", "R7/8/8/8/8/8/8/R3K2k w - -", "a1a4", "R1a4"},
      {"rivals on both lines", "8/8/6k1/8/Q7/8/8/Q2Q3K w - -", "a1d4", "Qa1d4"},
      {"a free rival counts", "4k3/8/8/8/8/8/4N3/1N2K3 w - -", "b1c3", "Nbc3"},
      {"a pinned rival does not", "4k3/4r3/8/8/8/8/4N3/1N2K3 w - -", "b1c3", "Nc3"},
      {"pawns never", "4k3/8/8/8/8/2p1p3/3P4/4K3 w - -", "d2c3", "dxc3"},
  };
  for (const auto& c : cases) {
    LoadKitPosition(c.epd);
    const EPDMove* move = FindKitMove(c.move);
    ASSERT_NE(move, nullptr) << c.name;
    EXPECT_EQ(KitSan(*move), c.san) << c.name;
  }
}

// The expected order matches plain character order, in which capitals precede small letters and K,
// O and R follow one another.
TEST_F(KitLegalTest, SortingBySanPutsPiecesAndCastlingBeforePawns) {
  EPDSortMovesBySAN();
  EXPECT_EQ(KitListSan(),
            "Na3 Nc3 Nf3 Nh3 a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4");
  LoadKitPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  EPDSortMovesBySAN();
  const std::string sorted = KitListSan();
  EXPECT_LT(sorted.find("Kf2"), sorted.find("O-O"));
  // The trailing blank keeps the search from stopping at the first three characters of O-O-O.
  EXPECT_LT(sorted.find("O-O "), sorted.find("O-O-O"));
  EXPECT_LT(sorted.find("O-O-O"), sorted.find("Ra2"));
  // An empty list sorts without complaint.
  LoadKitPosition("7k/5Q2/6K1/8/8/8/8/8 b - -");
  EPDSortMovesBySAN();
  EXPECT_EQ(EPDCurrentMoveList.count, 0);
}

// Fetched moves share one piece of storage. Changing the list does not alter the copy, but the
// second fetch overwrites it, so the first pointer then reads h2-h4 too. A caller that wants to
// keep a move must copy the record before fetching again.
TEST_F(KitLegalTest, AFetchedMoveIsACopyThatTheNextFetchReplaces) {
  const EPDMove* first = EPDFetchGeneratedMove(0);
  EXPECT_EQ(KitCoordinates(*first), "b1c3");
  EPDCurrentMoveList.items[0].to = 0;
  EXPECT_EQ(KitCoordinates(*first), "b1c3");
  const EPDMove* last = EPDFetchGeneratedMove(19);
  EXPECT_EQ(first, last);
  EXPECT_EQ(KitCoordinates(*last), "h2h4");
}

// The engine's legal moves of the position as coordinates, with its SAN.
std::map<std::string, std::string> EngineMoves(const std::string& fen) {
  SearchBlock* block = FixtureBlock();
  const int wtm = LoadFixturePosition(block, fen.c_str());
  Move moves[kMaxPositionMoves];
  // Captures and quiet moves go into one array, the second call continuing where the first ended.
  // Both lists are pseudo-legal, which is why each move is verified below.
  Move* end = ListCaptureMoves(block, 0, wtm, moves);
  end = ListQuietMoves(block, 0, wtm, end);
  std::map<std::string, std::string> legal;
  // The letters are indexed by the engine's promotion value directly; the two blanks fill indices
  // 0 and 1, so that 2 gives n and 5 gives q.
  static const char kPromotions[] = "  nbrq";
  for (Move* m = moves; m < end; m++) {
    if (!VerifyLegalMove(block, 0, wtm, *m)) continue;
    std::string text = std::string(1, 'a' + File(From(*m))) + char('1' + Rank(From(*m))) +
                       char('a' + File(To(*m))) + char('1' + Rank(To(*m)));
    if (Promote(*m)) text += kPromotions[Promote(*m)];
    legal[text] = MoveToSan(block, *m, 0, wtm);
  }
  return legal;
}

// Both sides are gathered into maps from coordinates to SAN, so the two generators may list moves
// in different orders. The fixed seed makes a failing game repeatable.
TEST_F(KitLegalTest, RandomGamesAgreeWithTheEngineMoveForMoveAndInSan) {
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "4k3/1P6/8/8/8/8/6p1/4K3 w - -",
  };
  std::mt19937 random(20261220);
  int positions = 0;
  for (int game = 0; game < 60; game++) {
    LoadKitPosition(starts[game % 5]);
    // An empty list ends the game, which also keeps the random choice below from dividing by zero.
    for (int ply = 0; ply < 160 && EPDCurrentMoveList.count > 0; ply++) {
      const std::string fen = KitPositionText();
      const std::map<std::string, std::string> engine = EngineMoves(fen);
      std::map<std::string, std::string> kit;
      for (int i = 0; i < EPDCurrentMoveList.count; i++)
        kit[KitCoordinates(EPDCurrentMoveList.items[i])] = KitSan(EPDCurrentMoveList.items[i]);
      ASSERT_EQ(kit, engine) << fen;
      positions++;
      // Positions are set afresh rather than played, so that the history
      // never fills.
      const EPDMove& chosen = EPDCurrentMoveList.items[random() % EPDCurrentMoveList.count];
      EPDMove move = chosen;
      EPDCurrentMoveList.current = &EPDCurrentMoveList.items[&chosen - EPDCurrentMoveList.items];
      ASSERT_TRUE(EPDExecute(EPDCurrentMoveList.current));
      // Clearing the history brings the ply back to zero but keeps the position just reached, from
      // which the game goes on.
      EPDClearHistory();
      ASSERT_TRUE(GenerateKitMoves());
      (void)move;
    }
  }
  // Sixty games of at most 160 plies give 9600 positions at the most; the lower bound makes sure
  // that early mates and stalemates have not left the comparison thin.
  EXPECT_GT(positions, 5000);
}

}  // namespace
