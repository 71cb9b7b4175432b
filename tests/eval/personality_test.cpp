// The personality term table: slot contents and defaults, the listing, and
// the setter with the values it keeps in step.
#include "eval/personality.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/tables.h"
#include "eval/eval_setup.h"
#include "eval/king_safety.h"
#include "frontend/game_state.h"
#include "search/hash.h"
#include "support/board_fixture.h"

namespace {

using eval_test::SetUpPosition;

// Strips only the blanks at the end, so blanks inside a description survive; the empty() check
// keeps back() from being called on a description made of nothing but blanks.
std::string Trimmed(const char* description) {
  std::string text(description);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Returns a copy, so the result still holds the old numbers after a later setter call. The slot
// must have a value pointer: headings and empty slots have none, and callers that may meet one
// test for that first.
std::vector<int> ValuesOf(int slot) {
  const PersonalityTerm& term = personality_terms[slot];
  return std::vector<int>(term.value, term.value + PersonalityTermCount(slot));
}

// Every test leaves the terms as it found them, through the setter so that
// material and derived tables follow.
class PersonalityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitBoardTables();
    BuildKingSafetyTable();
    // Slots without values keep an empty vector here, which TearDown reads as nothing to restore.
    for (int slot = 0; slot < kPersonalityTerms; slot++) {
      if (personality_terms[slot].value != nullptr) saved_[slot] = ValuesOf(slot);
    }
  }
  void TearDown() override {
    // The flags go down before the terms go back: with one of them set, the setter answers
    // search_running for a piece value, and the changed value would leak into the next test.
    thinking = pondering = puzzling = 0;
    for (int slot = 0; slot < kPersonalityTerms; slot++) {
      // The empty check comes first so that ValuesOf is never called for a slot without values.
      // Terms a test left alone are skipped, which spares the setter's work on derived tables and
      // pawn records.
      if (saved_[slot].empty() || saved_[slot] == ValuesOf(slot)) continue;
      // A failed assertion leaves TearDown at once, so the slots after this one would keep their
      // changed values.
      ASSERT_EQ(
          SetPersonalityTerm(slot, saved_[slot].data(), static_cast<int>(saved_[slot].size())),
          SetTermResult::ok);
    }
  }
  // Indexed by slot number, like personality_terms itself.
  std::vector<int> saved_[kPersonalityTerms];
};

TEST_F(PersonalityTest, SlotsHoldTheirTermsAndDefaults) {
  // The type fixes the meaning of size. Type 0 is a heading without values, and type 1 a single
  // number whose size is given as 0 although it counts as one value. Type 2 is a pair, middlegame
  // then endgame, except that the raw piece values in slots 11 to 15 hold Black's number and then
  // White's. Type 3 is 2 phases x 2 colours x 64 squares = 256, type 4 is 2 colours x 64 = 128,
  // and types 5 and 6 are plain and two-part vectors.
  struct Case {
    int slot;
    const char* name;
    int type;
    int size;
    std::vector<int> values;  // empty for headings and square tables
  } cases[] = {
      {0, "search options", 0, 0, {}},
      {1, "check extension", 1, 0, {1}},
      {2, "null-move reduction", 1, 0, {3}},
      {3, "LMR min distance to frontier", 1, 0, {1}},
      {4, "LMR min reduction", 1, 0, {1}},
      {5, "LMR max reduction", 1, 0, {2}},
      {6, "prune depth", 1, 0, {5}},
      {7, "prune margin [remain_depth]", 5, 8, {0, 120, 120, 310, 310, 400, 400, 500}},
      {10, "raw piece values", 0, 0, {}},
      {11, "pawn value", 2, 2, {-100, 100}},
      {12, "knight value", 2, 2, {-325, 325}},
      {13, "bishop value", 2, 2, {-325, 325}},
      {14, "rook value", 2, 2, {-500, 500}},
      {15, "queen value", 2, 2, {-1050, 1050}},
      {20, "miscellaneous scoring values", 0, 0, {}},
      {21, "wtm bonus", 2, 2, {5, 8}},
      {22, "draw score", 1, 0, {1}},
      {30, "pawn evaluation", 0, 0, {}},
      {31, "pawn piece/square table (white)", 3, 256, {}},
      {32, "pawn duo", 2, 2, {4, 8}},
      {33, "pawn isolated", 2, 2, {18, 21}},
      {34, "pawn weak", 2, 2, {8, 18}},
      {35, "outside passed pawn", 2, 2, {20, 60}},
      {36, "hidden passed pawn", 2, 2, {0, 40}},
      {37, "doubled pawn", 2, 2, {5, 6}},
      {38,
       "candidate passed pawn [rank]",
       6,
       16,
       {0, 4, 4, 8, 16, 36, 0, 0, 0, 9, 9, 16, 32, 48, 0, 0}},
      {39,
       "passed pawn [rank]",
       6,
       16,
       {0, 6, 6, 30, 70, 120, 200, 0, 0, 7, 7, 33, 77, 132, 220, 0}},
      {40,
       "passed pawn blocked by enemy [rank]",
       6,
       16,
       {0, 3, 3, 14, 33, 57, 95, 0, 0, 2, 2, 11, 25, 42, 70, 0}},
      {41,
       "passed pawn blocked by friend [rank]",
       6,
       16,
       {0, 1, 1, 7, 16, 27, 45, 0, 0, 1, 1, 3, 7, 12, 20, 0}},
      {42,
       "passed pawn connected [rank]",
       6,
       16,
       {0, 1, 1, 3, 7, 12, 20, 0, 0, 2, 2, 9, 21, 36, 60, 0}},
      {43, "passed pawn obstructed [rank]", 5, 8, {0, 1, 1, 4, 9, 15, 25, 0}},
      {44, "passed pawn far away [rank]", 5, 8, {0, 1, 1, 6, 14, 24, 40, 0}},
      {45, "passed pawn not far away [rank]", 5, 8, {0, 1, 1, 4, 9, 15, 25, 0}},
      {46, "pawn can promote", 1, 0, {525}},
      {50, "knight scoring", 0, 0, {}},
      {51, "knight piece/square table (white)", 3, 256, {}},
      {52, "knight outpost [square]", 4, 128, {}},
      {53, "knight king tropism [distance]", 5, 8, {0, 3, 3, 2, 1, 0, 0, 0}},
      {54, "knight mobility", 5, 4, {1, 2, 3, 4}},
      {60, "bishop scoring", 0, 0, {}},
      {61, "bishop piece/square table (white)", 3, 256, {}},
      {62, "bishop king tropism [distance]", 5, 8, {0, 2, 2, 1, 0, 0, 0, 0}},
      {63, "bishop mobility/square table", 5, 4, {1, 2, 3, 4}},
      {64, "bishop outpost [square]", 4, 128, {}},
      {65, "bishop with wing pawns", 2, 2, {18, 36}},
      {66, "bishop trapped", 1, 0, {174}},
      {70, "rook scoring", 0, 0, {}},
      {71, "rook half open file", 2, 2, {10, 10}},
      {72, "rook open file", 2, 2, {35, 20}},
      {73, "rook king tropism [distance]", 5, 8, {0, 4, 3, 2, 1, 1, 1, 1}},
      {74, "rook mobility/square table", 5, 4, {1, 2, 3, 4}},
      {75, "rook on 7th", 2, 2, {25, 35}},
      {76, "rook behind passed pawn", 6, 16, {0, 1, 1, 3, 7, 12, 20, 0, 0, 2, 2, 9, 21, 36, 60, 0}},
      {77, "rook trapped", 1, 0, {60}},
      {80, "queen scoring", 0, 0, {}},
      {81, "queen piece/square table (white)", 3, 256, {}},
      {82, "queen king tropism [distance]", 5, 8, {0, 6, 5, 4, 3, 2, 2, 2}},
      {90, "king scoring", 0, 0, {}},
      {91, "king piece/square normal", 4, 128, {}},
      {92, "king piece/square kside pawns", 4, 128, {}},
      {93, "king piece/square qside pawns", 4, 128, {}},
      {94,
       "king safety pawn-shield vector",
       6,
       16,
       {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98, 105}},
      {95,
       "king safety tropism vector",
       6,
       16,
       {0, 1, 2, 3, 4, 5, 11, 20, 32, 47, 65, 86, 110, 137, 167, 200}},
      {96, "king safe open file [file]", 5, 8, {6, 5, 4, 4, 4, 4, 5, 6}},
      {97, "king safe half-open file [file]", 5, 8, {4, 4, 3, 3, 3, 3, 4, 4}},
      {98, "king king tropism (endgame)", 1, 0, {10}},
      {100, "development scoring", 0, 0, {}},
      {101, "development thematic", 1, 0, {12}},
      {102, "development losing castle rights", 1, 0, {20}},
      {103, "development not castled", 1, 0, {20}},
#ifdef BRENOK_FULL
      {23, "skill level setting", 1, 0, {100}},
#endif
  };
  // Marks the slots named in the list above, so that the second loop can demand that the remaining
  // ones are empty. A term added to the table without a row here therefore fails the test.
  bool listed[kPersonalityTerms] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    listed[c.slot] = true;
    const PersonalityTerm& term = personality_terms[c.slot];
    ASSERT_NE(term.description, nullptr);
    // The listing puts values straight after the description, so one description of another length
    // would shift its columns. Padded() relies on the same width.
    EXPECT_EQ(std::strlen(term.description), 37u);
    EXPECT_EQ(Trimmed(term.description), c.name);
    EXPECT_EQ(term.type, c.type);
    EXPECT_EQ(term.size, c.size);
    // Checked in both directions: a heading must have no value pointer, and a term of another type
    // must have one.
    EXPECT_EQ(term.value == nullptr, c.type == 0);
    // For square tables the empty list means their contents are not compared here; a sample of
    // their squares is checked in the next test.
    if (!c.values.empty()) {
      EXPECT_EQ(ValuesOf(c.slot), c.values);
    }
  }
  // Every other slot is empty: no description and nothing to set.
  for (int slot = 0; slot < kPersonalityTerms; slot++) {
    // What is left are the gaps between groups, such as 8, 9 or 47, and slot 23 when BRENOK_FULL
    // is not defined.
    if (listed[slot]) continue;
    SCOPED_TRACE(slot);
    EXPECT_EQ(personality_terms[slot].description, nullptr);
    EXPECT_EQ(personality_terms[slot].value, nullptr);
  }
}

// Xor with 56 flips the three rank bits of a square and keeps its file, so d2 pairs with d7 and a4
// with a5. A white value at d2 must therefore stand at d7 on Black's board, with the same sign.
TEST_F(PersonalityTest, SquareTablesReadWhitesBoardAndMirrorForBlack) {
  struct Case {
    const char* name;
    const int* white_board;
    const int* black_board;
    int square;
    int value;
  } cases[] = {
      {"pawn d2", pawn_pst[kMg][white], pawn_pst[kMg][black], D2, -12},
      {"pawn a4", pawn_pst[kMg][white], pawn_pst[kMg][black], A4, -7},
      {"pawn b7", pawn_pst[kEg][white], pawn_pst[kEg][black], B7, 66},
      {"knight c3", knight_pst[kMg][white], knight_pst[kMg][black], C3, 19},
      {"knight d5", knight_pst[kEg][white], knight_pst[kEg][black], D5, 28},
      {"knight outpost d5", knight_outpost[white], knight_outpost[black], D5, 8},
      {"bishop a1", bishop_pst[kMg][white], bishop_pst[kMg][black], A1, -15},
      {"bishop outpost a7 (trap)", bishop_outpost[white], bishop_outpost[black], A7, -1},
      {"bishop outpost c4", bishop_outpost[white], bishop_outpost[black], C4, 5},
      {"queen d4", queen_pst[kEg][white], queen_pst[kEg][black], D4, 8},
      {"king normal c6", king_pst_normal[white], king_pst_normal[black], C6, 60},
      {"king kside a5", king_pst_kside_pawns[white], king_pst_kside_pawns[black], A5, -60},
      {"king kside h6", king_pst_kside_pawns[white], king_pst_kside_pawns[black], H6, 40},
      {"king qside a7", king_pst_qside_pawns[white], king_pst_qside_pawns[black], A7, 40},
      {"king qside h1", king_pst_qside_pawns[white], king_pst_qside_pawns[black], H1, -60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.white_board[c.square], c.value);
    EXPECT_EQ(c.black_board[c.square ^ 56], c.value);
  }
  // Only tables with a phase dimension fit this pointer type; the outpost and king tables have
  // colour and square alone and are covered by the samples above.
  const int(*tables[])[2][64] = {pawn_pst, knight_pst, bishop_pst, queen_pst};
  for (const auto* table : tables) {
    // The two colours are the indices 0 and 1 with black first, which this loop depends on.
    for (int colour = black; colour <= white; colour++) {
      for (int square = 0; square < 64; square++) {
        // Holds for the default boards only: the two phases are separate storage and may be set to
        // different numbers.
        EXPECT_EQ(table[kMg][colour][square], table[kEg][colour][square]);
        EXPECT_EQ(table[kMg][colour][square], table[kMg][Flip(colour)][square ^ 56]);
      }
    }
  }
}

// The listing writes to a FILE, so it goes through a temporary file that disappears when it is
// closed. EXPECT with an explicit return stands in for ASSERT, which cannot be used in a function
// that returns a value.
std::string Listing() {
  std::FILE* out = std::tmpfile();
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return "";
  ListPersonalityTerms(out);
  // A stream that was just written must be repositioned before it is read; this also takes it back
  // to the start.
  std::rewind(out);
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, got);
  std::fclose(out);
  return text;
}

// Gives a name the 37-column width of the stored descriptions. A longer name would be cut, not
// rejected, and the expected text would then not match.
std::string Padded(const char* name) {
  std::string text(name);
  text.resize(37, ' ');
  return text;
}

// Each row is an excerpt searched for in one complete listing, so the test pins the layout of
// every form without repeating the whole output. Spaces count: a single value, for example, is
// right-aligned in eight columns after the description.
TEST_F(PersonalityTest, ListingShowsEachTypeInItsForm) {
  const std::string text = Listing();
  const std::string rule = "==================================================\n";
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"opening heading", "\n" + rule + "=         " + Padded("search options") + "  =\n" + rule},
      {"single value", "  1  " + Padded("check extension") + "       1\n"},
      {"raw piece value", " 11  " + Padded("pawn value") + "    -100 (mg)     100 (eg)\n"},
      {"vector", "  7  " + Padded("prune margin [remain_depth]") + "\n" +
                     "      0  120  120  310  310  400  400  500 \n"},
      {"rank rows",
       " 39  " + Padded("passed pawn [rank]") + "\n" +
           "    ----------- Middlegame ------------ "
           "    ------------- Endgame ------------\n"
           "      0   6   6  30  70 120 200   0   |     |    0   7   7  33  77 132 220   0 \n"},
      // Black's board on the left: its fifth rank is White's fourth.
      {"per-colour boards",
       " 52  " + Padded("knight outpost [square]") + "\n" +
           "    ----------- Middlegame -----------   "
           "    ------------- Endgame -----------\n"
           "      0   0   0   0   0   0   0   0   |  8  |    0   0   0   0   0   0   0   0 \n"
           "      0   0   0   0   0   0   0   0   |  7  |    0   0   0   0   0   0   0   0 \n"
           "      0   0   0   0   0   0   0   0   |  6  |    0   1   4   4   4   4   1   0 \n"
           "      0   1   4   4   4   4   1   0   |  5  |    0   2   6   8   8   6   2   0 \n"
           "      0   2   6   8   8   6   2   0   |  4  |    0   1   4   4   4   4   1   0 \n"},
      {"piece/square boards",
       " 31  " + Padded("pawn piece/square table (white)") + "\n" +
           "    ----------- Middlegame -----------   "
           "    ------------- Endgame -----------\n"
           "      0   0   0   0   0   0   0   0   |  8  |    0   0   0   0   0   0   0   0 \n"
           "     56  66  66  66  66  66  66  56   |  7  |   56  66  66  66  66  66  66  56 \n"},
      {"board footer",
       "    ----------------------------------       ---------------------------------\n"
       "      a   b   c   d   e   f   g   h              a   b   c   d   e   f   g   h\n"
       " 53  "},
      {"closing", "  " + Padded("development not castled") + "      20\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On failure only the first 2000 characters are printed, enough to compare the headings and
    // the first groups.
    EXPECT_NE(text.find(c.expected), std::string::npos) << text.substr(0, 2000);
  }
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  // Empty slots are never listed.
  EXPECT_EQ(text.find("\n  8  "), std::string::npos);
  // The leading newline ties the number to the start of a line; without it a 47 among the printed
  // values could match.
  EXPECT_EQ(text.find("\n 47  "), std::string::npos);
  // The counterpart to the two searches above: a used slot is found with the same line start and
  // number width, so their failure to match means the slot is absent and not that the pattern is
  // wrong.
  EXPECT_NE(text.find("\n 46  pawn can promote"), std::string::npos);
#ifndef BRENOK_FULL
  // Slot 23 has a term only when BRENOK_FULL is defined, as in the list of defaults.
  EXPECT_EQ(text.find("skill level setting"), std::string::npos);
#endif
}

TEST_F(PersonalityTest, SetterChecksSlotAndCount) {
  // Eight numbers are given and the rest are zero. The first, 5, and the eighth, 12, are the ones
  // looked for after the accepted calls below.
  const int values[16] = {5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    const char* name;
    int slot;
    int count;
    SetTermResult expected;
  } cases[] = {
      {"below the table", -1, 1, SetTermResult::not_defined},
      {"beyond the table", 256, 1, SetTermResult::not_defined},
      {"a heading", 10, 1, SetTermResult::not_defined},
      {"an empty slot", 8, 1, SetTermResult::not_defined},
      {"an empty slot in the pawn group", 47, 1, SetTermResult::not_defined},
      {"single value, two given", 22, 2, SetTermResult::wrong_count},
      {"eight values, seven given", 7, 7, SetTermResult::wrong_count},
      {"pair, one given", 21, 1, SetTermResult::wrong_count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The range test must come before the table is indexed, since the rows include -1 and 256.
    // Slots without values yield an empty vector, and the comparison after the call is then
    // skipped.
    const std::vector<int> before = c.slot >= 0 && c.slot < 256 && personality_terms[c.slot].value
                                        ? ValuesOf(c.slot)
                                        : std::vector<int>{};
    EXPECT_EQ(SetPersonalityTerm(c.slot, values, c.count), c.expected);
    if (!before.empty()) {
      EXPECT_EQ(ValuesOf(c.slot), before);
    }
  }
  // The same slots that refused a wrong count accept the right one. The results are read from the
  // engine's own variables, not through the table, to show that the setter reaches what the search
  // uses.
  EXPECT_EQ(SetPersonalityTerm(22, values, 1), SetTermResult::ok);
  EXPECT_EQ(abs_draw_score, 5);
  EXPECT_EQ(SetPersonalityTerm(7, values, 8), SetTermResult::ok);
  EXPECT_EQ(prune_margin[7], 12);
}

// A piece value lives in the material of every held position; a change must
// reach them all, or the next audit of the game position ends the program.
TEST_F(PersonalityTest, PieceValueChangeKeepsHeldMaterialSound) {
  // White has a pawn and a knight against a bare king: 100 + 325 = 425 at the default values, and
  // 100 + 300 = 400 once the knight is worth 300.
  SearchBlock* block = SetUpPosition("4k3/8/8/8/8/8/3P4/1N2K3 w - -");
  auto helper = std::make_unique<SearchBlock>();
  helper->position = block->position;
  // Registers the helper as a second search block so that the setter finds it. The destructor
  // clears the entry even when an assertion ends the test early, and since this object is declared
  // after the helper it is destroyed first, so the table never points at a freed block.
  struct Lent {
    explicit Lent(SearchBlock* b) { search_blocks[1] = b; }
    ~Lent() { search_blocks[1] = nullptr; }
  } lent(helper.get());

  // Black's value comes first and is negative, because material is counted from White's side.
  const int knight_value[2] = {-300, 300};
  ASSERT_EQ(SetPersonalityTerm(12, knight_value, 2), SetTermResult::ok);
  EXPECT_EQ(block->position.material, 400);
  EXPECT_EQ(helper->position.material, 400);
  // An empty string means that the position agrees with one computed afresh, so the material is
  // not merely 400 but consistent with the new piece values.
  EXPECT_EQ(DifferenceFromRecomputed(block, 0), "");

  // Under a running search the change is refused and nothing moves.
  const int pawn_value[2] = {-90, 90};
  // Each flag is raised alone, so a setter that looked at only one or two of them would fail.
  int* flags[] = {&thinking, &pondering, &puzzling};
  for (int* flag : flags) {
    *flag = 1;
    EXPECT_EQ(SetPersonalityTerm(11, pawn_value, 2), SetTermResult::search_running);
    *flag = 0;
  }
  EXPECT_EQ(piece_values[pawn][white], 100);
  EXPECT_EQ(block->position.material, 400);

  // Other terms may change during a search.
  thinking = 1;
  // The draw score is not part of any position's material, so nothing held by a running search
  // goes out of step.
  const int draw[1] = {7};
  EXPECT_EQ(SetPersonalityTerm(22, draw, 1), SetTermResult::ok);
  thinking = 0;

  const int restored[2] = {-325, 325};
  // Restored here as well as in TearDown, to check that the way back also updates the held
  // position: 100 + 325 = 425.
  ASSERT_EQ(SetPersonalityTerm(12, restored, 2), SetTermResult::ok);
  EXPECT_EQ(block->position.material, 425);
}

// Pawn terms act only when a pawn record is built; records made with the old
// values must be dropped, from the table and from each block.
TEST_F(PersonalityTest, PawnTermChangeForgetsPawnRecords) {
  PawnHashSlot slots[4] = {};
  // A small table of the test's own, put back whatever happens.
  struct LentTable {
    // The members copy the three globals when the object is made, so it has to be declared before
    // they are overwritten below. The destructor puts them back before the local slots go out of
    // scope.
    PawnHashSlot* table = pawn_hash;
    uint64_t entries = pawn_hash_entries;
    uint64_t mask = pawn_hash_mask;
    ~LentTable() {
      pawn_hash = table;
      pawn_hash_entries = entries;
      pawn_hash_mask = mask;
    }
  } lent;
  pawn_hash = slots;
  // The mask has to be one less than the number of entries, which must be a power of two.
  pawn_hash_entries = 4;
  pawn_hash_mask = 3;

  // a2 and e2 isolated on files without enemy pawns: 27 mg, 31 eg each.
  SearchBlock* block = SetUpPosition("4k3/8/8/8/8/8/P3P3/4K3 w - -");
  // Taken with the default isolated penalties and compared at the end of the test; the loop in
  // between writes back only unchanged values, so it stays a valid baseline.
  const int before = eval_test::Evaluate(block);

  struct Case {
    const char* name;
    int slot;
    // True for terms that are worked into a pawn record when it is built, which includes the two
    // king file terms in spite of their group; false for terms applied afresh at each evaluation.
    bool forgets;
  } cases[] = {
      {"pawn piece/square table", 31, true},  {"pawn isolated", 33, true},
      {"candidate passed pawn", 38, true},    {"king safe open file", 96, true},
      {"king safe half-open file", 97, true}, {"passed pawn (read at every evaluation)", 39, false},
      {"rook open file", 72, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A row that forgets has cleared the block's record, so it is built again here. The assertion
    // on the key makes sure there is something to lose before the setter is called.
    eval_test::Evaluate(block);
    ASSERT_EQ(block->pawn_score.key, block->position.pawn_hash_key);
    // Leaves a recognisable non-zero word in each slot, so that a zero afterwards can only come
    // from clearing. Relaxed order is enough, as one thread does both the storing and the loading.
    for (PawnHashSlot& slot : slots) slot.words[1].store(99, std::memory_order_relaxed);
    // The term is set to the values it already has: the records are dropped because the term was
    // set, not because a number changed.
    const std::vector<int> values = ValuesOf(c.slot);
    ASSERT_EQ(SetPersonalityTerm(c.slot, values.data(), static_cast<int>(values.size())),
              SetTermResult::ok);
    EXPECT_EQ(block->pawn_score.key == 0, c.forgets);
    EXPECT_EQ(slots[2].words[1].load(std::memory_order_relaxed) == 0, c.forgets);
  }

  // The next evaluation of the same block sees the new value: both pawns
  // gain their isolated penalties, all in the endgame with no pieces left.
  const int free_isolani[2] = {0, 0};
  ASSERT_EQ(SetPersonalityTerm(33, free_isolani, 2), SetTermResult::ok);
  // Each pawn stops paying 31, the endgame default of 21 plus half of it rounded down, so two
  // pawns give 62. Had the old record survived, the difference would be 0.
  EXPECT_EQ(eval_test::Evaluate(block) - before, 62);
}

TEST_F(PersonalityTest, KingSafetyTableFollowsItsVectors) {
  // Sixteen zeros take all weight from the tropism vector, leaving the pawn-shield vector as the
  // only input to the table.
  const int flat[16] = {};
  ASSERT_EQ(SetPersonalityTerm(95, flat, 16), SetTermResult::ok);
  // With no tropism weight the entry is ((105 x 100 + 10000) / 100 x 180 - 18000) / 100.
  EXPECT_EQ(king_safety_table[15][15], 189);
  // The first index selects the pawn-shield entry, here 0, so the same formula gives 100 x 180 -
  // 18000 = 0 although the tropism index is at its highest.
  EXPECT_EQ(king_safety_table[0][15], 0);
}

#ifdef BRENOK_FULL
// The skill level indexes the slow-down counts and scales the noise.
TEST_F(PersonalityTest, SkillLevelStaysInItsRange) {
  // The rows depend on their order: the refused values come first, while the level is still the
  // default 100, and each accepted value is the starting level of the next row.
  struct Case {
    int value;
    SetTermResult expected;
    int level_after;
  } cases[] = {
      {0, SetTermResult::out_of_range, 100},   {-5, SetTermResult::out_of_range, 100},
      {101, SetTermResult::out_of_range, 100}, {1, SetTermResult::ok, 1},
      {100, SetTermResult::ok, 100},           {50, SetTermResult::ok, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SetPersonalityTerm(23, &c.value, 1), c.expected);
    EXPECT_EQ(skill_level, c.level_after);
  }
}
#endif

}  // namespace
