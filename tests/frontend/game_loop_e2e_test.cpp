// Whole games with the built program: at the console on a pseudo-terminal,
// and as an xboard/winboard interface hears it through pipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/program_fixture.h"
#include "frontend/scratch_directory.h"

namespace {

// The program on a terminal (the console) or on two pipes (an interface),
// sent whole lines.
class Game : public RunningProgram {
 public:
  Game(const ScratchDirectory& scratch, bool terminal)
      : RunningProgram(GameOptions(scratch, terminal)) {}

  void Send(const std::string& line) { RunningProgram::Send(line + "\n"); }

  // Reads until the output after the mark holds text; returns what came
  // from the mark to the end of text and moves the mark there. Fails the
  // test (and returns what came) when the program ends or patience runs out.
  std::string Until(const std::string& text) {
    std::string part;
    if (!ReadUntil(text, &part))
      ADD_FAILURE() << "never came: " << text << "\n--- output ---\n" << Output();
    return part;
  }

  // The rest of the line after the mark (its line end dropped).
  std::string RestOfLine() {
    std::string line = Until("\n");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }

  // Sends "quit" and waits for the end; the exit code, or -1.
  int Quit() {
    Send("quit");
    return ExitCode();
  }

 private:
  static Options GameOptions(const ScratchDirectory& scratch, bool terminal) {
    Options options = InScratch(scratch);
    options.terminal = terminal;
    // Whole games on a loaded machine.
    options.patience_ms = 60000;
    return options;
  }
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Lines that begin with "move ": the moves the interface was sent.
int MoveLines(const std::string& text) {
  int count = 0;
  const std::string lines = "\n" + text;
  for (size_t at = lines.find("\nmove "); at != std::string::npos;
       at = lines.find("\nmove ", at + 1))
    count++;
  return count;
}

// An interface session after the handshake, the engine playing Black; false
// when the program did not start.
bool StartInterface(Game& game, const std::string& time_setting) {
  if (!game.Started()) return false;
  game.Until("White(1): ");
  game.Send("xboard");
  game.Send("protover 2");
  game.Until("feature done=1\n");
  game.Send("new");
  game.Send(time_setting);
  game.Send("post");
  return true;
}

// A console session at its first prompt, without the bell before the
// engine's moves; false when the program did not start.
bool StartConsole(Game& game) {
  if (!game.Started()) return false;
  game.Until("\nWhite(1): ");
  game.Send("alarm off");
  game.Until("White(1): ");
  return true;
}

// ---------------------------------------------------------------- console

TEST(ConsoleGameTest, PromptsMovesAndTimeLines) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, true);
  ASSERT_TRUE(StartConsole(game));
  game.Send("sd 3");
  game.Until("White(1): ");
  game.Send("e4");
  std::string reply = game.Until("\nBlack(1): ");
  EXPECT_TRUE(Has(reply, "              time used:")) << reply;
  const std::string move = game.RestOfLine();
  EXPECT_FALSE(move.empty());
  reply = game.Until("White(2): ");
  EXPECT_TRUE(Has(reply, "              time used:")) << reply;
  game.Send("d4");
  game.Until("\nBlack(2): ");
  game.Until("White(3): ");
  EXPECT_EQ(game.Quit(), 0) << game.Output();
  // The game file holds both sides' moves in their slots.
  const std::string slots = scratch.Read("game.001");
  ASSERT_GE(slots.size(), 40u) << slots;
  EXPECT_EQ(slots.substr(0, 10), "       e4\n");
  EXPECT_EQ(slots.substr(20, 10), "       d4\n");
  EXPECT_EQ(slots.substr(10, 9).find(move), 9 - move.size()) << slots;
  // Every line read is logged under the side to move, commands too.
  const std::string log = scratch.Read("log.001");
  for (const char* line : {"White(1): sd 3\n", "White(1): e4\n", "White(2): d4\n"})
    EXPECT_TRUE(Has(log, line)) << line << log;
}

TEST(ConsoleGameTest, MateInTwoIsAnnounced) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, true);
  ASSERT_TRUE(StartConsole(game));
  game.Send("sd 6");
  game.Send("setboard 1k6/8/2K5/8/8/8/8/7R b - -");
  game.Until("Black(1): ");
  game.Send("Ka8");
  const std::string reply = game.Until("\nWhite(2): ");
  EXPECT_TRUE(Has(reply, "\nmate in 2 moves.\n")) << reply;
  EXPECT_EQ(game.Quit(), 0);
}

TEST(ConsoleGameTest, MatingMoveEndsWithTheResult) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, true);
  ASSERT_TRUE(StartConsole(game));
  game.Send("sd 4");
  game.Send("setboard 6k1/5ppp/8/8/8/p7/8/3R2K1 b - -");
  game.Until("Black(1): ");
  game.Send("a2");
  game.Until("\nWhite(2): Rd8#\n");
  game.Until("1-0 {White mates}\n");
  EXPECT_EQ(game.Quit(), 0);
}

TEST(ConsoleGameTest, InsufficientMaterialIsClaimedAndPlayGoesOn) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, true);
  ASSERT_TRUE(StartConsole(game));
  game.Send("sd 3");
  game.Send("setboard 4k3/8/8/8/8/8/3p4/4KB2 w - -");
  game.Until("White(1): ");
  game.Send("Kxd2");
  const std::string reply = game.Until("\nBlack(1): ");
  EXPECT_TRUE(Has(reply, "I claim a draw due to insufficient material.\n")) << reply;
  // The claim does not end the game at the console: the engine answers.
  const std::string after = game.Until("White(2): ");
  EXPECT_TRUE(Has(after, "I claim a draw due to insufficient material after my move.\n")) << after;
  EXPECT_FALSE(Has(after, "1/2-1/2")) << after;
  EXPECT_EQ(game.Quit(), 0);
}

TEST(ConsoleGameTest, DrawOffersAndResignation) {
  struct {
    const char* name;
    const char* setup;
    const char* fen;
    const char* move;
    std::vector<const char*> shown;
  } cases[] = {
      {"a lost engine accepts",
       "draw",
       "3qk3/8/8/8/8/8/8/4K3 b - -",
       "Qd7",
       {"Draw accepted.\n", "1/2-1/2 {Draw agreed}\n", "\nWhite(2): K"}},
      {"an even engine declines",
       "draw",
       "3qk3/8/8/8/8/8/8/3QK3 b - -",
       "Ke7",
       {"Draw declined.\n", "\nWhite(2): "}},
      {"a hopeless engine resigns and still moves",
       "resign 9 1",
       "r2qk3/8/8/8/8/8/8/4K3 b - -",
       "Qd7",
       {"0-1 {White resigns}\n", "\nWhite(2): K"}},
      {"drawish material makes the engine offer",
       "echo",
       "4k3/8/8/3n4/8/8/3B4/4K3 b - -",
       "Ke7",
       {"\nI offer a draw.\n\n", "\nWhite(2): "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch("brenok-game");
    Game game(scratch, true);
    ASSERT_TRUE(StartConsole(game));
    game.Send("sd 3");
    game.Send(std::string("setboard ") + c.fen);
    game.Until("Black(1): ");
    game.Send(c.setup);
    game.Until("Black(1): ");
    game.Send(c.move);
    game.Until("White(2): ");
    game.Until("Black(2): ");
    size_t at = 0;
    for (const char* part : c.shown) {
      const size_t found = game.Output().find(part, at);
      EXPECT_NE(found, std::string::npos) << part << "\n" << game.Output();
      if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(game.Quit(), 0);
  }
}

// The predicted move comes while the engine ponders: the search goes on as
// the engine's own, and its move follows without a second search.
TEST(ConsoleGameTest, PonderHitAtTheConsole) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, true);
  ASSERT_TRUE(StartConsole(game));
  game.Send("st 1");
  game.Send("e4");
  game.Until("\nBlack(1): ");
  game.RestOfLine();
  const std::string line = game.Until(" [pondering]");
  const size_t end = line.size() - strlen(" [pondering]");
  const size_t begin = line.rfind("): ", end) + 3;
  ASSERT_LT(begin, end) << line;
  const std::string predicted = line.substr(begin, end - begin);
  game.Send(predicted);
  const std::string hit = game.Until("\nBlack(2): ");
  EXPECT_TRUE(Has(hit, "predicted move made.\n")) << hit;
  game.RestOfLine();
  EXPECT_EQ(game.Quit(), 0);
  EXPECT_EQ(scratch.Read("game.001").substr(20, 10),
            std::string(9 - predicted.size(), ' ') + predicted + "\n");
}

// ------------------------------------------------------------- interface

TEST(InterfaceGameTest, MovesInAndOut) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "sd 3"));
  game.Send("e2e4");
  std::string heard = game.Until("\nmove ");
  const std::string first = game.RestOfLine();
  EXPECT_FALSE(first.empty());
  game.Send("d2d4");
  heard += game.Until("\nmove ");
  // A word that is no move is an unknown command to the interface; an
  // illegal move is refused as a move.
  game.Send("zzfrob");
  heard += game.Until("Error (unknown command): zzfrob\n");
  game.Send("e2e5");
  heard += game.Until("Illegal move: e2e5\n");
  game.Send("ping 7");
  heard += game.Until("pong 7\n");
  EXPECT_EQ(game.Quit(), 0);
  EXPECT_FALSE(Has(heard, "Illegal move: zzfrob")) << heard;
  // Console lines stay out of the interface's way.
  EXPECT_FALSE(Has(heard, "White(")) << heard;
  EXPECT_FALSE(Has(heard, "Black(")) << heard;
  EXPECT_FALSE(Has(heard, "time used")) << heard;
}

// Thinking lines carry the score from the engine's side: Black, a queen up.
TEST(InterfaceGameTest, ThinkingScoreFromTheEnginesSide) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "sd 4"));
  game.Send("setboard 3qk3/8/8/8/8/8/8/4K3 w - -");
  game.Send("e1e2");
  const std::string reply = game.Until("\nmove ");
  const size_t at = reply.rfind("\n\t");
  ASSERT_NE(at, std::string::npos) << reply;
  int depth = 0, score = 0;
  ASSERT_EQ(sscanf(reply.c_str() + at + 2, "%d %d", &depth, &score), 2) << reply;
  EXPECT_GT(score, 500) << reply;
  EXPECT_EQ(game.Quit(), 0);
}

// "force" and "new" while the engine thinks: no move for the abandoned
// search, and the command takes effect.
TEST(InterfaceGameTest, ForceAndNewDuringTheEnginesSearch) {
  for (const char* command : {"force", "new"}) {
    SCOPED_TRACE(command);
    ScratchDirectory scratch("brenok-game");
    Game game(scratch, false);
    ASSERT_TRUE(StartInterface(game, "st 30"));
    game.Send("e2e4");
    game.Until("\n\t");  // the search has shown a line: it runs
    game.Send(command);
    game.Send("ping 1");
    const std::string meanwhile = game.Until("pong 1\n");
    EXPECT_EQ(MoveLines(meanwhile), 0) << meanwhile;
    game.Send("st 1");
    if (!strcmp(command, "force")) {
      // Force mode: Black's move is recorded, and "go" makes the engine play
      // White, the side to move.
      game.Send("e7e5");
      game.Send("ping 2");
      EXPECT_EQ(MoveLines(game.Until("pong 2\n")), 0);
      game.Send("go");
      game.Until("\nmove ");
      EXPECT_EQ(scratch.Read("game.001").substr(0, 20), "       e4\n       e5\n");
    } else {
      // A new game: White's first move again, answered by the engine.
      game.Send("d2d4");
      game.Until("\nmove ");
    }
    EXPECT_FALSE(Has(game.Output(), "Illegal move")) << game.Output();
    EXPECT_EQ(game.Quit(), 0);
  }
}

TEST(InterfaceGameTest, PingDuringTheSearchIsAnsweredAfterTheMove) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "st 2"));
  game.Send("e2e4");
  game.Until("\n\t");
  game.Send("ping 5");
  const std::string reply = game.Until("pong 5\n");
  EXPECT_EQ(MoveLines(reply), 1) << reply;
  EXPECT_LT(reply.find("\nmove "), reply.find("pong 5")) << reply;
  EXPECT_EQ(game.Quit(), 0);
}

// A line the engine's own search must refuse runs once the engine is idle.
TEST(InterfaceGameTest, RefusedLineRunsAfterTheMove) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "st 2"));
  game.Send("e2e4");
  game.Until("\n\t");
  game.Send("setboard k7/8/8/8/8/8/8/7K w - -");
  game.Until("\nmove ");
  game.Send("force");
  game.Send("st 1");
  game.Send("go");
  game.Until("\nmove ");
  const std::string move = game.RestOfLine();
  EXPECT_TRUE(move == "Kg1" || move == "Kg2" || move == "Kh2") << move << "\n" << game.Output();
  EXPECT_EQ(game.Quit(), 0);
}

// After a refused "setboard" the engine plays from the initial position it
// announces, not from the position before: White's first move.
TEST(InterfaceGameTest, RefusedSetboardPlaysFromTheInitialPosition) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "sd 2"));
  game.Send("force");
  // Black to move, with only king moves.
  game.Send("setboard 7k/8/8/8/8/8/8/K6R b - -");
  game.Send("setboard 8/8/8/8/8/8/8/K7 w - -");
  game.Until("Illegal position, using normal initial chess position\n");
  game.Send("go");
  game.Until("\nmove ");
  const std::string move = game.RestOfLine();
  const std::vector<std::string> first_moves = {"a3", "a4", "b3",  "b4",  "c3",  "c4", "d3",
                                                "d4", "e3", "e4",  "f3",  "f4",  "g3", "g4",
                                                "h3", "h4", "Na3", "Nc3", "Nf3", "Nh3"};
  EXPECT_NE(std::find(first_moves.begin(), first_moves.end(), move), first_moves.end())
      << move << "\n"
      << game.Output();
  EXPECT_EQ(game.Quit(), 0);
}

// The opponent plays the predicted move ("Hint"), then the interface sends
// "force" or "new" while the search goes on as the engine's own: the move is
// entered all the same, and no move is sent for the search.
TEST(InterfaceGameTest, PonderHitThenForceOrNew) {
  for (const char* command : {"force", "new"}) {
    SCOPED_TRACE(command);
    ScratchDirectory scratch("brenok-game");
    Game game(scratch, false);
    ASSERT_TRUE(StartInterface(game, "st 1"));
    game.Send("e2e4");
    game.Until("\nmove ");
    const std::string reply = game.RestOfLine();
    game.Until("Hint: ");
    const std::string predicted = game.RestOfLine();
    // The hit and the command in one go: the command comes while the search
    // goes on as the engine's own.
    game.Send(predicted + "\n" + command + "\nping 1");
    const std::string meanwhile = game.Until("pong 1\n");
    EXPECT_EQ(MoveLines(meanwhile), 0) << meanwhile;
    EXPECT_EQ(game.Quit(), 0);
    const std::string slots = scratch.Read("game.001");
    ASSERT_GE(slots.size(), 30u) << slots;
    EXPECT_EQ(slots.substr(10, 10), std::string(9 - reply.size(), ' ') + reply + "\n") << slots;
    EXPECT_EQ(slots.substr(20, 10), std::string(9 - predicted.size(), ' ') + predicted + "\n")
        << slots;
    EXPECT_TRUE(Has(scratch.Read("log.001"), "predicted move made.\n"));
  }
}

TEST(InterfaceGameTest, PonderHitIsAnsweredWithoutASecondSearch) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "st 1"));
  game.Send("e2e4");
  game.Until("\nmove ");
  game.Until("Hint: ");
  const std::string predicted = game.RestOfLine();
  game.Send(predicted);
  const std::string reply = game.Until("\nmove ");
  EXPECT_FALSE(Has(reply, "Illegal")) << reply;
  EXPECT_EQ(game.Quit(), 0);
  const std::string log = scratch.Read("log.001");
  EXPECT_TRUE(Has(log, "predicted move made.\n")) << log;
}

// After its result the engine sends no more moves for that game.
TEST(InterfaceGameTest, NoMoveAfterTheEnginesResult) {
  struct {
    const char* name;
    const char* setup;
    const char* fen;
    const char* move;
    const char* result;
  } cases[] = {
      {"resignation", "resign 9 1", "r2qk3/8/8/8/8/8/8/4K3 b - -", "d8d7", "resign\n"},
      {"accepted draw", "draw", "3qk3/8/8/8/8/8/8/4K3 b - -", "d8d7", "1/2-1/2 {Draw agreed}\n"},
      {"claimed draw", "echo", "4k3/8/8/8/8/2b5/3P4/4K3 b - -", "c3d2",
       "1/2-1/2 {Insufficient material}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch("brenok-game");
    Game game(scratch, false);
    ASSERT_TRUE(StartInterface(game, "sd 3"));
    game.Send("force");
    game.Send(std::string("setboard ") + c.fen);
    game.Send(c.setup);
    game.Send("playother");  // the engine plays White, Black to move
    game.Send(c.move);
    const std::string reply = game.Until(c.result);
    game.Send("ping 1");
    const std::string after = game.Until("pong 1\n");
    EXPECT_EQ(MoveLines(reply + after), 0) << reply << after;
    // Neither a further move nor "go" brings a move for this game.
    game.Send("go");
    game.Send("ping 2");
    EXPECT_EQ(MoveLines(game.Until("pong 2\n")), 0);
    EXPECT_EQ(game.Quit(), 0);
  }
}

// The lines that begin with prefix, from the mark on: the rest of each line
// after prefix.
std::vector<std::string> LinesAfter(Game& game, const std::string& prefix, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; i++) {
    game.Until(prefix);
    lines.push_back(game.RestOfLine());
  }
  return lines;
}

// While the engine ponders, the search makes its moves on the block that
// holds the game position: what "savepos" writes must still be the game's,
// the same as once the engine is idle again.
TEST(InterfaceGameTest, GamePositionWhilePonderingIsTheGames) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "st 1"));
  game.Send("e2e4");
  game.Until("\nmove ");
  game.RestOfLine();
  game.Until("Hint: ");
  game.RestOfLine();
  game.Until("\n\t");  // the ponder search has shown a line: it runs
  std::string pondering;
  for (int i = 0; i < 3; i++) {
    game.Send("savepos");
    const std::string fen = LinesAfter(game, "setboard ", 1)[0];
    if (i > 0) {
      EXPECT_EQ(fen, pondering);
    }
    pondering = fen;
  }
  game.Send("force");
  game.Send("savepos");
  const std::string idle = LinesAfter(game, "setboard ", 1)[0];
  EXPECT_EQ(pondering, idle);
  // White to move after 1.e4 and the reply, every right still held.
  EXPECT_NE(idle.find(" w KQkq "), std::string::npos) << idle;
  EXPECT_EQ(game.Quit(), 0);
}

// Ten lines the engine's own search must refuse: each is run, in the order
// sent, once the engine has moved.
TEST(InterfaceGameTest, EveryLineRefusedDuringTheSearchRunsAfterIt) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "st 2"));
  game.Send("e2e4");
  game.Until("\n\t");
  std::string lines;
  for (int k = 64; k <= 32768; k *= 2) lines += "hash " + std::to_string(k) + "K\n";
  game.Send(lines + "ping 9");
  game.Until("pong 9\n");
  EXPECT_EQ(game.Quit(), 0);
  // The log holds what the interface does not see: the refusals and then
  // the ten reports, in order, after the move.
  const std::string log = scratch.Read("log.001");
  size_t at = log.find("command not legal now.");
  ASSERT_NE(at, std::string::npos) << log;
  for (int k = 64; k <= 32768; k *= 2) {
    const std::string size = k < 1024 ? std::to_string(k) + "K" : std::to_string(k / 1024) + "M";
    const size_t report = log.find("hash table memory = " + size + " bytes", at);
    EXPECT_NE(report, std::string::npos) << size << "\n" << log;
    if (report != std::string::npos) at = report;
  }
  EXPECT_EQ(log.find("is dropped"), std::string::npos) << log;
}

// A stalemated engine tells the interface once.
TEST(InterfaceGameTest, StalemateIsAnnouncedOnce) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "sd 3"));
  game.Send("setboard 7k/5Q2/6K1/8/8/8/8/8 b - -");
  game.Send("go");
  game.Send("ping 1");
  const std::string reply = game.Until("pong 1\n");
  const size_t first = reply.find("1/2-1/2 {stalemate}");
  ASSERT_NE(first, std::string::npos) << reply;
  EXPECT_EQ(reply.find("1/2-1/2 {stalemate}", first + 1), std::string::npos) << reply;
  EXPECT_EQ(MoveLines(reply), 0) << reply;
  EXPECT_EQ(game.Quit(), 0);
}

// Thinking lines give a mate in n moves as 100000 + n, the interface's
// convention, not as the search's score near 32768.
TEST(InterfaceGameTest, MateScoresInTheInterfacesTerms) {
  ScratchDirectory scratch("brenok-game");
  Game game(scratch, false);
  ASSERT_TRUE(StartInterface(game, "sd 6"));
  game.Send("setboard 1k6/8/2K5/8/8/8/8/7R b - -");
  game.Send("b8a8");  // the engine, White, mates in two
  const std::string reply = game.Until("\nmove ");
  bool mate_line = false;
  for (size_t at = reply.find("\n\t"); at != std::string::npos; at = reply.find("\n\t", at + 1)) {
    int depth = 0, score = 0;
    if (sscanf(reply.c_str() + at + 2, "%d %d", &depth, &score) != 2) continue;
    EXPECT_LT(std::abs(score) % 100000, 32000) << reply;
    if (score == 100002) mate_line = true;
  }
  EXPECT_TRUE(mate_line) << reply;
  EXPECT_EQ(game.Quit(), 0);
}

// Lines sent right behind "input" or "exit" in one write are not lost: a
// command file's lines run first, where "input" stood, and then the lines
// behind it; "exit" at standard input drops nothing.
TEST(InterfaceGameTest, LinesBehindInputAndExitAreKept) {
  struct {
    const char* name;
    const char* file;  // the command file's lines
    std::string write;
    std::vector<const char*> pongs;
  } cases[] = {
      {"exit at standard input", "", "exit\nping 2", {"pong 2"}},
      {"input then a ping", "ping 41\n", "input commands.txt\nping 42", {"pong 41", "pong 42"}},
      {"a file that ends with exit", "ping 51\nexit\nping 50\n", "input commands.txt\nping 52",
       {"pong 51", "pong 52"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch("brenok-game");
    scratch.Write("commands.txt", c.file);
    Game game(scratch, false);
    ASSERT_TRUE(StartInterface(game, "sd 3"));
    game.Send(c.write);
    std::string heard;
    for (const char* pong : c.pongs) heard += game.Until(std::string(pong) + "\n");
    EXPECT_EQ(heard.find("pong 50"), std::string::npos) << heard;
    EXPECT_EQ(game.Quit(), 0);
  }
}

}  // namespace
