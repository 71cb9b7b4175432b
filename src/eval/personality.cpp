/*
 * Holds the start-up value of each tunable evaluation and search number, and the table that maps
 * personality-file slots onto them. A slot stores a pointer to its variable, so writing through
 * the slot changes the number that the search and evaluation read in place. SetPersonalityTerm is
 * the one writer here: it checks the request, copies the values, then repairs what was computed
 * from the old ones, namely held material, pawn records and the king-safety table. The repairs
 * must follow the copy because they read the new values.
 */
#include "eval/personality.h"

#include <algorithm>
#include <atomic>

#include "board/tables.h"
#include "eval/king_safety.h"
#include "frontend/game_state.h"
#include "search/hash.h"
#include "search/search_block.h"

// These are plain variables rather than constants because personality_terms holds their addresses
// and SetPersonalityTerm writes through them. An array's length must agree with the size given in
// its slot, since that size decides how many values are copied.
int check_extension = 1;
int null_move_reduction = 3;
int lmr_min_distance = 1;
int lmr_min_reduction = 1;
int lmr_max_reduction = 2;
int prune_depth = 5;
// Indexed by remaining depth: depths 1 and 2 give 120, depths 3 and 4 give 310, and depth 7 is the
// last valid index.
int prune_margin[8] = {0, 120, 120, 310, 310, 400, 400, 500};

int wtm_bonus[2] = {5, 8};
int abs_draw_score = 1;
// The slot for this value exists only under BRENOK_FULL; in the other configuration slot 23 is
// empty, so SetPersonalityTerm answers not_defined and 100 stays.
int skill_level = 100;

int pawn_duo[2] = {4, 8};
int pawn_isolated[2] = {18, 21};
int pawn_weak[2] = {8, 18};
int outside_passed_pawn[2] = {20, 60};
// The middlegame half is 0, so at start-up this term counts in the endgame score alone.
int hidden_passed_pawn[2] = {0, 40};
int doubled_pawn[2] = {5, 6};
int candidate_passed_pawn[2][8] = {{0, 4, 4, 8, 16, 36, 0, 0}, {0, 9, 9, 16, 32, 48, 0, 0}};
// The rank index counts from 0 on the pawn's own side, so a White pawn on e7 and a Black one on e2
// both use index 6: 200 middlegame, 220 endgame. Entries 0 and 7 are 0 because no pawn can stand
// on the first or last rank.
int passed_pawn[2][8] = {{0, 6, 6, 30, 70, 120, 200, 0}, {0, 7, 7, 33, 77, 132, 220, 0}};
// Stored as positive magnitudes. Each is at most half the passed_pawn entry for the same phase and
// rank, for example 57 against 120 at index 5 in the middlegame.
int passed_pawn_blocked_by_enemy[2][8] = {{0, 3, 3, 14, 33, 57, 95, 0},
                                          {0, 2, 2, 11, 25, 42, 70, 0}};
int passed_pawn_blocked_by_friend[2][8] = {{0, 1, 1, 7, 16, 27, 45, 0}, {0, 1, 1, 3, 7, 12, 20, 0}};
int passed_pawn_connected[2][8] = {{0, 1, 1, 3, 7, 12, 20, 0}, {0, 2, 2, 9, 21, 36, 60, 0}};
// This row and the next two have no middlegame and endgame halves, so their slots take 8 values,
// not 16.
int passed_pawn_obstructed[8] = {0, 1, 1, 4, 9, 15, 25, 0};
int passed_pawn_far_away[8] = {0, 1, 1, 6, 14, 24, 40, 0};
int passed_pawn_not_far_away[8] = {0, 1, 1, 4, 9, 15, 25, 0};
int pawn_can_promote = 525;

// Indexed by distance to a king. Entry 0 cannot matter, as two pieces never share a square, and
// the last valid distance is 7. A knight at distance 1 earns 3 and one at distance 5 or more earns
// 0.
int knight_king_tropism[8] = {0, 3, 3, 2, 1, 0, 0, 0};
int knight_mobility_weights[4] = {1, 2, 3, 4};

int bishop_king_tropism[8] = {0, 2, 2, 1, 0, 0, 0, 0};
int bishop_mobility_weights[4] = {1, 2, 3, 4};
int bishop_with_wing_pawns[2] = {18, 36};
int bishop_trapped = 174;

int rook_half_open_file[2] = {10, 10};
int rook_open_file[2] = {35, 20};
int rook_king_tropism[8] = {0, 4, 3, 2, 1, 1, 1, 1};
int rook_mobility_weights[4] = {1, 2, 3, 4};
int rook_on_7th[2] = {25, 35};
// Starts out equal to passed_pawn_connected, but is a separate array with its own slot, so
// changing one leaves the other alone.
int rook_behind_passed_pawn[2][8] = {{0, 1, 1, 3, 7, 12, 20, 0}, {0, 2, 2, 9, 21, 36, 60, 0}};
int rook_trapped = 60;

int queen_king_tropism[8] = {0, 6, 5, 4, 3, 2, 2, 2};

// Entry i is 7 * i, so 3 defects cost 21 and the last entry is 105. Valid indexes are 0 to 15.
int king_safety_pawn_shield[16] = {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98, 105};
// Rises by 1 up to index 5 and then ever faster: 5, 11, 20, up to 200 at index 15. A few attackers
// near the king therefore weigh little, while many weigh far more than their number.
int king_safety_tropism[16] = {0, 1, 2, 3, 4, 5, 11, 20, 32, 47, 65, 86, 110, 137, 167, 200};
// Indexed by file, a first, and symmetric: 6 on the a and h files, 4 on c to f. The values end up
// in cached pawn records, which is why slots 96 and 97 count as pawn record slots although they
// are listed under king scoring.
int king_safe_open_file[8] = {6, 5, 4, 4, 4, 4, 5, 6};
int king_safe_half_open_file[8] = {4, 4, 3, 3, 3, 3, 4, 4};
int king_king_tropism = 10;

int development_thematic = 12;
int development_losing_castle_rights = 20;
int development_not_castled = 20;

// Square tables, a1 first. Black's boards are White's mirrored top to bottom
// (Black's value on s is White's on s ^ 56); the endgame boards equal the
// middlegame ones at start-up.
// clang-format off
int pawn_pst[2][2][64] = {
    {  // middlegame
        {  // black
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
           56,  66,  66,  66,  66,  66,  66,  56,  // rank 2
            0,  10,  10,  30,  30,  10,  10,   0,  // rank 3
           -4,   6,   6,  16,  16,   6,   6,  -4,  // rank 4
           -7,   3,   3,  13,  13,   3,   3,  -7,  // rank 5
           -9,   1,   1,  10,  10,   1,   1,  -9,  // rank 6
          -10,   0,   0, -12, -12,   0,   0, -10,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
        {  // white
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
          -10,   0,   0, -12, -12,   0,   0, -10,  // rank 2
           -9,   1,   1,  10,  10,   1,   1,  -9,  // rank 3
           -7,   3,   3,  13,  13,   3,   3,  -7,  // rank 4
           -4,   6,   6,  16,  16,   6,   6,  -4,  // rank 5
            0,  10,  10,  30,  30,  10,  10,   0,  // rank 6
           56,  66,  66,  66,  66,  66,  66,  56,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
    },
    {  // endgame
        {  // black
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
           56,  66,  66,  66,  66,  66,  66,  56,  // rank 2
            0,  10,  10,  30,  30,  10,  10,   0,  // rank 3
           -4,   6,   6,  16,  16,   6,   6,  -4,  // rank 4
           -7,   3,   3,  13,  13,   3,   3,  -7,  // rank 5
           -9,   1,   1,  10,  10,   1,   1,  -9,  // rank 6
          -10,   0,   0, -12, -12,   0,   0, -10,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
        {  // white
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
          -10,   0,   0, -12, -12,   0,   0, -10,  // rank 2
           -9,   1,   1,  10,  10,   1,   1,  -9,  // rank 3
           -7,   3,   3,  13,  13,   3,   3,  -7,  // rank 4
           -4,   6,   6,  16,  16,   6,   6,  -4,  // rank 5
            0,  10,  10,  30,  30,  10,  10,   0,  // rank 6
           56,  66,  66,  66,  66,  66,  66,  56,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
    },
};

// A change to one colour's board needs the mirrored change in the other, or the two sides are
// scored differently. For example White's e5 is square 36 and holds 28; 36 ^ 56 is 28, Black's e4,
// which also holds 28.
int knight_pst[2][2][64] = {
    {  // middlegame
        {  // black
          -29, -19, -19,  -9,  -9, -19, -19, -29,  // rank 1
            1,  12,  18,  22,  22,  18,  12,   1,  // rank 2
            1,  14,  23,  27,  27,  23,  14,   1,  // rank 3
            1,  14,  23,  28,  28,  23,  14,   1,  // rank 4
            1,  12,  21,  24,  24,  21,  12,   1,  // rank 5
            1,   2,  19,  17,  17,  19,   2,   1,  // rank 6
            1,   2,   2,   2,   2,   2,   2,   1,  // rank 7
          -19, -19, -19, -19, -19, -19, -19, -19,  // rank 8
        },
        {  // white
          -19, -19, -19, -19, -19, -19, -19, -19,  // rank 1
            1,   2,   2,   2,   2,   2,   2,   1,  // rank 2
            1,   2,  19,  17,  17,  19,   2,   1,  // rank 3
            1,  12,  21,  24,  24,  21,  12,   1,  // rank 4
            1,  14,  23,  28,  28,  23,  14,   1,  // rank 5
            1,  14,  23,  27,  27,  23,  14,   1,  // rank 6
            1,  12,  18,  22,  22,  18,  12,   1,  // rank 7
          -29, -19, -19,  -9,  -9, -19, -19, -29,  // rank 8
        },
    },
    {  // endgame
        {  // black
          -29, -19, -19,  -9,  -9, -19, -19, -29,  // rank 1
            1,  12,  18,  22,  22,  18,  12,   1,  // rank 2
            1,  14,  23,  27,  27,  23,  14,   1,  // rank 3
            1,  14,  23,  28,  28,  23,  14,   1,  // rank 4
            1,  12,  21,  24,  24,  21,  12,   1,  // rank 5
            1,   2,  19,  17,  17,  19,   2,   1,  // rank 6
            1,   2,   2,   2,   2,   2,   2,   1,  // rank 7
          -19, -19, -19, -19, -19, -19, -19, -19,  // rank 8
        },
        {  // white
          -19, -19, -19, -19, -19, -19, -19, -19,  // rank 1
            1,   2,   2,   2,   2,   2,   2,   1,  // rank 2
            1,   2,  19,  17,  17,  19,   2,   1,  // rank 3
            1,  12,  21,  24,  24,  21,  12,   1,  // rank 4
            1,  14,  23,  28,  28,  23,  14,   1,  // rank 5
            1,  14,  23,  27,  27,  23,  14,   1,  // rank 6
            1,  12,  18,  22,  22,  18,  12,   1,  // rank 7
          -29, -19, -19,  -9,  -9, -19, -19, -29,  // rank 8
        },
    },
};

// One board per colour with no phase halves. White's non-zero entries cover files b to g on ranks
// 4 to 6, with the peak of 8 on d5 and e5; Black's lie on ranks 3 to 5.
int knight_outpost[2][64] = {
    {  // black
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 2
        0,   1,   4,   4,   4,   4,   1,   0,  // rank 3
        0,   2,   6,   8,   8,   6,   2,   0,  // rank 4
        0,   1,   4,   4,   4,   4,   1,   0,  // rank 5
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 6
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 7
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
    },
    {  // white
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 2
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 3
        0,   1,   4,   4,   4,   4,   1,   0,  // rank 4
        0,   2,   6,   8,   8,   6,   2,   0,  // rank 5
        0,   1,   4,   4,   4,   4,   1,   0,  // rank 6
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 7
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
    },
};

int bishop_pst[2][2][64] = {
    {  // middlegame
        {  // black
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
            0,   4,   4,   4,   4,   4,   4,   0,  // rank 2
            0,   4,   8,   8,   8,   8,   4,   0,  // rank 3
            0,   4,   8,  12,  12,   8,   4,   0,  // rank 4
            0,   4,   8,  12,  12,   8,   4,   0,  // rank 5
            0,   4,   8,   8,   8,   8,   4,   0,  // rank 6
            0,   4,   4,   4,   4,   4,   4,   0,  // rank 7
          -15, -15, -15, -15, -15, -15, -15, -15,  // rank 8
        },
        {  // white
          -15, -15, -15, -15, -15, -15, -15, -15,  // rank 1
            0,   4,   4,   4,   4,   4,   4,   0,  // rank 2
            0,   4,   8,   8,   8,   8,   4,   0,  // rank 3
            0,   4,   8,  12,  12,   8,   4,   0,  // rank 4
            0,   4,   8,  12,  12,   8,   4,   0,  // rank 5
            0,   4,   8,   8,   8,   8,   4,   0,  // rank 6
            0,   4,   4,   4,   4,   4,   4,   0,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
    },
    {  // endgame
        {  // black
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
            0,   4,   4,   4,   4,   4,   4,   0,  // rank 2
            0,   4,   8,   8,   8,   8,   4,   0,  // rank 3
            0,   4,   8,  12,  12,   8,   4,   0,  // rank 4
            0,   4,   8,  12,  12,   8,   4,   0,  // rank 5
            0,   4,   8,   8,   8,   8,   4,   0,  // rank 6
            0,   4,   4,   4,   4,   4,   4,   0,  // rank 7
          -15, -15, -15, -15, -15, -15, -15, -15,  // rank 8
        },
        {  // white
          -15, -15, -15, -15, -15, -15, -15, -15,  // rank 1
            0,   4,   4,   4,   4,   4,   4,   0,  // rank 2
            0,   4,   8,   8,   8,   8,   4,   0,  // rank 3
            0,   4,   8,  12,  12,   8,   4,   0,  // rank 4
            0,   4,   8,  12,  12,   8,   4,   0,  // rank 5
            0,   4,   8,   8,   8,   8,   4,   0,  // rank 6
            0,   4,   4,   4,   4,   4,   4,   0,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
    },
};

// The sign carries meaning here: the -1 entries, on a7 and h7 for White and a2 and h2 for Black,
// mark trap squares and are not small penalties. A replacement table must keep negative numbers
// for such squares and use none elsewhere.
int bishop_outpost[2][64] = {
    {  // black
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
       -1,   0,   0,   0,   0,   0,   0,  -1,  // rank 2
        0,   0,   1,   1,   1,   1,   0,   0,  // rank 3
        0,   1,   3,   3,   3,   3,   1,   0,  // rank 4
        0,   3,   5,   5,   5,   5,   3,   0,  // rank 5
        0,   1,   2,   2,   2,   2,   1,   0,  // rank 6
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 7
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
    },
    {  // white
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 2
        0,   1,   2,   2,   2,   2,   1,   0,  // rank 3
        0,   3,   5,   5,   5,   5,   3,   0,  // rank 4
        0,   1,   3,   3,   3,   3,   1,   0,  // rank 5
        0,   0,   1,   1,   1,   1,   0,   0,  // rank 6
       -1,   0,   0,   0,   0,   0,   0,  -1,  // rank 7
        0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
    },
};

// This table is symmetric from top to bottom, so Black's and White's boards hold the same numbers.
int queen_pst[2][2][64] = {
    {  // middlegame
        {  // black
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
            0,   0,   4,   4,   4,   4,   0,   0,  // rank 2
            0,   4,   4,   6,   6,   4,   4,   0,  // rank 3
            0,   4,   6,   8,   8,   6,   4,   0,  // rank 4
            0,   4,   6,   8,   8,   6,   4,   0,  // rank 5
            0,   4,   4,   6,   6,   4,   4,   0,  // rank 6
            0,   0,   4,   4,   4,   4,   0,   0,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
        {  // white
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
            0,   0,   4,   4,   4,   4,   0,   0,  // rank 2
            0,   4,   4,   6,   6,   4,   4,   0,  // rank 3
            0,   4,   6,   8,   8,   6,   4,   0,  // rank 4
            0,   4,   6,   8,   8,   6,   4,   0,  // rank 5
            0,   4,   4,   6,   6,   4,   4,   0,  // rank 6
            0,   0,   4,   4,   4,   4,   0,   0,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
    },
    {  // endgame
        {  // black
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
            0,   0,   4,   4,   4,   4,   0,   0,  // rank 2
            0,   4,   4,   6,   6,   4,   4,   0,  // rank 3
            0,   4,   6,   8,   8,   6,   4,   0,  // rank 4
            0,   4,   6,   8,   8,   6,   4,   0,  // rank 5
            0,   4,   4,   6,   6,   4,   4,   0,  // rank 6
            0,   0,   4,   4,   4,   4,   0,   0,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
        {  // white
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
            0,   0,   4,   4,   4,   4,   0,   0,  // rank 2
            0,   4,   4,   6,   6,   4,   4,   0,  // rank 3
            0,   4,   6,   8,   8,   6,   4,   0,  // rank 4
            0,   4,   6,   8,   8,   6,   4,   0,  // rank 5
            0,   4,   4,   6,   6,   4,   4,   0,  // rank 6
            0,   0,   4,   4,   4,   4,   0,   0,  // rank 7
            0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
        },
    },
};

// The three king tables have no phase halves, only a board per colour, so their slots take 128
// values. In this one the best squares for White are c5 to f6 at 60, and each edge square costs
// 40.
int king_pst_normal[2][64] = {
    {  // black
      -40, -40, -40, -40, -40, -40, -40, -40,  // rank 1
      -40, -10, -10, -10, -10, -10, -10, -40,  // rank 2
      -40, -10,  60,  60,  60,  60, -10, -40,  // rank 3
      -40, -10,  60,  60,  60,  60, -10, -40,  // rank 4
      -40, -10,  40,  40,  40,  40, -10, -40,  // rank 5
      -40, -10,  20,  20,  20,  20, -10, -40,  // rank 6
      -40, -10, -10, -10, -10, -10, -10, -40,  // rank 7
      -40, -40, -40, -40, -40, -40, -40, -40,  // rank 8
    },
    {  // white
      -40, -40, -40, -40, -40, -40, -40, -40,  // rank 1
      -40, -10, -10, -10, -10, -10, -10, -40,  // rank 2
      -40, -10,  20,  20,  20,  20, -10, -40,  // rank 3
      -40, -10,  40,  40,  40,  40, -10, -40,  // rank 4
      -40, -10,  60,  60,  60,  60, -10, -40,  // rank 5
      -40, -10,  60,  60,  60,  60, -10, -40,  // rank 6
      -40, -10, -10, -10, -10, -10, -10, -40,  // rank 7
      -40, -40, -40, -40, -40, -40, -40, -40,  // rank 8
    },
};

int king_pst_kside_pawns[2][64] = {
    {  // black
      -60, -40, -20, -20, -20, -20, -20, -20,  // rank 1
      -60, -40, -20,  20,  40,  40,  40,  40,  // rank 2
      -60, -40, -20,  20,  60,  60,  60,  40,  // rank 3
      -60, -40, -20,  20,  60,  60,  60,  40,  // rank 4
      -60, -40, -20,  20,  40,  40,  40,  40,  // rank 5
      -60, -40, -20,  20,  20,  20,  20,  20,  // rank 6
      -60, -40, -20,   0,   0,   0,   0,   0,  // rank 7
      -60, -40, -20, -20, -20, -20, -20, -20,  // rank 8
    },
    {  // white
      -60, -40, -20, -20, -20, -20, -20, -20,  // rank 1
      -60, -40, -20,   0,   0,   0,   0,   0,  // rank 2
      -60, -40, -20,  20,  20,  20,  20,  20,  // rank 3
      -60, -40, -20,  20,  40,  40,  40,  40,  // rank 4
      -60, -40, -20,  20,  60,  60,  60,  40,  // rank 5
      -60, -40, -20,  20,  60,  60,  60,  40,  // rank 6
      -60, -40, -20,  20,  40,  40,  40,  40,  // rank 7
      -60, -40, -20, -20, -20, -20, -20, -20,  // rank 8
    },
};

// The kingside table mirrored left to right: the value on s equals king_pst_kside_pawns on s ^ 7.
// White's b5 is square 33 and holds 60, as does g5, square 38, in the other table. Retuning one
// without the other breaks this balance between the wings.
int king_pst_qside_pawns[2][64] = {
    {  // black
      -20, -20, -20, -20, -20, -20, -40, -60,  // rank 1
       40,  40,  40,  40,  20, -20, -40, -60,  // rank 2
       40,  60,  60,  60,  20, -20, -40, -60,  // rank 3
       40,  60,  60,  60,  20, -20, -40, -60,  // rank 4
       40,  40,  40,  40,  20, -20, -40, -60,  // rank 5
       20,  20,  20,  20,  20, -20, -40, -60,  // rank 6
        0,   0,   0,   0,   0, -20, -40, -60,  // rank 7
      -20, -20, -20, -20, -20, -20, -40, -60,  // rank 8
    },
    {  // white
      -20, -20, -20, -20, -20, -20, -40, -60,  // rank 1
        0,   0,   0,   0,   0, -20, -40, -60,  // rank 2
       20,  20,  20,  20,  20, -20, -40, -60,  // rank 3
       40,  40,  40,  40,  20, -20, -40, -60,  // rank 4
       40,  60,  60,  60,  20, -20, -40, -60,  // rank 5
       40,  60,  60,  60,  20, -20, -40, -60,  // rank 6
       40,  40,  40,  40,  20, -20, -40, -60,  // rank 7
      -20, -20, -20, -20, -20, -20, -40, -60,  // rank 8
    },
};

// clang-format on

// Slot numbers are part of the personality-file format: never renumber.
// clang-format off
PersonalityTerm personality_terms[kPersonalityTerms] = {
    {"search options                       ", 0, 0, nullptr},  // 0
    {"check extension                      ", 1, 0, &check_extension},  // 1
    {"null-move reduction                  ", 1, 0, &null_move_reduction},  // 2
    {"LMR min distance to frontier         ", 1, 0, &lmr_min_distance},  // 3
    {"LMR min reduction                    ", 1, 0, &lmr_min_reduction},  // 4
    {"LMR max reduction                    ", 1, 0, &lmr_max_reduction},  // 5
    {"prune depth                          ", 1, 0, &prune_depth},  // 6
    {"prune margin [remain_depth]          ", 5, 8, prune_margin},  // 7
    {},  // 8
    {},  // 9
    {"raw piece values                     ", 0, 0, nullptr},  // 10
    {"pawn value                           ", 2, 2, piece_values[pawn]},  // 11
    {"knight value                         ", 2, 2, piece_values[knight]},  // 12
    {"bishop value                         ", 2, 2, piece_values[bishop]},  // 13
    {"rook value                           ", 2, 2, piece_values[rook]},  // 14
    {"queen value                          ", 2, 2, piece_values[queen]},  // 15
    {},  // 16
    {},  // 17
    {},  // 18
    {},  // 19
    {"miscellaneous scoring values         ", 0, 0, nullptr},  // 20
    {"wtm bonus                            ", 2, 2, wtm_bonus},  // 21
    {"draw score                           ", 1, 0, &abs_draw_score},  // 22
#ifdef BRENOK_FULL
    {"skill level setting                  ", 1, 0, &skill_level},  // 23
#else
    {},  // 23
#endif
    {},  // 24
    {},  // 25
    {},  // 26
    {},  // 27
    {},  // 28
    {},  // 29
    {"pawn evaluation                      ", 0, 0, nullptr},  // 30
    {"pawn piece/square table (white)      ", 3, 256, &pawn_pst[0][0][0]},  // 31
    {"pawn duo                             ", 2, 2, pawn_duo},  // 32
    {"pawn isolated                        ", 2, 2, pawn_isolated},  // 33
    {"pawn weak                            ", 2, 2, pawn_weak},  // 34
    {"outside passed pawn                  ", 2, 2, outside_passed_pawn},  // 35
    {"hidden passed pawn                   ", 2, 2, hidden_passed_pawn},  // 36
    {"doubled pawn                         ", 2, 2, doubled_pawn},  // 37
    {"candidate passed pawn [rank]         ", 6, 16, &candidate_passed_pawn[0][0]},  // 38
    {"passed pawn [rank]                   ", 6, 16, &passed_pawn[0][0]},  // 39
    {"passed pawn blocked by enemy [rank]  ", 6, 16, &passed_pawn_blocked_by_enemy[0][0]},  // 40
    {"passed pawn blocked by friend [rank] ", 6, 16, &passed_pawn_blocked_by_friend[0][0]},  // 41
    {"passed pawn connected [rank]         ", 6, 16, &passed_pawn_connected[0][0]},  // 42
    {"passed pawn obstructed [rank]        ", 5, 8, passed_pawn_obstructed},  // 43
    {"passed pawn far away [rank]          ", 5, 8, passed_pawn_far_away},  // 44
    {"passed pawn not far away [rank]      ", 5, 8, passed_pawn_not_far_away},  // 45
    {"pawn can promote                     ", 1, 0, &pawn_can_promote},  // 46
    {},  // 47
    {},  // 48
    {},  // 49
    {"knight scoring                       ", 0, 0, nullptr},  // 50
    {"knight piece/square table (white)    ", 3, 256, &knight_pst[0][0][0]},  // 51
    {"knight outpost [square]              ", 4, 128, &knight_outpost[0][0]},  // 52
    {"knight king tropism [distance]       ", 5, 8, knight_king_tropism},  // 53
    {"knight mobility                      ", 5, 4, knight_mobility_weights},  // 54
    {},  // 55
    {},  // 56
    {},  // 57
    {},  // 58
    {},  // 59
    {"bishop scoring                       ", 0, 0, nullptr},  // 60
    {"bishop piece/square table (white)    ", 3, 256, &bishop_pst[0][0][0]},  // 61
    {"bishop king tropism [distance]       ", 5, 8, bishop_king_tropism},  // 62
    {"bishop mobility/square table         ", 5, 4, bishop_mobility_weights},  // 63
    {"bishop outpost [square]              ", 4, 128, &bishop_outpost[0][0]},  // 64
    {"bishop with wing pawns               ", 2, 2, bishop_with_wing_pawns},  // 65
    {"bishop trapped                       ", 1, 0, &bishop_trapped},  // 66
    {},  // 67
    {},  // 68
    {},  // 69
    {"rook scoring                         ", 0, 0, nullptr},  // 70
    {"rook half open file                  ", 2, 2, rook_half_open_file},  // 71
    {"rook open file                       ", 2, 2, rook_open_file},  // 72
    {"rook king tropism [distance]         ", 5, 8, rook_king_tropism},  // 73
    {"rook mobility/square table           ", 5, 4, rook_mobility_weights},  // 74
    {"rook on 7th                          ", 2, 2, rook_on_7th},  // 75
    {"rook behind passed pawn              ", 6, 16, &rook_behind_passed_pawn[0][0]},  // 76
    {"rook trapped                         ", 1, 0, &rook_trapped},  // 77
    {},  // 78
    {},  // 79
    {"queen scoring                        ", 0, 0, nullptr},  // 80
    {"queen piece/square table (white)     ", 3, 256, &queen_pst[0][0][0]},  // 81
    {"queen king tropism [distance]        ", 5, 8, queen_king_tropism},  // 82
    {},  // 83
    {},  // 84
    {},  // 85
    {},  // 86
    {},  // 87
    {},  // 88
    {},  // 89
    {"king scoring                         ", 0, 0, nullptr},  // 90
    {"king piece/square normal             ", 4, 128, &king_pst_normal[0][0]},  // 91
    {"king piece/square kside pawns        ", 4, 128, &king_pst_kside_pawns[0][0]},  // 92
    {"king piece/square qside pawns        ", 4, 128, &king_pst_qside_pawns[0][0]},  // 93
    {"king safety pawn-shield vector       ", 6, 16, king_safety_pawn_shield},  // 94
    {"king safety tropism vector           ", 6, 16, king_safety_tropism},  // 95
    {"king safe open file [file]           ", 5, 8, king_safe_open_file},  // 96
    {"king safe half-open file [file]      ", 5, 8, king_safe_half_open_file},  // 97
    {"king king tropism (endgame)          ", 1, 0, &king_king_tropism},  // 98
    {},  // 99
    {"development scoring                  ", 0, 0, nullptr},  // 100
    {"development thematic                 ", 1, 0, &development_thematic},  // 101
    {"development losing castle rights     ", 1, 0, &development_losing_castle_rights},  // 102
    {"development not castled              ", 1, 0, &development_not_castled},  // 103
};
// clang-format on

int PersonalityTermCount(int slot) {
  // Does no range check, so the caller must pass a slot from 0 to 255. A size of 0 reads as one
  // value, which gives 1 for slot 1 and 8 for slot 7. Headings and empty slots also give 1, so the
  // count alone does not show that a slot can be set.
  const PersonalityTerm& term = personality_terms[slot];
  return term.size == 0 ? 1 : term.size;
}

namespace {

// These are the slots whose pointers lead into piece_values. They need separate care because
// material totals computed from those numbers are stored in positions, where a change would
// otherwise leave them stale.
bool IsPieceValueSlot(int slot) { return slot >= 11 && slot <= 15; }

// Terms read only while a pawn record is built: a change must not be hidden
// behind records made with the old values.
bool IsPawnRecordSlot(int slot) { return (slot >= 31 && slot <= 38) || slot == 96 || slot == 97; }

// Adds up count times value over both colours and all types, king included. Nothing is subtracted
// here, so any sign for Black has to come from the Black entries of piece_values themselves. The
// loops rely on black and white being adjacent enumerators in that order, and on the piece types
// running without gaps from pawn to king.
int MaterialOf(const Position& position) {
  int material = 0;
  for (int colour = black; colour <= white; colour++) {
    for (int type = pawn; type <= king; type++) {
      material += PopCount(position.bitboards[colour][type]) * piece_values[type][colour];
    }
  }
  return material;
}

// Every held position keeps `material` in step with `piece_values`, or the
// next position audit finds it wrong.
void RecomputeHeldMaterial() {
  // Unused entries of search_blocks are null and are skipped. The stores to material are ordinary
  // ones, which is acceptable only because SetPersonalityTerm refuses piece values while a search,
  // ponder or puzzle run is active.
  for (SearchBlock* block : search_blocks) {
    if (block != nullptr) block->position.material = MaterialOf(block->position);
  }
}

// Records built with the old values must not be found again. The terms may
// change under a running search, so the table is emptied word by word with
// the same whole-word stores its users make (an all-zero entry is empty), not
// by the whole-table clear that needs the search stopped. A block's own record
// is forgotten by its key: key 0 belongs to positions without pawns, which
// never consult the record, so it can never be taken for a hit.
void ForgetPawnRecords() {
  // The null test sits in the loop condition so that without a table this loop does nothing, yet
  // the blocks' own records below are still forgotten.
  for (uint64_t i = 0; pawn_hash != nullptr && i < pawn_hash_entries; i++) {
    // Relaxed order makes each word's store indivisible, but promises nothing about the order in
    // which other threads see the words change.
    for (std::atomic<uint64_t>& word : pawn_hash[i].words) word.store(0, std::memory_order_relaxed);
  }
  for (SearchBlock* block : search_blocks) {
    if (block == nullptr) continue;
    // The key is an ordinary field, so atomic_ref supplies the whole-word store for this one
    // write. The rest of the record keeps its old numbers; they are unreachable once the key no
    // longer matches.
    std::atomic_ref<uint64_t>(block->pawn_score.key).store(0, std::memory_order_relaxed);
  }
}

}  // namespace

// Every test comes before the first write, so a refused call leaves the term as it was. The tests
// also depend on their order: the slot is checked before it indexes the table, and the count
// before values[0] is read. Setting slot 12 with two values outside a search copies the knight
// pair, recomputes material, leaves pawn records alone, rebuilds the king-safety table and returns
// ok.
SetTermResult SetPersonalityTerm(int slot, const int* values, int count) {
  // A null value pointer covers headings and empty slots alike. The initialiser ends at slot 103,
  // and the language zeroes the remaining entries, so slots 104 to 255 are refused here as well.
  if (slot < 0 || slot >= kPersonalityTerms || personality_terms[slot].value == nullptr) {
    return SetTermResult::not_defined;
  }
  // The count must match exactly, which keeps the copy below inside the target array and rules out
  // partial updates. Slot 38 needs 16 values, for example; 8 for the middlegame half alone are
  // refused.
  if (count != PersonalityTermCount(slot)) return SetTermResult::wrong_count;
  // A search holds `material` in every node's position and its bounds; a
  // change under it could only be half applied.
  if (IsPieceValueSlot(slot) && (thinking || pondering || puzzling)) {
    return SetTermResult::search_running;
  }
#ifdef BRENOK_FULL
  // The skill level indexes the slow-down table and scales the noise; outside
  // 1..100 both run off their ranges.
  if (slot == 23 && (values[0] < 1 || values[0] > 100)) return SetTermResult::out_of_range;
#endif
  // Values go in as laid out in memory, with the last index moving fastest. For a piece/square
  // slot, values[0] to values[63] are Black's middlegame board, the next 64 White's, and then the
  // endgame boards follow in the same colour order.
  std::copy(values, values + count, personality_terms[slot].value);
  // Must come after the copy, since MaterialOf reads piece_values afresh.
  if (IsPieceValueSlot(slot)) RecomputeHeldMaterial();
  // Also has to follow the copy: emptied earlier, the table could be refilled with records built
  // from the old numbers.
  if (IsPawnRecordSlot(slot)) ForgetPawnRecords();
  // Runs after each accepted change, whatever the slot, so no list of slots feeding the
  // king-safety table has to be kept in step with it.
  BuildKingSafetyTable();
  return SetTermResult::ok;
}
