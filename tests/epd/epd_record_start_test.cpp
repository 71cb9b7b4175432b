// A game that goes on from a loaded record at the record's move number is
// read back from its own first slot by every command that reads the game
// record: "savegame", "history", "undo", "remove", "log on"; and a game
// from move 1 reads as it always did.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "epd/epd_command_fixture.h"
#include "frontend/game_record.h"
#include "frontend/startup.h"
#include "support/peer_programs.h"

namespace {

struct StartCase {
  const char* name;
  const char* record;  // the EPD record loaded, or a front-end line when it starts "setboard"
  const char* moves;   // played after it
  int first_slot;      // where the first of them is recorded
  const char* fen;     // the FEN tag "savegame" writes, "" for none
  const char* movetext;
  const char* history;
};

const StartCase kStartCases[] = {
    {"fmvn 40, White to move", "4k3/8/8/8/8/8/8/R3K3 w Q - hmvc 3; fmvn 40;", "Ra7 Kf8 Ra8+", 78,
     "4k3/8/8/8/8/8/8/R3K3 w Q - 3 40", "40. Ra7 Kf8 41. Ra8+ *",
     "    white       black\n"
     " 40  Ra7         Kf8       \n"
     " 41  Ra8+        ...\n"},
    {"fmvn 40, Black to move", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - hmvc 7; fmvn 40;", "O-O-O Kf1 Rd2",
     79, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 7 40", "40... O-O-O 41. Kf1 Rd2 *",
     "    white       black\n"
     " 40  ...         O-O-O     \n"
     " 41  Kf1         Rd2       \n"},
    {"no clocks, White to move", "4k3/8/8/8/8/8/8/R3K3 w Q -", "Ra7 Kf8 Ra8+", 0,
     "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "1. Ra7 Kf8 2. Ra8+ *",
     "    white       black\n"
     "  1  Ra7         Kf8       \n"
     "  2  Ra8+        ...\n"},
    // White's pass stands in slot 0, as after "setboard".
    {"no clocks, Black to move", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O-O Kf1 Rd2", 1,
     "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "1... O-O-O 2. Kf1 Rd2 *",
     "    white       black\n"
     "  1  pass        O-O-O     \n"
     "  2  Kf1         Rd2       \n"},
    {"setboard with Black to move", "setboard r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O-O Kf1 Rd2", 1,
     "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "1... O-O-O 2. Kf1 Rd2 *",
     "    white       black\n"
     "  1  pass        O-O-O     \n"
     "  2  Kf1         Rd2       \n"},
    {"the initial position", "", "e4 e5 Nf3", 0, "", "1. e4 e5 2. Nf3 *",
     "    white       black\n"
     "  1  e4          e5        \n"
     "  2  Nf3         ...\n"},
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream words(text);
  std::vector<std::string> list;
  for (std::string word; words >> word;) list.push_back(word);
  return list;
}

class EpdRecordStartTest : public EpdCommandTest {
 protected:
  // What a take-back must give back: the position, its fifty-move count,
  // the move number and the side to move.
  struct GameState {
    std::string position;
    int halfmoves;
    int number;
    int side;
    bool operator==(const GameState&) const = default;
  };
  friend std::ostream& operator<<(std::ostream& out, const GameState& s) {
    return out << s.position << " rule50 " << s.halfmoves << " move " << s.number
               << (s.side ? " White" : " Black");
  }

  GameState Now() { return {Say("savepos"), block_->status[0].rule50, move_number, side_to_move}; }

  // Starts the case's game in a fresh game file.
  void Start(const StartCase& c) {
    StartNewGameFile();
    const std::string record = c.record;
    if (record.rfind("setboard", 0) == 0) {
      Say(record);
    } else if (!record.empty()) {
      Write("one.epd", record + "\n");
      EXPECT_EQ(Say("epdlrec " + File("one.epd") + " 1"), "") << c.name;
    }
  }

  // Plays the case's moves, keeping the state before each and after the
  // last, and the slot each was recorded in.
  void PlayMoves(const StartCase& c) {
    moves_ = Words(c.moves);
    states_.clear();
    slots_.clear();
    for (const std::string& move : moves_) {
      states_.push_back(Now());
      slots_.push_back(CurrentSlot());
      Play(move);
    }
    states_.push_back(Now());
  }

  std::vector<std::string> moves_;
  std::vector<GameState> states_;
  std::vector<int> slots_;
};

TEST_F(EpdRecordStartTest, TheGameIsReadFromItsFirstSlot) {
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(c.name);
    Start(c);
    PlayMoves(c);
    const int n = static_cast<int>(moves_.size());
    ASSERT_EQ(n, 3);
    EXPECT_EQ(slots_[0], c.first_slot);
    for (int i = 0; i < n; i++) EXPECT_EQ(Slot(slots_[i]), moves_[i]) << i;

    // A new game-file pair takes the game's moves with it.
    const std::string saved_log_path = log_path;
    const int saved_log_number = log_number;
    SetPath(log_path, scratch_.Path().c_str());
    log_number = 1;
    EXPECT_EQ(Say("log on"), "");
    SetPath(log_path, saved_log_path.c_str());
    log_number = saved_log_number;

    EXPECT_EQ(Say("savegame " + File("game.pgn")), "PGN save complete.\n");
    const std::string pgn = Read("game.pgn");
    const std::string fen_tag = std::string("[FEN \"") + c.fen + "\"]\n[SetUp \"1\"]\n";
    if (c.fen[0])
      EXPECT_NE(pgn.find("\n" + fen_tag), std::string::npos) << pgn;
    else
      EXPECT_EQ(pgn.find("[FEN"), std::string::npos) << pgn;
    EXPECT_NE(pgn.find("\n\n" + std::string(c.movetext) + "\n"), std::string::npos) << pgn;
    EXPECT_EQ(Say("history"), c.history);

    // One half-move back, and the same move played again goes to its slot.
    const std::string undone = Say("undo");
    EXPECT_EQ(undone.find("usage"), std::string::npos) << undone;
    EXPECT_EQ(Now(), states_[n - 1]);
    Play(moves_[n - 1]);
    EXPECT_EQ(CurrentSlot(), slots_[n - 1] + 1);
    EXPECT_EQ(Slot(slots_[n - 1]), moves_[n - 1]);
    EXPECT_EQ(Now(), states_[n]);
    // A whole move back, then a half-move at a time to the start.
    Say("remove");
    EXPECT_EQ(Now(), states_[n - 2]);
    Say("undo");
    EXPECT_EQ(Now(), states_[0]);
    // Nothing goes back past the start (but a start behind White's pass
    // goes back to the pass, as it always did).
    if (c.first_slot != 1) {
      Say("undo");
      EXPECT_EQ(Now(), states_[0]);
      Say("remove");
      EXPECT_EQ(Now(), states_[0]);
    }
    Play(moves_[0]);
    EXPECT_EQ(Slot(slots_[0]), moves_[0]);
    EXPECT_EQ(Now(), states_[1]);
    EXPECT_EQ(Say("savegame " + File("again.pgn")), "PGN save complete.\n");
    const std::string first_move = Words(c.movetext)[0] + " " + moves_[0] + " *\n";
    EXPECT_NE(Read("again.pgn").find("\n\n" + first_move), std::string::npos) << Read("again.pgn");
    Say("log off");
  }
}

// "read" starts the game again from the stored start, at its own move
// number: the moves read take the slots from the game's first on.
TEST_F(EpdRecordStartTest, ReadStartsAgainAtTheRecordsMoveNumber) {
  Start(kStartCases[1]);  // Black to move at move 40
  Play("O-O-O Kf1 Rd2");
  Write("moves.pgn", "40... Rh7 41. O-O Re7 *\n");
  Say("read " + File("moves.pgn"));
  EXPECT_EQ(Slot(0), "");
  EXPECT_EQ(Slot(79), "Rh7");
  EXPECT_EQ(Slot(80), "O-O");
  EXPECT_EQ(Slot(81), "Re7");
  EXPECT_EQ(move_number, 42);
  EXPECT_EQ(side_to_move, 1);
  EXPECT_EQ(Say("savepos"), "setboard r3k3/4r3/8/8/8/8/8/R4RK1 w q -\nFEN save complete.\n");
  const std::string pgn = Say("savegame");
  EXPECT_NE(pgn.find("\n\n40... Rh7 41. O-O Re7 *\n"), std::string::npos) << pgn;
}

// An annotated game without a FEN tag is played from the stored start's
// position but numbered, and recorded, from move 1, as it was before
// records kept their clocks; its record reads so too.
TEST_F(EpdRecordStartTest, AnAnnotatedGameIsReadFromMoveOne) {
  Start(kStartCases[0]);  // White to move at move 40
  Write("game.pgn", "[Event \"e\"]\n\n1. Ra7 Kf8 *\n");
  Run("annotate " + File("game.pgn") + " w 1-999 1 1");
  EXPECT_EQ(Slot(0), "Ra7");
  EXPECT_EQ(Slot(1), "Kf8");
  EXPECT_EQ(move_number, 2);
  const std::string pgn = Say("savegame");
  EXPECT_NE(pgn.find("[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1\"]\n"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("\n\n1. Ra7 Kf8 *\n"), std::string::npos) << pgn;
  EXPECT_EQ(Say("history"),
            "    white       black\n"
            "  1  Ra7         Kf8       \n");
  Say("undo");
  EXPECT_EQ(Say("savepos"), "setboard 4k3/R7/8/8/8/8/8/4K3 b  - -\nFEN save complete.\n");
  EXPECT_EQ(move_number, 1);
}

// Another program reads "savegame"'s game to the position and clocks the
// engine reached.
TEST_F(EpdRecordStartTest, PgnExtractReadsTheSavedGameToTheSamePosition) {
  if (PgnExtract().empty()) GTEST_SKIP() << "pgn-extract can be neither found nor installed";
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(c.name);
    Start(c);
    PlayMoves(c);
    EXPECT_EQ(Say("savegame " + File("game.pgn")), "PGN save complete.\n");
    const std::string command = "'" + PgnExtract() + "' -s -F -o'" + File("out.pgn") + "' -l'" +
                                File("log.txt") + "' '" + File("game.pgn") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string diagnostics = Read("log.txt");
    EXPECT_EQ(diagnostics.find("rror"), std::string::npos) << diagnostics;
    EXPECT_EQ(diagnostics.find("llegal"), std::string::npos) << diagnostics;
    // -F ends the game with a comment holding the final position's FEN.
    const std::string extracted = Read("out.pgn");
    const size_t comment = extracted.rfind("{ \"");
    ASSERT_NE(comment, std::string::npos) << extracted;
    const std::vector<std::string> theirs = Words(extracted.substr(comment + 3));
    const std::vector<std::string> ours = Words(Say("savepos"));  // "setboard" and four fields
    ASSERT_GE(theirs.size(), 6u) << extracted;
    ASSERT_GE(ours.size(), 3u);
    EXPECT_EQ(theirs[0], ours[1]) << extracted;
    EXPECT_EQ(theirs[1], ours[2]) << extracted;
    EXPECT_EQ(theirs[4], std::to_string(block_->status[0].rule50)) << extracted;
    EXPECT_EQ(theirs[5], std::to_string(move_number) + "\"") << extracted;
  }
}

}  // namespace
