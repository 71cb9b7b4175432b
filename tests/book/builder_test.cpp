// The book builder from PGN: what each game contributes, the filters, the
// chunk files, and that a failed build leaves the old book as it was.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "book/book_fixture.h"

namespace {

using book_test::BookTest;
using book_test::Game;
namespace fs = std::filesystem;

TEST(ParseMoveMarksTest, MarksOfAnnotationSuffixes) {
  const struct {
    const char* text;
    int marks;
  } cases[] = {
      {"", 0},     {"??", 0x01}, {"?", 0x02},  {"=", 0x04},   {"!", 0x08},
      {"!!", 0x10}, {"?!", 0x0a}, {"!?", 0x0a}, {"?\?!!", 0x11}, {"x+#", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseMoveMarks(c.text), c.marks) << c.text;
}

TEST(GroupStatusWordTest, CountsSaturateBelowTheStatusByte) {
  const struct {
    const char* name;
    uint32_t status;
    int count;
    int main_book;
    uint32_t word;
  } cases[] = {
      {"a main book adds the count", 0x80u << 24, 7, 1, (0x80u << 24) | 7},
      {"the largest count fits", 0x20u << 24, 0xffffff, 1, (0x20u << 24) | 0xffffff},
      {"a larger count saturates", 0x20u << 24, 0x1000005, 1, (0x20u << 24) | 0xffffff},
      {"a start book keeps its weight bits", (0x40u << 24) | 96, 5, 0, (0x40u << 24) | 96},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GroupStatusWord(c.status, c.count, c.main_book), c.word) << c.name;
}

// Each game's moves with its result bits and mover; equal moves of several
// games group into one record with their count and the OR of their bits.
TEST_F(BookTest, GamesGroupIntoRecordsWithCountsAndResults) {
  const std::string pgn = Game("1-0", "1. e4 e5 2. Nf3") + Game("0-1", "1. e4 c5") +
                          Game("1/2-1/2", "1. d4 d5") + Game("*", "1. e4!? e5");
  const std::string out = Build("book.bin", pgn, "40");
  EXPECT_NE(out.find("parsed 9 moves (4 games)."), std::string::npos) << out;
  EXPECT_NE(out.find("found 0 errors during parsing."), std::string::npos) << out;
  OpenAsMainBook("book.bin");
  const auto start = ClusterOf(book_file);
  const uint64_t e4 = PlayMoves({"e4"});
  SetPosition("");
  const uint64_t d4 = PlayMoves({"d4"});
  SetPosition("");
  const BookRecord* e4_record = Find(start, e4);
  const BookRecord* d4_record = Find(start, d4);
  ASSERT_NE(e4_record, nullptr);
  ASSERT_NE(d4_record, nullptr);
  // Three games, won by each side once and unfinished once, one with "!?".
  EXPECT_EQ(e4_record->status, ((0x80u | 0x20u | kMarkMistake | kMarkGood) << 24) | 3);
  EXPECT_EQ(d4_record->status, (0x40u << 24) | 1);
  EXPECT_EQ(e4_record->learn, 0.0f);
  PlayMoves({"e4"});
  const auto after_e4 = ClusterOf(book_file);
  const uint64_t e5 = PlayMoves({"e5"});
  const BookRecord* e5_record = Find(after_e4, e5);
  ASSERT_NE(e5_record, nullptr);
  EXPECT_EQ(e5_record->status, ((0x80u | 0x20u) << 24) | 2);
}

// A game without a Result tag has no result, whatever the game before had.
TEST_F(BookTest, AGameWithoutAResultTagKeepsNoResultOfTheGameBefore) {
  const std::string pgn = Game("1-0", "1. e4 e5") +
                          "[Event \"t\"]\n[Site \"here\"]\n\n1. d4 d5\n\n" +
                          Game("0-1", "1. c4 c5") + "[Event \"t\"]\n\n1. Nf3 Nf6\n\n";
  const std::string out = Build("book.bin", pgn, "40");
  EXPECT_NE(out.find("parsed 8 moves (4 games)."), std::string::npos) << out;
  OpenAsMainBook("book.bin");
  const auto start = ClusterOf(book_file);
  const struct {
    const char* move;
    uint32_t status_byte;
  } cases[] = {{"e4", 0x80}, {"d4", 0x80 | 0x20}, {"c4", 0x20}, {"Nf3", 0x80 | 0x20}};
  for (const auto& c : cases) {
    SetPosition("");
    const BookRecord* record = Find(start, PlayMoves({c.move}));
    ASSERT_NE(record, nullptr) << c.move;
    EXPECT_EQ(record->status >> 24, c.status_byte) << c.move;
  }
}

TEST_F(BookTest, StartBookStoresTheOrOfPlayWeightsKeptToSevenBits) {
  const std::string pgn = Game("1-0", "1. e4 {play 64} e5") + Game("1-0", "1. e4 {play 32} e5") +
                          Game("1-0", "1. d4 {play 200} d5") + Game("1-0", "1. c4 {play -5} c5");
  Build("books.bin", pgn, "40");
  FILE* books = fopen(scratch_.File("books.bin").c_str(), "rb");
  ASSERT_NE(books, nullptr);
  const auto start = ClusterOf(books);
  fclose(books);
  const struct {
    const char* move;
    uint32_t weight;
  } cases[] = {{"e4", 96}, {"d4", 127}, {"c4", 0}};
  for (const auto& c : cases) {
    SetPosition("");
    const BookRecord* record = Find(start, PlayMoves({c.move}));
    ASSERT_NE(record, nullptr) << c.move;
    EXPECT_EQ(record->status & kBookCountMask, c.weight) << c.move;
    EXPECT_EQ(record->status >> 24, 0x80u) << c.move;
  }
}

TEST_F(BookTest, FiltersOfPlyCountPlayCountAndWinLoss) {
  // e4: 2 wins and 4 losses for White; d4: 1 win and 3 losses; c4 once.
  std::string pgn;
  for (int i = 0; i < 2; i++) pgn += Game("1-0", "1. e4 e5 2. Nf3 Nc6");
  for (int i = 0; i < 4; i++) pgn += Game("0-1", "1. e4 e5 2. Nf3 Nc6");
  pgn += Game("1-0", "1. d4 d5");
  for (int i = 0; i < 3; i++) pgn += Game("0-1", "1. d4 d5");
  pgn += Game("1-0", "1. c4 c5");
  const std::string out = Build("book.bin", pgn, "3 2 50");
  // Plies beyond 3: Nc6 of six games, and each result token past it.
  EXPECT_NE(out.find("discarded 12 moves (maxply=3)."), std::string::npos) << out;
  EXPECT_NE(out.find("discarded 2 moves (minplayed=2)."), std::string::npos) << out;
  EXPECT_NE(out.find("discarded 1 moves (win/lose=50.0%)."), std::string::npos) << out;
  OpenAsMainBook("book.bin");
  const auto start = ClusterOf(book_file);
  EXPECT_NE(Find(start, PlayMoves({"e4"})), nullptr) << "2 wins >= 4 losses x 0.5";
  SetPosition("");
  EXPECT_EQ(Find(start, PlayMoves({"d4"})), nullptr) << "1 win < 3 losses x 0.5";
  SetPosition("");
  EXPECT_EQ(Find(start, PlayMoves({"c4"})), nullptr) << "played once, below minplay";
}

// Each game starts from its own FEN tag, with its own side to move, or from
// the initial position; a tag that holds no position skips its game only.
TEST_F(BookTest, EachGameStartsFromItsOwnPosition) {
  const char* black_to_move = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
  const std::string pgn = Game("0-1", "1... c5 2. Nf3", black_to_move) +
                          Game("1-0", "1. d4 d5") +
                          Game("1-0", "1. e4", "8/8/8/8/8/8/8/8 w - - 0 1") +
                          Game("1-0", "1. c4 e5", "") + "[Event \"t\"]\n[FEN]\n\n1. a4 *\n\n";
  const std::string out = Build("book.bin", pgn, "40");
  EXPECT_NE(out.find("parsed 6 moves (5 games)."), std::string::npos) << out;
  EXPECT_NE(out.find("found 2 errors during parsing."), std::string::npos) << out;
  EXPECT_NE(out.find("game 3: the FEN tag holds no legal position"), std::string::npos) << out;
  OpenAsMainBook("book.bin");
  SetPosition(black_to_move);
  const auto after_e4 = ClusterOf(book_file);
  EXPECT_NE(Find(after_e4, PlayMoves({"c5"})), nullptr) << "Black's first move of a FEN game";
  // The second game did not inherit the first one's position.
  SetPosition("");
  const auto start = ClusterOf(book_file);
  EXPECT_NE(Find(start, PlayMoves({"d4"})), nullptr);
  SetPosition("");
  EXPECT_NE(Find(start, PlayMoves({"c4"})), nullptr);
  SetPosition("");
  EXPECT_EQ(Find(start, PlayMoves({"a4"})), nullptr) << "a FEN tag without a value";
}

TEST_F(BookTest, IllegalMoveSkipsTheRestOfItsGame) {
  const std::string pgn = Game("1-0", "1. e4 e5 2. Ke3 Nc6 3. Nf3") + Game("1-0", "1. d4 d5");
  const std::string out = Build("book.bin", pgn, "40");
  EXPECT_NE(out.find("ERROR!  move 2: Ke3 is illegal (line 5)"), std::string::npos) << out;
  EXPECT_NE(out.find("parsed 4 moves (2 games)."), std::string::npos) << out;
  OpenAsMainBook("book.bin");
  PlayMoves({"e4", "e5"});
  const auto after_e5 = ClusterOf(book_file);
  EXPECT_EQ(Find(after_e5, PlayMoves({"Nf3"})), nullptr);
}

// Whatever goes wrong before the new book is complete, the book that was
// there stays, byte for byte, and is still the one probed.
TEST_F(BookTest, FailedBuildsKeepTheOldBook) {
  Build("book.bin", Game("1-0", "1. e4 e5"), "40");
  const std::string old_book = scratch_.Read("book.bin");
  ASSERT_FALSE(old_book.empty());
  const struct {
    const char* name;
    std::string pgn;
    const char* message;
  } cases[] = {
      {"moves without a tag line", "1. d4 d5 2. c4 *\n", "ERROR - empty input PGN file"},
      {"an empty file", "", "ERROR - empty input PGN file"},
      {"tags and no moves", "[Event \"x\"]\n[Result \"1-0\"]\n", "ERROR - empty input PGN file"},
  };
  for (const auto& c : cases) {
    OpenAsMainBook("book.bin");
    FILE* probed = book_file;
    const std::string out = Build("book.bin", c.pgn, "40");
    EXPECT_NE(out.find(c.message), std::string::npos) << c.name << ": " << out;
    EXPECT_EQ(scratch_.Read("book.bin"), old_book) << c.name;
    EXPECT_EQ(book_file, probed) << c.name;
    CloseBookFiles();
  }
  const std::string missing = command_test::RunLine(scratch_.File("book.bin").string() +
                                                    " create " + scratch_.File("none.pgn").string() +
                                                    " 40")
                                  .text;
  EXPECT_NE(missing.find("does not exist."), std::string::npos) << missing;
  EXPECT_EQ(scratch_.Read("book.bin"), old_book);
  // Nothing of the failed builds is left beside the book.
  for (const auto& entry : fs::directory_iterator(scratch_.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "book.bin" || name == "games.pgn") << name;
  }
}

// A book is never built over the games it is built from, whatever name
// leads there: the games stay as they were and nothing else is made.
TEST_F(BookTest, ABookIsNotBuiltOverItsOwnGames) {
  const std::string games = Game("1-0", "1. e4 e5") + Game("0-1", "1. d4 d5");
  fs::create_directory(scratch_.File("dir"));
  const struct {
    const char* name;
    const char* book;  // the book's name, in the scratch directory
    const char* pgn;   // the games' name there
    const char* games_file;
  } cases[] = {
      {"the same name", "mygames.bin", "mygames.bin", "mygames.bin"},
      {"the name without .bin", "mygames", "mygames.bin", "mygames.bin"},
      {"another path", "dir/../mygames.bin", "mygames.bin", "mygames.bin"},
      {"the games through a link", "mygames.bin", "link.pgn", "mygames.bin"},
      {"the book through a link", "link.bin", "mygames.pgn", "mygames.pgn"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(scratch_.Path()))
      if (entry.path().filename() != "dir") fs::remove(entry.path());
    scratch_.Write(c.games_file, games);
    fs::create_symlink(scratch_.File(c.games_file), scratch_.File("link.pgn"));
    fs::create_symlink(scratch_.File(c.games_file), scratch_.File("link.bin"));
    book_file = tmpfile();
    FILE* probed = book_file;
    display_options = 4095;
    const std::string out = command_test::RunLine(scratch_.File(c.book).string() + " create " +
                                                  scratch_.File(c.pgn).string() + " 40")
                                .text;
    display_options = 0;
    EXPECT_NE(out.find("is the input file itself; nothing written"), std::string::npos) << out;
    EXPECT_EQ(out.find("parsing pgn"), std::string::npos) << out;
    EXPECT_TRUE(scratch_.Read(c.games_file) == games) << "the games are kept";
    EXPECT_EQ(book_file, probed) << "the book probed stays";
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch_.Path())) files++;
    EXPECT_EQ(files, 4) << "the games, the two links and dir";
    CloseBookFiles();
  }
}

TEST_F(BookTest, BuildIsRefusedWhileASearchRuns) {
  scratch_.Write("games.pgn", Game("1-0", "1. e4 e5"));
  const std::string line = scratch_.File("book.bin").string() + " create " +
                           scratch_.File("games.pgn").string() + " 40";
  for (int* flag : {&thinking, &pondering}) {
    *flag = 1;
    EXPECT_EQ(command_test::RunLine(line).result, 2);
    EXPECT_EQ(command_test::RunLine("book off").result, 2);
    EXPECT_EQ(command_test::RunLine("learn clear").result, 2);
    *flag = 0;
    EXPECT_FALSE(scratch_.Exists("book.bin"));
  }
  EXPECT_EQ(command_test::RunLine(line).result, 1);
  EXPECT_TRUE(scratch_.Exists("book.bin"));
}

// Small chunks force a merge of several sorted files: a move found in two
// chunks becomes one record with the sum of the counts, and no chunk file,
// nor any file that was there before, is touched or left behind.
TEST_F(BookTest, ChunksMergeAndAreRemovedWithoutTouchingOtherFiles) {
  std::string pgn;
  for (int i = 0; i < 12; i++) pgn += Game("1-0", i % 2 ? "1. e4 e5 2. Nf3" : "1. d4 d5 2. c4");
  scratch_.Write("sort.1", "mine");
  scratch_.Write("book.bin.sort.1", "also mine");
  book_chunk_records = 5;
  const std::string out = Build("book.bin", pgn, "40");
  EXPECT_NE(out.find("merging sorted files (8)"), std::string::npos) << out;
  EXPECT_EQ(scratch_.Read("sort.1"), "mine");
  EXPECT_EQ(scratch_.Read("book.bin.sort.1"), "also mine");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch_.Path())) files++;
  EXPECT_EQ(files, 4) << "book.bin, games.pgn and the two files that were there";
  OpenAsMainBook("book.bin");
  const auto start = ClusterOf(book_file);
  const BookRecord* e4 = Find(start, PlayMoves({"e4"}));
  ASSERT_NE(e4, nullptr);
  EXPECT_EQ(e4->status & kBookCountMask, 6u);
  SetPosition("");
  const BookRecord* d4 = Find(start, PlayMoves({"d4"}));
  ASSERT_NE(d4, nullptr);
  EXPECT_EQ(d4->status & kBookCountMask, 6u);
}

TEST_F(BookTest, MergeEndsAtTheEndOfItsInputNotAtAKeyOfZero) {
  const std::string chunk = (scratch_.File("chunk.1")).string();
  const SortRecord records[] = {{0, 0x80, 0x80}, {0, 0x20, 0x80}, {5, 0x40, 0}, {9, 0x80, 0x80}};
  FILE* file = fopen(chunk.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(fwrite(records, sizeof records[0], 4, file), 4u);
  fclose(file);
  ChunkMerger merger;
  ASSERT_TRUE(merger.Open({chunk}));
  SortRecord record;
  std::vector<uint64_t> keys;
  while (merger.Next(&record) > 0) keys.push_back(record.key);
  EXPECT_EQ(keys, (std::vector<uint64_t>{0, 0, 5, 9}));
}

// The child of the full-disk test: builds games.pgn under a file-size
// limit and exits 0 when the failure was reported, the old book kept and no
// file of the build left.
[[noreturn]] void BuildUnderFileSizeLimit(const ScratchDirectory& scratch,
                                          const std::string& old_book, rlim_t size,
                                          int chunk_records) {
  book_chunk_records = chunk_records;
  display_options = 4095;
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{size, size};
  setrlimit(RLIMIT_FSIZE, &limit);
  const std::string out = command_test::RunLine(scratch.File("book.bin").string() + " create " +
                                                scratch.File("games.pgn").string() + " 40")
                              .text;
  const bool reported = out.find("ERROR!  write failed, disk probably full.") != std::string::npos;
  const bool kept = scratch.Read("book.bin") == old_book;
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.Path())) files++;
  fprintf(stderr, "reported=%d kept=%d files=%d\n", reported, kept, files);
  exit(reported && kept && files == 2 ? 0 : 1);
}

// A disk that fills during the build (here a file-size limit): the build
// stops with the message, removes its files and keeps the old book.
TEST_F(BookTest, FullDiskStopsTheBuildAndKeepsTheOldBook) {
  Build("book.bin", Game("1-0", "1. e4 e5"), "40");
  const std::string old_book = scratch_.Read("book.bin");
  std::string pgn;
  for (int i = 0; i < 3000; i++) pgn += Game("1-0", "1. d4 d5 2. c4 e6 3. Nc3 Nf6");
  scratch_.Write("games.pgn", pgn);
  const struct {
    const char* name;
    rlim_t limit;
    int chunk_records;
  } cases[] = {
      {"a chunk cannot be written", 64 * 1024, kSortChunkRecords},
      {"the book cannot be written", 100 * 1024, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(BuildUnderFileSizeLimit(scratch_, old_book, c.limit, c.chunk_records),
        testing::ExitedWithCode(0), "")
        << c.name;
  }
}

TEST_F(BookTest, BookSubCommandsSetTheProbe) {
  const struct {
    const char* line;
    const char* output;
    int* setting;
    int value;
  } cases[] = {
      {"book width 3", "choose from 3 best moves.\n", &book_width, 3},
      {"book random 0", "play best book line after search.\n", &book_random, 0},
      {"book random 1", "choose from book moves randomly (using weights.)\n", &book_random, 1},
      {"book random 2", "valid options are 0-1.\n", &book_random, 2},
      {"book trigger 9", "search book moves if the most popular was not played\nat least 9 times.\n",
       &book_trigger, 9},
      {"book mask accept ?", "", &book_accept_mask, kMarkMistake},
      {"book mask reject !", "", &book_reject_mask, kMarkGood},
      {"book width", "usage:  book width <n>\n", &book_width, 3},
      {"book mask accept", "usage:  book mask accept|reject value\n", &book_width, 3},
      {"book nothing", "usage:  book [option] [filename] [maxply] [minplay]\n", &book_width, 3},
  };
  display_options = 4095;
  for (const auto& c : cases) {
    const auto outcome = command_test::RunLine(c.line);
    EXPECT_EQ(outcome.text, c.output) << c.line;
    EXPECT_EQ(*c.setting, c.value) << c.line;
  }
  // A rejected mark is no longer accepted.
  EXPECT_EQ(book_accept_mask & kMarkGood, 0);
}

// "book off" closes every book; "book on" opens them again as start-up
// does: the version is checked and the start book comes back for the next
// game too.
TEST_F(BookTest, BookOnReopensAndChecksAsStartUpDoes) {
  Build("book.bin", Game("1-0", "1. e4 e5"), "40");
  fs::copy_file(scratch_.File("book.bin"), scratch_.File("books.bin"));
  SetPath(book_path, scratch_.Path().c_str());
  OpenBookFiles();
  ASSERT_NE(book_file, nullptr);
  display_options = 4095;
  EXPECT_EQ(command_test::RunLine("book off").text, "book file disabled.\n");
  EXPECT_EQ(book_file, nullptr);
  EXPECT_EQ(start_book_file, nullptr);
  EXPECT_EQ(command_test::RunLine("book on").text, "book file enabled.\n");
  EXPECT_NE(book_file, nullptr);
  EXPECT_NE(books_file, nullptr);
  EXPECT_EQ(start_book_file, books_file);
  // An old book.bin is refused when it is switched on again.
  command_test::RunLine("book off");
  std::string old = scratch_.Read("book.bin");
  old.replace(old.size() - 4, 4, std::string("\x08\x00\x16\x00", 4));
  scratch_.Write("book.bin", old);
  const std::string out = command_test::RunLine("book on").text;
  EXPECT_NE(out.find("ERROR!  book.bin not made by version 23.0 or later"), std::string::npos)
      << out;
  EXPECT_EQ(book_file, nullptr);
}

}  // namespace

namespace {

// The engine's three books in a scratch book directory, opened as start-up
// opens them; each book holds its own first move.
class BookRolesTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    snprintf(saved_path_, sizeof saved_path_, "%s", book_path);
    SetPath(book_path, scratch_.Path().c_str());
  }
  void TearDown() override {
    SetPath(book_path, saved_path_);
    BookTest::TearDown();
  }

  void BuildTheThreeBooks() {
    Build("book.bin", Game("1-0", "1. e4 e5") + Game("1-0", "1. d4 d5"), "40");
    Build("books.bin", Game("1-0", "1. c4 {play 100} e5"), "40");
    Build("bookc.bin", Game("1-0", "1. Nf3 {play 100} d5"), "40");
    display_options = 4095;
    testing::internal::CaptureStdout();
    OpenBookFiles();
    testing::internal::GetCapturedStdout();
    display_options = 0;
  }

  // 1 when the book read through file holds move at the initial position.
  int Holds(FILE* file, const char* move) {
    if (!file) return 0;
    SetPosition("");
    const auto start = ClusterOf(file);
    const uint64_t key = PlayMoves({move});
    SetPosition("");
    return Find(start, key) != nullptr;
  }

  char saved_path_[kPathSize];
};

// A book rebuilt under the name of one of the engine's books is read in that
// book's place from then on, and only there: the other handles are the very
// ones they were, and the start book probed follows the book it was.
TEST_F(BookRolesTest, ARebuiltBookIsReopenedInItsOwnRole) {
  const struct {
    const char* file;
    FILE** handle;
    const char* pgn;
    bool against_a_computer;  // bookc.bin is the start book probed
  } cases[] = {
      {"book.bin", &book_file, "1. h4 h5", false},
      {"books.bin", &books_file, "1. h4 {play 100} h5", false},
      {"bookc.bin", &bookc_file, "1. h4 {play 100} h5", true},
  };
  const struct {
    FILE** handle;
    const char* move;
  } books[] = {{&book_file, "e4"}, {&books_file, "c4"}, {&bookc_file, "Nf3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    BuildTheThreeBooks();
    for (const auto& b : books) ASSERT_TRUE(Holds(*b.handle, b.move)) << b.move;
    if (c.against_a_computer) start_book_file = bookc_file;
    FILE* const before[] = {book_file, books_file, bookc_file};
    FILE* const start_before = start_book_file;
    Build(c.file, Game("1-0", c.pgn), "40");
    EXPECT_TRUE(Holds(*c.handle, "h4")) << "the new book is read in its own place";
    for (int i = 0; i < 3; i++) {
      if (books[i].handle == c.handle) continue;
      EXPECT_EQ(*books[i].handle, before[i]) << books[i].move;
      EXPECT_TRUE(Holds(*books[i].handle, books[i].move)) << books[i].move;
      EXPECT_FALSE(Holds(*books[i].handle, "h4")) << books[i].move;
    }
    if (c.handle == &book_file)
      EXPECT_EQ(start_book_file, start_before);
    else
      EXPECT_EQ(start_book_file, *c.handle) << "the start book probed is the new one";
    CloseBookFiles();
  }
}

// A reopened book is checked as start-up checks it: one of an older layout
// is refused, and an old book.bin takes the people's start book with it.
TEST_F(BookRolesTest, AReopenedBookIsCheckedAsStartUpChecksIt) {
  const struct {
    const char* file;
    const char* message;
    bool start_book_kept;
  } cases[] = {
      {"book.bin", "ERROR!  book.bin not made by version 23.0 or later", false},
      {"books.bin", "ERROR!  books.bin not made by version 23.0 or later", false},
      {"bookc.bin", "ERROR!  bookc.bin not made by version 23.0 or later", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    BuildTheThreeBooks();
    std::string old = scratch_.Read(c.file);
    old.replace(old.size() - 4, 4, std::string("\x08\x00\x16\x00", 4));
    scratch_.Write(c.file, old);
    display_options = 4095;
    testing::internal::CaptureStdout();
    ReopenRebuiltBook(scratch_.File(c.file).c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    display_options = 0;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(Holds(book_file, "e4"), strcmp(c.file, "book.bin") != 0);
    EXPECT_EQ(Holds(books_file, "c4"), c.start_book_kept);
    EXPECT_EQ(start_book_file, books_file);
    EXPECT_EQ(Holds(bookc_file, "Nf3"), strcmp(c.file, "bookc.bin") != 0);
    CloseBookFiles();
  }
}

}  // namespace
