/*
 * Runs the annotate commands on small PGN games in a scratch directory and checks the text they
 * leave behind: the console output and the .can, .html or .tex file beside the input. A test hands
 * its games to the fixture, which writes them as games.pgn and runs one console command; the test
 * then reads the result and searches it for fixed fragments or counts markers such as "({", which
 * opens an annotated line. The engine's settings are globals shared with the commands, so several
 * tests also check their values after a run, a refused one included. The searches are real but
 * shallow, so expectations rest on gross mistakes, on margins that let through nothing or
 * everything, and on counts of legal moves.
 */
#include "frontend/annotate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/annotation_files.h"
#include "frontend/annotation_writers.h"
#include "frontend/game_record.h"
#include "frontend/tools_fixture.h"
#include "support/full_disk.h"

namespace {

using tools_test::Count;

// White's second move hangs the queen; the rest is ordinary.
constexpr const char* kBlunderGame =
    "[Event \"Club <Cup> & \\\"Shield\\\"\"]\n"
    "[Site \"Room {3} 50%_off #1\"]\n"
    "[Date \"2024.05.01\"]\n"
    "[Round \"1\"]\n"
    "[White \"Able\"]\n"
    "[Black \"Baker\"]\n"
    "[Result \"0-1\"]\n"
    "\n"
    "1. e4 e5 2. Qh5 Nc6 3. Qxf7+ Kxf7 0-1\n";

// Leaves out Site, Date and Round, so a head written for this game shows whether an earlier game's
// values leak into it. The bracketed 1... Nf6 is the move the text suggests in place of Black's
// d5. No move loses material, so a wide margin annotates nothing here.
constexpr const char* kQuietGame =
    "[Event \"Second\"]\n"
    "[White \"Carter\"]\n"
    "[Black \"Dunn\"]\n"
    "[Result \"1/2-1/2\"]\n"
    "\n"
    "1. d4 d5 (1... Nf6 2. c4) 2. c4 e6 1/2-1/2\n";

// Annotate always uses the name games.pgn and Output reads that name plus a suffix, so the two
// belong together. Tests that need another folder, or a file prepared beforehand, write the input
// themselves and call Run.
class AnnotateTest : public tools_test::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // Every annotation search ends at this depth, well inside its time.
    search_depth_limit = 4;
    display_options = 2048 | 64;
  }
  // The words follow the usage text: color, moves, margin in pawns, time, and optionally the
  // number of lines. The return value is the console text; the annotated game has to be fetched
  // with Output afterwards.
  std::string Annotate(const std::string& games, const std::string& words,
                       const std::string& command = "annotate") {
    scratch_.Write("games.pgn", games);
    return Run(command + " " + Path("games.pgn") + " " + words);
  }
  std::string Output(const char* suffix) const { return scratch_.Read(std::string("games.pgn") + suffix); }
};

// With a margin of 1.50 only 3. Qxf7+, which gives the queen for a pawn, is bad enough to
// annotate. The 4 in "({4:" matches the depth limit set in SetUp, so changing that limit changes
// the expected text here and in the test of suggested moves.
TEST_F(AnnotateTest, PgnOutputHoldsTheGameTheNotesAndTheLinesOfAMistake) {
  const std::string console = Annotate(kBlunderGame, "w 1-999 1.5 10");
  const std::string can = Output(".can");
  struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"tags escaped for PGN", "[Event \"Club <Cup> & \\\"Shield\\\"\"]\n"},
      {"annotator", "[Annotator \"Brenok v23.8\"]\n"},
      {"side note", "{annotating only white moves.}\n"},
      {"margin note", "{using a scoring margin of +1.50 pawns.}\n"},
      {"time note", "{search time limit is 10.00}\n\n"},
      {"first moves", "  1.      e4      e5\n"},
      {"the mistake, then a line break", "  3.   Qxf7+\n"},
      {"the played line comes first", "                ({4:"},
      {"black's reply numbered after the lines", "\n  3.     ...    Kxf7\n"},
      {"the result", "\n       0-1 \n"},
  };
  for (const auto& c : cases) EXPECT_NE(can.find(c.text), std::string::npos) << c.name << "\n" << can;
  EXPECT_NE(can.find(" 3. Qxf7+ Kxf7"), std::string::npos) << "the played line starts with it";
  // One annotated move times two lines, the one played and the best one. A third "({" would mean
  // that another move had crossed the margin.
  EXPECT_EQ(Count(can, "({"), 2) << "one move annotated, with the best line beside it\n" << can;
  for (const char* line : {"White(1): e4\n", "Black(1): e5\n", "White(3): Qxf7+\n",
                           "Searching all legal moves.", "Searching only the move played in game."})
    EXPECT_NE(console.find(line), std::string::npos) << line;
}

TEST_F(AnnotateTest, SettingsAreBackAfterTheRun) {
  // Values a run has reason to change: it is given its own time of 10 and has to search without
  // pondering on the side. Setting them to something recognisable first makes a missing restore
  // show up.
  fixed_move_time = 700;
  ponder_enabled = 1;
  swindle_mode = 1;
  Annotate(kBlunderGame, "b 2 0.5 10 2");
  EXPECT_EQ(fixed_move_time, 700) << "the fixed time per move";
  EXPECT_EQ(ponder_enabled, 1) << "pondering";
  EXPECT_EQ(swindle_mode, 1);
  EXPECT_EQ(search_depth_limit, 4);
  EXPECT_EQ(annotate_mode, 0);
  EXPECT_EQ(thinking, 0);
  EXPECT_EQ(search_move, 0);
  // Only moves from Black's second on are asked for, yet the whole game is played on the board:
  // White's queen is gone and Black's king stands on f7.
  EXPECT_EQ(command_test::Placement(block_), "r1bq1bnr/pppp1kpp/2n5/4p3/4P3/8/PPPP1PPP/RNB1KBNR")
      << "the game's last position";
  char slot[kSlotTextSize];
  // Slots count half-moves from 0: e4 is 0, e5 1, Qh5 2, Nc6 3, so Qxf7+ is 4.
  ASSERT_EQ(ReadGameSlot(4, slot), 1);
  EXPECT_STREQ(slot, "Qxf7+") << "the game file follows the game";
}

TEST_F(AnnotateTest, ManyGamesMakeOneDocumentOfEachForm) {
  const std::string games = std::string(kBlunderGame) + "\n" + kQuietGame;
  Annotate(games, "wb 1-999 0.5 10", "annotateh");
  const std::string html = Output(".html");
  EXPECT_EQ(Count(html, "<!DOCTYPE"), 1);
  EXPECT_EQ(Count(html, "</BODY>\n</HTML>\n"), 1);
  // The closing text is 16 characters long, 8 for each tag with its newline. A distance of 16 from
  // its last occurrence to the end therefore means nothing follows it.
  EXPECT_EQ(html.size() - html.rfind("</BODY>\n</HTML>\n"), 16u) << "closed after the last game";
  EXPECT_NE(html.find("[White \"Carter\"]<br>\n"), std::string::npos) << "the second game";
  // The PGN tag holds \"Shield\" with backslashes. They must be gone here, so the value is
  // unescaped from PGN before it is escaped for HTML.
  EXPECT_NE(html.find("[Event \"Club &lt;Cup&gt; &amp; &quot;Shield&quot;\"]<br>\n"),
            std::string::npos)
      << "tag values escaped for HTML";
  EXPECT_NE(html.find("<TITLE>" + Path("games.pgn") + ".html</TITLE>"), std::string::npos);
  EXPECT_GE(Count(html, "<TABLE Border=1"), 1) << "a diagram before an annotated move";

  Annotate(games, "wb 1-999 0.5 10", "annotatet");
  const std::string tex = Output(".tex");
  EXPECT_EQ(Count(tex, "\\documentclass"), 1);
  EXPECT_EQ(Count(tex, "\\begin{document}"), 1);
  EXPECT_EQ(Count(tex, "\\end{document}"), 1);
  // The closing line is 14 characters and a newline, so 15 puts it at the very end of the file.
  EXPECT_EQ(tex.size() - tex.rfind("\\end{document}\n"), 15u);
  EXPECT_EQ(Count(tex, "\\begin{mainline}"), 2);
  EXPECT_EQ(Count(tex, "\\end{mainline}"), 2);
  EXPECT_NE(tex.find("{\\em Room \\{3\\} 50\\%\\_off \\#1, 2024.05.01}\\\\\n"), std::string::npos)
      << "tag values escaped for LaTeX\n" << tex;
  EXPECT_NE(tex.find("\\begin{mainline}{0-1}{Brenok v23.8}\n"), std::string::npos);
}

// Each game's head and end show its own tags: those it lacks are empty, never
// the game before's, and a game whose moves end without a result keeps the
// result of its tag, though the next game's tags have begun.
TEST_F(AnnotateTest, EachGameShowsOnlyItsOwnTags) {
  // The first game fills all its tags, and the middle one has just Event and Result and no result
  // after its moves. Anything carried over would land in the middle game's empty fields.
  const std::string games = std::string(kBlunderGame) + "\n" +
                            "[Event \"Third\"]\n[Result \"1-0\"]\n\n1. c4 c5\n\n" + kQuietGame;
  Annotate(games, "w 1 0.5 10");
  const std::string can = Output(".can");
  struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"the second game's head",
       "[Event \"Third\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n[White \"\"]\n"
       "[WhiteElo \"\"]\n[Black \"\"]\n[BlackElo \"\"]\n[Result \"1-0\"]\n"},
      {"the second game's end, before the third game", "\n       1-0 \n[Event \"Second\"]"},
      {"the third game's head",
       "[Event \"Second\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n[White \"Carter\"]\n"
       "[WhiteElo \"\"]\n[Black \"Dunn\"]\n[BlackElo \"\"]\n[Result \"1/2-1/2\"]\n"},
      {"the third game's end", "\n       1/2-1/2 \n"},
  };
  for (const auto& c : cases)
    EXPECT_NE(can.find(c.text), std::string::npos) << c.name << "\n" << can;
  EXPECT_EQ(Count(can, "Room {3}"), 1) << "the first game's site, in its head alone\n" << can;
}

// Black's first move has the variation 1... Nf6 in the game text, and that move gets a search of
// its own. The margin of 9 pawns silences the ordinary lines, so the suggested line must be
// written whatever the margin.
TEST_F(AnnotateTest, SuggestedMovesOfTheGameTextAreSearched) {
  const std::string console = Annotate(kQuietGame, "b 1 9 10");
  const std::string can = Output(".can");
  EXPECT_NE(console.find("Searching only the move suggested."), std::string::npos);
  EXPECT_NE(can.find("                ({suggested 4:"), std::string::npos) << can;
  EXPECT_NE(can.find("} Nf6 "), std::string::npos) << "the suggestion's line, without numbers";
  EXPECT_EQ(can.find("({4:"), std::string::npos) << "a margin of 9 pawns annotates nothing";
}

TEST_F(AnnotateTest, BadCommandsAndFilesAreReported) {
  scratch_.Write("games.pgn", kBlunderGame);
  const std::string games = Path("games.pgn");
  struct {
    const char* name;
    std::string line;
    std::string message;
  } cases[] = {
      {"too few words", "annotate " + games + " w 1 0.5",
       "usage: annotate <file> <color> <moves> <margin> <time> [nmoves]\n"},
      {"no input", "annotate " + Path("none.pgn") + " w 1 0.5 1",
       "unable to open " + Path("none.pgn") + " for input\n"},
      {"bad color", "annotate " + games + " x 1 0.5 1", "invalid color specification, retry\n"},
      {"unknown player", "annotate " + games + " Zebra 1 0.5 1",
       "Player name doesn't match any PGN name tag, retry\n"},
      {"no time", "annotate " + games + " w 1 0.5 0", "the search time must be above 0"},
  };
  // Each refusal happens at a different stage of the command. Whichever way it leaves, annotate
  // mode must be off and pondering on again.
  for (const auto& c : cases) {
    const std::string output = Run(c.line);
    EXPECT_NE(output.find(c.message), std::string::npos) << c.name << "\n" << output;
    EXPECT_EQ(annotate_mode, 0) << c.name;
    EXPECT_EQ(ponder_enabled, 1) << c.name;
  }
  EXPECT_EQ(Output(".can").find("  1."), std::string::npos) << "no moves after a refused color";
  // The regular file has to go first, because a directory cannot be created over it. A directory
  // under the output's name makes opening it for writing fail even for root, which file
  // permissions would not.
  std::filesystem::remove(Path("games.pgn.can"));
  std::filesystem::create_directory(Path("games.pgn.can"));
  EXPECT_NE(Run("annotate " + games + " w 1 0.5 1").find("unable to open " + games +
                                                         ".can for output\n"),
            std::string::npos);
}

TEST_F(AnnotateTest, APlayerNameChoosesTheSideInEachGame) {
  const std::string games = std::string(kBlunderGame) + "\n" + kQuietGame;
  scratch_.Write("games.pgn", games);
  // Able has White in the first game and is absent from the second. The mismatch is reported for
  // that game, but the first game's annotations must still be in the output.
  const std::string console = Run("annotate " + Path("games.pgn") + " Able 1-999 0.5 10");
  EXPECT_NE(console.find("Player name doesn't match"), std::string::npos)
      << "the second game has no Able";
  const std::string can = Output(".can");
  EXPECT_NE(can.find("{annotating for player Able}\n"), std::string::npos);
  EXPECT_NE(can.find("  3.   Qxf7+\n"), std::string::npos) << "White's mistake annotated";
}

TEST_F(AnnotateTest, AMoveThatCannotBeReadEndsOnlyItsGame) {
  const std::string games =
      "[Event \"Broken\"]\n[Result \"*\"]\n\n1. e4 e5 2. Ke3 Nc6 3. Nf3 *\n\n" + std::string(kQuietGame);
  const std::string console = Annotate(games, "w 1-999 9 10");
  EXPECT_NE(console.find("ERROR.  line 4: \"Ke3\" is no legal move; rest of the game skipped"),
            std::string::npos)
      << console;
  const std::string can = Output(".can");
  EXPECT_EQ(Count(can, "[Annotator"), 2) << can;
  EXPECT_NE(can.find("  2.      c4      e6\n"), std::string::npos) << "the next game is whole";
  // The quiet game ends at move 2, so a "  3." could come only from the broken game's skipped
  // moves.
  EXPECT_EQ(can.find("  3."), std::string::npos) << "nothing of the broken game's rest";
  EXPECT_EQ(can.find("Ke3"), std::string::npos);
}

TEST_F(AnnotateTest, LineCountsAreCutAndTheRunEndsWell) {
  // The lone 1 is where annotating starts, not the only move: White's second move is counted below
  // as well. The 150 lines asked for are cut to 100, still more than either position has moves.
  // The 27 are 14 pawn moves, 5 knight, 5 bishop, 2 queen and 1 king move.
  const std::string console = Annotate(kQuietGame, "w 1 -1 10 150");
  EXPECT_NE(console.find("at most 100 lines are searched for a move"), std::string::npos);
  const std::string can = Output(".can");
  // A negative margin writes the lines of every annotated move, each once:
  // all 20 first moves of the game, then the 27 moves White has after
  // 1. d4 d5.
  EXPECT_EQ(Count(can, "({") - Count(can, "({suggested"), 20 + 27) << can;
}

TEST_F(AnnotateTest, AFirstMoveWithBEndsEachGameAtItsFirstAnnotation) {
  // A negative margin would annotate every move; "1-b" keeps only the first.
  const std::string games = std::string(kBlunderGame) + "\n" + kQuietGame;
  Annotate(games, "w 1-b -1 10");
  const std::string can = Output(".can");
  const size_t second_game = can.find("[Event \"Second\"]");
  ASSERT_NE(second_game, std::string::npos) << can;
  for (const size_t start : {size_t{0}, second_game}) {
    const size_t first = can.find("  1.", start);
    const size_t second = can.find("  2.", start);
    EXPECT_NE(can.find("({", first), std::string::npos) << can;
    EXPECT_LT(can.find("({", first), second) << "White's first move is annotated\n" << can;
    // For the first game an annotation beyond the second game's head is not its own and is
    // allowed. For the last game the bound is npos, which nothing exceeds, so there no later
    // annotation passes.
    const size_t next = start == 0 ? second_game : std::string::npos;
    const size_t later = can.find("({", second);
    EXPECT_TRUE(later == std::string::npos || later > next) << "and nothing after it\n" << can;
  }
}

TEST_F(AnnotateTest, PagesAndDocumentsFindTheFilesTheyNameBesideThem) {
  std::filesystem::create_directories(Path("out/bitmaps"));
  scratch_.Write("out/games.pgn", kBlunderGame);
  // A picture and a style of the user's own stay as they are.
  scratch_.Write("out/bitmaps/bwk.gif", "mine");
  scratch_.Write("out/bdfchess.sty", "% mine\n");
  const std::string games = Path("out/games.pgn");
  struct {
    const char* name;
    const char* command;
    const CompanionFile* files;
    int count;
  } cases[] = {
      {"page", "annotateh", page_files, page_file_count},
      {"document", "annotatet", document_files, document_file_count},
  };
  for (const auto& c : cases) {
    const std::string console = Run(std::string(c.command) + " " + games + " w 1 9 0.2");
    EXPECT_EQ(console.find("ERROR"), std::string::npos) << c.name << "\n" << console;
    for (int i = 0; i < c.count; i++) {
      const std::string name = std::string("out/") + c.files[i].name;
      // An empty string stands for a file the user did not supply, which must then hold the
      // engine's own data. The two prepared files must keep their contents.
      const std::string own = name == "out/bitmaps/bwk.gif" ? "mine"
                              : name == "out/bdfchess.sty"  ? "% mine\n"
                                                            : "";
      // Comparing inside EXPECT_TRUE keeps the binary picture data out of a failure message; only
      // the name is printed.
      EXPECT_TRUE(scratch_.Read(name) == (own.empty() ? std::string(c.files[i].data) : own))
          << c.name << ": " << name;
    }
  }
  // Plain PGN needs nothing beside it; the files go beside the output, not
  // into the working directory.
  scratch_.Write("games.pgn", kBlunderGame);
  Run("annotate " + Path("games.pgn") + " w 1 9 0.2");
  // The earlier runs worked on out/, so this also shows that they left nothing in the folder above
  // it.
  for (const char* name : {"bitmaps", "bdfchess.sty", "english.sty"})
    EXPECT_FALSE(scratch_.Exists(name)) << name;
}

TEST_F(AnnotateTest, APictureThatCannotBeWrittenIsReportedAndNeverLeftHalfWritten) {
  scratch_.Write("games.pgn", kBlunderGame);
  const std::string page = "annotateh " + Path("games.pgn") + " w 1 9 0.2";
  // A disk that holds the first picture but not the second.
  const size_t room = page_files[0].data.size() + 1;
  ASSERT_GT(page_files[1].data.size(), room);
  {
    // Called directly: the console's capture is a file the full disk would
    // cut short too.
    const FullDisk full(room);
    EXPECT_FALSE(WriteCompanionFiles(Path("games.pgn.html").c_str(), kHtmlForm));
  }
  EXPECT_TRUE(scratch_.Read(page_files[0].name) == page_files[0].data);
  EXPECT_FALSE(scratch_.Exists(page_files[1].name)) << "no half picture in its place";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("bitmaps")),
                          std::filesystem::directory_iterator()),
            1)
      << "nor a temporary file beside it";
  // With room again the next page gets the missing pictures whole.
  EXPECT_EQ(Run(page).find("ERROR"), std::string::npos);
  for (int i = 0; i < page_file_count; i++)
    EXPECT_TRUE(scratch_.Read(page_files[i].name) == page_files[i].data) << page_files[i].name;

  // A plain file where the folder of pictures should be: reported once, and
  // the page itself is written whole.
  std::filesystem::create_directory(Path("blocked"));
  scratch_.Write("blocked/games.pgn", kBlunderGame);
  // With a plain file in the folder's place, each picture path below it fails with "Not a
  // directory". One message must cover them all instead of one per picture.
  scratch_.Write("blocked/bitmaps", "a file");
  const std::string console = Run("annotateh " + Path("blocked/games.pgn") + " w 1 9 0.2");
  EXPECT_EQ(Count(console, "ERROR.  writing " + Path("blocked/bitmaps/")), 1) << console;
  EXPECT_NE(console.find("Not a directory"), std::string::npos) << console;
  const std::string html = scratch_.Read("blocked/games.pgn.html");
  EXPECT_EQ(html.size() - html.rfind("</BODY>\n</HTML>\n"), 16u) << html;
}

TEST_F(AnnotateTest, TheOutputNeverReplacesItsInput) {
  scratch_.Write("games.pgn", kBlunderGame);
  // The two names differ but lead to the same file, so comparing paths as text would not notice
  // it. Opening the output for writing would empty the games before they were read.
  std::filesystem::create_symlink(Path("games.pgn"), Path("games.pgn.can"));
  const std::string console = Run("annotate " + Path("games.pgn") + " w 1 0.5 0.2");
  EXPECT_NE(console.find("is the input file itself; nothing written"), std::string::npos);
  EXPECT_EQ(scratch_.Read("games.pgn"), kBlunderGame);
  EXPECT_EQ(annotate_mode, 0);
}

}  // namespace
