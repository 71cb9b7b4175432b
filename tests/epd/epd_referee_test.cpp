// The referee link's command handler and loop, run in the test's process
// with the link's files in a scratch directory.
#include "epd/epd_referee.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "epd/epd_command_fixture.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_pgn.h"
#include "epd/kit/kit_strings.h"

namespace {

// Sends referee commands to the link's handler, one at a time and later through its loop, and
// checks each result in several places: the reply text, the status, the engine's board and
// counters, the kit's game in EGCurrentGame, the history file and the games file. Handle() takes
// one text record through decoding, the handler and encoding, and Command() and Failing() put an
// empty board before the operations they are given. The link names its files relative to the
// current directory, so the fixture works inside the scratch directory. A derived fixture writes a
// command file beforehand and lets the loop read it.
class EpdRefereeTest : public EpdCommandTest {
 protected:
  void SetUp() override {
    EpdCommandTest::SetUp();
    saved_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_.Path());
  }
  // The order matters: an open game is closed while the scratch directory is still current, since
  // its history file has a relative name, and the process leaves that directory before the base
  // class tears down.
  void TearDown() override {
    EPDCommCloseGame();
    std::filesystem::current_path(saved_directory_);
    EpdCommandTest::TearDown();
  }

  // Handles the referee's record given as EPD text; the reply's text
  // ("none" without one) and the status.
  std::string Handle(const std::string& line, int16_t* status) {
    EPDRecord* record = EPDDecodeRecord(line.c_str());
    EXPECT_NE(record, nullptr) << line;
    if (!record) return "bad test record";
    // Only the handler's own output is captured, so printed_ holds the messages of this one
    // command and is replaced by the next.
    testing::internal::CaptureStdout();
    EPDRecord* reply = EPDCommHandler(record, status);
    printed_ = testing::internal::GetCapturedStdout();
    // The request is released before the reply is encoded, so a reply must not share storage with
    // the request.
    EPDReleaseRecord(record);
    if (!reply) return "none";
    char* text = EPDEncode(reply);
    const std::string copy = text;
    EPDMemoryRelease(text);
    EPDReleaseRecord(reply);
    return copy;
  }
  // The same for a command that must succeed.
  std::string Command(const std::string& operations) {
    // Starts at neither 0 nor 1, so a handler that forgot to set the status would fail the check
    // below.
    int16_t status = -1;
    // The request's board is empty, yet the tests expect real moves to be played: the handler
    // works from the game's own position and takes just the operations from the record.
    const std::string reply = Handle("8/8/8/8/8/8/8/8 w - - " + operations, &status);
    EXPECT_EQ(status, 1) << operations << "\n" << printed_;
    return reply;
  }
  // A failing command must give no reply; the status is returned so that the caller can compare it
  // with 0, which ends the link.
  int16_t Failing(const std::string& operations) {
    int16_t status = -1;
    EXPECT_EQ(Handle("8/8/8/8/8/8/8/8 w - - " + operations, &status), "none") << operations;
    return status;
  }
  std::string History() const { return Read(EPDCommHistoryFileName()); }
  std::string Games() const { return Read(EPDCommGamesFileName()); }

  std::filesystem::path saved_directory_;
  std::string printed_;
};

constexpr const char* kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST_F(EpdRefereeTest, TheLinksFilesAreNamedByTheWholeProcessId) {
  const std::string pid = std::to_string(getpid());
  // Short ids are filled with zeros to five digits, 123 giving "00123", while an id of six or more
  // digits is kept whole instead of being cut.
  const std::string padded = std::string(pid.size() < 5 ? 5 - pid.size() : 0, '0') + pid;
  EXPECT_EQ(std::string(EPDCommHistoryFileName()), "h" + padded + ".pml");
  EXPECT_EQ(std::string(EPDCommGamesFileName()), "c" + padded + ".pgn");
  EXPECT_STREQ(EPDRefreqReplyName(), "reply");
}

TEST_F(EpdRefereeTest, ResetStartsBothSidesAtTheStandardArray) {
  // The engine's own stored start must not become the referee's game.
  Run("setboard 4k3/8/8/8/8/8/8/4K3 b - -");
  Play("Kd8");
  EXPECT_EQ(Command("refcom reset;"), "none");
  EXPECT_EQ(Say("epdshow"), std::string(kInitial) + "\n");
  // In the engine 1 stands for White to move and 0 for Black.
  EXPECT_EQ(side_to_move, 1);
  EXPECT_EQ(move_number, 1);
  EXPECT_EQ(ponder_enabled, 0);
  ASSERT_NE(EGCurrentGame, nullptr);
  // The history file is there from the reset on, and stays empty until a move is executed.
  EXPECT_TRUE(scratch_.Exists(EPDCommHistoryFileName()));
  EXPECT_EQ(History(), "");
  // The kit starts alike: the referee's moves read there as in the engine.
  EXPECT_EQ(Command("refcom execute; sm e4;"), "none");
  EXPECT_EQ(Say("epdshow"), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n");
}

TEST_F(EpdRefereeTest, ExecutedMovesGoIntoTheGameTheSlotsAndBothBoards) {
  Command("refcom reset;");
  Command("refcom execute; sm e4;");
  Command("refcom execute; sm c7c5;");
  Command("refcom execute; sm Ng1-f3!;");
  // Each move fills ten bytes: its text set right in nine columns, then a newline, so "e4" follows
  // seven spaces and "Nf3" six. The moves sent as "c7c5" and "Ng1-f3!" are recorded in their short
  // standard form.
  EXPECT_EQ(History(), "       e4\n       c5\n      Nf3\n");
  EXPECT_EQ(side_to_move, 0);
  // Three half-moves are played, so Black is to move and the number is still 2.
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(EPDGameMoveCount(EGCurrentGame), 3);
  EXPECT_EQ(Say("epdshow"), "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -\n");
  // A record without a move changes nothing.
  Command("refcom execute;");
  EXPECT_EQ(EPDGameMoveCount(EGCurrentGame), 3);
}

TEST_F(EpdRefereeTest, AMoveNeitherSideCanReadEndsTheLinkAndChangesNothing) {
  Command("refcom reset;");
  Command("refcom execute; sm d4;");
  // After 1. d4 Black is to move: neither d4 nor Ke2 is legal for Black, "xx9" is no move at all,
  // and the last text is far longer than a real move. The "respond" case must fail before the
  // engine searches for an answer.
  for (const char* operations :
       {"refcom execute; sm d4;", "refcom execute; sm xx9;", "refcom respond; sm Ke2;",
        "refcom execute; sm Qd8d1-d1-d1-d1-d1-d1-d1-d1-d1-d1-d1-d1-d1-d1-d1-d1-d1-d1;"}) {
    EXPECT_EQ(Failing(operations), 0) << operations;
    // All four cases run against the same game, so a change left behind by one would also spoil
    // the next.
    EXPECT_EQ(Say("epdshow"), "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -\n")
        << operations;
    EXPECT_EQ(History(), "       d4\n") << operations;
    EXPECT_EQ(EPDGameMoveCount(EGCurrentGame), 1) << operations;
    EXPECT_EQ(side_to_move, 0) << operations;
  }
}

TEST_F(EpdRefereeTest, RespondSearchesAndRepliesWithTheEnginesMove) {
  Command("refcom reset;");
  const std::string reply = Command("refcom respond;");
  // The position before the move, the request and the move.
  ASSERT_EQ(reply.substr(0, strlen(kInitial)), kInitial) << reply;
  EXPECT_NE(reply.find(" refreq reply;"), std::string::npos) << reply;
  const size_t sm = reply.find(" sm ");
  ASSERT_NE(sm, std::string::npos) << reply;
  // " sm " is four characters long, so the move begins at sm + 4 and runs up to the next
  // semicolon. In " sm e4;" the semicolon stands at sm + 6, which leaves a length of 2.
  const std::string move = reply.substr(sm + 4, reply.find(';', sm) - sm - 4);
  const std::string slot = History();
  ASSERT_EQ(slot.size(), 10u);
  // The first character that is no space must stand at 9 less the move's length, column 7 for a
  // move of two letters.
  EXPECT_EQ(slot.substr(0, 9).find_first_not_of(' '), 9 - move.size()) << slot;
  EXPECT_EQ(slot.substr(9 - move.size(), move.size()), move);
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(thinking, 0);
  EXPECT_EQ(EPDGameMoveCount(EGCurrentGame), 1);
  // The opponent's move may come with the command to move.
  const std::string second = Command("refcom respond; sm e5;");
  EXPECT_NE(second.find(" sm "), std::string::npos) << second;
  EXPECT_EQ(EPDGameMoveCount(EGCurrentGame), 3);
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(move_number, 2);
}

TEST_F(EpdRefereeTest, RespondWithoutALegalMoveRepliesWithoutOne) {
  Command("refcom reset;");
  // These moves and Qh4# make the shortest mate, so the engine is asked to move for a side that
  // has no legal move.
  for (const char* move : {"f3", "e5", "g4"}) Command(std::string("refcom execute; sm ") + move + ";");
  const std::string reply = Command("refcom respond; sm Qh4#;");
  // Being mated is no failure: the status stays 1 and the reply carries the final position and
  // "refreq reply" but no "sm".
  EXPECT_EQ(reply, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - refreq reply;");
  EXPECT_EQ(EPDGameMoveCount(EGCurrentGame), 4);
}

TEST_F(EpdRefereeTest, AnEngineMoveTheGameCannotTakeEndsTheLink) {
  Command("refcom reset;");
  // The engine alone is put elsewhere: its move is none of the game's.
  search_test::SetPosition("4k3/8/8/8/8/8/8/R3K3 w Q -");
  // The engine now has just a king and a rook to move, while in the kit's initial position White
  // can move nothing but pawns and knights, so no move it finds can fit the game.
  EXPECT_EQ(Failing("refcom respond;"), 0);
  EXPECT_NE(printed_.find("EPDCommHandler: the engine found no move to play"), std::string::npos)
      << printed_;
  EXPECT_EQ(EPDGameMoveCount(EGCurrentGame), 0);
  EXPECT_EQ(History(), "");
  // The thinking flag must be cleared on the failing path as well as after a normal search.
  EXPECT_EQ(thinking, 0);
}

TEST_F(EpdRefereeTest, InformedResultsEndConcludedGamesInTheGamesFile) {
  Command("refcom reset;");
  Command("refcom execute; sm e4;");
  Command("refcom execute; sm e5;");
  // The "ptp" operation holds tag names and values in turn; the Result value also sets the game's
  // termination.
  Command("refcom inform; ptp Event \"Referee match\" White A Black B Result 0-1;");
  EXPECT_EQ(EGCurrentGame->termination, EPDTerminationBlackWins);
  // Concluding writes the game to the games file, removes the history file and leaves no current
  // game.
  Command("refcom conclude;");
  EXPECT_EQ(EGCurrentGame, nullptr);
  EXPECT_FALSE(scratch_.Exists(EPDCommHistoryFileName()));
  const std::string first = Games();
  EXPECT_NE(first.find("[Event \"Referee match\"]\n"), std::string::npos) << first;
  EXPECT_NE(first.find("[Result \"0-1\"]\n"), std::string::npos) << first;
  EXPECT_NE(first.find("\n1. e4 e5 0-1\n"), std::string::npos) << first;
  // A second game goes behind the first; "*" and unknown results.
  Command("refcom reset;");
  Command("refcom execute; sm d4;");
  Command("refcom inform; ptp Result 1/2-1/2;");
  EXPECT_EQ(EGCurrentGame->termination, EPDTerminationDraw);
  // An unknown result is accepted but leaves the earlier draw standing, whereas "*" below does
  // reset the termination.
  Command("refcom inform; ptp Result none;");
  EXPECT_EQ(EGCurrentGame->termination, EPDTerminationDraw);
  Command("refcom inform; ptp Result *;");
  EXPECT_EQ(EGCurrentGame->termination, EPDTerminationUnknown);
  Command("refcom inform;");
  Command("refcom conclude;");
  // The first game's text must still open the file byte for byte, which shows that the second was
  // appended.
  EXPECT_EQ(Games().substr(0, first.size()), first);
  // The search begins behind the first game, so the match can come only from the second.
  EXPECT_NE(Games().find("\n1. d4 *\n", first.size()), std::string::npos) << Games();
}

TEST_F(EpdRefereeTest, GameCommandsNeedAGame) {
  // As in a link before its first "reset".
  EPDCommCloseGame();
  // Each command that works on a game is tried without one; each must print the reason as well as
  // fail.
  for (const char* operations : {"refcom execute; sm e4;", "refcom respond;",
                                 "refcom inform; ptp Result 1-0;", "refcom conclude;"}) {
    EXPECT_EQ(Failing(operations), 0) << operations;
    EXPECT_NE(printed_.find("without a game"), std::string::npos) << printed_;
  }
  // The refused "conclude" must not have created an empty games file.
  EXPECT_FALSE(scratch_.Exists(EPDCommGamesFileName()));
}

TEST_F(EpdRefereeTest, FaultsAndUnknownCommandsEndTheLink) {
  EXPECT_EQ(Failing("refcom fault;"), 0);
  EXPECT_EQ(printed_, "EPDCommHandler: refcom fault\n");
  // Command names are matched with their case, so "Reset" is unknown; the record after it holds no
  // referee command at all.
  EXPECT_EQ(Failing("refcom Reset;"), 0);
  EXPECT_EQ(Failing("id x;"), 0);
}

TEST_F(EpdRefereeTest, DisconnectDropsTheOpenGame) {
  Command("refcom reset;");
  Command("refcom execute; sm e4;");
  // Disconnecting counts as success, but unlike "conclude" it drops the open game without writing
  // it to the games file.
  Command("refcom disconnect;");
  EXPECT_EQ(EGCurrentGame, nullptr);
  EXPECT_EQ(history_file, nullptr);
  EXPECT_FALSE(scratch_.Exists(EPDCommHistoryFileName()));
  EXPECT_FALSE(scratch_.Exists(EPDCommGamesFileName()));
}

TEST_F(EpdRefereeTest, AGameFileTheLinkDidNotMakeIsLeftAlone) {
  // The history file's name is already taken when the reset comes. The link then plays on without
  // a history file, still writes the concluded game, and must neither overwrite nor delete the
  // file it found.
  Write(EPDCommHistoryFileName(), "someone else's\n");
  Command("refcom reset;");
  EXPECT_NE(printed_.find("can't create"), std::string::npos) << printed_;
  Command("refcom execute; sm e4;");
  Command("refcom conclude;");
  EXPECT_EQ(Read(EPDCommHistoryFileName()), "someone else's\n");
  EXPECT_NE(Games().find("\n1. e4 *\n"), std::string::npos);
}

// The loop over plain files written beforehand: every command is there
// when the link reads it.
class EpdRefereeLinkTest : public EpdRefereeTest {
 protected:
  // The link reads commands from the name ending in ".pc1" and writes to the one ending in ".pc0".
  // Its result is 1 after a disconnect and 0 when it ended in another way.
  int Link(const std::string& commands) {
    Write("game1.pc1", commands);
    testing::internal::CaptureStdout();
    const int result = EPDCommLink(EPDCommHandler, "game1");
    printed_ = testing::internal::GetCapturedStdout();
    return result;
  }
};

TEST_F(EpdRefereeLinkTest, TheLinkSignsOnObeysAndEndsAtDisconnect) {
  const std::string board = "8/8/8/8/8/8/8/8 w - - ";
  EXPECT_EQ(Link(board + "refcom reset;\n" + board + "refcom execute; sm f3;\n" + board +
                 "refcom execute; sm e5;\n" + board + "refcom execute; sm g4;\n" + board +
                 "refcom respond;\n" + board + "refcom respond;\n" + board +
                 "refcom conclude;\n" + board + "refcom disconnect;\n" + board +
                 "refcom reset;\n"),
            1);
  // The output begins with the sign-on record; commands without a reply add no line. Each reply
  // shows the position before the engine's move, so the first "respond" has Black giving mate with
  // Qh4#, and the second has White mated and no move to send.
  EXPECT_EQ(Read("game1.pc0"),
            std::string(kInitial) + " refreq sign_on;\n" +
                // The kit's position, which keeps the square of every double step.
                "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3 refreq reply; sm Qh4#;\n"
                "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - refreq reply;\n");
  EXPECT_NE(Games().find("1. f3 e5 2. g4 Qh4# *"), std::string::npos) << Games();
  // The reset after the disconnect was never read.
  EXPECT_EQ(EGCurrentGame, nullptr);
}

TEST_F(EpdRefereeLinkTest, TheLinkFailsAtTheEndOfInputAndAtBadRecords) {
  const std::string board = "8/8/8/8/8/8/8/8 w - - ";
  struct {
    const char* name;
    std::string commands;
  } cases[] = {
      {"end of input", board + "refcom reset;\n"},
      {"no record", board + "refcom reset;\nnonsense\n"},
      {"no command", board + "refcom reset;\n" + board + "id x;\n"},
      {"unknown command", board + "refcom reset;\n" + board + "refcom restart;\n"},
      {"failed handler", board + "refcom reset;\n" + board + "refcom execute; sm e5;\n" +
                             board + "refcom disconnect;\n"},
  };
  // Every case starts with a good reset, so the failure comes from what follows. In the last one
  // e5 is illegal for White, and the disconnect behind it would give 1 if the loop read on after
  // the handler failed.
  for (const auto& c : cases) {
    // The old output is removed so that the text read below can come only from this case's run.
    std::filesystem::remove(scratch_.File("game1.pc0"));
    EXPECT_EQ(Link(c.commands), 0) << c.name;
    EXPECT_EQ(Read("game1.pc0"), std::string(kInitial) + " refreq sign_on;\n") << c.name;
  }
  // Files that cannot be opened.
  EXPECT_EQ(EPDCommLink(EPDCommHandler, "no/such/dir/game"), 0);
}

TEST_F(EpdRefereeLinkTest, TheCommandSetsTheEnginesGameAsideForTheLink) {
  FILE* own_history = history_file;
  EPDGame* own_game = EGCurrentGame;
  Play("e4");
  const std::string board = "8/8/8/8/8/8/8/8 w - - ";
  Write("game1.pc1", board + "refcom reset;\n" + board + "refcom execute; sm d4;\n" + board +
                         "refcom disconnect;\n");
  EXPECT_EQ(Say("epdcomm game1"), "Kesmor slave mode begin\nKesmor slave mode end\n");
  // The pointers themselves must be the same as before: the engine's game is set aside and put
  // back, not rebuilt as a new one.
  EXPECT_EQ(history_file, own_history);
  EXPECT_EQ(EGCurrentGame, own_game);
  // The referee's d4 was played in the link's game and must not have reached the engine's first
  // slot.
  EXPECT_EQ(Slot(0), "e4");
  // The engine's own game is taken up again whole: its position with its
  // record, so the board, the game's text and the next slot agree; epd
  // commands run again.
  EXPECT_EQ(Say("epdshow"), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\n");
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(move_number, 1);
  Play("c5");
  EXPECT_EQ(Slot(1), "c5");
  EXPECT_NE(Say("epddpgn").find("\n1. e4 c5 *\n"), std::string::npos);
  // Without a disconnect the input ends early, so the command reports a fault; the engine's game
  // must be restored on this path too, and the link's history file removed.
  Write("game1.pc1", board + "refcom reset;\n");
  EXPECT_EQ(Say("epdcomm game1"),
            "Kesmor slave mode begin\nKesmor slave mode end\n" + Fault("epdcomm"));
  EXPECT_EQ(history_file, own_history);
  EXPECT_FALSE(scratch_.Exists(EPDCommHistoryFileName()));
  EXPECT_EQ(Say("epdshow"), "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -\n");
}

TEST_F(EpdRefereeLinkTest, AfterTheLinkTheOwnGamesBoardRecordAndFileAgree) {
  // The engine's game, with a repetition behind it and a set-up start.
  Run("setboard 4k3/8/8/8/8/8/8/R3K3 w Q -");
  Play("Ra7 Kf8 Ra8+ Kf7");
  // The key and the repetition index are kept because a board that looks right could still have
  // lost the history that draw detection needs.
  const uint64_t key = block_->position.hash_key;
  const int repetitions = block_->rep_index[1];
  const std::string board = "8/8/8/8/8/8/8/8 w - - ";
  struct {
    const char* name;
    std::string commands;
    int result;
  } cases[] = {
      {"a concluded game",
       board + "refcom reset;\n" + board + "refcom execute; sm e4;\n" + board +
           "refcom execute; sm e5;\n" + board + "refcom conclude;\n" + board +
           "refcom disconnect;\n",
       1},
      {"a game left open", board + "refcom reset;\n" + board + "refcom execute; sm d4;\n", 0},
  };
  for (const auto& c : cases) {
    Write("game1.pc1", c.commands);
    std::filesystem::remove(scratch_.File("game1.pc0"));
    // A fault line is expected only where the link ends without a disconnect.
    const std::string fault = c.result ? "" : Fault("epdcomm");
    EXPECT_EQ(Say("epdcomm game1"), "Kesmor slave mode begin\nKesmor slave mode end\n" + fault)
        << c.name;
    EXPECT_EQ(Say("epdshow"), "R7/5k2/8/8/8/8/8/4K3 w - -\n") << c.name;
    EXPECT_EQ(block_->position.hash_key, key) << c.name;
    EXPECT_EQ(block_->rep_index[1], repetitions) << c.name;
    EXPECT_EQ(side_to_move, 1) << c.name;
    // Four half-moves were played from move 1, so White is to move at move 3.
    EXPECT_EQ(move_number, 3) << c.name;
    EXPECT_NE(Say("epddpgn").find("\n1. Ra7 Kf8 2. Ra8+ Kf7 *\n"), std::string::npos) << c.name;
  }
  // The next move goes behind the game's own, in its own file.
  Play("Ra7+");
  // The four earlier half-moves fill slots 0 to 3, so this one belongs in slot 4, and slot 5 must
  // still be empty.
  EXPECT_EQ(Slot(4), "Ra7+");
  EXPECT_EQ(Slot(5), "");
  EXPECT_NE(Say("epddpgn").find("\n1. Ra7 Kf8 2. Ra8+ Kf7 3. Ra7+ *\n"), std::string::npos);
}

}  // namespace
