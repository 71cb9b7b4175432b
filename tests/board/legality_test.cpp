/*
 * Tests three checks of different depth. VerifyPseudoLegal asks whether a stored move fits the
 * present position, VerifyLegalMove also requires that the mover's king is not left attacked, and
 * CheckPositionLegality judges a whole position and prints its faults. The move checks read
 * castling and en passant rights from the status of the ply they are given, while the position
 * check takes the side to move from a global that must be set first. Positions come from the
 * fixture's loader, and VerifyLegalMove must leave the position as it found it.
 */
#include "board/legality.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "frontend/game_state.h"
#include "support/board_fixture.h"

namespace {

// Ten white queens, two rooks, two bishops and a knight: the most the set-up
// checks allow, and more pseudo-legal moves than the 220 once reserved.
const char kManyQueens[] = "R6R/1K1Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNB2Q1 w - -";

// Shared by both move checks: fen gives the position and the moving side, and expected is the
// value returned, 1 for an accepted move and 0 for a refused one.
struct LegalCase {
  const char* name;
  const char* fen;
  Move move;
  int expected;
};

TEST(VerifyLegalMove, TrialMovesLeaveTheKingSafe) {
  // The en passant row with the king on a5 shows why the king must be tested with the move carried
  // out: the capture takes both the e5 and the d5 pawn off the rank, which opens the line from the
  // rook on h5. Looking for a pin on the moving pawn alone would miss it, as the d5 pawn still
  // stands between.
  const LegalCase cases[] = {
      {"no move", "4k3/8/8/8/8/8/8/4K3 w - -", 0, 0},
      {"king-side castling", "4k3/8/8/8/8/8/8/4K2R w K -", MakeMove(E1, G1, king), 1},
      {"castling through an attacked square", "4k3/8/8/8/8/8/5r2/4K2R w K -",
       MakeMove(E1, G1, king), 0},
      {"castling without the right", "4k3/8/8/8/8/8/8/4K2R w - -", MakeMove(E1, G1, king), 0},
      {"pinned knight leaves the diagonal", "4k3/8/8/8/7b/8/5N2/4K3 w - -",
       MakeMove(F2, D3, knight), 0},
      {"pinned bishop slides along the pin", "4k3/8/8/8/7b/8/5B2/4K3 w - -",
       MakeMove(F2, G3, bishop), 1},
      {"pinned bishop takes the pinner", "4k3/8/8/8/7b/8/5B2/4K3 w - -",
       MakeMove(F2, H4, bishop, bishop), 1},
      {"king steps into check", "4k3/8/8/8/8/8/3r4/4K3 w - -", MakeMove(E1, E2, king), 0},
      {"king takes an unguarded attacker", "4k3/8/8/8/8/8/3r4/4K3 w - -",
       MakeMove(E1, D2, king, rook), 1},
      {"a move the knight cannot make", "4k3/8/8/8/8/8/5N2/4K3 w - -", MakeMove(F2, F4, knight), 0},
      {"wrong captured field", "4k3/8/8/3n4/4P3/8/8/4K3 w - -", MakeMove(E4, D5, pawn, bishop), 0},
      {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", MakeMove(E5, D6, pawn, pawn), 1},
      {"en passant without the square", "4k3/8/8/3pP3/8/8/8/4K3 w - -",
       MakeMove(E5, D6, pawn, pawn), 0},
      {"en passant that bares the king's rank", "8/8/8/K2pP2r/8/8/8/4k3 w - d6",
       MakeMove(E5, D6, pawn, pawn), 0},
      {"black evades a check", "4k3/8/8/8/8/8/8/4R1K1 b - -", MakeMove(E8, D7, king), 1},
      {"black stays in check", "4k3/8/8/8/8/8/8/4R1K1 b - -", MakeMove(E8, E7, king), 0},
  };
  SearchBlock* block = FixtureBlock();
  for (const auto& c : cases) {
    const int wtm = LoadFixturePosition(block, c.fen);
    // A copy, since the check works on the block itself; any man, key or count that is not put
    // back would show as a difference.
    const Position before = block->position;
    EXPECT_EQ(VerifyLegalMove(block, 0, wtm, c.move), c.expected) << c.name;
    EXPECT_EQ(PositionDifference(block->position, before), "") << c.name;
  }
}

TEST(VerifyLegalMove, UsesTheStatusOfTheGivenPly) {
  SearchBlock* block = FixtureBlock();
  LoadFixturePosition(block, "4k3/8/8/8/8/8/8/4K2R w - -");
  // The board stays the same for both calls and only the status of ply 5 gets the king-side right,
  // so the differing answers can come from nothing but the ply argument.
  block->status[5] = block->status[0];
  block->status[5].castle[white] = 1;
  EXPECT_EQ(VerifyLegalMove(block, 5, white, MakeMove(E1, G1, king)), 1);
  EXPECT_EQ(VerifyLegalMove(block, 0, white, MakeMove(E1, G1, king)), 0);
}

TEST(VerifyLegalMove, ManyQueensFitTheMoveList) {
  SearchBlock* block = FixtureBlock();
  const int wtm = LoadFixturePosition(block, kManyQueens);
  // Both generators fill this one array, so it must hold captures and quiet moves together.
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 0, wtm, moves);
  end = ListQuietMoves(block, 0, wtm, end);
  const int count = static_cast<int>(end - moves);
  // Guards the purpose of the test: with fewer moves the position would no longer go beyond the
  // old limit, and the loop below would pass without testing anything special.
  ASSERT_GT(count, 220) << "the position no longer has more moves than the old list held";
  const Position before = block->position;
  for (const Move* m = moves; m < end; m++) {
    // The expected answer is worked out here by making the move and looking for an attack on the
    // king, independently of the function under test. The move must be taken back before
    // VerifyLegalMove is called, because that starts from the original position.
    ApplyMove(block, 0, *m, wtm);
    const int legal = !SquareAttacked(block, block->position.king_square[wtm], wtm ^ 1);
    RetractMove(block, 0, *m, wtm);
    EXPECT_EQ(VerifyLegalMove(block, 0, wtm, *m), legal)
        << "move " << (m - moves) << " " << FixtureMoveText(*m);
  }
  // One comparison after the loop is enough: a change left behind by any of the moves would
  // normally still be there at the end.
  EXPECT_EQ(PositionDifference(block->position, before), "");
}

TEST(VerifyPseudoLegal, StoredMovesCheckedAgainstThePosition) {
  // The row with a1 guards against a mix-up of values: a1 is square 0, and 0 also means that there
  // is no en passant square, so comparing the two alone would take the capture onto an empty a1
  // for en passant. Kings moving two files from d1 are refused even with both rights set, since
  // castling starts from the e-file. For castling, the squares the king stands on, crosses and
  // reaches must not be attacked; b1 has to be empty on the queen side but may be attacked.
  const LegalCase cases[] = {
      {"killer en passant, same square", "4k3/8/8/2ppP3/8/8/8/4K3 w - d6",
       MakeMove(E5, D6, pawn, pawn), 1},
      {"killer en passant, other square", "4k3/8/8/2ppP3/8/8/8/4K3 w - c6",
       MakeMove(E5, D6, pawn, pawn), 0},
      {"pawn capture onto an empty square", "4k3/8/8/4P3/8/8/8/4K3 w - -",
       MakeMove(E5, D6, pawn, pawn), 0},
      {"black capture onto an empty a1 is no en passant", "4k3/8/8/8/8/8/Pp6/4K3 b - -",
       MakeMove(B2, A1, pawn, rook, queen), 0},
      {"pawn capture of the stored type", "4k3/8/3n4/4P3/8/8/8/4K3 w - -",
       MakeMove(E5, D6, pawn, knight), 1},
      {"pawn single step", "4k3/8/8/8/8/8/4P3/4K3 w - -", MakeMove(E2, E3, pawn), 1},
      {"pawn single step blocked", "4k3/8/8/8/8/4n3/4P3/4K3 w - -", MakeMove(E2, E3, pawn), 0},
      {"pawn double step", "4k3/8/8/8/8/8/4P3/4K3 w - -", MakeMove(E2, E4, pawn), 1},
      {"pawn double step over a man", "4k3/8/8/8/8/4n3/4P3/4K3 w - -", MakeMove(E2, E4, pawn), 0},
      {"pawn double step onto a man", "4k3/8/8/8/4n3/8/4P3/4K3 w - -", MakeMove(E2, E4, pawn), 0},
      {"white pawn backward", "4k3/8/8/8/4P3/8/8/4K3 w - -", MakeMove(E4, E3, pawn), 0},
      {"black pawn step", "4k3/4p3/8/8/8/8/8/4K3 b - -", MakeMove(E7, E5, pawn), 1},
      {"black pawn backward", "4k3/8/8/4p3/8/8/8/4K3 b - -", MakeMove(E5, E6, pawn), 0},
      {"bishop path open", "4k3/8/8/8/8/8/8/B3K3 w - -", MakeMove(A1, E5, bishop), 1},
      {"bishop path now blocked", "4k3/8/8/8/8/2P5/8/B3K3 w - -", MakeMove(A1, E5, bishop), 0},
      {"rook path blocked", "4k3/8/8/8/p7/8/8/R3K3 w - -", MakeMove(A1, A8, rook), 0},
      {"knight jumps over men", "4k3/8/8/8/8/8/PPP5/1N2K3 w - -", MakeMove(B1, C3, knight), 1},
      {"capture of a different type", "4k3/8/8/8/8/5n2/8/4K1N1 w - -",
       MakeMove(G1, F3, knight, bishop), 0},
      {"quiet move onto an enemy man", "4k3/8/8/8/8/5n2/8/4K1N1 w - -", MakeMove(G1, F3, knight),
       0},
      {"quiet move onto an own man", "4k3/8/8/8/8/5P2/8/4K1N1 w - -", MakeMove(G1, F3, knight), 0},
      {"capture of a king", "R3k3/8/8/8/8/8/8/4K3 w - -", MakeMove(A8, E8, rook, king), 0},
      {"other man on the from-square", "4k3/8/8/8/8/8/8/4K1B1 w - -", MakeMove(G1, F3, knight), 0},
      {"enemy man on the from-square", "4k3/8/8/8/8/8/8/4K1n1 w - -", MakeMove(G1, F3, knight), 0},
      {"no piece", "4k3/8/8/8/8/8/8/4K3 w - -", MakeMove(D4, D5, none), 0},
      {"king step", "4k3/8/8/8/8/8/8/4K3 w - -", MakeMove(E1, D2, king), 1},
      {"king two files to f1", "4k3/8/8/8/8/8/8/R2K3R w KQ -", MakeMove(D1, F1, king), 0},
      {"king two files to b1", "4k3/8/8/8/8/8/8/R2K3R w KQ -", MakeMove(D1, B1, king), 0},
      {"castling king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", MakeMove(E1, G1, king), 1},
      {"castling queen side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", MakeMove(E1, C1, king), 1},
      {"black castling king side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", MakeMove(E8, G8, king), 1},
      {"black castling queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", MakeMove(E8, C8, king), 1},
      {"castling without the king-side right", "r3k2r/8/8/8/8/8/8/R3K2R w Q -",
       MakeMove(E1, G1, king), 0},
      {"castling without the queen-side right", "r3k2r/8/8/8/8/8/8/R3K2R w K -",
       MakeMove(E1, C1, king), 0},
      {"queen side with b1 occupied", "r3k2r/8/8/8/8/8/8/RN2K2R w KQ -", MakeMove(E1, C1, king), 0},
      {"king side with f1 occupied", "r3k2r/8/8/8/8/8/8/R3KB1R w KQ -", MakeMove(E1, G1, king), 0},
      {"queen side through attacked d1", "r3k2r/8/8/8/8/8/3r4/R3K2R w KQ -", MakeMove(E1, C1, king),
       0},
      {"king side beside attacked d1", "r3k2r/8/8/8/8/8/3r4/R3K2R w KQ -", MakeMove(E1, G1, king),
       1},
      {"queen side with only b1 attacked", "r3k2r/8/8/8/8/8/1r6/R3K2R w KQ -",
       MakeMove(E1, C1, king), 1},
      {"castling out of check", "r3k2r/8/8/8/8/8/4r3/R3K2R w KQ -", MakeMove(E1, G1, king), 0},
      {"king side onto attacked g1", "r3k2r/8/8/8/8/8/6r1/R3K2R w KQ -", MakeMove(E1, G1, king), 0},
  };
  SearchBlock* block = FixtureBlock();
  for (const auto& c : cases) {
    // The loader returns the side to move in the record, which is the side whose move is checked.
    const int wtm = LoadFixturePosition(block, c.fen);
    EXPECT_EQ(VerifyPseudoLegal(block, 0, wtm, c.move), c.expected) << c.name;
  }
}

TEST(VerifyPseudoLegal, CastledSideHoldsNoRights) {
  SearchBlock* block = FixtureBlock();
  LoadFixturePosition(block, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  // The first check, on the unchanged copy, shows that castling is possible here, so the second
  // answer is due to the mark alone.
  block->status[3] = block->status[0];
  EXPECT_EQ(VerifyPseudoLegal(block, 3, white, MakeMove(E1, G1, king)), 1);
  // The king and rook are still at home. As -1 has all its bits set, testing the king-side bit
  // without looking at the sign would find a right that the side no longer has.
  block->status[3].castle[white] = -1;
  EXPECT_EQ(VerifyPseudoLegal(block, 3, white, MakeMove(E1, G1, king)), 0);
}

TEST(CheckPositionLegality, ReportsEveryFaultInOrder) {
  // The rows agree with a limit of ten for the men of one type plus the pawns: 3 knights and 8
  // pawns make 11 and are refused, 2 queens and 8 pawns make 10 and pass, and so do ten queens
  // without a pawn. The first row also has the black king in check from h8 with White to move, yet
  // expects no message about it: the test for check is left out once the men themselves are at
  // fault.
  struct {
    const char* name;
    const char* fen;
    int expected;
    const char* output;
  } cases[] = {
      {"nine white pawns and a black pawn on a1", "4k2R/8/8/8/8/P7/PPPPPPPP/p3K3 w - -", 1,
       "illegal position, too many white pawns\n"
       "illegal position, black pawns on first/eighth rank(s)\n"},
      {"three knights beside eight pawns", "4k3/8/8/8/8/8/PPPPPPPP/1NN1K1N1 w - -", 1,
       "illegal position, too many white knights\n"},
      {"two queens beside eight pawns", "4k3/8/8/8/8/8/PPPPPPPP/2QQK3 w - -", 0, ""},
      {"three black bishops beside eight pawns", "1bbbk3/pppppppp/8/8/8/8/8/4K3 w - -", 1,
       "illegal position, too many black bishops\n"},
      {"three rooks beside eight pawns", "4k3/8/8/8/8/8/PPPPPPPP/RR2K2R w - -", 1,
       "illegal position, too many white rooks\n"},
      {"three black queens beside eight pawns", "qqq1k3/pppppppp/8/8/8/8/8/4K3 w - -", 1,
       "illegal position, too many black queens\n"},
      {"no kings", "8/8/8/8/3P4/8/8/8 w - -", 1,
       "illegal position, no white king\nillegal position, no black king\n"},
      // One king square per colour: a second king would be invisible to
      // every attack test.
      {"two white kings", "K6K/8/8/8/8/8/8/k7 w - -", 1, "illegal position, too many white kings\n"},
      {"three black kings", "k1k1k3/8/8/8/8/8/8/4K3 b - -", 1,
       "illegal position, too many black kings\n"},
      {"sixteen white pieces", "4k3/8/8/8/8/NNBBRRQQ/PPPPPPPP/4K3 w - -", 1,
       "illegal position, too many white pieces\n"},
      {"White's faults come before Black's", "P3k3/pppppppp/p7/8/8/8/8/4K3 w - -", 1,
       "illegal position, white pawns on first/eighth rank(s)\n"
       "illegal position, too many black pawns\n"},
      {"black pawn on the eighth rank", "p3k3/8/8/8/8/8/8/4K3 w - -", 1,
       "illegal position, black pawns on first/eighth rank(s)\n"},
      {"Black not on move is in check", "4k2R/8/8/8/8/8/8/4K3 w - -", 1,
       "ERROR side not on move is in check!\n"},
      {"White not on move is in check", "4k3/8/8/8/8/8/8/r3K3 b - -", 1,
       "ERROR side not on move is in check!\n"},
      {"the side to move may be in check", "4k2R/8/8/8/8/8/8/4K3 b - -", 0, ""},
      {"ten queens and five more pieces", kManyQueens, 0, ""},
  };
  SearchBlock* block = FixtureBlock();
  // side_to_move is a global used by other tests as well, so it is put back after the loop.
  const int saved_side = side_to_move;
  for (const auto& c : cases) {
    // CheckPositionLegality is given only the block and learns from this global which king may not
    // be in check, so it must be set before the call. The same check from h8 is a fault with White
    // to move and allowed with Black to move.
    side_to_move = LoadFixturePosition(block, c.fen);
    testing::internal::CaptureStdout();
    const int result = CheckPositionLegality(block);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.expected) << c.name;
    // Comparing the whole text fixes the order, White's faults before Black's, and also shows that
    // an accepted position prints nothing.
    EXPECT_EQ(output, c.output) << c.name;
  }
  side_to_move = saved_side;
}

}  // namespace
