/*
 * Feeds command lines to the engine's command interpreter and checks what they leave behind: the
 * board, the stored start, the recorded moves, the PGN tags and the printed text. The game lives
 * in globals such as side_to_move, move_number, initial_fen and history_file, which commands and
 * the fixture's helpers share, so the order of calls within a test matters. The usual path is to
 * set up a game with Run and Play, issue the command under test, then compare Fen(), the slots and
 * the output with exact strings. Many tests walk a table of cases and attach the case's name or
 * line to each failure.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/cmd_position.h"
#include "frontend/game_record_fixture.h"
#include "frontend/input.h"
#include "frontend/pgn_reader.h"
#include "search/search_block.h"

namespace {

using command_test::ReadFile;
using command_test::WriteFile;

// Four fields without move counters, the form in which both Fen() and initial_fen are compared
// throughout these tests.
constexpr char kStart[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

using PositionCommandTest = GameRecordTest;

// With no castling rights the record has two blanks before the dash, "w  - -", though the input
// has one. The expected strings are compared exactly, so closing up that gap in the writer breaks
// this test and many others here.
TEST_F(PositionCommandTest, SavePosWritesTheGamePosition) {
  struct {
    const char* name;
    const char* line;
    const char* fen;
  } cases[] = {
      {"initial", "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", kStart},
      {"no rights: two blanks before the dash", "setboard 4k3/8/8/8/8/8/8/4K3 w - -",
       "4k3/8/8/8/8/8/8/4K3 w  - -"},
      {"en passant", "setboard rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
       "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      {"some rights", "setboard r3k2r/8/8/8/8/8/8/R3K2R w Kq -", "r3k2r/8/8/8/8/8/8/R3K2R w Kq -"},
      {"bare FEN line", "4k3/8/8/8/8/8/8/4K2R w K -", "4k3/8/8/8/8/8/8/4K2R w K -"},
      {"wild 7", "wild 7", "4k3/5ppp/8/8/8/8/PPP5/3K4 w  - -"},
  };
  for (const auto& c : cases) {
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.result, 1) << c.name;
    EXPECT_EQ(Fen(), c.fen) << c.name;
    // "savepos *" stored the new start.
    EXPECT_STREQ(initial_fen, c.fen) << c.name;
    // This holds with Black to move as well: the "en passant" case starts at Black's first move
    // and still counts as move 1.
    EXPECT_EQ(move_number, 1) << c.name;
  }
}

// Slots count half-moves from White's first, so White's moves have even slots and Black's odd
// ones. A game that starts with Black therefore needs a filler in slot 0; without it "e5" would
// land in White's slot.
TEST_F(PositionCommandTest, SetboardWithBlackToMoveRecordsWhitesPass) {
  // An earlier game is played first so that slot 0 holds "e4". The check for "pass" then shows
  // that the new start replaced the old record.
  Play("e4 e5");
  Run("setb rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(Slot(0), "pass");
  // e3 is dropped: no black pawn could take on it.
  EXPECT_STREQ(initial_fen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  Play("e5 Nf3");
  // The move text ends with the result tag, so the tag is set here to make the end of the expected
  // text known.
  SetTagText(pgn_result, kResultSize, "*");
  const std::string game = Run("savegame").out;
  // The tag holds the whole record, counters included, as readers of PGN
  // expect it.
  EXPECT_NE(game.find("[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]\n"
                      "[SetUp \"1\"]\n\n1... e5 2. Nf3 *\nPGN save complete.\n"),
            std::string::npos)
      << game;
}

// A refused position gives the standard initial one, whatever position the
// game stood at before: its men, White to move at move 1 with every castling
// right, no en-passant square, fresh counters, and a game that now starts
// there.
TEST_F(PositionCommandTest, ARefusedPositionIsTheInitialOne) {
  // Board and key are taken before any case runs, while the fixture's game still stands at the
  // initial position. Each refusal below is compared with them.
  const std::string initial_board = Run("display").out;
  const u64 initial_key = block_->position.hash_key;
  constexpr char kFallback[] = "Illegal position, using normal initial chess position\n";
  struct {
    const char* name;
    const char* line;
    const char* editor_lines;  // for "edit"
  } cases[] = {
      {"nine men on a rank", "setboard 4k3/pppppppppp/8/8/8/8/8/4K3 w - -", nullptr},
      {"a digit past the rank's end", "setboard 4k3/8/8/8/4P4/8/8/4K3 w - -", nullptr},
      {"bad side to move", "setboard 4k3/8/8/8/8/8/8/4K3 x - -", nullptr},
      {"no side to move", "4k3/8/8/8/8/8/8/4K3", nullptr},
      {"bad castling letter", "setboard 4k3/8/8/8/8/8/8/4K3 w Kx -", nullptr},
      {"castling against the board", "setboard 4k3/8/8/8/8/8/8/4K3 w K -", nullptr},
      {"unreadable en-passant word", "setboard 4k3/8/8/8/8/8/8/4K3 w - z9", nullptr},
      {"en passant without its pawn", "setboard 4k3/8/8/8/8/8/8/4K3 w - e6", nullptr},
      {"en passant onto a man", "setboard 4k3/8/4n3/4pP2/8/8/8/4K3 w - e6", nullptr},
      {"no black king", "setboard 8/8/8/8/8/8/8/4K3 w - -", nullptr},
      {"two white kings", "setboard 4k3/8/8/8/8/8/8/3KK3 w - -", nullptr},
      {"a pawn on the first rank", "setboard 4k3/8/8/8/8/8/8/P3K3 w - -", nullptr},
      {"ten white pawns", "setboard 4k3/8/8/PP6/PPPPPPPP/8/8/4K3 w - -", nullptr},
      {"the side not to move in check", "4k3/8/8/8/8/8/8/4R1K1 w - -", nullptr},
      {"an edited board without a black king", "edit", "#\nKe1\n.\n"},
  };
  for (const auto& c : cases) {
    // A game away from the start: Black moved from a stored start with
    // Black's castling rights and an en-passant square, White to move at 2.
    Run("setboard r3k2r/8/8/8/3pP3/8/8/4K3 b kq e3");
    Play("dxe3");
    // These stop the test if the preparation failed. A game still at move 1 would let the move
    // number check below pass without proving anything.
    ASSERT_EQ(side_to_move, white) << c.name;
    ASSERT_EQ(move_number, 2) << c.name;
    // Arbitrary values other than zero, so that the zeros expected after the command show a real
    // reset.
    moves_out_of_book = 5;
    last_mate_score = 300;
    CommandRun run;
    if (c.editor_lines) {
      // The editor reads its lines from the command input, so this object has to exist while the
      // command runs. It lives until the end of this block, which covers the call.
      command_test::CommandFileInput input(c.editor_lines);
      run = Run(c.line);
    } else {
      run = Run(c.line);
    }
    // The message is searched for rather than compared with the whole output, since a command may
    // print other text around it.
    EXPECT_NE(run.out.find(kFallback), std::string::npos) << c.name << "\n" << run.out;
    EXPECT_EQ(Fen(), kStart) << c.name;
    EXPECT_STREQ(initial_fen, kStart) << c.name;
    EXPECT_EQ(Run("display").out, initial_board) << c.name;
    EXPECT_EQ(block_->position.hash_key, initial_key) << c.name;
    // An empty string means that the data kept with the position agrees with the same data
    // computed afresh from the board.
    EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "") << c.name;
    EXPECT_EQ(side_to_move, white) << c.name;
    EXPECT_EQ(move_number, 1) << c.name;
    EXPECT_EQ(block_->status[0].rule50, 0) << c.name;
    EXPECT_EQ(block_->rep_index[white], 0) << c.name;
    EXPECT_EQ(block_->rep_index[black], 0) << c.name;
    EXPECT_EQ(moves_out_of_book, 0) << c.name;
    // The mate score is checked only for the cases given as a command line; for "edit" the test
    // makes no statement about it.
    if (!c.editor_lines) {
      EXPECT_EQ(last_mate_score, 0) << c.name;
    }
    // The game goes on from there: White's first move, recorded as such.
    Play("e4");
    EXPECT_EQ(Slot(0), "e4") << c.name;
    EXPECT_EQ(Fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -") << c.name;
  }
}

// Missing or incomplete arguments print a usage line and leave the board alone. A "setboard" with
// only three ranks belongs here, whereas a complete but impossible board falls back to the initial
// position.
TEST_F(PositionCommandTest, UsageLines) {
  struct {
    const char* line;
    const char* out;
  } cases[] = {
      {"setboard", "usage:  setboard <fen>\n"},
      {"setboard 8/8/8", "usage:  setboard <fen>\n"},
      {"wild", "usage:  wild <value>\n"},
      {"wild 5", "sorry, only wild7 implemented at present\n"},
      {"mn", "usage:  mn <number>\n"},
      {"reset", "usage:  reset <movenumber>\n"},
      {"load onlyafile", "usage:  input <filename> title\n"},
      {"pgn White", "usage:  pgn <tag> <value>\n"},
  };
  for (const auto& c : cases) {
    const CommandRun run = Run(c.line);
    // The result is 1 because the line was dealt with, even if only by a message. A result of 2 is
    // what a command refused during a search returns.
    EXPECT_EQ(run.result, 1) << c.line;
    EXPECT_EQ(run.out, c.out) << c.line;
    EXPECT_EQ(Fen(), kStart) << c.line;
  }
}

TEST_F(PositionCommandTest, CommandsThatChangeTheGameAreRefusedDuringASearch) {
  const std::string path = TempPath("game.pgn");
  // The file opens with d4 while the game has e4, so a "read" that slipped through would show in
  // the position.
  WriteFile(path, "1. d4 d5\n");
  Play("e4");
  const std::string before = Fen();
  const char* lines[] = {
      "setboard 4k3/8/8/8/8/8/8/4K3 w - -",
      "4k3/8/8/8/8/8/8/4K3 w - -",
      "flip",
      "flop",
      "reset 1",
      "undo",
      "remove",
      "load x y",
      // Its "setboard" line would be refused and lost; refusing the whole
      // line lets the caller run it again once idle.
      "wild 7",
  };
  // The first round sets only thinking and the second only pondering, so each flag has to cause
  // the refusal by itself.
  for (int busy = 0; busy < 2; busy++) {
    for (const char* line : lines) {
      thinking = busy == 0;
      pondering = busy == 1;
      const CommandRun run = Run(line);
      // Both flags are cleared straight after the command, so that the checks and the next line
      // start from an idle engine.
      thinking = pondering = 0;
      EXPECT_EQ(run.result, 2) << line;
      EXPECT_EQ(run.out, "") << line;
      EXPECT_EQ(Fen(), before) << line;
      EXPECT_EQ(move_number, 1) << line;
      EXPECT_EQ(side_to_move, 0) << line;
    }
    thinking = busy == 0;
    pondering = busy == 1;
    // The same refusal for "read", which stands outside the table because its path is made at run
    // time.
    const CommandRun read = Run("read " + path);
    thinking = pondering = 0;
    EXPECT_EQ(read.result, 2);
    EXPECT_EQ(Fen(), before);
  }
  // Settings and listings still run.
  thinking = 1;
  // The refusal depends on what a command does to the game. "mn" only sets the move number, and
  // "wild" with a number other than 7 only prints a line, while "wild 7" above sets up a board and
  // is refused.
  EXPECT_EQ(Run("mn 7").result, 1);
  EXPECT_EQ(Run("wild 3").out, "sorry, only wild7 implemented at present\n");
  thinking = 0;
  // Proves that "mn 7" took effect during the search and did not merely return 1.
  EXPECT_EQ(move_number, 7);
}

// Rank 1 changes places with rank 8 and every man changes colour, while files stay as they are.
// White's king-side right becomes Black's and Black's queen-side right becomes White's, so "Kq"
// turns into "Qk". A black king on d6 becomes a white king on d3.
TEST_F(PositionCommandTest, FlipMirrorsRanksAndExchangesColours) {
  struct {
    const char* name;
    const char* fen;
    const char* flipped;
  } cases[] = {
      {"rights change hands", "r3k2r/8/8/8/8/8/8/R3K2R w Kq -", "r3k2r/8/8/8/8/8/8/R3K2R b Qk -"},
      // The target square belonged to the pawn of the side that now moves.
      {"stale en passant dropped", "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
       "rnbqkbnr/pppp1ppp/8/3Pp3/8/8/PPP1PPPP/RNBQKBNR w KQkq -"},
      {"men and side", "8/8/3k4/8/8/2NP4/1K6/8 w  - -", "8/1k6/2np4/8/8/3K4/8/8 b  - -"},
  };
  for (const auto& c : cases) {
    Run(std::string("setboard ") + c.fen);
    // Checks that the record was accepted. A refused one would leave the initial position, and the
    // comparison after the flip would then fail for the wrong reason.
    EXPECT_EQ(Fen(), c.fen) << c.name;
    EXPECT_EQ(Run("flip").result, 1) << c.name;
    EXPECT_EQ(Fen(), c.flipped) << c.name;
    EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "") << c.name;
  }
}

// The a-file changes places with the h-file, so the kings go from e1 and e8 to d1 and d8. No
// castling right fits a king there, even though rooks still stand in all four corners. Colours and
// the side to move do not change.
TEST_F(PositionCommandTest, FlopMirrorsFilesAndDropsWhatNoLongerFits) {
  struct {
    const char* name;
    const char* fen;
    const char* flopped;
  } cases[] = {
      {"castling rights cleared", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
       "r2k3r/8/8/8/8/8/8/R2K3R w  - -"},
      {"en passant dropped", "4k3/8/8/8/3pP3/8/8/4K3 b  - e3", "3k4/8/8/8/3Pp3/8/8/3K4 b  - -"},
      {"men only", "8/8/3k4/8/8/2NP4/1K6/8 w  - -", "8/8/4k3/8/8/4PN2/6K1/8 w  - -"},
  };
  for (const auto& c : cases) {
    Run(std::string("setboard ") + c.fen);
    EXPECT_EQ(Fen(), c.fen) << c.name;
    EXPECT_EQ(Run("flop").result, 1) << c.name;
    EXPECT_EQ(Fen(), c.flopped) << c.name;
    EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "") << c.name;
  }
}

// Gives each test a game of nine half-moves that ends with White's fifth, so Black is to move at
// move 5.
class TakeBackTest : public GameRecordTest {
 protected:
  void SetUp() override {
    // The base class has to go first: it prepares the board and the game record that Play and Fen
    // use below.
    GameRecordTest::SetUp();
    const char* moves[] = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O"};
    // The start is stored before any move, which makes the index equal the number of half-moves
    // played: fens_[0] is the start and fens_[9] the end of the game.
    fens_.push_back(Fen());
    for (const char* move : moves) {
      Play(move);
      fens_.push_back(Fen());
    }
  }
  std::vector<std::string> fens_;  // the position after each number of half-moves
};

TEST_F(TakeBackTest, UndoRemoveAndResetReplayTheGameFile) {
  // Black to move at move 5 after nine half-moves.
  ASSERT_EQ(side_to_move, 0);
  ASSERT_EQ(move_number, 5);
  root_wtm = 1;
  // "undo" takes back one half-move, from nine to eight. That was White's castling, so White is to
  // move and the number stays 5.
  CommandRun run = Run("undo");
  EXPECT_EQ(Fen(), fens_[8]);
  EXPECT_EQ(side_to_move, 1);
  EXPECT_EQ(move_number, 5);
  // root_wtm is now Black's, who replayed four moves of sixty.
  EXPECT_EQ(run.out, "NOTICE: 56 moves to next time control\n");

  // "remove" takes back one move of each side, from eight half-moves to six. The side to move
  // stays White and the number drops from 5 to 4.
  Run("remove");
  EXPECT_EQ(Fen(), fens_[6]);
  EXPECT_EQ(side_to_move, 1);
  EXPECT_EQ(move_number, 4);

  // "reset" keeps the side to move and goes to that side's turn at the given move. For White at
  // move 2 that is 2 * (2 - 1) = 2 half-moves from the start.
  Run("reset 2");
  EXPECT_EQ(Fen(), fens_[2]);
  EXPECT_EQ(move_number, 2);

  Run("reset 0");
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(Fen(), fens_[2]);  // only the move number changes
}

TEST_F(TakeBackTest, ResetStopsAtAnIllegalSlot) {
  // Slot 3 is Black's second move, Nc6 in the game. "reset 5" with Black to move would replay nine
  // half-moves, but only the three before this slot can be played, which leaves Black to move at
  // move 2.
  WriteGameSlot(3, "Ke3");
  const CommandRun run = Run("reset 5");
  EXPECT_NE(run.out.find("ERROR!  move Ke3 is illegal\n"), std::string::npos) << run.out;
  EXPECT_EQ(Fen(), fens_[3]);
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(move_number, 2);
}

// A move number the record does not reach is refused with the usage line
// and leaves the game as it was; the number after the last recorded
// half-move is the furthest "reset" goes.
TEST_F(TakeBackTest, AMoveNumberPastTheGameIsRefused) {
  // With Black to move, move n is reached after 2 * (n - 1) + 1 half-moves: 9 for move 5, which is
  // the whole record, and 11 for move 6. The number 1500000000 fits a 32-bit int, but twice that
  // does not, so the range has to be checked before the slot is computed.
  struct {
    const char* line;
    bool refused;
  } cases[] = {
      {"reset 6", true},  // Black's 5th move is not recorded yet
      {"reset 1500000000", true},
      {"reset 99999999999", true},
      {"reset -1", true},
      {"reset 5", false},  // Black to move at move 5: the whole game
  };
  for (const auto& c : cases) {
    const CommandRun run = Run(c.line);
    // A refusal prints exactly the usage line. An accepted number prints the time control notice,
    // and rfind with position 0 returns 0 only if the output begins with it.
    if (c.refused)
      EXPECT_EQ(run.out, "usage:  reset <movenumber>\n") << c.line;
    else
      EXPECT_EQ(run.out.rfind("NOTICE: ", 0), 0u) << c.line << ": " << run.out;
    EXPECT_EQ(Fen(), fens_[9]) << c.line;
    EXPECT_EQ(side_to_move, 0) << c.line;
    EXPECT_EQ(move_number, 5) << c.line;
  }
  SetTagText(pgn_result, kResultSize, "*");
  // The saved game shows that the record itself still holds all nine half-moves after the
  // refusals, not just that the board looks right.
  const std::string game = Run("savegame").out;
  EXPECT_NE(game.find("\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O *\n"), std::string::npos)
      << game;
}

TEST_F(PositionCommandTest, UndoAtTheStartAndResetWithoutAGameFile) {
  // With nothing to take back, "undo" counts as handled and prints nothing.
  CommandRun run = Run("undo");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Fen(), kStart);
  Play("e4");
  fclose(history_file);
  // A closed stream must not be used again, so the pointer is cleared as well. Null is how the
  // commands see that there is no game file.
  history_file = nullptr;
  run = Run("reset 1");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(side_to_move, 0);
}

// The stored start may carry the clocks of a record after its four fields;
// a game from move 1 (clocks absent, unreadable, or at move 1) starts at
// slot 0, a later one at the slot of its first half-move.
TEST_F(PositionCommandTest, TheStoredStartsClocksPlaceTheGamesFirstSlot) {
  struct {
    const char* name;
    const char* stored;
    // fields_length covers the four fields without the clocks, 26 characters for
    // "4k3/8/8/8/8/8/8/R3K3 w Q -". The first slot is 2 * (number - 1), plus 1 for Black: move 40
    // gives 78 for White and 79 for Black. Black at move 1 is the exception and starts at slot 0,
    // which holds the pass. If either clock is unusable both are dropped, so "-1 40" gives 0
    // half-moves and move 1.
    int fields_length, halfmoves, number, first_slot;
  } cases[] = {
      {"the standard position", "", 0, 0, 1, 0},
      {"four fields", "4k3/8/8/8/8/8/8/R3K3 w Q -", 26, 0, 1, 0},
      {"no rights, two blanks", "4k3/8/8/8/8/8/8/4K3 w  - - 2 9", 26, 2, 9, 16},
      {"White at move 40", "4k3/8/8/8/8/8/8/R3K3 w Q - 3 40", 26, 3, 40, 78},
      {"Black at move 40", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 40", 32, 7, 40, 79},
      {"Black at move 1, behind the pass", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 1", 32, 5, 1, 0},
      {"the last move number", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 10000", 26, 0, 10000, 19998},
      {"a clock without a number", "4k3/8/8/8/8/8/8/R3K3 w Q - 5", 26, 0, 1, 0},
      {"a negative clock", "4k3/8/8/8/8/8/8/R3K3 w Q - -1 40", 26, 0, 1, 0},
      {"move 0", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 0", 26, 0, 1, 0},
      {"past the last move number", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 10001", 26, 0, 1, 0},
      {"words, not numbers", "4k3/8/8/8/8/8/8/R3K3 w Q - x y", 26, 0, 1, 0},
  };
  for (const auto& c : cases) {
    // Written straight into the stored start, without a command, so that the parser also meets
    // clocks that are out of range or no numbers at all.
    snprintf(initial_fen, sizeof initial_fen, "%s", c.stored);
    const GameStart start = StoredGameStart();
    EXPECT_EQ(start.fields_length, c.fields_length) << c.name;
    EXPECT_EQ(start.halfmoves, c.halfmoves) << c.name;
    EXPECT_EQ(start.number, c.number) << c.name;
    EXPECT_EQ(start.first_slot, c.first_slot) << c.name;
    // The short form has to agree with the full parse for every case.
    EXPECT_EQ(FirstGameSlot(), c.first_slot) << c.name;
  }
}

TEST_F(PositionCommandTest, HistoryListsTheGameFile) {
  Play("e4");
  // A move that Black has not answered yet shows "..." in Black's column. Once Black has moved,
  // the name is padded to ten characters.
  EXPECT_EQ(Run("history").out, "    white       black\n  1  e4          ...\n");
  Play("e5 Nf3");
  EXPECT_EQ(Run("hi").out,
            "    white       black\n"
            "  1  e4          e5        \n"
            "  2  Nf3         ...\n");
  fclose(history_file);
  history_file = nullptr;
  // Without a game file not even the heading is printed.
  EXPECT_EQ(Run("history").out, "");
}

// Names, events and sites take all the words that follow and keep a blank after each one, hence
// "John Smith " with a blank at its end. Round and the two Elo tags keep the first word only.
TEST_F(PositionCommandTest, PgnStoresTagTexts) {
  struct {
    const char* line;
    const char* tag;
    const char* want;
  } cases[] = {
      {"pgn White John Smith", pgn_white, "John Smith "},
      {"pgn Black Deep Thought II", pgn_black, "Deep Thought II "},
      {"pgn Event Club Open", pgn_event, "Club Open "},
      {"pgn Site Paris", pgn_site, "Paris "},
      {"pgn Round 3 4", pgn_round, "3"},
      {"pgn WhiteElo 2500 x", pgn_white_elo, "2500"},
      {"pgn BlackElo 2400", pgn_black_elo, "2400"},
      // Tags compare exactly.
      {"pgn Whitey Someone", pgn_white, "John Smith "},
      {"pgn white someone", pgn_white, "John Smith "},
  };
  // The order of the cases matters: the last two expect the name that the first one stored, to
  // show that a tag that does not match exactly changes nothing.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line).result, 1) << c.line;
    EXPECT_STREQ(c.tag, c.want) << c.line;
  }
  std::string line = "pgn Event";
  // Sixty words of nine characters with their blanks make 540 characters. What is stored must be
  // cut to leave room for the closing zero, and must still begin with the first words.
  for (int i = 0; i < 60; i++) line += " abcdefgh";
  Run(line);
  EXPECT_LE(strlen(pgn_event), static_cast<size_t>(kTagSize - 1));
  EXPECT_EQ(std::string(pgn_event).substr(0, 18), "abcdefgh abcdefgh ");
}

TEST_F(PositionCommandTest, TagsPrintsTheNineTags) {
  Run("pgn White A \"quoted\" name");
  SetTagText(pgn_result, kResultSize, "1-0");
  const std::string out = Run("tags").out;
  // Only the shape of the date line is tested. The opening [Date " takes 7 characters, a date such
  // as 1999.12.31 takes 10 and the closing quote, bracket and line feed 3, which makes 20. The
  // dots then stand at 7 + 4 = 11 and 11 + 3 = 14.
  const std::string date_line = out.substr(out.find("[Date"), 20);
  EXPECT_EQ(date_line.size(), 20u);
  EXPECT_EQ(date_line.substr(0, 7), "[Date \"");
  EXPECT_EQ(date_line[11], '.');
  EXPECT_EQ(date_line[14], '.');
  EXPECT_EQ(date_line.substr(17), "\"]\n");
  EXPECT_EQ(out.substr(0, out.find("[Date")), "[Event \"\"]\n[Site \"\"]\n");
  // A quote inside a value is escaped, so that the value ends where it should.
  EXPECT_EQ(out.substr(out.find("[Round")),
            "[Round \"\"]\n[White \"A \\\"quoted\\\" name \"]\n[WhiteElo \"\"]\n"
            "[Black \"Brenok 23.8\"]\n[BlackElo \"\"]\n[Result \"1-0\"]\n");
}

TEST_F(PositionCommandTest, SavePosToAFileWritesACommandScript) {
  // The name keeps its "/" and its blank.
  const std::string path = TempPath("saved position.fen");
  Run("setboard r3k2r/8/8/8/8/8/8/R3K2R b Kq -");
  Play("O-O-O");
  // Taken after Black has castled, so the file must hold the current position and not the start
  // that "setboard" stored.
  const std::string fen = Fen();
  const CommandRun run = Run("savepos " + path);
  EXPECT_EQ(run.out, "FEN save complete.\n");
  const std::string text = ReadFile(path);
  EXPECT_EQ(text, "setboard " + fen + "\nexit\n");
  // Read back, the first line sets the same position.
  Run("setboard 4k3/8/8/8/8/8/8/4K3 w - -");
  Run(text.substr(0, text.find('\n')));
  EXPECT_EQ(Fen(), fen);
}

TEST_F(PositionCommandTest, SaveToAPlaceThatCannotBeWrittenChangesNothing) {
  Run("setboard 4k3/8/8/8/8/8/8/4K2R w K -");
  // A copy is needed, because a successful save of the position also replaces the stored start. A
  // failed one must leave it as it was.
  const std::string stored = initial_fen;
  struct {
    const char* line;
    const char* out;
  } cases[] = {
      {"savepos /no such dir/x.fen", "unable to open /no such dir/x.fen for write.\n"},
      {"savegame /no such dir/x.pgn", "unable to open /no such dir/x.pgn for write.\n"},
  };
  for (const auto& c : cases) {
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.result, 1) << c.line;
    EXPECT_EQ(run.out, c.out) << c.line;
    EXPECT_EQ(stored, initial_fen) << c.line;
  }
  // Writes to this device fail although opening it succeeds. Since a buffered stream may report
  // the failure only when it is flushed or closed, a save has to check that too before it says
  // "complete". On a system without the device the test ends here.
  FILE* full = fopen("/dev/full", "wb");
  if (!full) return;
  fclose(full);
  EXPECT_EQ(Run("savepos /dev/full").out,
            "ERROR.  unable to write /dev/full: No space left on device\n");
  EXPECT_EQ(Run("savegame /dev/full").out,
            "ERROR.  unable to write /dev/full: No space left on device\n");
}

TEST_F(PositionCommandTest, SaveGameWrapsMoveTextAndEndsWithTheResult) {
  // Fifteen rounds of four half-moves make 60 half-moves, or 30 moves, enough text for several
  // lines. The knights return home every time, so each round can be played again.
  for (int i = 0; i < 15; i++) Play("Nf3 Nf6 Ng1 Ng8");
  SetTagText(pgn_result, kResultSize, "1/2-1/2");
  const std::string path = TempPath("long game.pgn");
  EXPECT_EQ(Run("savegame " + path).out, "PGN save complete.\n");
  const std::string text = ReadFile(path);
  // The first empty line ends the tags, and the move text begins two characters after the place
  // found. No FEN tag is expected before it because the game starts from the standard position.
  const size_t body = text.find("\n\n");
  ASSERT_NE(body, std::string::npos) << text;
  EXPECT_EQ(text.find("[FEN"), std::string::npos);
  std::vector<std::string> lines;
  size_t start = body + 2;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "last line without a line feed";
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); i++) {
    // Every line but the last must be between 60 and 74 characters long; the last has whatever
    // remains.
    if (i + 1 < lines.size()) {
      EXPECT_GE(lines[i].size(), 60u) << lines[i];
      EXPECT_LT(lines[i].size(), 75u) << lines[i];
    }
    // The lines are joined with nothing between them, so a text that runs over a line break is
    // found only if the line kept the blank at its end.
    joined += lines[i];
  }
  EXPECT_EQ(joined.substr(0, 22), "1. Nf3 Nf6 2. Ng1 Ng8 ");
  EXPECT_NE(joined.find("30. Ng1 Ng8 1/2-1/2"), std::string::npos) << joined;
  EXPECT_EQ(lines.back().substr(lines.back().size() - 7), "1/2-1/2");
}

class ReadCommandTest : public GameRecordTest {
 protected:
  // The position and record that playing moves from the start gives.
  std::string Reference(const std::string& moves) {
    FILE* saved = history_file;
    // The swap has to come before Play, which records the moves in whatever file history_file
    // names. The temporary file disappears when it is closed.
    history_file = tmpfile();
    const int saved_side = side_to_move, saved_number = move_number;
    SetStandardPosition(block_);
    side_to_move = 1;
    move_number = 1;
    Play(moves);
    const std::string fen = Fen();
    fclose(history_file);
    history_file = saved;
    side_to_move = saved_side;
    move_number = saved_number;
    return fen;
  }
};

// Mixes what a reader has to cope with: both kinds of line ends, a comment in braces, a variation
// in parentheses, a "$2" mark, check and mate signs, tags whose names merely begin like known
// ones, and a second game that must not be read.
constexpr char kOperaGame[] =
    "[Event \"Casual game\"]\n"
    "[EventDate \"1858.??.??\"]\n"
    "[Site \"Paris FRA\"]\n"
    "[Date \"1858.??.??\"]\n"
    "[Round \"?\"]\n"
    "[White \"Paul Morphy\"]\n"
    "[WhiteFideId \"123\"]\n"
    "[Black \"Duke Karl / Count Isouard\"]\n"
    "[BlackTitle \"Duke\"]\n"
    "[Result \"1-0\"]\n"
    "\r\n"
    "1. e4 e5 2. Nf3 d6 {Philidor's defence} 3. d4 Bg4 (3... exd4 4. Nxd4)\r\n"
    "4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7 8. Nc3 c6 9. Bg5 b5 $2\n"
    "10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7 14. Rd1 Qe6\n"
    "15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0\n"
    "\n"
    "[Event \"Next game\"]\n"
    "1. d4 d5 *\n";

// The 33 half-moves of the first game without numbers, comment or variation, in the form that
// Reference plays.
constexpr char kOperaMoves[] =
    "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5+ "
    "Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#";

TEST_F(ReadCommandTest, ReadPlaysAGameFromAPgnFile) {
  const std::string path = TempPath("opera game.pgn");
  WriteFile(path, kOperaGame);
  // Moves from another game come first, so that slot 0 shows whether "read" started the record
  // again.
  Play("d4 d5");
  const CommandRun run = Run("read " + path);
  EXPECT_EQ(run.result, 1);
  // Stored now, because the call of Reference at the end of the test changes the board.
  const std::string got = Fen();
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(move_number, 17);
  EXPECT_EQ(Slot(0), "e4");
  // White's 17th move has slot 2 * (17 - 1) = 32. It is the last half-move, which is why Black is
  // to move and the number is still 17.
  EXPECT_EQ(Slot(32), "Rd8#");
  // Tags are matched by their whole name: EventDate, WhiteFideId and
  // BlackTitle leave Event, White and Black alone.
  EXPECT_STREQ(pgn_event, "Casual game");
  EXPECT_STREQ(pgn_site, "Paris FRA");
  EXPECT_STREQ(pgn_white, "Paul Morphy");
  EXPECT_STREQ(pgn_black, "Duke Karl / Count Isouard");
  EXPECT_STREQ(pgn_result, "1-0");
  EXPECT_EQ(run.out.substr(0, 24), "e4 e5 Nf3 d6 d4 Bg4 dxe5");
  // A line feed after Black's eighth move.
  EXPECT_NE(run.out.find("Nc3 c6 \nBg5 b5"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Rd8# NOTICE: "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "\n\n");
  EXPECT_EQ(got, Reference(kOperaMoves));
}

TEST_F(ReadCommandTest, ReadStopsAtAnIllegalMoveAndKeepsTheMovesBeforeIt) {
  const std::string path = TempPath("bad.pgn");
  // White's queen still stands on d1 and cannot reach f7, so the fourth move fails. The later
  // moves must not be tried either: playing on after a gap would give a different game.
  WriteFile(path, "1. e4 e5 2. Nf3 Nc6 3. Bb5 Nf6 4. Qxf7 Nxe4 5. O-O\n");
  const CommandRun run = Run("read " + path);
  EXPECT_NE(run.out.find("Illegal move: Qxf7\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Nxe4"), std::string::npos) << run.out;
  EXPECT_EQ(side_to_move, 1);
  EXPECT_EQ(move_number, 4);
  const std::string got = Fen();
  EXPECT_EQ(got, Reference("e4 e5 Nf3 Nc6 Bb5 Nf6"));
}

TEST_F(ReadCommandTest, AnIllegalCastlingWrittenWithZerosIsNamed) {
  const std::string path = TempPath("early castling.pgn");
  // White's bishop on f1 and knight on g1 still stand between king and rook. The message repeats
  // the move as the file spells it, with zeros.
  WriteFile(path, "1. e4 e5 2. 0-0 Nc6\n");
  const CommandRun run = Run("read " + path);
  EXPECT_NE(run.out.find("Illegal move: 0-0\n"), std::string::npos) << run.out;
  EXPECT_EQ(Fen(), Reference("e4 e5"));
}

TEST_F(ReadCommandTest, AFileThatCannotBeOpenedChangesNothing) {
  Play("e4 e5");
  const std::string before = Fen();
  // "read" normally starts the game again, so the file has to be opened before anything is
  // cleared. The name in the message keeps its blank.
  const CommandRun run = Run("read /no such dir/game.pgn");
  EXPECT_EQ(run.out, "file /no such dir/game.pgn does not exist.\n");
  EXPECT_EQ(Fen(), before);
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(side_to_move, 1);
}

TEST_F(ReadCommandTest, ReadaAppendsToTheGame) {
  const std::string path = TempPath("more.pgn");
  WriteFile(path, "Nf3 Nc6\n");
  Play("e4 e5");
  // Unlike "read", this keeps the two half-moves already played, and the file's first move goes to
  // slot 2.
  Run("reada " + path);
  EXPECT_EQ(Slot(0), "e4");
  EXPECT_EQ(Slot(2), "Nf3");
  EXPECT_EQ(move_number, 3);
  const std::string got = Fen();
  EXPECT_EQ(got, Reference("e4 e5 Nf3 Nc6"));
}

TEST_F(ReadCommandTest, ReadTakesOneGameOfAFile) {
  const std::string path = TempPath("two games.pgn");
  WriteFile(path, "[Event \"A\"]\n1. e4 e5 *\n\n[Event \"B\"]\n1. d4 d5 *\n");
  Run("read " + path);
  // The tags of the second game must not be taken in while the reader looks for the end of the
  // first.
  EXPECT_STREQ(pgn_event, "A");
  EXPECT_EQ(move_number, 2);
  const std::string got = Fen();
  EXPECT_EQ(got, Reference("e4 e5"));
}

// A game read after another has its own tags only: those it lacks are
// empty and its result unknown, never the last game's, also when the file's
// next game has them.
TEST_F(ReadCommandTest, ReadKeepsNoTagOfTheGameBefore) {
  const std::string opera = TempPath("opera.pgn");
  WriteFile(opera, kOperaGame);
  struct {
    const char* name;
    const char* file;
    // The nine tags joined by "|" in the order event, site, date, round, White, White's Elo,
    // Black, Black's Elo and result.
    const char* tags;
  } cases[] = {
      {"a game with two tags", "[Event \"Blitz\"]\n[Black \"Eve\"]\n\n1. e4 e5 *\n",
       "Blitz||||||Eve||*"},
      {"the first of two games, whose second has the tags it lacks",
       "[Event \"One\"]\n\n1. e4 *\n\n[Event \"Two\"]\n[White \"Zed\"]\n[Result \"1-0\"]\n\n"
       "1. d4 1-0\n",
       "One||||||||*"},
  };
  for (const auto& c : cases) {
    Run("read " + opera);
    // Confirms that the game before has filled the tags, so that the empty ones expected below
    // were really cleared.
    ASSERT_EQ(TagTexts(),
              "Casual game|Paris FRA|1858.??.??|?|Paul Morphy||Duke Karl / Count "
              "Isouard||1-0")
        << c.name;
    const std::string path = TempPath("game.pgn");
    WriteFile(path, c.file);
    Run("read " + path);
    EXPECT_EQ(TagTexts(), c.tags) << c.name;
    // "savegame" and "tags" write them so.
    const std::string tags = Run("tags").out;
    EXPECT_NE(tags.find("[White \"\"]\n"), std::string::npos) << c.name << "\n" << tags;
    EXPECT_NE(tags.find("[Result \"*\"]\n"), std::string::npos) << c.name << "\n" << tags;
  }
}

TEST_F(ReadCommandTest, ReadStartsFromAStoredStartWithBlackToMove) {
  Run("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  Play("e5 Nf3");
  const std::string path = TempPath("sicilian.pgn");
  WriteFile(path, "1... c5 2. Nc3\n");
  // "read" goes back to the stored start, not to the standard one, and keeps the pass in slot 0.
  // The "1..." in the file therefore leads to slot 1, where c5 replaces e5.
  Run("read " + path);
  EXPECT_EQ(Slot(0), "pass");
  EXPECT_EQ(Slot(1), "c5");
  EXPECT_EQ(Slot(2), "Nc3");
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(Fen(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/2N5/PPPP1PPP/R1BQKBNR b KQkq -");
}

TEST_F(ReadCommandTest, ReadWithoutAFileTakesMovesFromTheCommandInput) {
  FILE* input = tmpfile();
  ASSERT_NE(input, nullptr);
  // Two words on one line are taken one after the other. e4 is played, then Ke2 is tried as
  // Black's move and refused, so the prompt for Black at move 1 appears again. White has made two
  // moves by "exit", which leaves 60 - 2 = 58 to the time control.
  fputs("e4 Ke2\ne5\nNf3\nexit\nsd 4\n", input);
  rewind(input);
  // Drops text still waiting from the former input, which would otherwise be read before the file.
  FlushInputBuffer();
  input_stream = input;
  root_wtm = 1;
  const CommandRun run = Run("read");
  EXPECT_EQ(run.out,
            "type \"exit\" to terminate.\n"
            "read.White(1): read.Black(1): Illegal move: Ke2\n"
            "read.Black(1): read.White(2): read.Black(2): "
            "NOTICE: 58 moves to next time control\n");
  const std::string got = Fen();
  EXPECT_EQ(got, Reference("e4 e5 Nf3"));
  // The line after "exit" is left to the command input.
  char line[kCommandLineSize];
  ASSERT_EQ(ReadLine(line), 1);
  EXPECT_STREQ(line, "sd 4");
  // Closed only if it is still this test's file, so that standard input is never closed here. The
  // stream and the buffer are then put back for the tests that follow.
  if (input_stream != stdin) fclose(input_stream);
  input_stream = stdin;
  FlushInputBuffer();
}

TEST_F(PositionCommandTest, LoadRunsTheSetboardLineAfterTheTitle) {
  const std::string path = TempPath("test suite.txt");
  // A reader that took the long line in pieces of 127 characters would meet its tail as a
  // "setboard" line with White to move. The expected record has Black to move, so it can only come
  // from the next line.
  WriteFile(path,
            "title first test\n"
            "setboard 4k3/8/8/8/8/8/8/4K3 w - -\n"
            "title second\n" +
                std::string(127, 'x') + "setboard 4k3/8/8/8/8/8/8/R3K3 w Q -\n" +
                "setboard 4k3/8/8/8/8/8/8/R3K3 b Q -\n"
                "end\n");
  struct {
    const char* title;
    const char* fen;
  } cases[] = {
      {"first", "4k3/8/8/8/8/8/8/4K3 w  - -"},
      // The tail of an overlong line is no line of its own.
      {"second", "4k3/8/8/8/8/8/8/R3K3 b Q -"},
  };
  for (const auto& c : cases) {
    // Back to the start before each case, so that the position checked afterwards comes from
    // "load".
    Run("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
    const CommandRun run = Run("load " + path + " " + c.title);
    EXPECT_EQ(run.result, 1) << c.title;
    EXPECT_EQ(Fen(), c.fen) << c.title;
  }
  Run("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  // A title that is not in the file is passed over silently and leaves the board as it was.
  EXPECT_EQ(Run("load " + path + " third").out, "");
  EXPECT_EQ(Fen(), kStart);
  EXPECT_EQ(Run("load /no such dir/suite.txt first").out, "file does not exist.\n");
  EXPECT_EQ(Fen(), kStart);
}

TEST_F(PositionCommandTest, RepliesAtTheConsoleAndInInterfaceMode) {
  struct {
    const char* line;
    const char* console;
    const char* interface;
  } cases[] = {
      {"setboard 4k3/8/8/8/8/8/8/4K2R w K -", "", ""},
      // A class-128 message: hidden in interface mode.
      {"mn 3", "move number set to 3\n", ""},
      {"savepos", "setboard 4k3/8/8/8/8/8/8/4K2R w K -\nFEN save complete.\n",
       "setboard 4k3/8/8/8/8/8/8/4K2R w K -\nFEN save complete.\n"},
      {"reset", "usage:  reset <movenumber>\n", "usage:  reset <movenumber>\n"},
      {"history", "    white       black\n  1  e4          e5        \n",
       "    white       black\n  1  e4          e5        \n"},
  };
  for (int mode = 0; mode < 2; mode++) {
    SetStandardPosition(block_);
    xboard = mode;
    // 3327 is 0xcff, and the mask 0xf40 leaves 0xc40. That removes bit 128, so the reply to "mn"
    // is hidden, while usage lines and listings still appear.
    display_options = mode ? 3327 & 0xf40 : 3327;
    side_to_move = 1;
    move_number = 1;
    for (const auto& c : cases) {
      if (!strcmp(c.line, "history")) {
        // The listing needs a game, and "setboard" starts a fresh record at move 1, undoing the
        // number that "mn 3" set. After e4 e5 the number is 2, as checked after the loop.
        Run("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        Play("e4 e5");
      }
      const std::string out = Run(c.line).out;
      const std::string want = mode ? c.interface : c.console;
      EXPECT_EQ(out, want) << c.line << " in mode " << mode;
    }
    EXPECT_EQ(move_number, 2);
  }
}

}  // namespace

namespace {

// A game file that cannot be written (a full disk: /dev/full refuses every
// write) costs no move: the first failure is said once, and taking moves
// back, listing and saving the game still see every move played.
TEST_F(GameRecordTest, AFullDiskCostsNoMove) {
  // Opened for reading as well as writing, as it takes the place of the game file, which commands
  // also read back.
  FILE* full = fopen("/dev/full", "wb+");
  if (!full) GTEST_SKIP() << "no /dev/full on this system";
  fclose(history_file);
  history_file = full;
  StartGameRecord();
  testing::internal::CaptureStdout();
  Play("e4 e5 Nf3 Nc6 Bb5");
  const std::string said = testing::internal::GetCapturedStdout();
  const std::string failure = "ERROR.  unable to write the game file";
  ASSERT_NE(said.find(failure), std::string::npos) << said;
  // A second search, starting one character after the first match, must find nothing: five failed
  // writes give one message.
  EXPECT_EQ(said.find(failure, said.find(failure) + 1), std::string::npos) << said;
  EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
  const std::string after_five = Fen();

  Play("a6");
  // Taking back works by replaying the record. Five moves plus a6 make six, and "undo" must return
  // to five even though none of them reached the disk.
  CommandRun run = Run("undo");
  EXPECT_EQ(run.out.find("illegal"), std::string::npos) << run.out;
  EXPECT_EQ(Fen(), after_five);
  // Two more half-moves are added and "remove" takes both back, so the same position is expected
  // again.
  Play("a6 Ba4");
  run = Run("remove");
  EXPECT_EQ(Fen(), after_five);
  EXPECT_EQ(Run("history").out,
            "    white       black\n  1  e4          e5        \n  2  Nf3         Nc6       \n"
            "  3  Bb5         ...\n");
  EXPECT_NE(Run("savegame").out.find("\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n"), std::string::npos);

  // The log on a full disk: its first failed write is said, once.
  log_file = fopen("/dev/full", "wb");
  ASSERT_NE(log_file, nullptr);
  testing::internal::CaptureStdout();
  // The error is expected right after "first", so the first call has to notice the failed write
  // even though a buffered stream shows it only when flushed. "third" goes to the log alone and is
  // missing from the expected screen text.
  PrintMasked(128, "first\n");
  PrintMasked(128, "second\n");
  LogPrintf("third\n");
  const std::string log_said = testing::internal::GetCapturedStdout();
  // The log file is a global, so it is closed and cleared here to keep later output from reaching
  // a closed stream.
  fclose(log_file);
  log_file = nullptr;
  const std::string log_name = log_file_name[0] ? log_file_name : "log.NNN";
  EXPECT_EQ(log_said, "first\nERROR.  unable to write the log file " + log_name +
                          " (No space left on device); the log is incomplete\nsecond\n");
}

}  // namespace
