/*
 * Checks that ApplyMove updates a position step by step to the same state a full recomputation
 * gives, and that RetractMove restores it. A move made at ply n reads status[n] and leaves the new
 * status at n + 1, so the tests compare both entries. A table fixes the changes in counts and
 * status for special moves, two tests spell out the hash-key terms, and a tree walk repeats the
 * round trip for all generated moves. Moves must be retracted in reverse order, with the same ply
 * and side.
 */
#include "board/moves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/movegen.h"
#include "board/tables.h"
#include "support/board_fixture.h"

namespace {

// One move and what it should change. The pairs are indexed by colour, black first. Fields
// described as changes are the value after the move minus the value before, so a lost man shows as
// a negative number.
struct ApplyCase {
  const char* name;
  const char* fen;
  const char* move;
  // Set only when an enemy pawn stands beside the square of arrival. After e2e4 a black pawn on d4
  // gives E3, while one on c4 gives 0.
  int enpassant;      // status[1].enpassant after the move
  // The rights add up: 1 for the king side, 2 for the queen side, 3 for both. 0 means none are
  // left and -1 that the side has castled, so losing the h-rook turns 3 into 2.
  int castle[2];      // status[1].castle [black, white]
  // Pawn moves and captures reset it to 0, and other moves, castling included, add one: 5 becomes
  // 6 after e1g1.
  int rule50;         // status[1].rule50
  // Counted from White's side, so Black's gains are negative. For e7d8n taking a rook it is 500
  // for the rook plus 325 for the knight minus 100 for the pawn, which gives 725.
  int material;       // change of `material`
  int pawn_count[2];  // change of counts[c][pawn]
  // Pawns do not count here. A queen weighs 9, a rook 5 and a bishop or knight 3.
  int weight[2];      // change of counts[c][0]
  // A queen counts as two majors and a rook as one, so a promotion to a queen adds 2.
  int majors[2];      // change of majors
  int minors[2];      // change of minors
};

// clang-format off
const ApplyCase kApplyCases[] = {
    // name, FEN, move, enpassant, castle {b, w}, rule50, material, pawns {b, w},
    // weight {b, w}, majors {b, w}, minors {b, w}
    {"double step beside an enemy pawn", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 7", "e2e4",
     E3, {0, 0}, 0, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"double step with no pawn beside", "4k3/8/8/8/2p5/8/4P3/4K3 w - - 7", "e2e4",
     0, {0, 0}, 0, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"Black double step beside a white pawn", "4k3/3p4/8/4P3/8/8/8/4K3 b - -", "d7d5",
     D6, {0, 0}, 0, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"White takes en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 3", "e5d6",
     0, {0, 0}, 0, 100, {-1, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"Black takes en passant", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3", "e4d3",
     0, {0, 0}, 0, -100, {0, -1}, {0, 0}, {0, 0}, {0, 0}},
    {"the en-passant chance lapses", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 3", "e1d1",
     0, {0, 0}, 4, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"promotion to a queen", "7k/4P3/8/8/8/8/8/K7 w - - 12", "e7e8q",
     0, {0, 0}, 0, 950, {0, -1}, {0, 9}, {0, 2}, {0, 0}},
    {"promotion to a knight with a capture", "3r3k/4P3/8/8/8/8/8/K7 w - -", "e7d8n",
     0, {0, 0}, 0, 725, {0, -1}, {-5, 3}, {-1, 0}, {0, 1}},
    {"Black promotes to a rook", "k7/8/8/8/8/8/4p3/7K b - -", "e2e1r",
     0, {0, 0}, 0, -400, {-1, 0}, {5, 0}, {1, 0}, {0, 0}},
    {"rook taken on h8 while Black may castle", "r3k2r/8/8/8/8/8/8/4K2R w Kkq - 9", "h1h8",
     0, {2, 0}, 0, 500, {0, 0}, {-5, 0}, {-1, 0}, {0, 0}},
    {"rook taken on a8 while Black may castle", "r3k2r/8/8/8/8/8/8/R3K3 w Qkq -", "a1a8",
     0, {1, 0}, 0, 500, {0, 0}, {-5, 0}, {-1, 0}, {0, 0}},
    {"White castles king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5", "e1g1",
     0, {3, -1}, 6, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"White castles queen side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1",
     0, {3, -1}, 1, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"Black castles queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8",
     0, {-1, 3}, 1, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"a king move loses both rights", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1f1",
     0, {3, 0}, 1, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"the h-rook loses the king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1h5",
     0, {3, 2}, 1, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"the a-rook loses the queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "a8a5",
     0, {1, 3}, 1, 0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {"knight takes a bishop", "4k3/8/5b2/8/4N3/8/8/4K3 w - - 40", "e4f6",
     0, {0, 0}, 0, 325, {0, 0}, {-3, 0}, {0, 0}, {-1, 0}},
    {"queen taken", "4k3/8/8/8/8/8/3q4/3RK3 w - -", "d1d2",
     0, {0, 0}, 0, 1050, {0, 0}, {-9, 0}, {-2, 0}, {0, 0}},
};
// clang-format on

void ExpectApplyCase(SearchBlock* block, const ApplyCase& c) {
  const int wtm = LoadFixturePosition(block, c.fen);
  const Move move = FindFixtureMove(block, 0, wtm, c.move);
  // Ends this case only. The loop in the test goes on with the next row, which loads its own
  // position.
  ASSERT_NE(move, 0) << c.name;
  const Position before = block->position;
  // Kept to show that ApplyMove writes the new status to the next ply and leaves the entry of its
  // own ply alone.
  const PlyStatus status_before = block->status[0];

  ApplyMove(block, 0, move, wtm);
  const Position& after = block->position;
  const PlyStatus& next = block->status[1];
  EXPECT_EQ(next.enpassant, c.enpassant) << c.name;
  EXPECT_EQ(next.castle[black], c.castle[black]) << c.name;
  EXPECT_EQ(next.castle[white], c.castle[white]) << c.name;
  EXPECT_EQ(next.rule50, c.rule50) << c.name;
  EXPECT_EQ(after.material - before.material, c.material) << c.name;
  for (int colour = black; colour <= white; colour++) {
    EXPECT_EQ(after.counts[colour][pawn] - before.counts[colour][pawn], c.pawn_count[colour])
        << c.name;
    EXPECT_EQ(after.counts[colour][0] - before.counts[colour][0], c.weight[colour]) << c.name;
    EXPECT_EQ(after.majors[colour] - before.majors[colour], c.majors[colour]) << c.name;
    EXPECT_EQ(after.minors[colour] - before.minors[colour], c.minors[colour]) << c.name;
  }
  EXPECT_EQ(block->saved_hash_key[0], before.hash_key) << c.name;
  EXPECT_EQ(block->saved_pawn_hash_key[0], before.pawn_hash_key) << c.name;
  // Compares the whole state with one computed afresh, so an error in a field the table has no
  // column for is found as well. An empty string means no difference.
  EXPECT_EQ(DifferenceFromRecomputed(block, 1), "") << c.name;

  RetractMove(block, 0, move, wtm);
  EXPECT_EQ(PositionDifference(block->position, before), "") << c.name << " retracted";
  EXPECT_EQ(std::memcmp(&block->status[0], &status_before, sizeof status_before), 0) << c.name;
}

TEST(ApplyMove, EdgeCases) {
  SearchBlock* block = FixtureBlock();
  for (const ApplyCase& c : kApplyCases) ExpectApplyCase(block, c);
}

TEST(ApplyMove, KeyTermsOfDoubleStepAndCastling) {
  SearchBlock* block = FixtureBlock();
  const auto& k = piece_square_keys;

  int wtm = LoadFixturePosition(block, "4k3/8/8/8/3p4/8/4P3/4K3 w - -");
  u64 before = block->position.hash_key;
  u64 pawns_before = block->position.pawn_hash_key;
  ApplyMove(block, 0, FindFixtureMove(block, 0, wtm, "e2e4"), wtm);
  // Keys are combined by exclusive or: a man's term for the old square takes it out, the term for
  // the new square puts it in. The E3 term enters because the black pawn on d4 could take en
  // passant.
  EXPECT_EQ(block->position.hash_key,
            before ^ k[white][pawn][E2] ^ k[white][pawn][E4] ^ enpassant_keys[E3]);
  // The pawn key holds the pawns' squares only, without the en-passant term.
  EXPECT_EQ(block->position.pawn_hash_key, pawns_before ^ k[white][pawn][E2] ^ k[white][pawn][E4]);

  // Black answers d4xe3: the pawn on e4 leaves, the en-passant term goes.
  const Move capture = FindFixtureMove(block, 1, black, "d4e3");
  ASSERT_EQ(Captured(capture), pawn);
  before = block->position.hash_key;
  pawns_before = block->position.pawn_hash_key;
  ApplyMove(block, 1, capture, black);
  const u64 pawn_terms = k[black][pawn][D4] ^ k[black][pawn][E3] ^ k[white][pawn][E4];
  // The enpassant_keys[E3] term was put in by the double step, and applying it a second time
  // cancels it.
  EXPECT_EQ(block->position.hash_key, before ^ pawn_terms ^ enpassant_keys[E3]);
  EXPECT_EQ(block->position.pawn_hash_key, pawns_before ^ pawn_terms);
  // The pawn taken stood on e4, not on the square of arrival e3, so both squares are checked here
  // and again after the retraction.
  EXPECT_EQ(block->position.board[E4], 0);
  EXPECT_EQ(block->position.board[E3], -pawn);
  RetractMove(block, 1, capture, black);
  EXPECT_EQ(block->position.board[E4], pawn);
  EXPECT_EQ(block->position.board[E3], 0);
  EXPECT_EQ(block->position.hash_key, before);

  wtm = LoadFixturePosition(block, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  before = block->position.hash_key;
  ApplyMove(block, 0, FindFixtureMove(block, 0, wtm, "e1g1"), wtm);
  // Castling moves two men and gives up both of White's rights, so four square terms and two
  // rights terms change. Black's rights stay in the key.
  EXPECT_EQ(block->position.hash_key, before ^ k[white][king][E1] ^ k[white][king][G1] ^
                                          k[white][rook][H1] ^ k[white][rook][F1] ^
                                          castle_keys[0][white] ^ castle_keys[1][white]);
  EXPECT_EQ(block->position.king_square[white], G1);
  EXPECT_EQ(block->position.board[F1], rook);
  EXPECT_EQ(block->position.board[H1], 0);
}

TEST(ApplyMove, CastledSideKeepsItsStatusWhenItsRookIsTaken) {
  SearchBlock* block = FixtureBlock();
  // Black's rook still stands on h8 after castling queen side (a search
  // line); White takes it.
  const int wtm = LoadFixturePosition(block, "2kr3r/8/8/8/8/8/8/4K2R w K -");
  // Set by hand after loading, since a FEN can say that Black has no rights but not that Black has
  // castled.
  block->status[0].castle[black] = -1;
  const u64 before = block->position.hash_key;
  const Move move = FindFixtureMove(block, 0, wtm, "h1h8");
  ASSERT_EQ(Captured(move), rook);
  ApplyMove(block, 0, move, wtm);
  // Taking a rook on h8 normally removes the king-side right. Doing that to -1 by clearing or
  // subtracting 1 would give -2, and the mark for having castled would be lost.
  EXPECT_EQ(block->status[1].castle[black], -1);
  // Only the men's terms and White's lost king-side right change the key.
  EXPECT_EQ(block->position.hash_key,
            before ^ piece_square_keys[white][rook][H1] ^ piece_square_keys[white][rook][H8] ^
                piece_square_keys[black][rook][H8] ^ castle_keys[0][white]);
  RetractMove(block, 0, move, wtm);
  EXPECT_EQ(block->position.hash_key, before);
}

// Positions whose trees hold castling of both kinds, en passant, promotions
// with and without captures, and captured rooks in their corners.
const char* const kRoundTripPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
};

// Counts of the special moves met, so that the test can demand enough of each kind.
struct RoundTripFindings {
  long moves = 0;
  long en_passant = 0;
  long castling = 0;
  long promotions = 0;
};

// Makes and retracts every move of every generator at every node, checking
// the made position against a recomputation and the retracted one bit for
// bit.
void RoundTrip(SearchBlock* block, int ply, int depth, int wtm, const char* fen,
               RoundTripFindings* found) {
  Move* moves = block->move_list_end[ply - 1];
  Move* end = ListCaptureMoves(block, ply, wtm, moves);
  for (Move* m = moves; m < end; m++) {
    // The previous move left this king to be taken. The position is not walked further, and the
    // caller retracts that move as usual.
    if (Captured(*m) == king) return;
  }
  end = ListQuietMoves(block, ply, wtm, end);
  // Marks the end of the captures and quiet moves, the ones that are searched deeper. The lists
  // added below mostly repeat them, so descending into those too would walk the same subtrees
  // again.
  Move* tree_end = end;
  end = ListCheckingMoves(block, wtm, end);
  const int k = block->position.king_square[wtm];
  // Evasions are asked for only when the side to move is in check.
  if (SquareAttacked(block, k, wtm ^ 1)) end = ListEscapeMoves(block, ply, wtm, end);
  // Set to the end of all the lists, not to tree_end, because the loop below still reads the added
  // moves after the deeper plies have written theirs.
  block->move_list_end[ply] = end;

  for (Move* m = moves; m < end; m++) {
    Position before;
    // Copied byte by byte because memcmp is used on it later. Plain assignment need not copy
    // padding bytes, which could then differ although all fields agree.
    std::memcpy(&before, &block->position, sizeof before);
    const PlyStatus status_before = block->status[ply];
    ApplyMove(block, ply, *m, wtm);
    const std::string made = DifferenceFromRecomputed(block, ply + 1);
    ASSERT_EQ(made, "") << fen << " ply " << ply << " " << FixtureMoveText(*m);
    // The recursion stands between making and retracting the move, so the comparison below also
    // shows that the whole subtree left the position as it found it.
    if (m < tree_end && depth > 1) RoundTrip(block, ply + 1, depth - 1, wtm ^ 1, fen, found);
    RetractMove(block, ply, *m, wtm);
    ASSERT_EQ(std::memcmp(&before, &block->position, sizeof before), 0)
        << fen << " ply " << ply << " " << FixtureMoveText(*m) << ": "
        << PositionDifference(block->position, before);
    ASSERT_EQ(std::memcmp(&status_before, &block->status[ply], sizeof status_before), 0) << fen;
    if (testing::Test::HasFatalFailure()) return;
    found->moves++;
    // Needs the en-passant square that held before the move, hence the saved status.
    if (IsEnPassantCapture(*m, status_before.enpassant)) found->en_passant++;
    if (Piece(*m) == king && (To(*m) - From(*m) == 2 || From(*m) - To(*m) == 2)) found->castling++;
    if (Promote(*m)) found->promotions++;
  }
}

TEST(ApplyMove, RoundTripOfEveryGeneratedMove) {
  SearchBlock* block = FixtureBlock();
  RoundTripFindings found;
  for (const char* fen : kRoundTripPositions) {
    const int wtm = LoadFixturePosition(block, fen);
    block->status[1] = block->status[0];
    block->move_list_end[0] = block->move_list;
    RoundTrip(block, 1, 3, wtm, fen, &found);
    if (HasFatalFailure()) return;
  }
  // Lower bounds, not exact counts. They fail if a change to the positions, the depth or the
  // generators makes the walk miss the special moves.
  EXPECT_GT(found.en_passant, 50);
  EXPECT_GT(found.castling, 2000);
  EXPECT_GT(found.promotions, 5000);
}

}  // namespace
