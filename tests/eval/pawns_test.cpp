// Pawn structure, passed pawns and pawn races on small positions whose
// values were worked out by hand from the default terms.
#include "eval/pawns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "eval/eval_setup.h"
#include "eval/personality.h"

namespace {

using eval_test::SetUpPosition;

// One colour's pawn record on a zeroed record.
PawnHashEntry StructureOf(const char* fen, int colour) {
  SearchBlock* block = SetUpPosition(fen);
  block->pawn_score = PawnHashEntry{};
  ScorePawnStructure(block, colour);
  return block->pawn_score;
}

// The full record, as the evaluation builds it on a miss.
SearchBlock* WithPawnRecord(const char* fen) {
  SearchBlock* block = SetUpPosition(fen);
  block->pawn_score = PawnHashEntry{};
  block->pawn_score.key = block->position.pawn_hash_key;
  ScorePawnStructure(block, black);
  ScorePawnStructure(block, white);
  block->score_mg = 0;
  block->score_eg = 0;
  return block;
}

TEST(PawnStructure, ScoresOneColourByHand) {
  struct Case {
    const char* name;
    const char* fen;
    int colour;
    int mg, eg;
    int pawn_files, passed_files;
  } cases[] = {
      // a2: -10 square, -18/-21 isolated, -9/-10 more on a file without
      // enemy pawns; c2: -18/-21 isolated only (c7 shares the file). a2 is
      // passed, c2 is not.
      {"isolated a2 c2", "4k3/2p5/8/8/8/8/P1P5/4K3 w - -", white, -55, -62, 0x05, 0x01},
      // d3 (10) doubled and side by side, not weak (d4 guarded by e3); d4
      // (13) doubled and side by side, not weak (e3 may guard it); e3 (10)
      // side by side. All passed.
      {"doubled d3 d4 e3", "4k3/8/8/8/3P4/3PP3/8/4K3 w - -", white, 35, 45, 0x18, 0x18},
      // d3 (10) backward: d4 hit by e5, no guard can come up: weak, -4 more
      // on a file without black pawns, side by side with c4; not a
      // candidate (d4 hit once, guarded never). c4 (3): side by side,
      // guarded from d3, passed.
      {"backward d3", "4k3/8/8/4p3/2P5/3P4/8/4K3 w - -", white, 9, 11, 0x0C, 0x04},
      // c4 (3): side by side; candidate at rank index 3 (c5 hit by d6,
      // guarded from d4; nothing beyond c6): +8/+16. d4 (13): side by side,
      // not weak (d5 guarded by c4), not passed.
      {"candidate c4", "4k3/8/3p4/8/2PP4/8/8/4K3 w - -", white, 32, 48, 0x0C, 0x00},
      // b7 stands ahead of c6, where the walk ends: no candidate.
      {"candidate stopped by b7", "4k3/1p6/3p4/8/2PP4/8/8/4K3 w - -", white, 24, 32, 0x0C, 0x00},
      // b6 (10): side by side with c5 and a hidden passed pawn (+0/+40); c5
      // (6): weak (-8/-18, -4 more), side by side, not a candidate (c6 hit
      // by b7).
      {"hidden passed b6", "4k3/1p6/1P6/2P5/8/8/8/4K3 w - -", white, 12, 54, 0x06, 0x00},
      // d7 guards the break square: no hidden passed pawn.
      {"hidden passed stopped by d7", "4k3/1p1p4/1P6/2P5/8/8/8/4K3 w - -", white, 12, 14, 0x06,
       0x00},
      {"hidden passed g6 (left test)", "4k3/6p1/6P1/5P2/8/8/8/4K3 w - -", white, 12, 54, 0x60,
       0x00},
      {"hidden passed g6 stopped by e7", "4k3/4p1p1/6P1/5P2/8/8/8/4K3 w - -", white, 12, 14, 0x60,
       0x00},
      // The walk stops short of the seventh rank, so c7 and d7 give no
      // credit: both sixth-rank pawns count as weak (-8/-18, -4 more).
      {"sixth-rank pair", "4k3/8/2PP4/8/8/8/8/4K3 w - -", white, 24, 20, 0x0C, 0x0C},
      // The black mirror of the doubled case, from White's view.
      {"black doubled d6 d5 e6", "4k3/8/3pp3/3p4/8/8/8/4K3 b - -", black, -35, -45, 0x18, 0x18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PawnHashEntry record = StructureOf(c.fen, c.colour);
    EXPECT_EQ(record.score_mg, c.mg);
    EXPECT_EQ(record.score_eg, c.eg);
    EXPECT_EQ(record.pawn_files[c.colour], c.pawn_files);
    EXPECT_EQ(record.passed_files[c.colour], c.passed_files);
  }
}

TEST(PawnStructure, ShelterDefectsByFileGroup) {
  struct Case {
    const char* name;
    const char* fen;
    int fgh, e, d, abc;
  } cases[] = {
      // Open files a-e count 6, 5, 4, 4, 4.
      {"f2 g2 h2 against f7 g7 h7", "4k3/5ppp/8/8/8/8/5PPP/6K1 w - -", 0, 8, 12, 15},
      // Black's g-pawn on g4 is a storm of rank index 3.
      {"g-pawn storm on g4", "4k3/5p1p/8/8/6p1/8/5PPP/6K1 w - -", 2, 8, 12, 15},
      // No black pawn on f-h: half the half-open values, 3/2 + 4/2 + 4/2.
      {"no black pawn on f-h", "4k3/8/8/8/8/8/5PPP/6K1 w - -", 5, 9, 12, 15},
      // f3 on its third rank counts 1, g4 beyond it 2.
      {"advanced shelter f3 g4", "4k3/5ppp/8/8/6P1/5P2/7P/6K1 w - -", 3, 9, 12, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PawnHashEntry record = StructureOf(c.fen, white);
    EXPECT_EQ(record.defects_fgh[white], c.fgh);
    EXPECT_EQ(record.defects_e[white], c.e);
    EXPECT_EQ(record.defects_d[white], c.d);
    EXPECT_EQ(record.defects_abc[white], c.abc);
  }
}

// The king-safety table is indexed by the defect groups, so no setting of
// the file terms may make a group negative or let it wrap.
TEST(PawnStructure, DefectGroupsStayCountsWhateverTheFileTerms) {
  int saved_open[8];
  int saved_half[8];
  std::copy(king_safe_open_file, king_safe_open_file + 8, saved_open);
  std::copy(king_safe_half_open_file, king_safe_half_open_file + 8, saved_half);
  std::fill(king_safe_open_file, king_safe_open_file + 8, -50);
  std::fill(king_safe_half_open_file, king_safe_half_open_file + 8, -50);
  PawnHashEntry record = StructureOf("4k3/8/8/8/8/8/8/4K3 w - -", white);
  EXPECT_EQ(record.defects_fgh[white], 0);
  EXPECT_EQ(record.defects_abc[white], 0);
  std::fill(king_safe_open_file, king_safe_open_file + 8, std::numeric_limits<int>::max());
  record = StructureOf("4k3/8/8/8/8/8/8/4K3 w - -", white);
  EXPECT_EQ(record.defects_fgh[white], 255);
  EXPECT_EQ(record.defects_e[white], 255);
  std::copy(saved_open, saved_open + 8, king_safe_open_file);
  std::copy(saved_half, saved_half + 8, king_safe_half_open_file);
}

TEST(PassedPawns, ScoresByHand) {
  struct Case {
    const char* name;
    const char* fen;
    int colour;
    int mg, eg;
  } cases[] = {
      // d5 (rank index 4): 70/77, enemy king outside the square: +14 far
      // away, kings equally far from d6, outside passed pawn +20/+60.
      {"far away", "8/8/8/3P4/8/8/8/1K5k w - -", white, 90, 151},
      // Enemy king e7 inside: +9 not far away, and the kings' distances to
      // d6 (5 against 1) cost 4 x 7.
      {"not far away", "8/4k3/8/3P4/8/8/8/1K6 w - -", white, 90, 118},
      // King h5 is in d5's square only with the defender to move.
      {"outside the square, White to move", "8/8/8/3P3k/8/8/8/1K6 w - -", white, 90, 144},
      {"inside the square, Black to move", "8/8/8/3P3k/8/8/8/1K6 b - -", white, 90, 139},
      // A knight on d6: obstructed -9 (endgame) and blocked by enemy -33/-25.
      {"blocked by enemy knight", "8/8/3n4/3P4/8/8/8/1K5k w - -", white, 57, 103},
      {"blocked by own knight", "8/8/3N4/3P4/8/8/8/1K5k w - -", white, 74, 121},
      // Own rook behind on d2: +7/+21.
      {"own rook behind", "8/8/8/3P4/8/8/3R4/1K5k w - -", white, 97, 172},
      // Enemy rook behind on d2: -7/-21.
      {"enemy rook behind", "8/8/8/3P4/8/8/3r4/1K5k w - -", white, 83, 130},
      // d5 and e5 connected: each 70/77 + 7/21 + 14 far away; outside once.
      {"connected pair", "8/8/8/3PP3/8/8/8/1K5k w - -", white, 174, 284},
      // Enemy pawns on b7 and g7 on both sides: no outside passed pawn.
      {"not outside", "8/1p4p1/8/3P4/8/8/8/1K5k w - -", white, 70, 91},
      // The mirror of "far away", Black to move.
      {"black far away", "1k5K/8/8/8/3p4/8/8/8 b - -", black, -90, -151},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchBlock* block = WithPawnRecord(c.fen);
    ScorePassedPawns(block, c.colour, side_to_move);
    EXPECT_EQ(block->score_mg, c.mg);
    EXPECT_EQ(block->score_eg, c.eg);
  }
}

TEST(PawnRaces, KingAndPawnAndUnstoppablePawns) {
  struct Case {
    const char* name;
    const char* fen;
    int eg;
  } cases[] = {
      // Rook pawn, own king on the b-file nearer a8 than the enemy king.
      {"rook pawn rule wins", "8/8/1K6/P7/8/8/8/7k w - -", 525},
      // Black king on b8 holds the corner and stands in the pawn's square.
      {"rook pawn held", "1k6/8/1K6/P7/8/8/8/8 w - -", 0},
      // Own king two ranks ahead of the pawn and nearer to it.
      {"king two ranks ahead", "8/3K4/8/3P4/8/8/8/k7 b - -", 525},
      // One rank ahead on the sixth rank: the opposition does not matter.
      {"king on the sixth", "2k5/8/3K4/3P4/8/8/8/8 b - -", 525},
      // One rank ahead, kings a rank apart.
      {"kings a rank apart", "8/8/5k2/3K4/3P4/8/8/8 b - -", 525},
      // One rank ahead, file distance odd: the defender to move holds...
      {"opposition, defender to move", "8/4k3/8/3K4/3P4/8/8/8 b - -", 0},
      // ...the attacker to move wins.
      {"opposition, attacker to move", "8/4k3/8/3K4/3P4/8/8/8 w - -", 525},
      // a5 runs in 3 moves; Black's h3 is caught by the king on e1 with
      // White to move: 525 + 50 - 30.
      {"only White unstoppable", "7k/8/8/P7/8/7p/8/4K3 w - -", 545},
      // A pawn on its second rank needs one move less: 5, so 525 + 50 - 50.
      {"second-rank pawn", "7k/8/8/8/8/8/P7/4K3 w - -", 525},
      // With Black to move both run; White's is not the faster: nothing.
      {"both unstoppable, Black faster", "7k/8/8/P7/8/7p/8/4K3 b - -", 0},
      // a6 needs 2 moves, h4 3; the white king on d1 is in h4's square only
      // with White to move, so White's flag is set: 525 + 50 - 20.
      {"both unstoppable, White faster", "7k/8/P7/8/7p/8/8/3K4 b - -", 555},
      // White's pawn is faster, but its race does not hang on the move.
      {"both unstoppable, White's flag clear", "7k/8/P7/8/7p/8/8/K7 b - -", 0},
      // The colour mirror of the last case earns Black nothing: the rule
      // credits only White's faster pawn.
      {"mirror credits nothing", "3k4/8/8/7P/8/p7/8/7K w - -", 0},
      // Black's a4 alone would set White's flag (e2 is in its square only
      // with White to move), but g3, examined last, is caught either way and
      // clears it: White's faster h6 earns nothing.
      {"the last pawn sets the flag", "k7/8/7P/8/p7/6p1/4K3/8 b - -", 0},
      // A rook pawn with its own king in front is never counted unstoppable.
      {"rook pawn behind its king", "8/K7/8/P7/8/8/8/7k w - -", 0},
      // Any other pawn so blocked needs one move more: d5 with the king on d7
      // takes 4, so 525 + 50 - 40 (White's knight rules out the king-and-pawn
      // verdict, which needs both sides without pieces).
      {"pawn behind its king", "8/3K4/8/3P4/8/8/8/1N5k b - -", 535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchBlock* block = WithPawnRecord(c.fen);
    ScorePawnRaces(block, side_to_move);
    EXPECT_EQ(block->score_eg, c.eg);
    EXPECT_EQ(block->score_mg, 0);
  }
}

}  // namespace
