// The EPD command set in the built program: the start-up passes, the help
// pager at a terminal, an analysis run that refuses lines typed during its
// searches, and whole games under a scripted referee through named pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "epd/kit/epd_text.h"
#include "epd/kit/kit.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"
#include "epd/kit/kit_strings.h"
#include "frontend/program_fixture.h"
#include "frontend/scratch_directory.h"
#include "support/peer_programs.h"

namespace {

using Clock = std::chrono::steady_clock;

// True when the parts stand in text in this order.
bool InOrder(const std::string& text, std::initializer_list<std::string> parts) {
  // Each search starts after the end of the previous match, so parts cannot overlap: "ab" followed
  // by "b" is not found in the text "ab". Taking the earliest match each time leaves the most text
  // for the parts that follow.
  size_t at = 0;
  for (const std::string& part : parts) {
    at = text.find(part, at);
    if (at == std::string::npos) return false;
    at += part.size();
  }
  return true;
}

// Puts one epd word in the rc file and another on the command line. Only the first may take
// effect: the position must be printed before the version banner, while "epddsml" must be reported
// as an unknown option.
TEST(EpdEndToEndTest, CommandsCountFromTheRcFilesSecondPassNotOnTheCommandLine) {
  ScratchDirectory scratch("brenok-epd-e2e");
  scratch.Write("brenok.rc", "epdshow\n");
  RunningProgram program(RunningProgram::InScratch(scratch, {"epddsml"}));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("end\n");
  EXPECT_EQ(program.ExitCode(), 0);
  const std::string& out = program.Output();
  EXPECT_TRUE(InOrder(out, {"EPD Kit revision date: 2026.12.20\n",
                            "ERROR \"epddsml\" is unknown command-line option\n",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n",
                            "Brenok v23.8"}))
      << out;
  // This phrase belongs to the answer of "epddsml", so its absence shows that the word was not run
  // as a command as well as being reported.
  EXPECT_EQ(out.find("moves available"), std::string::npos) << out;
}

TEST(EpdEndToEndTest, TheHelpPagerWaitsForThePersonAtTheTerminal) {
  ScratchDirectory scratch("brenok-epd-e2e");
  RunningProgram::Options options = RunningProgram::InScratch(scratch);
  options.terminal = true;
  RunningProgram program(options);
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("epdhelp\n");
  // The first page comes at once; the line typed at each pause is taken by
  // the pager, through the engine's own reader.
  std::string page;
  ASSERT_TRUE(program.ReadUntil("Press <return> for more command help", &page)) << page;
  EXPECT_NE(page.find("epdapgn: Append PGN game to <file>"), std::string::npos) << page;
  // The help shows ten commands a page and "epdlpgn" is the thirteenth, so finding it here would
  // mean that the pager had not stopped after its first page.
  EXPECT_EQ(page.find("epdlpgn"), std::string::npos) << page;
  // A legal move is typed on purpose. If the pager left the line for the interpreter, the pawn
  // would stand on e4 and the start position expected from "epdshow" below would not appear.
  program.Send("e4\n");
  ASSERT_TRUE(program.ReadUntil("Press <return> for more command help", &page)) << page;
  EXPECT_NE(page.find("epdlpgn: Load PGN game from <file>"), std::string::npos) << page;
  program.Send("\n");
  ASSERT_TRUE(program.ReadUntil("epdtest: EPD glue developer testing", &page)) << page;
  program.Send("epdshow\n");
  ASSERT_TRUE(program.ReadUntil("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"))
      << program.Output();
  program.Send("end\n");
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST(EpdEndToEndTest, LinesTypedDuringAnAnalysisSearchWaitUntilItEnds) {
  ScratchDirectory scratch("brenok-epd-e2e");
  scratch.Write("suite.epd",
                "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - id a;\n"
                "4k3/8/8/8/8/8/8/R3K3 w Q - id b;\n");
  RunningProgram program(RunningProgram::InScratch(scratch));
  // Two seconds a move leave time for the next line to arrive while the first record is still
  // being searched.
  program.Send("xboard\nst 2\nepdpfga suite.epd out.epd\n");
  ASSERT_TRUE(program.ReadUntil("PFGA: EPD record: 1   ID: a\n")) << program.Output();
  // Typed during the first search: run inside it, it would show the first
  // record's position before the second record starts.
  program.Send("epdshow\n");
  std::string part;
  // The trailing newline matches the answer to "epdshow", which prints the four fields alone on a
  // line. The text collected up to there must already announce record 2 and must not hold the
  // first record's placement.
  ASSERT_TRUE(program.ReadUntil("4k3/8/8/8/8/8/8/R3K3 w Q -\n", &part)) << program.Output();
  EXPECT_NE(part.find("PFGA: EPD record: 2   ID: b\n"), std::string::npos) << part;
  EXPECT_EQ(part.find("r1bqkbnr/"), std::string::npos) << part;
  // The file is read only after "epdshow" has answered, which it does once the analysis is over,
  // so one line for each of the two records is expected.
  const std::string analysed = scratch.Read("out.epd");
  EXPECT_EQ(std::count(analysed.begin(), analysed.end(), '\n'), 2) << analysed;
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0);
}

// The referee's end of the two pipes: records out on ".pc1", in on ".pc0".
class RefereePipes {
 public:
  // The pipes are made here, so an object of this class has to exist before the engine is told to
  // use that base name.
  explicit RefereePipes(const std::string& base) : base_(base) {
    mkfifo((base + ".pc0").c_str(), 0600);
    mkfifo((base + ".pc1").c_str(), 0600);
  }
  ~RefereePipes() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
  }

  // Opens both ends once the engine has opened its own; false on time-out.
  bool Open() {
    // The order and the flags matter. A non-blocking open for reading succeeds at once, even
    // without a writer, and lets an engine waiting to open ".pc0" for writing go on. A
    // non-blocking open for writing fails until somebody reads ".pc1", so the loop repeats it
    // until the engine has arrived or 30 seconds have passed.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    in_ = open((base_ + ".pc0").c_str(), O_RDONLY | O_NONBLOCK);
    while ((out_ = open((base_ + ".pc1").c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return in_ >= 0;
  }

  // The function returns void because ASSERT_EQ needs that. A failed assertion leaves only this
  // function, not the test that called it.
  void Send(const std::string& record) {
    const std::string line = record + "\n";
    ASSERT_EQ(write(out_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // The engine's next record; false when none comes in time.
  bool Receive(std::string* record) {
    // Whole records are served from pending_ before anything is read, since one read may bring
    // several records or part of one. With "a;\nb" pending, "a;" is returned and "b" stays until
    // its newline arrives.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      const size_t end = pending_.find('\n');
      if (end != std::string::npos) {
        *record = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return true;
      }
      if (Clock::now() > deadline) return false;
      pollfd entry{in_, POLLIN, 0};
      // The wait is short so that the deadline is checked again regularly. With no writer on the
      // pipe, poll may return at once and read gives 0, and the sleep below keeps that case from
      // spinning.
      poll(&entry, 1, 100);
      char buffer[4096];
      const ssize_t got = read(in_, buffer, sizeof buffer);
      if (got > 0)
        pending_.append(buffer, static_cast<size_t>(got));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

 private:
  std::string base_;
  // Both are -1 until Open succeeds for that end, and the destructor closes only those that were
  // opened.
  int in_ = -1, out_ = -1;
  // Bytes already read from the engine but not yet returned as a record.
  std::string pending_;
};

// The text of an operation's operand in a record, or "".
std::string Operand(const std::string& line, int index) {
  // Only the first operand is looked at. The text is copied into a string before the record that
  // owns it is released. An empty result can mean an undecodable line, a missing operation or one
  // without an operand.
  EPDRecord* record = EPDDecodeRecord(line.c_str());
  std::string text;
  if (record) {
    const EPDOperation* operation = EPDFindOperationByIndex(record, index);
    if (operation && operation->first_operand) text = operation->first_operand->text;
  }
  EPDReleaseRecord(record);
  return text;
}

// The referee's own record of the game, in its kit.
class RefereeBoard {
 public:
  // The state lives in the kit's globals and not in the object, so two boards used at the same
  // time would share one position. PlayGame therefore makes one for each game and drops it at the
  // end.
  RefereeBoard() {
    InitEpdKit();
    GenerateKitMoves();
  }
  // Having no legal move, by mate or stalemate, is the only end known here. The answer is right
  // only while the move list belongs to the current position, which Play ensures by generating it
  // anew.
  bool Over() const { return EPDCurrentMoveList.count == 0; }
  // The text is decoded against the current position, and false comes back with the board
  // unchanged if it names no move there. The move is copied before the board changes, so the
  // update does not depend on the pointer the decoder returned.
  bool Play(const std::string& san) {
    const EPDMove* move = EPDSANDecode(san.c_str());
    if (!move) return false;
    const EPDMove copy = *move;
    EPDExecuteUpdate(copy);
    EPDClearHistory();
    return GenerateKitMoves();
  }
  // Must not be called when Over() is true, because the remainder would then be taken by zero.
  std::string Choose(std::mt19937& random) const {
    char san[EPDSANSize];
    EPDMoveToSAN(EPDCurrentMoveList.items[random() % EPDCurrentMoveList.count], san);
    return san;
  }
  // The encoder hands over text that the caller must release through the kit, so a string copy is
  // what leaves this method.
  std::string Position() const {
    char* text = EPDEncodePosition(EPDCurrentBoard.squares, EPDCurrentEnvironment.active_colour,
                                   EPDCurrentEnvironment.castling, EPDCurrentEnvironment.ep_square);
    const std::string copy = text;
    EPDMemoryRelease(text);
    return copy;
  }
};

// Ends in a blank so that operations can be appended directly. The empty board is a mere carrier:
// the game itself is followed through the moves, and the engine's replies carry the real position.
constexpr const char* kBoard = "8/8/8/8/8/8/8/8 w - - ";

// Plays one game: the engine is White when engine_white, the referee's side
// moves at random. Returns the final position's placement and side to move.
std::string PlayGame(RefereePipes& pipes, bool engine_white, int plies, std::mt19937& random) {
  RefereeBoard board;
  pipes.Send(std::string(kBoard) + "refcom reset;");
  std::string pending;  // the referee's move to send with the next command
  // As White the referee moves first. The move is already on the board here but reaches the engine
  // only with the first "respond" record.
  if (!engine_white) {
    pending = board.Choose(random);
    EXPECT_TRUE(board.Play(pending));
  }
  // One round is an engine move and a referee move, hence the step of two: 40 plies allow at most
  // 20 rounds.
  for (int ply = 0; ply < plies && !board.Over(); ply += 2) {
    // The pending move is already played here, so this is the position the engine must answer
    // from. The comparison below cuts the text at its last blank, which leaves the en passant
    // field out.
    const std::string before = board.Position();
    pipes.Send(std::string(kBoard) + "refcom respond;" + (pending.empty() ? "" : " sm " + pending + ";"));
    std::string reply;
    EXPECT_TRUE(pipes.Receive(&reply));
    EXPECT_EQ(Operand(reply, EPDOpRefreq), "reply") << reply;
    // The reply stands on the position the engine was asked to move in.
    EXPECT_EQ(reply.substr(0, reply.find(" refreq")).substr(0, before.rfind(' ')),
              before.substr(0, before.rfind(' ')))
        << reply;
    const std::string move = Operand(reply, EPDOpSm);
    // The round began with legal moves on the board, so a reply without a move fails the
    // expectation, and the loop ends instead of playing an empty string.
    if (move.empty()) {
      EXPECT_TRUE(board.Over()) << reply;
      break;
    }
    EXPECT_TRUE(board.Play(move)) << move;
    // The engine has received this move by now. Clearing it keeps a game that ends on the engine's
    // own move from sending it a second time below.
    pending.clear();
    if (board.Over()) break;
    pending = board.Choose(random);
    EXPECT_TRUE(board.Play(pending));
  }
  // The referee's last move has been played here but not sent. "execute" delivers it without
  // asking for a reply, so both sides finish on the same position.
  if (!pending.empty()) pipes.Send(std::string(kBoard) + "refcom execute; sm " + pending + ";");
  pipes.Send(std::string(kBoard) + "refcom inform; ptp Event \"Referee test\" White \"A\" Black \"B\" Result 1/2-1/2;");
  pipes.Send(std::string(kBoard) + "refcom conclude;");
  const std::string position = board.Position();
  // Keeps the text up to the side to move: in "8/8/8/8/8/8/8/8 w - -" the first blank is at 15, so
  // 17 characters remain.
  return position.substr(0, position.find(' ') + 2);
}

TEST(EpdEndToEndTest, GamesUnderAScriptedRefereeThroughNamedPipes) {
  ScratchDirectory scratch("brenok-epd-e2e");
  RunningProgram program(RunningProgram::InScratch(scratch));
  RefereePipes pipes(scratch.Path() + "/game1");
  // The engine's own game, set aside while the referee's games are played.
  program.Send("xboard\nforce\nd4\nNf6\nsd 3\nepdcomm game1\n");
  ASSERT_TRUE(program.ReadUntil("Kesmor slave mode begin\n")) << program.Output();
  ASSERT_TRUE(pipes.Open());
  std::string sign_on;
  ASSERT_TRUE(pipes.Receive(&sign_on));
  EXPECT_EQ(sign_on, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - refreq sign_on;");

  std::mt19937 random(16);
  const std::string first = PlayGame(pipes, true, 40, random);
  const std::string second = PlayGame(pipes, false, 30, random);
  pipes.Send(std::string(kBoard) + "refcom disconnect;");
  ASSERT_TRUE(program.ReadUntil("Kesmor slave mode end\n")) << program.Output();
  // The engine is back at its prompt and takes epd commands, in its own
  // game again: the board, the game's text and the game file agree, and the
  // next move goes behind the game's own moves.
  std::string after;
  program.Send("epdnoop\nepdshow\nepddpgn\n");
  ASSERT_TRUE(program.ReadUntil("\n1. d4 Nf6 *\n", &after)) << program.Output();
  EXPECT_NE(after.find("rnbqkb1r/pppppppp/5n2/8/3P4/8/PPP1PPPP/RNBQKBNR w KQkq -\n"),
            std::string::npos)
      << after;
  EXPECT_EQ(after.find(second), std::string::npos) << after;
  program.Send("c4\nepddpgn\n");
  ASSERT_TRUE(program.ReadUntil("\n1. d4 Nf6 2. c4 *\n")) << program.Output();
  EXPECT_EQ(scratch.Read("game.001"), "       d4\n      Nf6\n       c4\n");

  // Both games in one file named by the engine's process, its game file gone.
  std::string games_file, history_file;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
    const std::string name = entry.path().filename().string();
    if (name[0] == 'c' && entry.path().extension() == ".pgn") games_file = name;
    if (name[0] == 'h' && entry.path().extension() == ".pml") history_file = name;
  }
  ASSERT_FALSE(games_file.empty());
  EXPECT_TRUE(history_file.empty()) << history_file;
  const std::string games = scratch.Read(games_file);
  EXPECT_EQ(std::count(games.begin(), games.end(), '['), 14) << games;
  EXPECT_NE(games.find("[Event \"Referee test\"]"), std::string::npos) << games;
  EXPECT_NE(games.find(" 3. "), std::string::npos) << games;

  if (!PgnExtract().empty()) {
    const std::string command = "'" + PgnExtract() + "' -s -F -o'" + scratch.Path() +
                                "/out.pgn' -l'" + scratch.Path() + "/log.txt' '" + scratch.Path() +
                                "/" + games_file + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = scratch.Read("out.pgn");
    const std::string log = scratch.Read("log.txt");
    EXPECT_EQ(log.find("Failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    EXPECT_TRUE(InOrder(out, {"{ \"" + first, "{ \"" + second})) << out;
  }
  program.Send("end\n");
  EXPECT_EQ(program.ExitCode(), 0);
}

TEST(EpdEndToEndTest, AnUnreadableRefereeMoveEndsTheLinkWithAFault) {
  ScratchDirectory scratch("brenok-epd-e2e");
  RunningProgram program(RunningProgram::InScratch(scratch));
  RefereePipes pipes(scratch.Path() + "/game2");
  program.Send("epdcomm game2\n");
  ASSERT_TRUE(pipes.Open());
  std::string sign_on;
  ASSERT_TRUE(pipes.Receive(&sign_on));
  pipes.Send(std::string(kBoard) + "refcom reset;");
  // No white piece can reach e5 from the start position, so this move cannot be decoded there. The
  // link must close with a message, and the engine must still answer commands on an unchanged
  // board.
  pipes.Send(std::string(kBoard) + "refcom execute; sm e5;");
  std::string part;
  ASSERT_TRUE(program.ReadUntil("EG fault: a problem occurred during epdcomm processing\n", &part))
      << program.Output();
  EXPECT_TRUE(InOrder(part, {"Illegal move", "Kesmor slave mode end\n"})) << part;
  program.Send("epdshow\n");
  ASSERT_TRUE(program.ReadUntil("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n"))
      << program.Output();
  program.Send("end\n");
  EXPECT_EQ(program.ExitCode(), 0);
}

}  // namespace
