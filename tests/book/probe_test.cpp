// The book probe: which moves it offers, how it screens and chooses them,
// the predicted reply, and what it leaves for learning.
#include <set>

#include "book/book_fixture.h"
#include "search/iterate.h"

namespace {

using book_test::BookTest;
using book_test::Game;

// Builds small books from PGN text, opens one as the main book and probes it; the chosen line is
// then read from pv[0] and what the probe leaves behind from the globals.
class ProbeTest : public BookTest {
 protected:
  // e4 three times with e5 and once with c5, all won by White; d4 once,
  // lost by White.
  void BuildMainBook() {
    std::string pgn;
    // Together with the two games added below, White has four e4 games, all won, and one d4 game,
    // lost. So e4 is 4 of 5 games, the 80% in the printed line.
    for (int i = 0; i < 3; i++) pgn += Game("1-0", "1. e4 e5 2. Nf3");
    pgn += Game("1-0", "1. e4 c5") + Game("0-1", "1. d4 d5");
    Build("book.bin", pgn, "40");
    OpenAsMainBook("book.bin");
  }

  // Probes for the side to move at the game position, as the search does;
  // what it printed.
  std::string Probe(int* decided) {
    // The game position's status is at ply 0; ply 1 gets a copy before the probe, the same step
    // RestrictedSearchKeepsItsLine takes before it starts a search.
    block()->status[1] = block()->status[0];
    display_options = 4095;
    testing::internal::CaptureStdout();
    *decided = ProbeBook(block(), side_to_move, 0);
    display_options = 0;
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(ProbeTest, ChoosesAWinningBookMoveAndPredictsTheMostPlayedReply) {
  BuildMainBook();
  // The key of the position after e4 is taken before the probe and the board then set back;
  // book_move_key must equal it below.
  const uint64_t e4_key = PlayMoves({"e4"});
  SetPosition("");
  int decided = 0;
  const std::string out = Probe(&decided);
  ASSERT_EQ(decided, 1) << out;
  const PVRecord& line = block()->pv[0];
  EXPECT_EQ(line.path[1], MoveOf("e4"));
  // The line starts at path[1], so pathl is one more than the number of moves: 3 means e4 and e5.
  ASSERT_EQ(line.pathl, 3);
  EXPECT_EQ(line.pathd, 0);
  PlayMoves({"e4"});
  EXPECT_EQ(line.path[2], MoveOf("e5"));
  SetPosition("");
  // d4, never won by White, is marked "?" and dropped.
  EXPECT_NE(out.find("               book moves {e4}\n"), std::string::npos) << out;
  EXPECT_NE(out.find("               book   0.0s     80%    e4 e5\n"), std::string::npos) << out;
  EXPECT_STREQ(kibitz_text, "book moves (e4 80%)\n");
  EXPECT_EQ(book_move_key, e4_key);
  // Both e4 and d4 count as found, though d4 was dropped from the choice.
  EXPECT_EQ(book_moves_found, 2);
  EXPECT_GE(book_cluster_offset, 131072);
}

TEST_F(ProbeTest, TournamentModeTakesNoReplyFromTheBook) {
  BuildMainBook();
  tournament_mode = 1;
  book_trigger = 1;
  int decided = 0;
  Probe(&decided);
  ASSERT_EQ(decided, 1);
  EXPECT_EQ(block()->pv[0].pathl, 2);
  EXPECT_EQ(block()->pv[0].path[1], MoveOf("e4"));
}

TEST_F(ProbeTest, NothingToChooseLetsTheSearchDecide) {
  BuildMainBook();
  const struct {
    const char* name;
    const char* fen;
    int moves_out_of_book;
    int decided;
  } cases[] = {
      {"six moves out of book still probes", "", 6, 1},
      {"seven moves out of book do not", "", 7, 0},
      {"a position the book does not hold", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0, 0},
      {"Black's reply that won for Black",
       "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1", 0, 1},
  };
  for (const auto& c : cases) {
    SetPosition(c.fen);
    // Set anew for each case, or the 7 of the second row would keep the later rows from probing.
    moves_out_of_book = c.moves_out_of_book;
    snprintf(kibitz_text, kKibitzTextSize, "stale");
    int decided = -1;
    const std::string out = Probe(&decided);
    EXPECT_EQ(decided, c.decided) << c.name << ": " << out;
  }
}

TEST_F(ProbeTest, AllMovesMarkedBadLeaveNoKibitzText) {
  Build("book.bin", Game("0-1", "1. e4 e5") + Game("0-1", "1. d4 d5"), "40");
  OpenAsMainBook("book.bin");
  // Old text is put in first, so an empty string afterwards shows that the probe cleared it even
  // though it chose nothing.
  snprintf(kibitz_text, kKibitzTextSize, "stale");
  int decided = -1;
  const std::string out = Probe(&decided);
  EXPECT_EQ(decided, 0) << out;
  EXPECT_STREQ(kibitz_text, "");
}

TEST_F(ProbeTest, ARepeatedPositionTurnsTheBookOff) {
  BuildMainBook();
  PlayMoves({"e4"});
  const uint64_t after_e4 = block()->position.hash_key;
  SetPosition("");
  // Fakes a game in which the position after e4 has already occurred: its key is the one entry in
  // Black's list, so the book's e4 would repeat it.
  block()->rep_list[black][0] = after_e4;
  block()->rep_index[black] = 1;
  int decided = -1;
  Probe(&decided);
  block()->rep_index[black] = 0;
  EXPECT_EQ(decided, 0);
}

TEST_F(ProbeTest, StartBookMovesAloneAreChosenWhenThePositionHasThem) {
  BuildMainBook();
  Build("books.bin", Game("1-0", "1. d4 {play 100} d5"), "40");
  OpenAsMainBook("book.bin");
  start_book_file = fopen(scratch_.File("books.bin").c_str(), "rb");
  ASSERT_NE(start_book_file, nullptr);
  // The main book alone would give e4, since d4 lost there; five probes in a row make it unlikely
  // that a lucky random pick passes for the start book's preference.
  for (int i = 0; i < 5; i++) {
    int decided = 0;
    const std::string out = Probe(&decided);
    ASSERT_EQ(decided, 1) << out;
    EXPECT_EQ(block()->pv[0].path[1], MoveOf("d4")) << out;
  }
  fclose(start_book_file);
  // A start book without weights only lends its marks and results: d4, lost
  // there too, is still "?".
  Build("books.bin", Game("0-1", "1. d4 d5"), "40");
  OpenAsMainBook("book.bin");
  start_book_file = fopen(scratch_.File("books.bin").c_str(), "rb");
  int decided = 0;
  const std::string out = Probe(&decided);
  EXPECT_EQ(block()->pv[0].path[1], MoveOf("e4")) << out;
  fclose(start_book_file);
  start_book_file = nullptr;
}

// Twenty equally played first moves with a heavy frequency weight: their
// squared sort values add up past 32 bits, and the choice still spreads.
TEST_F(ProbeTest, RandomChoiceAmongManyHeavyCandidatesSpreads) {
  const char* firsts[] = {"a3", "a4", "b3", "b4", "c3", "c4", "d3", "d4", "e3", "e4",
                          "f3", "f4", "g3", "g4", "h3", "h4", "Na3", "Nc3", "Nf3", "Nh3"};
  std::string pgn;
  for (const char* move : firsts) pgn += Game("1-0", std::string("1. ") + move);
  Build("book.bin", pgn, "40");
  OpenAsMainBook("book.bin");
  book_width = 20;
  book_freq_weight = 40.0f;
  book_eval_weight = 0.0f;
  std::set<Move> chosen;
  // With twenty equal candidates, 60 even picks would give about 20 * (1 - 0.95^60), or 19,
  // different moves; asking for 5 tolerates chance but not a choice stuck on a few.
  for (int i = 0; i < 60; i++) {
    int decided = 0;
    Probe(&decided);
    ASSERT_EQ(decided, 1);
    chosen.insert(block()->pv[0].path[1]);
  }
  EXPECT_GE(chosen.size(), 5u);
}

// A weight typed far too large, of either sign, or no number at all, is
// held within the bound where "bookw" reads it, so that the random choice's
// sum of squared sort values cannot overflow; the probe still chooses among
// its book moves. Four first moves with different evaluations, so that the
// evaluation weight counts too.
TEST_F(ProbeTest, HugeBookWeightsAreBoundedAndTheChoiceStillWorks) {
  const char* firsts[] = {"e4", "d4", "Nf3", "c4", "g3"};
  std::string pgn;
  for (const char* move : firsts) pgn += Game("1-0", std::string("1. ") + move);
  Build("book.bin", pgn, "40");
  OpenAsMainBook("book.bin");
  std::set<Move> book_moves;
  for (const char* move : firsts) book_moves.insert(MoveOf(move));
  const struct {
    const char* line;
    float* weight;
    float value;
  } cases[] = {
      {"bookw eval 1e20", &book_eval_weight, 1000.0f},
      {"bookw freq 1e30", &book_freq_weight, 1000.0f},
      {"bookw eval -1e40", &book_eval_weight, -1000.0f},
      {"bookw learn 1e300", &book_learn_weight, 1000.0f},
      {"bookw freq -inf", &book_freq_weight, -1000.0f},
      {"bookw eval nan", &book_eval_weight, 0.0f},
      {"bookw freq 1000", &book_freq_weight, 1000.0f},
      {"bookw eval -1000", &book_eval_weight, -1000.0f},
      {"bookw freq 999.5", &book_freq_weight, 999.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    command_test::RunLine(c.line);
    EXPECT_EQ(*c.weight, c.value);
    for (int i = 0; i < 10; i++) {
      int decided = 0;
      const std::string out = Probe(&decided);
      ASSERT_EQ(decided, 1) << out;
      EXPECT_EQ(book_moves.count(block()->pv[0].path[1]), 1u) << out;
    }
  }
}

TEST_F(ProbeTest, AnAcceptedBrilliantMoveIsPlayedWithoutSearch) {
  Build("book.bin", Game("1-0", "1. e4!! e5") + Game("1-0", "1. d4 d5"), "40");
  OpenAsMainBook("book.bin");
  // Without the random choice the book would hand its moves to a search; the !! on e4 settles the
  // matter instead, and the line is that one move, pathl 2.
  book_random = 0;
  int decided = 0;
  const std::string out = Probe(&decided);
  ASSERT_EQ(decided, 1) << out;
  EXPECT_EQ(block()->pv[0].path[1], MoveOf("e4"));
  EXPECT_EQ(block()->pv[0].pathl, 2);
}

// With the random choice off the book searches among its moves; the line
// that search found is the one the search returns, not just its first move.
TEST_F(ProbeTest, RestrictedSearchKeepsItsLine) {
  Build("book.bin", Game("1-0", "1. e4 e5") + Game("1-0", "1. d4 d5"), "40");
  OpenAsMainBook("book.bin");
  book_random = 0;
  search_depth_limit = 4;
  // IterativeDeepening is called directly here, so the copy that Probe makes has to be made by
  // hand.
  block()->status[1] = block()->status[0];
  IterativeDeepening(white, 1, 0);
  search_depth_limit = 0;
  EXPECT_EQ(move_from_book, 1);
  const PVRecord& line = block()->pv[0];
  const Move first = line.path[1];
  EXPECT_TRUE(first == MoveOf("e4") || first == MoveOf("d4"));
  // A pathl of 4 means at least three moves, path[1] to path[3]; a line from the book alone has
  // pathl 2 or 3 in the tests above.
  EXPECT_GE(line.pathl, 4) << "the search's line, more than the book move";
  EXPECT_EQ(book_search_active, 0);
}

// The probe for the opponent's expected reply (puzzling) leaves what the
// engine's own probe found for learning.
TEST_F(ProbeTest, ProbeForTheOpponentKeepsTheLearningValues) {
  Build("book.bin", Game("*", "1. e4 e5") + Game("*", "1. e4 e5") + Game("*", "1. d4 d5"), "40");
  OpenAsMainBook("book.bin");
  int decided = 0;
  Probe(&decided);
  ASSERT_EQ(decided, 1);
  // Copies taken after the engine's own probe; the second probe, run with puzzling set, looks up
  // another position and must not replace them.
  const int32_t offset = book_cluster_offset;
  const uint64_t key = book_move_key;
  const int32_t found = book_moves_found;
  PlayMoves({"e4"});
  puzzling = 1;
  Probe(&decided);
  puzzling = 0;
  EXPECT_EQ(decided, 1);
  EXPECT_EQ(block()->pv[0].path[1], MoveOf("e5"));
  EXPECT_EQ(book_cluster_offset, offset);
  EXPECT_EQ(book_move_key, key);
  EXPECT_EQ(book_moves_found, found);
}

TEST_F(ProbeTest, ShowBookPrintsTheScreeningTables) {
  BuildMainBook();
  show_book = 1;
  int decided = 0;
  const std::string out = Probe(&decided);
  for (const char* part : {"  after screening, the following moves can be played\n",
                           "  move     played    %  score    learn    sortv   P%  P\n",
                           "               moves considered {e4}\n",
                           "  move     played    %  score     sortv  P%  P\n"}) {
    EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
  }
  EXPECT_NE(out.find("    d4? "), std::string::npos) << out;
  EXPECT_NE(out.find("  N\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  Y\n"), std::string::npos) << out;
}

TEST_F(ProbeTest, DamagedBookIsReportedAndNotUsed) {
  BuildMainBook();
  // The file is rewritten underneath the book, so it is closed first and opened again after the
  // write.
  CloseBookFiles();
  std::string bytes = scratch_.Read("book.bin");
  const size_t slot = BookSlot(block()->position.hash_key);
  // The length 4 is needed: the bytes begin with zeros, and a string built without it would be
  // empty, cutting four bytes out of the file instead of overwriting the slot.
  bytes.replace(slot * 4, 4, std::string("\x00\x00\x00\x7f", 4));
  scratch_.Write("book.bin", bytes);
  OpenAsMainBook("book.bin");
  int decided = -1;
  const std::string out = Probe(&decided);
  EXPECT_EQ(decided, 0);
  EXPECT_NE(out.find("ERROR!  book file is corrupt"), std::string::npos) << out;
}

}  // namespace
