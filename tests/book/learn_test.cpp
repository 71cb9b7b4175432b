#include <gtest/gtest.h>

#include "book/book.h"
#include "book/book_fixture.h"
#include "frontend/draw_resign.h"
#include "frontend/new_game.h"
#include "search/iterate.h"

namespace {

using book_test::BookTest;
using book_test::Game;

TEST(LearnValueTest, ScoreScaledByDepthAndRatingDifference) {
  // At equal ratings a good score counts 0.025 of itself for each ply beyond 10: 600 x 0.025 x 10
  // = 150, and 100 x 0.025 x 19 = 47.5, cut to 47. A difference of -199 still counts as none,
  // hence 25.
  const struct {
    const char* name;
    int score;
    int depth;
    int rating_difference;
    int value;
  } cases[] = {
      {"a loss at depth 20, equal ratings", -300, 20, 0, -300},
      {"a good score for a much stronger engine", 100, 15, 400, 3},
      {"depth 10 or less learns nothing", 600, 10, 0, 0},
      {"scores beyond six pawns count as six", 5000, 20, 0, 150},
      {"depths beyond 29 count as 29", 100, 60, 0, 47},
      {"a weaker engine learns much from a good score", 200, 14, -2000, 200},
      {"a stronger engine learns much from a bad one", -200, 14, 2000, -280},
      {"the rating step truncates toward zero", 100, 20, -199, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last argument is 1 for a negative score and selects the steeper rates: at depth 20 and
    // equal ratings -300 stays -300, while a good score keeps only a quarter.
    EXPECT_EQ(ComputeLearnValue(c.score, c.depth, c.rating_difference, c.score < 0 ? 1 : 0),
              c.value);
  }
}

// Three book positions of one line, each with the cluster offset and key
// learning records for it.
class LearnTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    ClearLearningRecords();
    Build("book.bin", Game("1-0", "1. e4 e5 2. Nf3 Nc6"), "40");
    OpenAsMainBook("book.bin");
    const char* line[] = {"e4", "e5", "Nf3"};
    for (int j = 0; j < 3; j++) {
      BookCluster cluster;
      // The cluster must be read before the move is played: the offset belongs to the position
      // moved from, the key to the position the move leads to.
      ASSERT_TRUE(ReadBookCluster(book_file, block()->position.hash_key, &cluster));
      book_learn_offset[j] = cluster.offset;
      book_learn_key[j] = PlayMoves({line[j]});
    }
    SetPosition("");
  }
  void TearDown() override {
    ClearLearningRecords();
    BookTest::TearDown();
  }

  // The learned value of record j of the line, as the book now holds it.
  float Learned(int j) {
    // Reads the cluster from the file again, so the result is what was written there and not what
    // an earlier call left in book_buffer.
    BookCluster cluster;
    EXPECT_TRUE(ReadBookClusterAt(book_file, book_learn_offset[j], &cluster));
    for (int i = 0; i < cluster.count; i++)
      if (book_buffer[i].key == book_learn_key[j]) return book_buffer[i].learn;
    ADD_FAILURE() << "record " << j << " is gone";
    return 0;
  }

  // Loads the cluster into book_buffer, changes the one record and writes the whole cluster back
  // to its place.
  void SetLearned(int j, float value) {
    BookCluster cluster;
    ASSERT_TRUE(ReadBookClusterAt(book_file, book_learn_offset[j], &cluster));
    for (int i = 0; i < cluster.count; i++)
      if (book_buffer[i].key == book_learn_key[j]) book_buffer[i].learn = value;
    ASSERT_TRUE(RewriteBookCluster(book_file, cluster));
  }
};

// The value grows along the line, stepping only where the book had a choice,
// and is averaged into what was learned before; a value below 0.0001 counts
// as nothing learned yet.
TEST_F(LearnTest, ValueIsSpreadOverTheLineAndAveraged) {
  // With choices 5, 1, 4 there are two steps, so 300 gives 1.5 at the first, stays at 1.5 where
  // the only move was forced, and reaches 3.0 at the last. A record that already holds 1.0 there
  // becomes (1.0 + 3.0) / 2 = 2.0.
  const struct {
    const char* name;
    int learn_value;
    int choices[3];
    float before[3];
    float after[3];
  } cases[] = {
      {"fresh records take the targets", 300, {5, 1, 4}, {0, 0, 0}, {1.5f, 1.5f, 3.0f}},
      {"learned records are averaged", 300, {5, 1, 4}, {0, 0, 1.0f}, {1.5f, 1.5f, 2.0f}},
      {"a tiny learned value is replaced", 300, {5, 1, 4}, {0.00005f, 0, 0}, {1.5f, 1.5f, 3.0f}},
      {"nothing learned pulls halfway to 0", 0, {2, 2, 2}, {1.0f, 0, -2.0f}, {0.5f, 0, -1.0f}},
      {"a line without a choice learns nothing", -200, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The file keeps the results of the case before, so all three records are set anew, zeros
    // included.
    for (int j = 0; j < 3; j++) {
      SetLearned(j, c.before[j]);
      book_learn_choices[j] = c.choices[j];
    }
    learn_value = c.learn_value;
    book_learning = 1;
    LearnBook();
    EXPECT_EQ(book_learning, 0) << c.name;
    for (int j = 0; j < 3; j++) EXPECT_FLOAT_EQ(Learned(j), c.after[j]) << c.name << " " << j;
  }
}

TEST_F(LearnTest, OnlyTheFirstCallOfAGameWrites) {
  for (int j = 0; j < 3; j++) book_learn_choices[j] = 2;
  learn_value = 300;
  LearnBook();
  const float first = Learned(2);
  // A second update would average 3.0 with -3.0 and leave 0, so an unchanged value proves that the
  // call wrote nothing.
  learn_value = -300;
  LearnBook();
  EXPECT_FLOAT_EQ(Learned(2), first);
}

TEST_F(LearnTest, AKeyNoLongerInItsClusterEndsTheUpdate) {
  for (int j = 0; j < 3; j++) book_learn_choices[j] = 2;
  // Flipping one bit makes the second key miss its cluster. The first record has by then received
  // its third of 3.0, and the third is never reached.
  book_learn_key[1] ^= 1;
  learn_value = 300;
  LearnBook();
  EXPECT_FLOAT_EQ(Learned(0), 1.0f);
  // The true key is needed again because Learned finds the record by it.
  book_learn_key[1] ^= 1;
  EXPECT_FLOAT_EQ(Learned(1), 0.0f);
  EXPECT_FLOAT_EQ(Learned(2), 0.0f);
}

TEST_F(LearnTest, LearnClearResetsEveryLearnedValue) {
  for (int j = 0; j < 3; j++) SetLearned(j, 1.25f * (j + 1));
  command_test::RunLine("learn clear");
  for (int j = 0; j < 3; j++) EXPECT_EQ(Learned(j), 0.0f) << j;
  display_options = 128;
  EXPECT_EQ(command_test::RunLine("learn 0").text, "book learning disabled\n");
  EXPECT_EQ(book_learning, 0);
  EXPECT_EQ(command_test::RunLine("learn 1").text, "book learning enabled\n");
  EXPECT_EQ(book_learning, 1);
  // With two arguments the command prints nothing and leaves the setting as it was.
  EXPECT_EQ(command_test::RunLine("learn 0 1").text, "");
  EXPECT_EQ(book_learning, 1);
}

// At a new game the last own move's value is learned from the engine's side
// as it stands, whichever colour the engine had, and no more than six pawns.
TEST_F(LearnTest, NewGameLearnsTheEnginesOwnValueClamped) {
  // With a single record that had a choice, the whole value lands on it in pawns: 250 gives 2.5,
  // while -900 and 2000 are held to -6.0 and 6.0. The sign is not turned for Black.
  const struct {
    const char* name;
    int engine_white;
    int value;
    float learned;
  } cases[] = {
      {"a loss as Black", 0, -900, -6.0f},
      {"a win as Black", 0, 250, 2.5f},
      {"a win as White", 1, 2000, 6.0f},
  };
  for (const auto& c : cases) {
    SetLearned(0, 0.0f);
    // Clearing the records wipes the offset and key, so they are kept here and put back twice: for
    // the learning itself, and after the reset so that Learned can find the record.
    const int32_t offset = book_learn_offset[0];
    const uint64_t key = book_learn_key[0];
    ClearLearningRecords();
    book_learn_offset[0] = offset;
    book_learn_key[0] = key;
    book_learn_choices[0] = 2;
    book_learn_count = 1;
    engine_is_white = c.engine_white;
    last_move_value = c.value;
    moves_out_of_book = 1;
    book_learning = 1;
    SaveNewGameSettings();
    ResetForNewGame();
    book_learn_offset[0] = offset;
    book_learn_key[0] = key;
    EXPECT_FLOAT_EQ(Learned(0), c.learned) << c.name;
    // The new game starts with empty records.
    EXPECT_EQ(book_learn_count, 0) << c.name;
  }
}

// A game whose book moves were recorded, then a book rebuilt during it: the
// result learns into book.bin at the offsets of the book.bin it is, never
// into another book, never at the clusters of a book.bin that was replaced.
class LearnAfterRebuildTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    ClearLearningRecords();
    snprintf(saved_path_, sizeof saved_path_, "%s", book_path);
    SetPath(book_path, scratch_.Path().c_str());
    engine_is_white = 1;
  }
  void TearDown() override {
    ClearLearningRecords();
    move_from_book = 0;
    SetPath(book_path, saved_path_);
    BookTest::TearDown();
  }

  // The engine's book move at the initial position, recorded as the game
  // loop records it.
  void PlayAndRecordABookMove() {
    SetPosition("");
    block()->status[1] = block()->status[0];
    IterativeDeepening(white, 1, 0);
    ASSERT_EQ(move_from_book, 1);
    RecordLearning();
  }

  std::string Run(const std::string& line) {
    display_options = 4095;
    const std::string out = command_test::RunLine(line).text;
    display_options = 0;
    return out;
  }

  // The learned value of the record with key at the initial position of the
  // book as it is now on disk.
  float LearnedIn(const char* name, uint64_t key) {
    FILE* file = fopen(scratch_.File(name).c_str(), "rb");
    EXPECT_NE(file, nullptr) << name;
    if (!file) return 0;
    SetPosition("");
    const auto start = ClusterOf(file);
    fclose(file);
    const BookRecord* record = Find(start, key);
    EXPECT_NE(record, nullptr) << name;
    return record ? record->learn : 0;
  }

  char saved_path_[kPathSize];
};

// Two winning first moves, so that the book had a choice and a lost game
// learns a whole -3 pawns into the move played. The new start book holds
// the same moves, so book.bin's offsets and keys fit it too.
TEST_F(LearnAfterRebuildTest, AStartBookRebuiltMidGameTakesNoLearning) {
  Build("book.bin", Game("1-0", "1. e4 e5") + Game("1-0", "1. d4 d5"), "40");
  Build("books.bin", Game("1-0", "1. c4 e5"), "40");
  Run("book off");
  Run("book on");
  PlayAndRecordABookMove();
  const uint64_t key = book_learn_key[0];
  Build("books.bin", Game("1-0", "1. e4 {play 50} e5") + Game("1-0", "1. d4 {play 50} d5"), "40");
  const std::string start_book = scratch_.Read("books.bin");
  const std::string out = Run("result 0-1");
  EXPECT_NE(out.find("Updating book database"), std::string::npos) << out;
  EXPECT_EQ(out.find("corrupt"), std::string::npos) << out;
  EXPECT_TRUE(scratch_.Read("books.bin") == start_book) << "books.bin took no learning";
  EXPECT_FLOAT_EQ(LearnedIn("book.bin", key), -3.0f);
}

// The old book.bin is larger than the new one, so its cluster offsets lead
// past the new file's records: the positions recorded before the rebuild
// are forgotten, those recorded after it are learned.
TEST_F(LearnAfterRebuildTest, AMainBookRebuiltMidGameLearnsOnlyWhatItHolds) {
  std::string games;
  for (const char* line : {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", "1. d4 d5 2. c4 e6 3. Nc3 Nf6",
                           "1. c4 e5 2. Nc3 Nf6 3. g3 d5", "1. Nf3 d5 2. g3 Nf6 3. Bg2 c6"})
    games += Game("1-0", line);
  Build("book.bin", games, "40");
  Run("book off");
  Run("book on");
  PlayAndRecordABookMove();
  const int32_t old_offset = book_learn_offset[0];
  Build("book.bin", Game("1-0", "1. h4 h5") + Game("1-0", "1. a4 a5"), "40");
  ASSERT_GT(old_offset + 4L, static_cast<long>(scratch_.Read("book.bin").size()) - 4)
      << "the old cluster lies past the new book's records";
  PlayAndRecordABookMove();
  const uint64_t key = book_learn_key[0];
  const std::string out = Run("result 0-1");
  EXPECT_EQ(out.find("corrupt"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(LearnedIn("book.bin", key), -3.0f);
}

}  // namespace
