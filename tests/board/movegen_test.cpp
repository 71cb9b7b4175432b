/*
 * Checks the move generators in two ways: against fixed texts for chosen positions, and against
 * each other over small move trees. The generators append moves from a given pointer and return
 * the new end, so one buffer holds several lists back to back. The tree walks start at ply 1, with
 * move_list_end[ply - 1] marking where the list of a ply begins. Generated moves may leave the
 * mover's own king attacked, so both walks weed such moves out, by an attack test or by meeting a
 * king capture one ply deeper. The perft counts then tie generation, ApplyMove and RetractMove to
 * known totals.
 */
#include "board/movegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/moves.h"
#include "support/board_fixture.h"

namespace {

enum Generator { kCaptures, kQuiet, kChecks, kEscapes, kCastling };

// Runs one generator for wtm at ply; kCastling keeps the castling moves of
// the quiet list.
std::string ListText(SearchBlock* block, Generator generator, int ply, int wtm) {
  // The buffer lives only for this call, which is why the result is returned as text. An empty
  // list leaves end equal to moves and gives an empty string, the expected value of several cases.
  Move moves[256];
  Move* end = moves;
  switch (generator) {
    case kCaptures:
      end = ListCaptureMoves(block, ply, wtm, moves);
      break;
    case kQuiet:
      end = ListQuietMoves(block, ply, wtm, moves);
      break;
    case kChecks:
      end = ListCheckingMoves(block, wtm, moves);
      break;
    case kEscapes:
      end = ListEscapeMoves(block, ply, wtm, moves);
      break;
    case kCastling:
      end = ListQuietMoves(block, ply, wtm, moves);
      // A king that moves two squares can only be castling, as in e1 to g1 or e1 to c1. remove_if
      // keeps the order of the moves that stay, so the order of the two castling moves is still
      // tested.
      end = std::remove_if(moves, end, [](Move m) {
        return Piece(m) != king || (To(m) - From(m) != 2 && From(m) - To(m) != 2);
      });
      break;
  }
  return FixtureListText(moves, end);
}

// One row of the fixed-text test. In expected, Pb7a8xR=Q reads as the pawn from b7 to a8, taking a
// rook and becoming a queen. Order counts, since the whole string is compared, so a generator that
// lists the same moves in another order fails.
struct ListCase {
  const char* name;
  const char* fen;
  const char* first_move;  // played at ply 0 before listing at ply 1, or ""
  Generator generator;
  const char* expected;
};

// The castling rows pin down which squares matter. With a black rook on b8 only b1 is attacked and
// both castling moves are expected, because the king goes over d1 to c1 and does not touch b1. A
// white knight standing on b1 does stop the queen side, since the rook has to pass over it.
const ListCase kListCases[] = {
    {"initial position, White captures", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "",
     kCaptures, ""},
    {"initial position, White quiet", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "",
     kQuiet,
     "Ng1h3 Ng1f3 Nb1c3 Nb1a3 Ph2h4 Pg2g4 Pf2f4 Pe2e4 Pd2d4 Pc2c4 Pb2b4 Pa2a4 "
     "Ph2h3 Pg2g3 Pf2f3 Pe2e3 Pd2d3 Pc2c3 Pb2b3 Pa2a3"},
    {"initial position, Black quiet", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", "",
     kQuiet,
     "Nb8a6 Nb8c6 Ng8f6 Ng8h6 Pa7a5 Pb7b5 Pc7c5 Pd7d5 Pe7e5 Pf7f5 Pg7g5 Ph7h5 "
     "Pa7a6 Pb7b6 Pc7c6 Pd7d6 Pe7e6 Pf7f6 Pg7g6 Ph7h6"},
    {"kinds in order, then pawn captures", "4k3/8/8/1b1p4/4P3/2N5/8/3QK3 w - -", "", kCaptures,
     "Nc3d5xP Nc3b5xB Qd1d5xP Pe4d5xP"},
    {"White promotions among captures", "r1n4k/1P6/8/8/8/8/8/7K w - -", "", kCaptures,
     "Pb7b8=Q Pb7a8xR=Q Pb7c8xN=Q"},
    {"White promotions among quiet moves", "r1n4k/1P6/8/8/8/8/8/7K w - -", "", kQuiet,
     "Kh1h2 Kh1g2 Kh1g1 Pb7b8=R Pb7b8=B Pb7b8=N Pb7a8xR=R Pb7a8xR=B Pb7a8xR=N "
     "Pb7c8xN=R Pb7c8xN=B Pb7c8xN=N"},
    {"Black promotions among captures", "7k/8/8/8/8/8/1p6/R1N4K b - -", "", kCaptures,
     "Pb2b1=Q Pb2a1xR=Q Pb2c1xN=Q"},
    {"White en passant toward the a-file first", "4k3/8/n7/1P1pP3/8/8/8/4K3 w - d6", "", kCaptures,
     "Pe5d6xP Pb5a6xN"},
    {"Black en passant and captures by side", "4k3/8/8/8/3Pp1p1/5N2/8/4K3 b - d3", "", kCaptures,
     "Pe4d3xP Pg4f3xN Pe4f3xN"},
    {"an en-prise king is a target", "4k3/8/8/8/8/8/8/4RK2 w - -", "", kCaptures, "Re1e8xK"},

    {"castling both ways", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "", kCastling, "Ke1g1 Ke1c1"},
    {"castling with the king attacked", "r3k2r/8/8/4q3/8/8/8/R3K2R w KQkq -", "", kCastling, ""},
    {"castling with f1 attacked", "r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq -", "", kCastling, "Ke1c1"},
    {"castling with d1 attacked", "3rk2r/8/8/8/8/8/8/R3K2R w KQk -", "", kCastling, "Ke1g1"},
    {"castling with only b1 attacked", "1r2k2r/8/8/8/8/8/8/R3K2R w KQk -", "", kCastling,
     "Ke1g1 Ke1c1"},
    {"castling with b1 occupied", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq -", "", kCastling, "Ke1g1"},
    {"castling with the king-side right only", "r3k2r/8/8/8/8/8/8/R3K2R w K -", "", kCastling,
     "Ke1g1"},
    {"Black castling both ways", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "", kCastling, "Ke8g8 Ke8c8"},
    {"Black castling with g8 attacked", "r3k2r/8/8/8/8/8/8/R3K1R1 b Qkq -", "", kCastling, "Ke8c8"},

    {"en passant takes the checking pawn", "8/8/8/5k2/3p4/8/4P3/4K3 w - -", "e2e4", kEscapes,
     "Kf5e4xP Kf5f4 Kf5g4 Kf5e5 Kf5g5 Kf5e6 Kf5f6 Kf5g6 Pd4e3xP"},
    {"no en passant against another checker", "8/8/8/7k/5p2/8/4P3/3BK3 w - -", "e2e4", kEscapes,
     "Kh5h4 Kh5g5 Kh5g6 Kh5h6 Pf4f3"},
    {"a pinned man does not interpose", "4r2k/8/8/b7/8/8/3B4/4K1N1 w - -", "", kEscapes,
     "Ke1f2 Ke1f1 Ke1d1 Ng1e2"},
    {"the same man unpinned interposes", "4r2k/8/8/8/8/8/3B4/4K1N1 w - -", "", kEscapes,
     "Ke1f2 Ke1f1 Ke1d1 Ng1e2 Bd2e3"},
    {"evasions promote to queen and knight", "K6r/2P3P1/8/8/8/8/8/7k w - -", "", kEscapes,
     "Ka8b7 Ka8a7 Pg7g8=Q Pg7g8=N Pc7c8=Q Pc7c8=N Pg7h8xR=Q Pg7h8xR=N"},
    {"no step straight away from a slider", "8/4k3/2n5/8/8/8/8/4R2K b - -", "", kEscapes,
     "Ke7d6 Ke7f6 Ke7d7 Ke7f7 Ke7d8 Ke7f8 Nc6e5"},
    {"double check gives king moves only", "8/4k3/8/r4N2/8/8/8/4R2K b - -", "", kEscapes,
     "Ke7f6 Ke7d7 Ke7f7 Ke7d8 Ke7f8"},

    {"knight unmasks a rook on the file", "4k3/8/8/8/4N3/8/8/4R2K w - -", "", kChecks,
     "Ne4f6 Ne4d6 Ne4g5 Ne4c5 Ne4g3 Ne4c3 Ne4f2 Ne4d2"},
    {"knight with no direct check unmasks the rook", "4k3/8/8/4N3/8/8/8/4R2K w - -", "", kChecks,
     "Ne5f7 Ne5d7 Ne5g6 Ne5c6 Ne5g4 Ne5c4 Ne5f3 Ne5d3"},
    {"pawn checks direct and by discovery", "7k/8/6P1/4P3/8/8/8/B6K w - -", "", kChecks,
     "Pg6g7 Pe5e6"},
    {"a queen on the diagonal unmasks nothing", "7k/8/5Q2/8/8/8/8/B6K w - -", "", kChecks,
     "Qf6f8 Qf6d8 Qf6g7 Qf6h6 Qf6h4"},
    {"rook on the diagonal, direct checks first", "7k/8/8/4R3/8/8/8/B6K w - -", "", kChecks,
     "Re5e8 Re5h5 Re5e7 Re5e6 Re5g5 Re5f5 Re5d5 Re5c5 Re5b5 Re5a5 Re5e4 Re5e3 Re5e2 Re5e1"},
    {"Black rook on the diagonal", "b6k/8/8/8/4r3/8/8/7K b - -", "", kChecks,
     "Re4e1 Re4h4 Re4e2 Re4e3 Re4a4 Re4b4 Re4c4 Re4d4 Re4f4 Re4g4 Re4e5 Re4e6 Re4e7 Re4e8"},
    {"bishop and rank pawn unmask lines", "8/8/8/R4P1k/8/7B/7Q/7K w - -", "", kChecks,
     "Bh3g4 Qh2e2 Bh3g2 Bh3f1 Pf5f6"},
};

TEST(MoveGeneration, ListsInOrder) {
  SearchBlock* block = FixtureBlock();
  for (const ListCase& c : kListCases) {
    int wtm = LoadFixturePosition(block, c.fen);
    int ply = 0;
    // A first move is needed where the listing depends on what was just played. After e2e4 the
    // pawn checks the king on f5, and Pd4e3xP is an evasion only because the status at ply 1
    // records the en-passant square.
    if (c.first_move[0]) {
      const Move first = FindFixtureMove(block, 0, wtm, c.first_move);
      ASSERT_NE(first, 0) << c.name;
      ApplyMove(block, 0, first, wtm);
      // The side flips and the ply rises together, as ApplyMove at ply 0 leaves the new status at
      // index 1.
      wtm ^= 1;
      ply = 1;
    }
    EXPECT_EQ(ListText(block, c.generator, ply, wtm), c.expected) << c.name;
  }
}

// Positions whose trees hold castling, en passant, promotions, pins and
// checks of every kind.
const char* const kTreePositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq -",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
};

// The side asked about need not be the one to move. After ApplyMove, passing the mover tests
// whether the move was legal, and passing wtm ^ 1 tests whether it gives check.
bool KingAttacked(SearchBlock* block, int wtm) {
  return SquareAttacked(block, block->position.king_square[wtm], wtm ^ 1) != 0;
}

// The moves of [begin, end) that do not leave wtm's king attacked, sorted.
std::vector<Move> LegalMoves(SearchBlock* block, int ply, int wtm, const Move* begin,
                             const Move* end) {
  std::vector<Move> legal;
  // Each move is made, tested and taken back before the next, so the block ends as it began.
  // Sorting the result lets lists from different generators be compared whatever order they were
  // produced in.
  for (const Move* m = begin; m < end; m++) {
    ApplyMove(block, ply, *m, wtm);
    if (!KingAttacked(block, wtm)) legal.push_back(*m);
    RetractMove(block, ply, *m, wtm);
  }
  std::sort(legal.begin(), legal.end());
  return legal;
}

bool HasDuplicates(const Move* begin, const Move* end) {
  // Sorts a copy, because the caller still needs the list in generation order and in place. Equal
  // moves become neighbours, so one pass finds them.
  std::vector<Move> sorted(begin, end);
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// Tallies kept across all trees, so that the test can tell a walk that passed from one that met
// too few of the interesting nodes.
struct TreeFindings {
  long nodes = 0;
  long in_check = 0;
  long checking_moves = 0;
};

// Checks every generator against the plain captures + quiet list at every
// node of the tree below the block's position.
void CheckGenerators(SearchBlock* block, int ply, int depth, int wtm, const char* fen,
                     TreeFindings* found) {
  found->nodes++;
  // The list of this ply starts where the parent's ended. The caller must have set
  // move_list_end[ply - 1], which is why the walk starts at ply 1 and not 0.
  Move* moves = block->move_list_end[ply - 1];
  Move* captures_end = ListCaptureMoves(block, ply, wtm, moves);
  for (Move* m = moves; m < captures_end; m++) {
    if (Captured(*m) == king) return;  // the move that led here was illegal
    // The capture list holds captures and queen promotions, with or without a capture. The quiet
    // list takes the rest, including under-promotions that capture: b7xa8=Q belongs here, b7xa8=R
    // there.
    ASSERT_TRUE(Captured(*m) != 0 || Promote(*m) == queen) << fen << " " << FixtureMoveText(*m);
  }
  Move* end = ListQuietMoves(block, ply, wtm, captures_end);
  for (Move* m = captures_end; m < end; m++) {
    ASSERT_TRUE(Captured(*m) == 0 || (Promote(*m) != 0 && Promote(*m) != queen))
        << fen << " " << FixtureMoveText(*m);
  }
  // This also shows that the two lists do not overlap. A plain queen promotion listed as quiet
  // would pass the loop above, but is caught here if the capture list has it too.
  ASSERT_FALSE(HasDuplicates(moves, end)) << fen;
  for (Move* m = moves; m < end; m++) {
    // Black's men stand on the board as negative numbers, while a move holds the kind of man
    // without its sign.
    ASSERT_EQ(Piece(*m), std::abs(block->position.board[From(*m)])) << fen;
  }

  if (KingAttacked(block, wtm)) {
    found->in_check++;
    // The evasions are written behind the full list, so both can be read at once. They are not
    // part of the tree, and the lists of the next ply overwrite them.
    Move* escapes_end = ListEscapeMoves(block, ply, wtm, end);
    ASSERT_FALSE(HasDuplicates(end, escapes_end)) << fen;
    std::vector<Move> expected = LegalMoves(block, ply, wtm, moves, end);
    // Evasions under-promote only to a knight.
    std::erase_if(expected, [](Move m) { return Promote(m) == rook || Promote(m) == bishop; });
    // Both sides of the comparison pass through LegalMoves. An evasion that leaves the king
    // attacked is therefore dropped and not reported, while a missing legal evasion makes the
    // texts differ.
    const std::vector<Move> escapes = LegalMoves(block, ply, wtm, end, escapes_end);
    ASSERT_EQ(FixtureListText(escapes.data(), escapes.data() + escapes.size()),
              FixtureListText(expected.data(), expected.data() + expected.size()))
        << fen << " ply " << ply;
  } else {
    // When the king is not attacked, the checking moves are tested in both directions: each listed
    // move must be a quiet one that really checks, and each direct check among the quiet moves
    // must be listed.
    Move* checks_end = ListCheckingMoves(block, wtm, end);
    ASSERT_FALSE(HasDuplicates(end, checks_end)) << fen;
    std::vector<Move> checks(end, checks_end);
    for (Move check : checks) {
      ASSERT_EQ(Captured(check), 0) << fen;
      ASSERT_NE(std::find(moves, end, check), end) << fen << " " << FixtureMoveText(check);
      ApplyMove(block, ply, check, wtm);
      const bool gives_check = KingAttacked(block, wtm ^ 1);
      RetractMove(block, ply, check, wtm);
      ASSERT_TRUE(gives_check) << fen << " " << FixtureMoveText(check);
    }
    found->checking_moves += static_cast<long>(checks.size());
    // Every quiet move whose own man checks from its new square is listed.
    const int k = block->position.king_square[wtm ^ 1];
    for (Move* m = captures_end; m < end; m++) {
      const int piece = Piece(*m);
      // Only checks given by the moved man itself are looked for, so king moves are left out.
      // Under-promotions and their captures are left out too, although they stand in the quiet
      // list.
      if (piece == king || Promote(*m) || Captured(*m)) continue;
      // A difference of 16 is two ranks of eight squares, the pawn's double step. The test makes
      // no demand about these, so the generator may list them or not.
      if (piece == pawn && (To(*m) - From(*m) == 16 || From(*m) - To(*m) == 16)) continue;
      ApplyMove(block, ply, *m, wtm);
      // Read after the move is made, so the square the man left is open and the one it reached is
      // filled. Element 0 of each side holds all its men.
      const Bitboard occupied = block->position.bitboards[0][0] | block->position.bitboards[1][0];
      Bitboard reach = 0;
      const int to = To(*m);
      switch (piece) {
        case pawn:
          reach = pawn_attacks[wtm][to];
          break;
        case knight:
          reach = knight_attacks[to];
          break;
        case bishop:
          reach = BishopAttacks(to, occupied);
          break;
        case rook:
          reach = RookAttacks(to, occupied);
          break;
        default:
          reach = QueenAttacks(to, occupied);
          break;
      }
      RetractMove(block, ply, *m, wtm);
      if (reach & set_mask[k]) {
        ASSERT_NE(std::find(end, checks_end, *m), checks_end) << fen << " " << FixtureMoveText(*m);
      }
    }
  }

  if (depth <= 1) return;
  // Must be set before the recursion, because the next ply reads it as its start. Using end keeps
  // this ply's moves intact while the loop still walks them.
  block->move_list_end[ply] = end;
  for (Move* m = moves; m < end; m++) {
    ApplyMove(block, ply, *m, wtm);
    CheckGenerators(block, ply + 1, depth - 1, wtm ^ 1, fen, found);
    RetractMove(block, ply, *m, wtm);
    // A failed ASSERT leaves only the function it stands in, so each level has to look for the
    // failure itself or the walk would go on.
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(MoveGeneration, GeneratorsAgreeThroughTrees) {
  SearchBlock* block = FixtureBlock();
  TreeFindings found;
  for (const char* fen : kTreePositions) {
    const int wtm = LoadFixturePosition(block, fen);
    // Loading fills the status of ply 0, but the walk begins at ply 1, which needs the same
    // castling rights and en-passant square.
    block->status[1] = block->status[0];
    block->move_list_end[0] = block->move_list;
    CheckGenerators(block, 1, 4, wtm, fen, &found);
    if (HasFatalFailure()) return;
  }
  // The walk must have met the cases it is there for.
  EXPECT_GT(found.in_check, 2000);
  EXPECT_GT(found.checking_moves, 100000);
}

// Leaf count of the legal move tree, weeding illegal moves out as the
// engine's perft does: a king capture one ply deeper, an attack test at the
// last ply.
u64 Perft(SearchBlock* block, int ply, int depth, int wtm) {
  Move* moves = block->move_list_end[ply - 1];
  Move* end = ListCaptureMoves(block, ply, wtm, moves);
  for (Move* m = moves; m < end; m++) {
    // The move that led here left its king to be taken, so it was illegal and adds no leaves. At
    // the last ply there is no deeper node to find this out, hence the attack test below.
    if (Captured(*m) == king) return 0;
  }
  end = ListQuietMoves(block, ply, wtm, end);
  block->move_list_end[ply] = end;
  u64 leaves = 0;
  for (Move* m = moves; m < end; m++) {
    ApplyMove(block, ply, *m, wtm);
    if (depth > 1)
      leaves += Perft(block, ply + 1, depth - 1, wtm ^ 1);
    else if (!KingAttacked(block, wtm))
      leaves++;
    RetractMove(block, ply, *m, wtm);
  }
  return leaves;
}

// Leaf totals of well-known perft positions. A single missing, extra or wrongly retracted move
// will usually shift a total, though the number does not say which move it was; the tests above
// narrow that down.
TEST(MoveGeneration, PerftCounts) {
  struct {
    const char* fen;
    int depth;
    u64 leaves;
  } const cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 197281},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 3, 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 3, 62379},
  };
  SearchBlock* block = FixtureBlock();
  for (const auto& c : cases) {
    const int wtm = LoadFixturePosition(block, c.fen);
    block->status[1] = block->status[0];
    block->move_list_end[0] = block->move_list;
    EXPECT_EQ(Perft(block, 1, c.depth, wtm), c.leaves) << c.fen << " depth " << c.depth;
  }
}

}  // namespace
