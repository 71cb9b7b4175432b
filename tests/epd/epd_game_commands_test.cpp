// The commands on the game position and the game record.
#include "epd/epd_game_commands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "epd/epd_command_fixture.h"
#include "epd/kit/kit_pgn.h"
#include "frontend/game_record.h"

namespace {

using EpdGameCommandsTest = EpdCommandTest;

// The output is a position without clocks: placement, side to move, castling rights and en passant
// square, with "-" for an empty field.
TEST_F(EpdGameCommandsTest, ShowGivesTheFourFieldsTheEngineHolds) {
  EXPECT_EQ(Say("epdshow"), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n");
  Play("e4 d5 e5 f5");
  // The engine keeps f6: the e5 pawn can take there.
  EXPECT_EQ(Say("epdshow"), "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6\n");
  // Each king move gives up that side's castling rights, and f6 lapses once White answers without
  // taking, so the last two fields both become "-".
  Play("Ke2 Kf7");
  EXPECT_EQ(Say("epdshow"), "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - -\n");
}

TEST_F(EpdGameCommandsTest, TheMoveListIsCountedSortedAndWrapped) {
  // Sorting is by character code: capitals come before small letters, so the four knight moves
  // precede the sixteen pawn moves.
  EXPECT_EQ(Say("epddsml"),
            "There are 20 moves available.\n"
            " Na3 Nc3 Nf3 Nh3 a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4\n");
  // Stalemate here and a back-rank mate next: the command words both alike, since it reports only
  // that the move list is empty.
  Run("setboard 7k/5Q2/6K1/8/8/8/8/8 b - -");
  EXPECT_EQ(Say("epddsml"), "No moves are available.\n");
  Run("setboard R5k1/5ppp/8/8/8/8/8/6K1 b - -");
  EXPECT_EQ(Say("epddsml"), "No moves are available.\n");
  // The queen on c6 gives check along the diagonal, and the king on b6 covers a7 and b7. Only b8
  // is left, which brings out the singular wording.
  Run("setboard k7/8/1KQ5/8/8/8/8/8 b - -");
  EXPECT_EQ(Say("epddsml"), "There is 1 move available.\n Kb8\n");
  // Many moves: lines never reach 80 characters; only the first starts with
  // a blank.
  Run("setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  const std::string text = Say("epddsml");
  EXPECT_EQ(text.substr(0, text.find('\n')), "There are 48 moves available.");
  std::istringstream lines(text.substr(text.find('\n') + 1));
  std::string line;
  int count = 0, moves = 0;
  while (std::getline(lines, line)) {
    EXPECT_LT(line.size(), 80u) << line;
    // The two sides are compared as booleans, so this fails both when the first line lacks its
    // blank and when a later line has one.
    EXPECT_EQ(line[0] == ' ', count == 0) << line;
    std::istringstream words(line);
    std::string word;
    while (words >> word) moves++;
    count++;
  }
  // Without a second line the checks on wrapping would have tested nothing.
  EXPECT_GT(count, 1);
  EXPECT_EQ(moves, 48);
  // "O-O" is the beginning of "O-O-O" and so sorts directly before it; the search also needs both
  // on the same line.
  EXPECT_NE(text.find("O-O O-O-O"), std::string::npos);
  EXPECT_NE(text.find("Qxf6"), std::string::npos);
}

TEST_F(EpdGameCommandsTest, ARecordLoadsAsANewGameLikeSetboard) {
  Write("suite.epd",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - id \"start\";\n"
        "\n"
        "r3k2r/8/8/8/8/8/8/R3K2R b Kq - hmvc 7; id \"second\";\n");
  Play("e4 e5");
  // Record 2 is the third line of the file: the blank line between the records is not counted.
  EXPECT_EQ(Say("epdlrec " + File("suite.epd") + " 2"), "");
  EXPECT_EQ(Say("epdshow"), "r3k2r/8/8/8/8/8/8/R3K2R b Kq -\n");
  // 0 is Black, the side to move in the loaded record.
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(block_->status[0].rule50, 7);
  // The game starts there, as after "setboard": Black's first move follows
  // White's pass, and the game's text begins at the record.
  EXPECT_EQ(Slot(0), "pass");
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(ponder_move, 0);
  Play("O-O-O Kf1");
  const std::string pgn = Say("epddpgn");
  EXPECT_NE(pgn.find("[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 1\"]"), std::string::npos) << pgn;
  // Black's castling completes move 1, so White's king move is numbered 2 although it is only the
  // second move played.
  EXPECT_NE(pgn.find("\n1. ... O-O-O 2. Kf1 *\n"), std::string::npos) << pgn;
}

TEST_F(EpdGameCommandsTest, ARecordsClocksStandWhereItHasThem) {
  struct {
    const char* name;
    const char* record;
    // Comes from hmvc, and is 0 when the record has none.
    int halfmoves;  // the fifty-move count the engine holds
    int number;     // its move number
    const char* moves;
    // Two slots go to each move number, White's first: 2 * (number - 1), plus 1 when Black is to
    // move. Move 30 with White to move gives 58; move 40 with Black to move gives 79.
    int first_slot;  // where the first of them is recorded
    const char* fen;
    const char* movetext;
  } cases[] = {
      {"no clocks", "4k3/8/8/8/8/8/8/R3K3 w Q -", 0, 1, "Ra7 Kf8", 0,
       "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "1. Ra7 Kf8 *"},
      {"a half-move clock alone", "4k3/8/8/8/8/8/8/R3K3 w Q - hmvc 12;", 12, 1, "Ra7", 0,
       "4k3/8/8/8/8/8/8/R3K3 w Q - 12 1", "1. Ra7 *"},
      {"a move number alone", "4k3/8/8/8/8/8/8/R3K3 w Q - fmvn 30;", 0, 30, "Ra7 Kf8 Ra8+", 58,
       "4k3/8/8/8/8/8/8/R3K3 w Q - 0 30", "30. Ra7 Kf8 31. Ra8+ *"},
      {"both, Black to move", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - hmvc 7; fmvn 40;", 7, 40, "O-O-O Kf1",
       79, "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 40", "40. ... O-O-O 41. Kf1 *"},
      {"Black to move at move 1", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - fmvn 1;", 0, 1, "O-O-O", 1,
       "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", "1. ... O-O-O *"},
      {"a move number without its operand", "4k3/8/8/8/8/8/8/R3K3 w Q - fmvn;", 0, 1, "Ra7", 0,
       "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "1. Ra7 *"},
      {"move 0", "4k3/8/8/8/8/8/8/R3K3 w Q - fmvn 0;", 0, 1, "Ra7", 0,
       "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "1. Ra7 *"},
      {"beyond any game", "4k3/8/8/8/8/8/8/R3K3 w Q - fmvn 20000;", 0, kMaxMoveNumber, "Ra7",
       2 * kMaxMoveNumber - 2, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 10000", "10000. Ra7 *"},
  };
  for (const auto& c : cases) {
    // An earlier game whose slots the loaded one must not take for its own.
    StartNewGameFile();
    Play("e4 e5 Nf3 Nc6");
    Write("one.epd", std::string(c.record) + "\n");
    EXPECT_EQ(Say("epdlrec " + File("one.epd") + " 1"), "") << c.name;
    EXPECT_EQ(block_->status[0].rule50, c.halfmoves) << c.name;
    EXPECT_EQ(move_number, c.number) << c.name;
    // Slots before the loaded start must be empty, or the earlier game's four moves would show up
    // in this one. The exception is Black starting at move 1, where slot 0 holds White's pass.
    // When first_slot is 0 the loop does nothing.
    for (int slot = 0; slot < c.first_slot; slot++)
      EXPECT_EQ(Slot(slot), slot == 0 && c.first_slot == 1 ? "pass" : "") << c.name << " " << slot;
    Play(c.moves);
    std::istringstream moves(c.moves);
    std::string first;
    moves >> first;
    EXPECT_EQ(Slot(c.first_slot), first) << c.name;
    const std::string pgn = Say("epddpgn");
    EXPECT_NE(pgn.find("[FEN \"" + std::string(c.fen) + "\"]"), std::string::npos) << c.name << "\n"
                                                                                   << pgn;
    // The line ends on both sides make this match a whole line, so a leftover move before or after
    // the expected text would fail.
    EXPECT_NE(pgn.find("\n" + std::string(c.movetext) + "\n"), std::string::npos) << c.name << "\n"
                                                                                  << pgn;
  }
}

TEST_F(EpdGameCommandsTest, ABadRecordNumberFileOrPositionChangesNothing) {
  Write("suite.epd",
        "4k3/8/8/8/8/8/8/4K3 w - -\n"
        "4k3/8/8/8/8/8/8/4KK2 w - -\n"
        "this is no record\n"
        "4k3/8/8/8/8/8/8/P3K3 w - -\n");
  Play("e4");
  const std::string before = Say("epdshow");
  struct {
    const char* name;
    std::string line;
    // What is printed ahead of the fault line; when empty, the fault line must be the entire
    // output.
    std::string message;
  } cases[] = {
      {"beyond the end", "epdlrec " + File("suite.epd") + " 5", ""},
      {"record 0", "epdlrec " + File("suite.epd") + " 0", ""},
      {"no number", "epdlrec " + File("suite.epd") + " x", ""},
      {"no such file", "epdlrec " + File("missing.epd") + " 1", ""},
      {"not a record", "epdlrec " + File("suite.epd") + " 3", ""},
      {"two white kings", "epdlrec " + File("suite.epd") + " 2",
       "Illegal position in record 2 of " + File("suite.epd") + "\n"},
      {"a pawn on the first rank", "epdlrec " + File("suite.epd") + " 4",
       "Illegal position in record 4 of " + File("suite.epd") + "\n"},
  };
  // The cases share one game with no reset between them, so a refusal that altered the position or
  // the first slot would be noticed at once.
  for (const auto& c : cases) {
    EXPECT_EQ(Say(c.line), c.message + Fault("epdlrec")) << c.name;
    EXPECT_EQ(Say("epdshow"), before) << c.name;
    EXPECT_EQ(Slot(0), "e4") << c.name;
  }
}

TEST_F(EpdGameCommandsTest, ALongRecordLineIsReadWhole) {
  // The closing quote comes only after 9000 characters, so a line cut short would lose it. The
  // record behind it has an empty board, which could not pass for the expected position.
  const std::string comment(9000, 'c');
  Write("long.epd",
        "4k3/8/8/8/8/8/8/R3K3 w Q - c0 \"" + comment + "\";\n" + "8/8/8/8/8/8/8/8 w - -\n");
  EXPECT_EQ(Say("epdlrec " + File("long.epd") + " 1"), "");
  EXPECT_EQ(Say("epdshow"), "4k3/8/8/8/8/8/8/R3K3 w Q -\n");
}

TEST_F(EpdGameCommandsTest, TagsAreSetShownAndListed) {
  // Underscores in the value become blanks in the stored tag.
  EXPECT_EQ(Say("epdstpv Event Club_championship_2026"), "");
  EXPECT_EQ(Say("epddtpv Event"), "[Event \"Club championship 2026\"]\n");
  EXPECT_EQ(Say("epdstpv White A\"B\\C"), "");
  // A quote and a backslash inside a value are each shown with a backslash in front, as PGN
  // strings require.
  EXPECT_EQ(Say("epddtpv White"), "[White \"A\\\"B\\\\C\"]\n");
  const std::string roster = Say("epddstr");
  EXPECT_EQ(roster,
            "[Event \"Club championship 2026\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n"
            "[Round \"?\"]\n[White \"A\\\"B\\\\C\"]\n[Black \"?\"]\n[Result \"*\"]\n");
  const std::string listing =
      "Unknown tag name; available tag names are:\n"
      "   Event   Site   Date   Round   White   Black   Result\n";
  // Tag names are matched with their case, so "event" is refused although "Event" is accepted.
  EXPECT_EQ(Say("epdstpv event x"), listing + Fault("epdstpv"));
  EXPECT_EQ(Say("epddtpv Elo"), listing + Fault("epddtpv"));
}

TEST_F(EpdGameCommandsTest, TheResultTagDoesNotChangeTheTermination) {
  Say("epdstpv Result 1-0");
  Play("e4 e5");
  const std::string pgn = Say("epddpgn");
  EXPECT_NE(pgn.find("[Result \"1-0\"]"), std::string::npos) << pgn;
  // The tag says 1-0, yet the movetext still ends in "*": the tag is only text, and the game
  // itself has not ended.
  EXPECT_NE(pgn.find("\n1. e4 e5 *\n"), std::string::npos) << pgn;
}

TEST_F(EpdGameCommandsTest, GamesAreSavedAndAppended) {
  Play("d4 Nf6 c4 e6");
  EXPECT_EQ(Say("epdspgn " + File("one.pgn")), "");
  // Saving again replaces the file, so it must still hold one copy of the game; appending twice
  // below must give two.
  EXPECT_EQ(Say("epdspgn " + File("one.pgn")), "");
  EXPECT_EQ(Read("one.pgn"), Say("epddpgn"));
  EXPECT_EQ(Say("epdapgn " + File("two.pgn")), "");
  EXPECT_EQ(Say("epdapgn " + File("two.pgn")), "");
  EXPECT_EQ(Read("two.pgn"), Read("one.pgn") + Read("one.pgn"));
  EXPECT_EQ(Say("epdspgn " + File("no/such/dir.pgn")), Fault("epdspgn"));
  fclose(history_file);
  // The moves are rebuilt from this file, so without it there is no game to show or save. The
  // pointer is cleared because the stream is already closed.
  history_file = nullptr;
  EXPECT_EQ(Say("epddpgn"), Fault("epddpgn"));
  EXPECT_EQ(Say("epdspgn " + File("three.pgn")), Fault("epdspgn"));
  // A save that fails for want of a game must not leave even an empty file behind.
  EXPECT_FALSE(scratch_.Exists("three.pgn"));
}

}  // namespace
