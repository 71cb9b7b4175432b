/*
 * These tests pin down the exact text produced by the front end's formatting, board drawing, game
 * record slots, masked printing and argument splitting. Most compare whole strings, so column
 * padding counts as part of the contract. The game record tests share the globals history_file,
 * side_to_move and move_number, which the fixture resets before each test and which RecordPass
 * reads and advances. The masked print test redirects log_file and display_options and puts them
 * back before it checks anything.
 */
#include "frontend/output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"

namespace {

// Times are given in hundredths of a second: 372500 is 3725 seconds, which is 62:05 in minutes or
// 1:02:05 in hours. Byte sizes use M only when the size is a whole number of megabytes, so 1572864
// (1.5M) falls back to 1536K, while 1536 bytes is cut down to 1K.
TEST(FormatterTest, TimesAndSizes) {
  struct {
    const char* name;
    std::string got;
    const char* want;
  } cases[] = {
      {"time below a minute", FormatTime(5999), " 59.99"},
      {"time at a minute", FormatTime(6000), "  1:00"},
      {"time past an hour", FormatTime(372500), " 62:05"},
      {"short seconds", FormatTimeShort(250), "2.50"},
      {"short minutes", FormatTimeShort(6100), "1:01"},
      {"hms", FormatTimeHMS(372500), "  1:02:05"},
      {"hms zero", FormatTimeHMS(0), "  0:00:00"},
      {"bytes", FormatByteSize(1023), "1023"},
      {"one K", FormatByteSize(1024), "1K"},
      {"K truncated", FormatByteSize(1536), "1K"},
      {"one M", FormatByteSize(1048576), "1M"},
      {"not a whole M", FormatByteSize(1572864), "1536K"},
      {"three M", FormatByteSize(3 * 1048576ull), "3M"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(PrintBoardTest, DrawsCellsFromWhitesSide) {
  Position position{};
  position.board[A1] = 4;   // white rook
  position.board[E8] = -6;  // black king
  char* text = nullptr;
  size_t size = 0;
  // The memory stream sets text and size only on a flush or close, so the stream is closed before
  // they are read. The buffer belongs to the caller and is freed once it has been copied.
  FILE* stream = open_memstream(&text, &size);
  PrintBoard(stream, position);
  fclose(stream);
  std::string diagram(text, size);
  free(text);
  const std::string rule = "       +---+---+---+---+---+---+---+---+\n";
  EXPECT_EQ(diagram.substr(0, rule.size() + 1), "\n" + rule);
  // Rank 8 first; a8 is light (blank), b8 dark, the black king on e8.
  EXPECT_NE(diagram.find("    8  |   | . |   | . |<K>| . |   | . |\n"), std::string::npos);
  EXPECT_NE(diagram.find("    1  |-R-|   | . |   | . |   | . |   |\n"), std::string::npos);
  EXPECT_NE(diagram.find("         a   b   c   d   e   f   g   h\n\n"), std::string::npos);
}

class GameFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    history_file = tmpfile();
    ASSERT_NE(history_file, nullptr);
    side_to_move = 1;
    move_number = 1;
  }
  void TearDown() override {
    fclose(history_file);
    history_file = nullptr;
  }
  // A slot is ten bytes, newline included, so slot 5 starts at byte 50. A read past the end of the
  // file returns fewer bytes, which is why an empty string proves that nothing was written there.
  std::string Slot(int index) {
    char slot[11] = {};
    fseek(history_file, index * 10, SEEK_SET);
    size_t got = fread(slot, 1, 10, history_file);
    return std::string(slot, got);
  }
};

TEST_F(GameFileTest, PassesWriteSlotsAndCancelInPairs) {
  RecordPass();
  EXPECT_EQ(Slot(0), "     pass\n");
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(move_number, 1);
  // Black passing straight back cancels White's pass: nothing is written.
  RecordPass();
  EXPECT_EQ(side_to_move, 1);
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(Slot(1), "");
}

TEST_F(GameFileTest, BlackPassAdvancesTheMoveNumber) {
  side_to_move = 0;
  move_number = 3;
  RecordPass();
  EXPECT_EQ(Slot(5), "     pass\n");  // Black's 3rd half-move: byte 50
  EXPECT_EQ(side_to_move, 1);
  EXPECT_EQ(move_number, 4);
}

TEST_F(GameFileTest, PassBeforeTheFirstMoveLeavesTheRecordedMoves) {
  WriteGameSlot(0, "e4");
  WriteGameSlot(1, "e5");
  char word[kSlotTextSize];
  ASSERT_EQ(ReadGameSlot(0, word), 1);
  // "mn 0" puts the game before its first slot; a pass there has no slot of
  // its own and must not land on a recorded move.
  move_number = 0;
  side_to_move = 1;
  RecordPass();
  EXPECT_EQ(Slot(0), "       e4\n");
  EXPECT_EQ(Slot(1), "       e5\n");
  EXPECT_EQ(Slot(2), "");
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(move_number, 0);
}

TEST(PrintMaskedTest, LogsEvenWhenHidden) {
  FILE* log = tmpfile();
  ASSERT_NE(log, nullptr);
  log_file = log;
  // The expectations come after the saved mask is back and log_file is cleared, so a failed check
  // leaves no changed globals for later tests.
  const int saved = display_options;
  display_options = 0;
  testing::internal::CaptureStdout();
  PrintMasked(128, "hidden %d\n", 7);
  display_options = 128;
  PrintMasked(128, "shown\n");
  PrintMasked(1, "class one\n");
  std::string shown = testing::internal::GetCapturedStdout();
  display_options = saved;
  log_file = nullptr;
  char text[64] = {};
  rewind(log);
  size_t got = fread(text, 1, sizeof text - 1, log);
  fclose(log);
  EXPECT_EQ(shown, "shown\n");
  EXPECT_EQ(std::string(text, got), "hidden 7\nshown\nclass one\n");
}

TEST(SplitArgumentsTest, WordsAndBounds) {
  static char args[kMaxArgs][kArgSize];
  struct {
    const char* name;
    const char* line;
    const char* delimiters;
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {"blanks", "sd 12", " ", 2, "sd", "12"},
      {"separators only", " ;; ", " ;", 0, "", ""},
      {"empty", "", " ", 0, "", ""},
      {"fen with semicolons", "rnbqkbnr/8 w;KQkq", " ;", 3, "rnbqkbnr/8", "KQkq"},
  };
  for (const auto& c : cases) {
    int n = SplitArguments(c.line, args, c.delimiters);
    EXPECT_EQ(n, c.count) << c.name;
    // The array keeps its contents between cases, so an empty first word for a line without words
    // means the call itself cleared args[0]; "sd" was left there by the first case.
    EXPECT_STREQ(args[0], c.first) << c.name;
    // With no words, args[n - 1] would index before the array.
    if (n > 0) {
      EXPECT_STREQ(args[n - 1], c.last) << c.name;
    }
  }
  std::string long_word(300, 'x');
  EXPECT_EQ(SplitArguments(long_word.c_str(), args, " "), 1);
  // A word of 300 letters is cut to leave room for the terminating null and still counts as one
  // word.
  EXPECT_EQ(strlen(args[0]), static_cast<size_t>(kArgSize - 1));
  std::string many;
  for (int i = 0; i < 600; i++) many += "w ";
  // Of 600 words, the ones beyond the array's capacity are dropped and the count stops at
  // kMaxArgs.
  EXPECT_EQ(SplitArguments(many.c_str(), args, " "), kMaxArgs);
}

}  // namespace
