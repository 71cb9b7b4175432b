/*
 * Gives ParseSuiteLine single lines of an EPD test suite and compares what it fills in: position,
 * kind of solution, move words and id, or the error text when it returns 0. No board is set up, so
 * moves are compared purely as text and need not be legal. Accepted lines, refused lines and
 * solutions longer than the record can hold are tested separately.
 */
#include "frontend/suite_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Moves(const SuiteLine& line) {
  std::string text;
  // Both bounds are needed: solution_words counts the words on the line and can exceed the
  // kSuiteMoveWords that are stored.
  for (int i = 0; i < line.solution_words && i < kSuiteMoveWords; i++) {
    if (i) text += ' ';
    text.append(line.moves[i]);
  }
  return text;
}

// A name counts only where an operation begins. In the comment case the "bm Kh1" and "id wrong"
// inside the quoted c0 text are passed over, and Qg6 and WAC.001 come from the operations after
// it. Tabs between position fields come out as single spaces.
TEST(SuiteLineTest, OperationsAreFoundByTheirNames) {
  const char* wac1 = "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -";
  struct {
    const char* name;
    std::string line;
    const char* position;
    int solution;
    const char* moves;
    const char* id;  // null: no id
  } cases[] = {
      {"bm and id", std::string(wac1) + " bm Qg6; id \"WAC.001\";", wac1, kBestMoves, "Qg6",
       "WAC.001"},
      {"am", std::string(wac1) + " am Qxg7+; id \"x\";", wac1, kAvoidMoves, "Qxg7+", "x"},
      {"two moves", std::string(wac1) + " bm Qg6 Nf7+; id \"two\";", wac1, kBestMoves,
       "Qg6 Nf7+", "two"},
      {"bm wins over an earlier am", std::string(wac1) + " am Kh1; bm Qg6;", wac1, kBestMoves,
       "Qg6", nullptr},
      {"a comment holding the names", std::string(wac1) +
           " c0 \"a valid idea: avoid bm Kh1; id wrong\"; bm Qg6; id \"WAC.001\";",
       wac1, kBestMoves, "Qg6", "WAC.001"},
      {"id before bm, no final semicolon", std::string(wac1) + " id \"first\"; bm Qg6", wac1,
       kBestMoves, "Qg6", "first"},
      {"c0 ends the moves", std::string(wac1) + " bm Qg6 c0 Nf7+ \"note\"", wac1, kBestMoves,
       "Qg6", nullptr},
      {"FEN clocks kept with the position", std::string(wac1) + " 0 1 bm Qg6;",
       "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", kBestMoves, "Qg6",
       nullptr},
      {"unquoted id", std::string(wac1) + " bm Qg6; id WAC.001;", wac1, kBestMoves, "Qg6",
       "WAC.001"},
      {"no solution", std::string(wac1) + " id \"plain\";", wac1, kNoSolution, "", "plain"},
      {"position only, tabs between fields", "8/8/8/8/8/8/8/K6k\tw\t-\t-", "8/8/8/8/8/8/8/K6k w - -",
       kNoSolution, "", nullptr},
  };
  for (const auto& c : cases) {
    SuiteLine line;
    ASSERT_EQ(ParseSuiteLine(c.line.c_str(), &line), 1) << c.name << ": " << line.error;
    EXPECT_STREQ(line.position, c.position) << c.name;
    EXPECT_EQ(line.solution, c.solution) << c.name;
    EXPECT_EQ(Moves(line), c.moves) << c.name;
    EXPECT_EQ(line.has_id, c.id != nullptr) << c.name;
    // Without an id only has_id is checked; the text of id is not looked at.
    if (c.id) {
      EXPECT_STREQ(line.id, c.id) << c.name;
    }
  }
}

TEST(SuiteLineTest, BrokenLinesAreRefusedWithTheReason) {
  struct {
    const char* name;
    const char* line;
    const char* reason;
  } cases[] = {
      {"too few fields", "8/8/8/8/8/8/8/K6k w", "fewer than four position fields"},
      {"empty", "", "fewer than four position fields"},
      {"quote left open", "8/8/8/8/8/8/8/K6k w - - bm Kb2; id \"open", "quote left open"},
      {"name starting with a digit", "8/8/8/8/8/8/8/K6k w - - bm Kb2; 9x y;",
       "operation name expected"},
      {"name glued to a quote", "8/8/8/8/8/8/8/K6k w - - id\"x\";", "operation name expected"},
      {"bm without moves", "8/8/8/8/8/8/8/K6k w - - bm ; id \"x\";", "\"bm\" without moves"},
      {"am ending the line", "8/8/8/8/8/8/8/K6k w - - am", "\"am\" without moves"},
      {"name too long", "8/8/8/8/8/8/8/K6k w - - abcdefghijabcdefghijabcdefghijabcdefghij x;",
       "operation name too long"},
  };
  for (const auto& c : cases) {
    SuiteLine line;
    EXPECT_EQ(ParseSuiteLine(c.line, &line), 0) << c.name;
    // Only part of the message is compared, so the parser may add detail around the reason.
    EXPECT_NE(std::string(line.error).find(c.reason), std::string::npos)
        << c.name << ": " << line.error;
  }
}

TEST(SuiteLineTest, LongSolutionsAreCountedBeyondTheWordsKept) {
  std::string text = "8/8/8/8/8/8/8/K6k w - - bm";
  // Six words more than the record can store.
  for (int i = 0; i < kSuiteMoveWords + 6; i++) text += " Kb1";
  text += "; id \"many\";";
  SuiteLine line;
  ASSERT_EQ(ParseSuiteLine(text.c_str(), &line), 1) << line.error;
  // The count covers all words on the line while the last slot still holds a whole word. Finding
  // the id afterwards shows that the surplus words were read past, not taken as the end of the
  // line.
  EXPECT_EQ(line.solution_words, kSuiteMoveWords + 6);
  EXPECT_STREQ(line.moves[kSuiteMoveWords - 1], "Kb1");
  EXPECT_STREQ(line.id, "many");
}

}  // namespace
