/*
 * Checks how a position's derived data is built from its board array: bitboards, hash keys,
 * material, piece counts and king squares. Tests either call SetInitialPosition or place men by
 * hand with PlaceMen and then call SetBitboardsFromBoard. Expected keys and occupancy are worked
 * out from the same list of men and compared with the block. Fields are often filled with wrong
 * values first, so that a reset that does nothing is noticed.
 */
#include "board/setup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "board/tables.h"
#include "frontend/game_state.h"

namespace {

// One man on the board, in the signed form the board array itself uses, so PlaceMen can store the
// code as it is.
struct Man {
  int square;
  int code;  // +type white, -type black
};

// The key tables are indexed by colour and unsigned type, so the sign is split off first: {D5,
// -pawn} reads the entry for black, pawn, D5.
u64 KeyOf(const Man& man) {
  return piece_square_keys[man.code > 0 ? white : black][man.code > 0 ? man.code : -man.code]
                          [man.square];
}

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables come first because the expected values in the tests read the keys and masks
    // directly.
    InitBoardTables();
    block = AllocateMainSearchBlock();
    // SetInitialPosition uses a stored start position when there is one, so it is emptied before
    // and after each test to keep the standard setup in force.
    initial_fen[0] = 0;
  }
  void TearDown() override { initial_fen[0] = 0; }

  // Writes the board array and the ply 0 status, and nothing else. Bitboards, counts and keys
  // still describe the previous position until SetBitboardsFromBoard runs. Note the order of the
  // rights: Black's come before White's.
  void PlaceMen(const std::vector<Man>& men, int black_castle, int white_castle, int enpassant) {
    for (int square = 0; square < 64; square++) block->position.board[square] = 0;
    for (const Man& man : men) block->position.board[man.square] = static_cast<int8_t>(man.code);
    block->status[0].castle[black] = static_cast<int8_t>(black_castle);
    block->status[0].castle[white] = static_cast<int8_t>(white_castle);
    block->status[0].enpassant = static_cast<uint8_t>(enpassant);
    block->status[0].rule50 = 0;
  }

  SearchBlock* block = nullptr;
};

TEST_F(SetupTest, InitialPosition) {
  // Black to move and a used repetition index are deliberate wrong values; the test ends by
  // checking that both were replaced.
  side_to_move = 0;
  block->rep_index[white] = 7;
  SetInitialPosition(block);
  const Position& p = block->position;

  static constexpr int back_rank[8] = {rook, knight, bishop, queen, king, bishop, knight, rook};
  u64 key = 0, pawn_key = 0;
  for (int file = 0; file < 8; file++) {
    EXPECT_EQ(p.board[A1 + file], back_rank[file]) << "file " << file;
    EXPECT_EQ(p.board[A2 + file], pawn) << "file " << file;
    EXPECT_EQ(p.board[A7 + file], -pawn) << "file " << file;
    EXPECT_EQ(p.board[A8 + file], -back_rank[file]) << "file " << file;
    // Pawns are gathered in a key of their own, because the pawn hash must hold just them while
    // the full hash is the XOR of both parts.
    key ^= piece_square_keys[white][back_rank[file]][A1 + file] ^
           piece_square_keys[black][back_rank[file]][A8 + file];
    pawn_key ^=
        piece_square_keys[white][pawn][A2 + file] ^ piece_square_keys[black][pawn][A7 + file];
  }
  for (int square = A3; square <= H6; square++) EXPECT_EQ(p.board[square], 0) << square;

  // All four rights held and no en-passant square: the men's keys only.
  EXPECT_EQ(p.hash_key, key ^ pawn_key);
  EXPECT_EQ(p.pawn_hash_key, pawn_key);
  EXPECT_EQ(p.material, 0);
  EXPECT_EQ(p.TotalAllPieces, 32);
  EXPECT_EQ(p.king_square[white], E1);
  EXPECT_EQ(p.king_square[black], E8);
  for (int colour = black; colour <= white; colour++) {
    // Slot 0 holds a weight, not a number of men: two knights and two bishops at 3, two rooks at 5
    // and a queen at 9 make 31. Pawns and the king add nothing.
    EXPECT_EQ(p.counts[colour][0], 31) << colour;
    const int want[7] = {31, 8, 2, 2, 2, 1, 1};
    for (int type = pawn; type <= king; type++) EXPECT_EQ(p.counts[colour][type], want[type]);
    // A queen counts as two majors, so two rooks and a queen give 4.
    EXPECT_EQ(p.majors[colour], 4) << colour;
    EXPECT_EQ(p.minors[colour], 4) << colour;
    // The value 3 has both right bits set, bit 0 and bit 1 matching the first index of
    // castle_keys.
    EXPECT_EQ(block->status[0].castle[colour], 3) << colour;
  }
  EXPECT_EQ(p.bitboards[white][pawn], rank_mask[1]);
  EXPECT_EQ(p.bitboards[black][pawn], rank_mask[6]);
  EXPECT_EQ(p.bitboards[white][0], rank_mask[0] | rank_mask[1]);
  EXPECT_EQ(p.bitboards[black][0], rank_mask[6] | rank_mask[7]);
  EXPECT_EQ(p.bitboards[black][rook], set_mask[A8] | set_mask[H8]);
  EXPECT_EQ(p.bitboards[white][queen], set_mask[D1]);
  EXPECT_EQ(block->status[0].enpassant, 0);
  EXPECT_EQ(block->status[0].rule50, 0);
  EXPECT_EQ(side_to_move, 1);
  EXPECT_EQ(block->rep_index[white], 0);
}

TEST_F(SetupTest, PositionsFromBoards) {
  const struct {
    const char* name;
    std::vector<Man> men;
    int black_castle, white_castle, enpassant;
    // Castle keys are mixed in for rights that are missing. A value of 1 keeps right 0 and adds
    // castle_keys[1]; 0 adds both. A castled side has -1, whose low bits are all set, yet it must
    // add both keys as well.
    u64 extra_key;  // castle and en-passant keys the position must carry
    // Material is White's total minus Black's. A lone white king leaves 40000 standing, while a
    // rook more gives 500 and a black knight more gives -325, with equal pawns cancelling out.
    int material, total;
    // A missing king is recorded as 64, one past the last square.
    int king_black, king_white;
    int weight_black, weight_white;
    int majors_black, majors_white, minors_black, minors_white;
  } cases[] = {
      {"no black king",
       {{E1, king}, {D1, queen}, {B2, -bishop}},
       0,
       0,
       0,
       castle_keys[0][black] ^ castle_keys[1][black] ^ castle_keys[0][white] ^
           castle_keys[1][white],
       40000 + 1050 - 325,
       3,
       64,
       E1,
       3,
       9,
       0,
       2,
       1,
       0},
      {"white lost the queen side",
       {{E1, king}, {H1, rook}, {A1, rook}, {E8, -king}, {A8, -rook}},
       1,
       1,
       0,
       castle_keys[1][black] ^ castle_keys[1][white],
       500,
       5,
       E8,
       E1,
       5,
       10,
       1,
       2,
       0,
       0},
      {"en passant on d6",
       {{E1, king}, {E5, pawn}, {D5, -pawn}, {E8, -king}, {C6, -knight}},
       3,
       3,
       D6,
       enpassant_keys[D6],
       -325,
       5,
       E8,
       E1,
       3,
       0,
       0,
       0,
       1,
       0},
      {"no kings at all", {{A2, pawn}, {H7, -pawn}}, 3, 3, 0, 0, 0, 2, 64, 64, 0, 0, 0, 0, 0, 0},
      // A castled side holds no right, as ApplyMove keys it.
      {"both sides castled",
       {{G1, king}, {F1, rook}, {C8, -king}, {D8, -rook}},
       -1,
       -1,
       0,
       castle_keys[0][black] ^ castle_keys[1][black] ^ castle_keys[0][white] ^
           castle_keys[1][white],
       0,
       4,
       C8,
       G1,
       5,
       5,
       1,
       1,
       0,
       0},
  };
  // The rows share one block, so each also runs over what the previous row left behind.
  for (const auto& c : cases) {
    PlaceMen(c.men, c.black_castle, c.white_castle, c.enpassant);
    // Nonzero indexes, so that the zeros expected at the end prove a reset.
    block->rep_index[black] = 3;
    block->rep_index[white] = 4;
    SetBitboardsFromBoard(block);
    const Position& p = block->position;
    u64 key = c.extra_key, pawn_key = 0;
    Bitboard occupied[2] = {0, 0};
    for (const Man& man : c.men) {
      key ^= KeyOf(man);
      if (man.code == pawn || man.code == -pawn) pawn_key ^= KeyOf(man);
      occupied[man.code > 0 ? white : black] |= set_mask[man.square];
      const int type = man.code > 0 ? man.code : -man.code;
      // Shows that each man's bit is present in the bitboard of its type; bits that should not be
      // there are looked for further down.
      EXPECT_TRUE(p.bitboards[man.code > 0 ? white : black][type] & set_mask[man.square])
          << c.name << " man on " << man.square;
    }
    EXPECT_EQ(p.hash_key, key) << c.name;
    EXPECT_EQ(p.pawn_hash_key, pawn_key) << c.name;
    EXPECT_EQ(p.material, c.material) << c.name;
    EXPECT_EQ(p.TotalAllPieces, c.total) << c.name;
    EXPECT_EQ(p.king_square[black], c.king_black) << c.name;
    EXPECT_EQ(p.king_square[white], c.king_white) << c.name;
    EXPECT_EQ(p.counts[black][0], c.weight_black) << c.name;
    EXPECT_EQ(p.counts[white][0], c.weight_white) << c.name;
    EXPECT_EQ(p.majors[black], c.majors_black) << c.name;
    EXPECT_EQ(p.majors[white], c.majors_white) << c.name;
    EXPECT_EQ(p.minors[black], c.minors_black) << c.name;
    EXPECT_EQ(p.minors[white], c.minors_white) << c.name;
    EXPECT_EQ(p.bitboards[black][0], occupied[black]) << c.name;
    EXPECT_EQ(p.bitboards[white][0], occupied[white]) << c.name;
    // The union of the type bitboards must equal the occupied squares, which catches a leftover
    // bit on a square where no man stands.
    Bitboard by_type[2] = {0, 0};
    for (int colour = black; colour <= white; colour++) {
      for (int type = pawn; type <= king; type++) by_type[colour] |= p.bitboards[colour][type];
    }
    EXPECT_EQ(by_type[black], occupied[black]) << c.name;
    EXPECT_EQ(by_type[white], occupied[white]) << c.name;
    EXPECT_EQ(block->rep_index[black], 0) << c.name;
    EXPECT_EQ(block->rep_index[white], 0) << c.name;
  }
}

// Rebuilding a position must not keep anything from the one before.
TEST_F(SetupTest, RebuildForgetsThePreviousPosition) {
  // Starting from a full board gives every later zero a meaning: with two kings left, the pawn
  // bitboard, pawn key and weights all have to drop from their earlier values.
  SetInitialPosition(block);
  PlaceMen({{E1, king}, {E8, -king}}, 0, 0, 0);
  SetBitboardsFromBoard(block);
  const Position& p = block->position;
  EXPECT_EQ(p.bitboards[white][0], set_mask[E1]);
  EXPECT_EQ(p.bitboards[black][0], set_mask[E8]);
  EXPECT_EQ(p.bitboards[white][pawn], 0u);
  EXPECT_EQ(p.pawn_hash_key, 0u);
  EXPECT_EQ(p.counts[white][pawn], 0);
  EXPECT_EQ(p.counts[white][0], 0);
  EXPECT_EQ(p.TotalAllPieces, 2);
}

TEST_F(SetupTest, StoredStartPositionIsUsed) {
  // The stored FEN differs from the standard setup in men, side to move and rights, so each check
  // below would fail if it were ignored. "KQ" gives White 3 and Black 0.
  snprintf(initial_fen, sizeof initial_fen, "%s", "4k3/8/8/8/8/8/8/R3K2R b KQ - 0 1");
  SetInitialPosition(block);
  const Position& p = block->position;
  EXPECT_EQ(p.board[A1], rook);
  EXPECT_EQ(p.board[H1], rook);
  EXPECT_EQ(p.board[E1], king);
  EXPECT_EQ(p.board[E8], -king);
  EXPECT_EQ(p.TotalAllPieces, 4);
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(block->status[0].castle[white], 3);
  EXPECT_EQ(block->status[0].castle[black], 0);
}

TEST_F(SetupTest, ClearKillersAndRepetitionKeepsTheCounts) {
  // ClearKillersAndRepetition takes no argument and is checked through search_blocks[0], so the
  // test first makes sure that this is the block it allocated.
  SearchBlock* main_block = search_blocks[0];
  ASSERT_EQ(main_block, block);
  for (int ply = 0; ply < kPlyArraySize; ply++) {
    // The added base keeps even the entry for ply 0 nonzero, so an uncleared slot cannot pass as
    // cleared.
    main_block->killers[ply][0] = 1000 + ply;
    main_block->killers[ply][1] = 2000 + ply;
  }
  for (int colour = black; colour <= white; colour++) {
    for (int n = 0; n < kRepListSize; n++) main_block->rep_list[colour][n] = 0x1234 + n;
  }
  main_block->rep_index[black] = 5;
  main_block->rep_index[white] = 6;
  ClearKillersAndRepetition();
  for (int ply = 0; ply < kPlyArraySize; ply++) {
    EXPECT_EQ(main_block->killers[ply][0], 0) << ply;
    EXPECT_EQ(main_block->killers[ply][1], 0) << ply;
  }
  for (int colour = black; colour <= white; colour++) {
    for (int n = 0; n < kRepListSize; n++) EXPECT_EQ(main_block->rep_list[colour][n], 0u) << n;
  }
  // The list entries are wiped but the indexes stay at 5 and 6; a caller that wants to start the
  // list over has to reset them itself.
  EXPECT_EQ(main_block->rep_index[black], 5);
  EXPECT_EQ(main_block->rep_index[white], 6);
}

}  // namespace
