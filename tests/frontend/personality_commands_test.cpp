/*
 * Command lines are run as if typed, and the tests check the result code, the printed text and the
 * evaluation terms the lines were meant to change. Terms live in a global table addressed by slot,
 * so the fixture takes a copy of every settable value before a test and writes it back afterwards.
 * Files go through a temporary directory whose name holds a blank. The later tests follow control
 * through loading: which lines of a file run, how nested loads end, and how an rc file resumes
 * after a load.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/tables.h"
#include "eval/personality.h"
#include "frontend/cmd_personality.h"
#include "frontend/command_fixture.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"
#include "frontend/startup.h"
#include "search/hash.h"
#include "search/search_setup.h"

namespace {

namespace fs = std::filesystem;
using search_test::Engine;

using command_test::Outcome;
using command_test::ReadFile;
using command_test::RunLine;
using command_test::WriteFile;

// The values of every settable term, slot by slot (empty for the others).
using TermValues = std::vector<std::vector<int>>;
// Slots whose value pointer is null, such as headings, keep an empty vector, so the index in the
// result is still the slot number. RestoreTermValues relies on this to skip them.
TermValues AllTermValues() {
  TermValues values(kPersonalityTerms);
  for (int slot = 0; slot < kPersonalityTerms; slot++) {
    const PersonalityTerm& term = personality_terms[slot];
    if (term.value) values[slot].assign(term.value, term.value + PersonalityTermCount(slot));
  }
  return values;
}

// Each vector is written back with its full length because a term accepts only its exact number of
// values.
void RestoreTermValues(const TermValues& values) {
  for (int slot = 0; slot < kPersonalityTerms; slot++)
    if (!values[slot].empty())
      SetPersonalityTerm(slot, values[slot].data(), static_cast<int>(values[slot].size()));
}

// The search restarts one character after each hit, so overlapping matches are counted too.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

class PersonalityTest : public ::testing::Test {
 protected:
  // The engine is set up before the terms are copied, so the copy holds its initialized values.
  // Clearing the three search flags matters because piece values are refused while a search is
  // running, and the log is detached so that the commands do not write to it.
  void SetUp() override {
    Engine();
    thinking = pondering = puzzling = 0;
    xboard = 0;
    display_options = 4095;
    saved_log_ = log_file;
    log_file = nullptr;
    saved_ = AllTermValues();
    // A blank in the directory: every name built from it must keep it.
    directory_ = fs::path(testing::TempDir()) / "brenok personality";
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  // The flags go down first, since a test may have stopped early with one of them still raised.
  void TearDown() override {
    thinking = pondering = puzzling = 0;
    RestoreTermValues(saved_);
    log_file = saved_log_;
    display_options = 3327;
  }
  fs::path directory_;

 private:
  FILE* saved_log_ = nullptr;
  TermValues saved_;
};

// The cases run in order and build on each other: the refused line with two values must leave the
// 5 set by the line before it. Likewise the seven-value line for slot 7 leaves prune_margin[0] at
// the 1 written just before.
TEST_F(PersonalityTest, SettingTermsBySlot) {
  struct {
    const char* line;
    const char* output;
    const int* value;  // the first value the line sets
    int want;
  } cases[] = {
      {"personality 22 5", "", &abs_draw_score, 5},
      {"personality 22 6 7", "this eval term requires exactly 1 value.\n", &abs_draw_score, 5},
      {"pe 22 -4", "", &abs_draw_score, -4},
      {"personality 22", "", &abs_draw_score, 0},  // a missing value reads as 0
      {"personality 7 1 2 3 4 5 6 7 8", "", &prune_margin[7], 8},
      {"personality 7 9 9 9 9 9 9 9",
       "this eval term (prune margin [remain_depth]           [7]) requires exactly 8 values, "
       "found 7.\n",
       &prune_margin[0], 1},
      {"personality 11 -90 95", "", &piece_values[pawn][white], 95},
      {"personality 10 1", "ERROR.  evaluation term 10 is not defined\n", nullptr, 0},
      {"personality 8 1", "ERROR.  evaluation term 8 is not defined\n", nullptr, 0},
      {"personality 256 1", "ERROR.  evaluation term 256 is not defined\n", nullptr, 0},
      {"personality -1 1", "ERROR.  evaluation term -1 is not defined\n", nullptr, 0},
      // Three words: not the list, so "list" reads as slot 0, a heading.
      {"personality list now", "ERROR.  evaluation term 0 is not defined\n", nullptr, 0},
  };
  // A wrong slot or a wrong number of values still gives result 1; the error shows only in the
  // text.
  for (const auto& c : cases) {
    const Outcome out = RunLine(c.line);
    EXPECT_EQ(out.result, 1) << c.line;
    EXPECT_EQ(out.text, c.output) << c.line;
    if (c.value) {
      EXPECT_EQ(*c.value, c.want) << c.line;
    }
  }
  // The first value of a piece term belongs to Black and is negative, the second to White: "-90
  // 95" gives -90 and 95.
  EXPECT_EQ(piece_values[pawn][black], -90);
}

// Only the piece value is held back while pondering is set. The refusal prints nothing and is told
// by kRefusedBusy alone, and the same line succeeds once the flag is down.
TEST_F(PersonalityTest, DuringASearchPieceValuesWaitAndOtherTermsChange) {
  pondering = 1;
  EXPECT_EQ(RunLine("personality 22 3").result, 1);
  EXPECT_EQ(abs_draw_score, 3);
  const Outcome out = RunLine("personality 12 -300 300");
  EXPECT_EQ(out.result, kRefusedBusy);
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(piece_values[knight][white], 325);
  pondering = 0;
  EXPECT_EQ(RunLine("personality 12 -300 300").result, 1);
  EXPECT_EQ(piece_values[knight][white], 300);
}

TEST_F(PersonalityTest, ListShowsTheTable) {
  const std::string text = RunLine("personality list").text;
  ASSERT_GT(text.size(), 2u);
  EXPECT_EQ(text.front(), '\n');
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  char line[160];
  // The expected row is built from the table's own description, so the check covers the column
  // layout and the order of the values, Black's -100 before White's 100.
  snprintf(line, sizeof line, "%3d  %s %7d (mg) %7d (eg)\n", 11, personality_terms[11].description,
           -100, 100);
  EXPECT_NE(text.find(line), std::string::npos);
  EXPECT_NE(text.find("=         search options                         =\n"), std::string::npos);
  // Undefined slots leave no row at all. The leading newline and the padding tie the match to the
  // slot column rather than to a number elsewhere in the text.
  EXPECT_EQ(text.find("\n  8  "), std::string::npos);
  EXPECT_EQ(text.find("\n 47  "), std::string::npos);
}

// The test writes the current values, alters every term and loads the file again, so a term
// missing from the file would keep its altered value and fail the final comparison. Both save and
// load add ".cpf" to the typed name.
TEST_F(PersonalityTest, SaveThenLoadRestoresEveryTerm) {
  const TermValues before = AllTermValues();
  const fs::path typed = directory_ / "my personality";
  const fs::path file = directory_ / "my personality.cpf";
  const Outcome saved = RunLine("personality save " + typed.string());
  EXPECT_EQ(saved.text, "saving to file \"" + file.string() + "\"\n");

  const std::string written = ReadFile(file);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(written.rfind("# Brenok v23.8 personality file\npersonality   1       1\n", 0), 0u);
  EXPECT_NE(written.find("\npersonality  22       1\n"), std::string::npos);
  EXPECT_NE(written.find("\npersonality   7 0 120 120 310 310 400 400 500 \n"), std::string::npos);
  EXPECT_NE(written.find("\npersonality  11 -100 100 \n"), std::string::npos);
  EXPECT_EQ(written.find("personality  10"), std::string::npos);  // a heading
  EXPECT_EQ(written.substr(written.size() - 5), "exit\n");

  // Every term changed.
  for (int slot = 0; slot < kPersonalityTerms; slot++) {
    if (before[slot].empty()) continue;
    std::vector<int> other = before[slot];
    // Each value moves by one, so -100 becomes -99 and 0 becomes 1, but 100 goes down to 99.
    for (int& value : other) value = value == 100 ? 99 : value + 1;  // skill stays in 1..100
    ASSERT_EQ(SetPersonalityTerm(slot, other.data(), static_cast<int>(other.size())),
              SetTermResult::ok)
        << slot;
  }
  // Without this check, a load that did nothing could pass if the changes above had not taken
  // hold.
  ASSERT_NE(AllTermValues(), before);

  const Outcome loaded = RunLine("personality load " + typed.string());
  EXPECT_EQ(loaded.result, 1);
  EXPECT_EQ(loaded.text, "Loading personality file " + file.string() + "\n");
  EXPECT_EQ(AllTermValues(), before);
  // The full name loads too.
  EXPECT_EQ(RunLine("personality load " + file.string()).text,
            "Loading personality file " + file.string() + "\n");
}

// The load message names the file with ".cpf" added, while the save message repeats the name as
// typed. A failed save does not create the missing directory either.
TEST_F(PersonalityTest, FilesThatCannotBeOpenedChangeNothing) {
  const fs::path missing = directory_ / "no such dir" / "p";
  const TermValues before = AllTermValues();
  EXPECT_EQ(RunLine("personality load " + missing.string()).text,
            "Loading personality file " + missing.string() + ".cpf\n" +
                "ERROR.  Unable to open personality file " + missing.string() + ".cpf\n");
  EXPECT_EQ(RunLine("personality save " + missing.string()).text,
            "ERROR.  Unable to open " + missing.string() + " for writing\n");
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  EXPECT_EQ(AllTermValues(), before);
}

// Carriage returns must not end up in the values, and a remark after the numbers must not count as
// further values, since slot 22 takes exactly one.
TEST_F(PersonalityTest, RemarksAndCarriageReturns) {
  const fs::path file = directory_ / "remarks.cpf";
  WriteFile(file,
            "# a comment\r\n"
            "personality 22 5 -> the draw score\r\n"
            "\r\n"
            "personality 21 7 9\r\n"
            "exit\r\n");
  RunLine("personality load " + file.string());
  EXPECT_EQ(abs_draw_score, 5);
  EXPECT_EQ(wtm_bonus[0], 7);
  EXPECT_EQ(wtm_bonus[1], 9);
}

TEST_F(PersonalityTest, OnlyPersonalityLinesRunFromAFile) {
  const fs::path marker = directory_ / "marker";
  const fs::path file = directory_ / "hostile.cpf";
  WriteFile(file, "!touch '" + marker.string() + "'\n" +
                      "sd 9\n"
                      "hash 1M\n"
                      "personality 22 7\n"
                      "exit\n"
                      "personality 22 8\n");
  // Known starting values make the refused lines visible: 2M gives 131072 entries, so a "hash 1M"
  // that ran would change the count, and "sd 9" would move the depth limit away from 0.
  search_depth_limit = 0;
  RunLine("hash 2M");
  const Outcome out = RunLine("personality load " + file.string());
  EXPECT_EQ(out.result, 1);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(search_depth_limit, 0);
  EXPECT_EQ(trans_ref_entries, 131072u);
  EXPECT_EQ(abs_draw_score, 7);  // and the line after "exit" is not read
  // The shell line, "sd" and "hash" are each refused by line, yet reading goes on to the
  // personality line after them.
  EXPECT_EQ(Count(out.text, "is not a personality command, refused"), 3u) << out.text;
  EXPECT_NE(out.text.find("line 1 is not a personality command, refused: !touch"),
            std::string::npos);
}

// The first load is at the outermost level and kMaxPersonalityNesting more may follow inside it,
// hence the added one. The next attempt is refused once, and the recursion then unwinds.
TEST_F(PersonalityTest, AFileThatLoadsItselfEnds) {
  const fs::path file = directory_ / "self.cpf";
  WriteFile(file, "personality 22 2\npersonality load " + file.string() + "\nexit\n");
  const Outcome out = RunLine("personality load " + file.string());
  EXPECT_EQ(Count(out.text, "Loading personality file"), kMaxPersonalityNesting + 1u);
  EXPECT_EQ(Count(out.text, "nested too deeply"), 1u);
  EXPECT_EQ(abs_draw_score, 2);
}

// A busy result does not undo the file's earlier lines: slot 22 already holds 4 when the bishop
// values are refused. Loading the same file again is harmless because its lines set values
// outright.
TEST_F(PersonalityTest, LoadingDuringASearchWaitsForThePieceValues) {
  const fs::path file = directory_ / "values.cpf";
  WriteFile(file, "personality 22 4\npersonality 13 -310 310\nexit\n");
  thinking = 1;
  EXPECT_EQ(RunLine("personality load " + file.string()).result, kRefusedBusy);
  EXPECT_EQ(abs_draw_score, 4);
  EXPECT_EQ(piece_values[bishop][white], 325);
  // Run again once the search is over, the whole file takes.
  thinking = 0;
  EXPECT_EQ(RunLine("personality load " + file.string()).result, 1);
  EXPECT_EQ(piece_values[bishop][white], 310);
}

// The closing "exit" of a personality file ends that file only: the rc file
// that loaded it goes on with its next line.
TEST_F(PersonalityTest, TheLoadingFileGoesOn) {
  // rc_path is a global that this test points at its own directory, so the old path is copied out
  // first and put back at the end.
  char saved_rc_path[kPathSize];
  snprintf(saved_rc_path, sizeof saved_rc_path, "%s", rc_path);
  WriteFile(directory_ / "p.cpf", "personality 22 4\nexit\n");
  WriteFile(directory_ / "brenok.rc",
            "personality load " + (directory_ / "p").string() + "\npersonality 21 11 12\n");
  SetPath(rc_path, directory_.c_str());
  FILE* const before = input_stream;
  testing::internal::CaptureStdout();
  RunRcFilePass(2);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(abs_draw_score, 4);
  EXPECT_EQ(wtm_bonus[0], 11);
  EXPECT_EQ(wtm_bonus[1], 12);
  // The nested load and the rc file each have to hand the input stream back, or later commands
  // would be read from the wrong place.
  EXPECT_EQ(input_stream, before);
  SetPath(rc_path, saved_rc_path);
}

}  // namespace
