// The opening book with the built program: a book built at the console from
// PGN is played from, at the console and under the interface protocol, and
// the game's result is learned into book.bin.
#include <string>

#include "frontend/program_fixture.h"
#include "frontend/scratch_directory.h"

namespace {

std::string Game(const std::string& result, const std::string& moves) {
  return "[Event \"e2e\"]\n[Site \"here\"]\n[Result \"" + result + "\"]\n\n" + moves + " " +
         result + "\n\n";
}

// e4 with e5 and Nf3 three times, d4 with d5 and c4 once, all won by White.
void WriteGames(const ScratchDirectory& scratch) {
  std::string pgn;
  for (int i = 0; i < 3; i++) pgn += Game("1-0", "1. e4 e5 2. Nf3 Nc6");
  pgn += Game("1-0", "1. d4 d5 2. c4 e6");
  scratch.Write("games.pgn", pgn);
}

// Builds book.bin in scratch with the program itself.
void BuildBook(const ScratchDirectory& scratch) {
  RunningProgram program(RunningProgram::InScratch(scratch));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("book.bin create games.pgn 40\n");
  ASSERT_TRUE(program.ReadUntil("book contains 8 unique positions.\n")) << program.Output();
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0);
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

TEST(BookEndToEndTest, ConsolePlaysFromTheBookItBuilt) {
  ScratchDirectory scratch("brenok-book-e2e");
  WriteGames(scratch);
  RunningProgram program(RunningProgram::InScratch(scratch));
  ASSERT_TRUE(program.ReadUntil("White(1): ")) << program.Output();
  program.Send("book.bin create games.pgn 40\n");
  ASSERT_TRUE(program.ReadUntil("book contains 8 unique positions.\n")) << program.Output();
  program.Send("go\n");
  ASSERT_TRUE(program.ReadUntil("Black(1): ")) << program.Output();
  const std::string& out = program.Output();
  EXPECT_NE(out.find("               book moves {"), std::string::npos) << out;
  EXPECT_TRUE(out.find("White(1): e4\n") != std::string::npos ||
              out.find("White(1): d4\n") != std::string::npos)
      << out;
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0);
}

// Under the protocol the engine plays two book moves as White, predicting
// the replies; the lost game is learned into the book: the two book moves
// it chose take the loss, three pawns each.
TEST(BookEndToEndTest, InterfacePlaysBookMovesAndLearnsTheResult) {
  ScratchDirectory scratch("brenok-book-e2e");
  WriteGames(scratch);
  BuildBook(scratch);
  const std::string loss(std::string("\x00\x00\x40\xc0", 4));
  ASSERT_EQ(CountOf(scratch.Read("book.bin"), loss), 0);
  RunningProgram program(RunningProgram::InScratch(scratch));
  program.Send("xboard\nprotover 2\nnew\nhard\ngo\n");
  ASSERT_TRUE(program.ReadUntil("move ")) << program.Output();
  ASSERT_TRUE(program.ReadUntil("\n")) << program.Output();
  const bool king_pawn = program.Output().find("move e4\n") != std::string::npos;
  ASSERT_TRUE(king_pawn || program.Output().find("move d4\n") != std::string::npos)
      << program.Output();
  program.Send(king_pawn ? "e5\n" : "d5\n");
  ASSERT_TRUE(program.ReadUntil(king_pawn ? "move Nf3\n" : "move c4\n")) << program.Output();
  program.Send("result 0-1 {White resigns}\n");
  program.Send("quit\n");
  EXPECT_EQ(program.ExitCode(), 0) << program.Output();
  EXPECT_EQ(CountOf(scratch.Read("book.bin"), loss), 2) << program.Output();
}

}  // namespace
