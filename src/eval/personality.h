// The personality term table and the tunable values it points at. The
// evaluation and the search read these values in place, so a change made by
// the "personality" command takes effect at their next read.
#pragma once

#include <cstdio>

// One slot of the term table. Slot numbers are part of the personality-file
// format and never move; an empty slot has no description.
struct PersonalityTerm {
  const char* description;  // exactly 37 characters, blank padded; nullptr when empty
  int type;                 // 0 heading, 1 integer, 2 pair, 3 piece/square, 4 per-colour
                            // squares, 5 vector, 6 two rows of 8 (or one 16-entry vector)
  int size;                 // values the setter requires; 0 means one value
  int* value;               // nullptr for a heading or an empty slot
};

constexpr int kPersonalityTerms = 256;
extern PersonalityTerm personality_terms[kPersonalityTerms];

// Layout conventions: a pair is [mg, eg]; a piece/square table is
// [mg, eg][black, white][square]; a per-colour table is [black, white][square];
// a rank row pair is [mg, eg][relative rank].
constexpr int kMg = 0;
constexpr int kEg = 1;

// Search options.
extern int check_extension;
extern int null_move_reduction;
extern int lmr_min_distance;
extern int lmr_min_reduction;
extern int lmr_max_reduction;
extern int prune_depth;
extern int prune_margin[8];  // by remaining depth

// Raw piece values live in `piece_values` (board/tables.h), slots 11 to 15.

// Miscellaneous.
extern int wtm_bonus[2];
extern int abs_draw_score;
// Only the configuration with the "skill" command can change it; the other
// keeps 100 (no slow-down, no noise).
extern int skill_level;

// Pawns.
extern int pawn_pst[2][2][64];
extern int pawn_duo[2];
extern int pawn_isolated[2];
extern int pawn_weak[2];
extern int outside_passed_pawn[2];
extern int hidden_passed_pawn[2];
extern int doubled_pawn[2];
extern int candidate_passed_pawn[2][8];
extern int passed_pawn[2][8];
extern int passed_pawn_blocked_by_enemy[2][8];
extern int passed_pawn_blocked_by_friend[2][8];
extern int passed_pawn_connected[2][8];
extern int passed_pawn_obstructed[8];
extern int passed_pawn_far_away[8];
extern int passed_pawn_not_far_away[8];
extern int pawn_can_promote;

// Knights.
extern int knight_pst[2][2][64];
extern int knight_outpost[2][64];
extern int knight_king_tropism[8];  // by distance
// Mobility weights per board ring (edge .. centre) or file group (a/h .. d/e);
// the start-up mobility tables are built from them.
extern int knight_mobility_weights[4];

// Bishops.
extern int bishop_pst[2][2][64];
extern int bishop_king_tropism[8];
extern int bishop_mobility_weights[4];
extern int bishop_outpost[2][64];  // negative entries mark trap squares
extern int bishop_with_wing_pawns[2];
extern int bishop_trapped;

// Rooks.
extern int rook_half_open_file[2];
extern int rook_open_file[2];
extern int rook_king_tropism[8];
extern int rook_mobility_weights[4];
extern int rook_on_7th[2];
extern int rook_behind_passed_pawn[2][8];
extern int rook_trapped;

// Queens.
extern int queen_pst[2][2][64];
extern int queen_king_tropism[8];

// Kings.
extern int king_pst_normal[2][64];
extern int king_pst_kside_pawns[2][64];
extern int king_pst_qside_pawns[2][64];
extern int king_safety_pawn_shield[16];  // by shelter defects
extern int king_safety_tropism[16];      // by enemy tropism
extern int king_safe_open_file[8];       // by file
extern int king_safe_half_open_file[8];  // by file
extern int king_king_tropism;

// Development.
extern int development_thematic;
extern int development_losing_castle_rights;
extern int development_not_castled;

// The values each term of a slot takes: its size, or 1 for a size of 0.
int PersonalityTermCount(int slot);

enum class SetTermResult {
  ok,
  not_defined,     // slot out of range, a heading or an empty slot
  wrong_count,     // count differs from PersonalityTermCount
  search_running,  // piece values cannot change under a running search
  out_of_range,    // a skill level outside 1..100
};

// Stores count values into the slot's place in layout order and keeps every
// value derived from it sound: material of held positions for piece values,
// cached pawn records for pawn terms, the king-safety table for all others.
// Changes nothing unless it returns ok.
SetTermResult SetPersonalityTerm(int slot, const int* values, int count);

// The "personality list" output, starting and ending with a line feed.
void ListPersonalityTerms(std::FILE* out);
// Value listings of one term, by type: 3, 4, 5 and 6.
void PrintTermBoardsSecond(std::FILE* out, const PersonalityTerm& term);
void PrintTermBoards(std::FILE* out, const PersonalityTerm& term);
void PrintTermRow(std::FILE* out, const PersonalityTerm& term);
void PrintTermRows(std::FILE* out, const PersonalityTerm& term);
