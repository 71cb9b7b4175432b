#include "frontend/pgn_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/game_record_fixture.h"

namespace {

class PgnReaderTest : public GameRecordTest {
 protected:
  void TearDown() override {
    if (file_) fclose(file_);
    file_ = nullptr;
    GameRecordTest::TearDown();
  }
  // Resets the reader on a file holding text.
  void Open(const std::string& text) {
    if (file_) fclose(file_);
    file_ = tmpfile();
    ASSERT_NE(file_, nullptr);
    fwrite(text.data(), 1, text.size(), file_);
    rewind(file_);
    ReadPgnToken(nullptr, 0);
  }
  // Every token up to the end of the file as "code:token", with "@weight"
  // when a play weight came with it, joined by blanks.
  std::string Tokens(int mode) {
    std::string all;
    for (int guard = 0; guard < 100000; guard++) {
      const int code = ReadPgnToken(file_, mode);
      if (code < 0) return all;
      if (!all.empty()) all += " ";
      all += std::to_string(code);
      all += ':';
      all += code == 1 ? "tag" : command_line;
      if (pgn_play_value) {
        all += '@';
        all += std::to_string(pgn_play_value);
      }
    }
    return all + " <no end>";
  }
  FILE* file_ = nullptr;
};

TEST_F(PgnReaderTest, MoveTextBecomesTokens) {
  struct {
    const char* name;
    const char* text;
    int mode;
    const char* tokens;
  } cases[] = {
      {"move numbers", "1.e4 e5 2.Nf3\n", 0, "0:e4 0:e5 0:Nf3"},
      {"play weight", "1. e4 {play 25} e5\n", 0, "0:e4@25 0:e5"},
      {"first play of the line", "e4 {good} e5 {play 7}\n", 0, "0:e4@7 0:e5@7"},
      {"play without a number", "e4 {play}\n", 0, "0:e4"},
      {"results and stars", "1-0 0-1 1/2-1/2 * $1 12...\n", 0, "0:1-0 0:0-1 0:1/2-1/2"},
      {"variation skipped", "(1... e5 2. Nf3) d5\n", 0, "0:d5"},
      {"variation move in mode 1", "(1... e5 2. Nf3) d5\n", 1, "2:e5 0:d5"},
      {"move glued to a brace", "e4{ a comment } e5\n", 0, "0:e5"},
      {"comment over lines", "e4 {a\nlong\ncomment} e5\n", 0, "0:e4 0:e5"},
      {"nested variation", "e4 (e3 (d4) c4) e5\n", 1, "0:e4 2:e3 0:e5"},
      {"brackets inside a comment", "e4 {[%clk 0:03:00]} e5\n", 0, "0:e4 0:e5"},
      {"castling with zeros", "1. 0-0 0-0-0+\n", 0, "0:0-0 0:0-0-0+"},
      {"carriage returns", "e4\r\ne5\r\n", 0, "0:e4 0:e5"},
      {"end of file inside a comment", "e4 {never closed\n", 0, "0:e4"},
      // A stray closer must not leave a depth below zero, which would let
      // the next variation pass for move text.
      {"stray closer", "(e5)) (e6 e7) d5\n", 0, "0:d5"},
      // The en-passant mark is an annotation, alone or glued to its move.
      {"en passant mark", "5. exd6 e.p. Bxd6 6. cxb3e.p. Nf6\n", 0, "0:exd6 0:Bxd6 0:cxb3 0:Nf6"},
  };
  for (const auto& c : cases) {
    Open(c.text);
    EXPECT_EQ(Tokens(c.mode), c.tokens) << c.name;
  }
}

// "read" plays a game whose en-passant captures carry the mark to its end.
TEST_F(PgnReaderTest, ReadPlaysPastEnPassantMarks) {
  const std::string name = TempPath("en-passant.pgn");
  command_test::WriteFile(name, "1. e4 Nf6 2. e5 d5 3. exd6 e.p. exd6 4. d4 *\n");
  Run("read " + name);
  EXPECT_EQ(Fen(), "rnbqkb1r/ppp2ppp/3p1n2/8/3P4/8/PPP2PPP/RNBQKBNR b KQkq -");
  EXPECT_EQ(move_number, 4);
}

TEST_F(PgnReaderTest, TagsAreMatchedByTheirWholeName) {
  Open(
      "[Event \"Club Open\"]\n"
      "[EventDate \"2020.01.01\"]\n"
      "[Site \"Here\"]\n"
      "[Round \"4\"]\n"
      "[White \"Alice\"]\n"
      "[WhiteFideId \"12345\"]\n"
      "[WhiteTitle \"GM\"]\n"
      "[WhiteElo \"2500\"]\n"
      "[Black \"Bob\"]\n"
      "[BlackElo \"2400\"]\n"
      "[BlackTeam \"Blues\"]\n"
      "[Date \"2020.01.02\"]\n"
      "[Result \"0-1\"]\n"
      "[Annotator \"the \\\"reader\\\"\"]\n"
      "[NoQuotes here]\n"
      "1. e4\n");
  EXPECT_EQ(Tokens(0),
            "1:tag 1:tag 1:tag 1:tag 1:tag 1:tag 1:tag 1:tag 1:tag 1:tag 1:tag 1:tag 1:tag "
            "1:tag 1:tag 0:e4");
  EXPECT_STREQ(pgn_event, "Club Open");
  EXPECT_STREQ(pgn_site, "Here");
  EXPECT_STREQ(pgn_round, "4");
  EXPECT_STREQ(pgn_white, "Alice");
  EXPECT_STREQ(pgn_white_elo, "2500");
  EXPECT_STREQ(pgn_black, "Bob");
  EXPECT_STREQ(pgn_black_elo, "2400");
  EXPECT_STREQ(pgn_date, "2020.01.02");
  EXPECT_STREQ(pgn_result, "0-1");
  // The caller gets the whole tag line.
  Open("[WhiteFideId \"12345\"]\n");
  EXPECT_EQ(ReadPgnToken(file_, 0), 1);
  EXPECT_STREQ(command_line, "[WhiteFideId \"12345\"]");
}

// Each game of a file starts with empty tags and an unknown result: a tag
// the game lacks is never the one of the game before it, nor the engine's.
TEST_F(PgnReaderTest, EachGameHasOnlyItsOwnTags) {
  Open(
      "[Event \"First\"]\n[Site \"Hall\"]\n[Date \"2001.02.03\"]\n[Round \"1\"]\n"
      "[White \"Able\"]\n[WhiteElo \"2500\"]\n[Black \"Baker\"]\n[BlackElo \"2400\"]\n"
      "[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
      // Only two tags, and no result.
      "[Event \"Second\"]\n[White \"Carter\"]\n\n1. d4 d5 *\n\n"
      // A comment between its tags does not split them into two games.
      "[Black \"Dunn\"]\n{ a note }\n[Result \"0-1\"]\n\n1. c4 0-1\n\n"
      // Its moves begin with a variation.
      "[Event \"Fourth\"]\n\n(1. a4) 1. h4 *\n");
  std::vector<std::string> games;
  bool after_tags = false;
  for (int guard = 0; guard < 1000; guard++) {
    const int code = ReadPgnToken(file_, 0);
    if (code < 0) break;
    if (code == 0 && after_tags) games.push_back(TagTexts());
    after_tags = code == 1;
  }
  const std::vector<std::string> expected = {
      "First|Hall|2001.02.03|1|Able|2500|Baker|2400|1-0",
      "Second||||Carter||||*",
      "||||||Dunn||0-1",
      "Fourth||||||||*",
  };
  EXPECT_EQ(games, expected);

  // The engine's own tags stand until a file's game brings tags of its own;
  // then that game's tags alone count.
  Open("1. e4 e5\n");
  Tokens(0);
  EXPECT_EQ(TagTexts(), "Fourth||||||||*") << "a plain move list has no tags";
  SetTagText(pgn_white, kTagSize, "unknown");
  SetTagText(pgn_black, kTagSize, "Brenok 23.8");
  Open("[White \"Eve\"]\n\n1. e4 *\n");
  Tokens(0);
  EXPECT_EQ(TagTexts(), "||||Eve||||*");
}

TEST_F(PgnReaderTest, LongInputIsCutNotOverrun) {
  const std::string long_value(300, 'v');
  Open("[Event \"" + long_value + "\"]\n[Result \"1/2-1/2 and more\"]\n");
  EXPECT_EQ(Tokens(0), "1:tag 1:tag");
  EXPECT_EQ(std::string(pgn_event), long_value.substr(0, kTagSize - 1));
  EXPECT_STREQ(pgn_result, "1/2-1/2");

  // A line longer than the line buffer is taken in pieces cut at blanks, so
  // every move on it comes back whole.
  std::string line;
  for (int i = 0; i < 700; i++) line += "Nf3 Nf6 ";
  Open(line + "\ne4\n");
  int count = 0;
  bool whole = true;
  for (int code; (code = ReadPgnToken(file_, 0)) >= 0; count++) {
    const std::string token = command_line;
    if (count < 1400) whole = whole && token == (count % 2 ? "Nf6" : "Nf3");
  }
  EXPECT_EQ(count, 1401);
  EXPECT_TRUE(whole);
  EXPECT_EQ(ReadPgnToken(file_, -2), 2);

  // Bracketed move text is taken to its first 64 characters.
  const std::string long_move = "N" + std::string(70, 'x');
  Open("e4 (" + long_move + ") e5\n");
  EXPECT_EQ(ReadPgnToken(file_, 1), 0);
  EXPECT_EQ(ReadPgnToken(file_, 1), 2);
  EXPECT_EQ(std::string(command_line), long_move.substr(0, 64));
}

TEST_F(PgnReaderTest, ACommentOpenForAHundredLinesIsClosedByForce) {
  std::string text = "e4\n{ an open comment\n";
  for (int i = 0; i < 120; i++) text += "words\n";
  text += "e5\n";
  Open(text);
  testing::internal::CaptureStdout();
  const std::string tokens = Tokens(0);
  testing::internal::GetCapturedStdout();
  // Reading goes on after the forced close, from line 102 on as move text.
  EXPECT_EQ(tokens.substr(0, 4), "0:e4");
  EXPECT_NE(tokens.find("0:words"), std::string::npos) << tokens;
  EXPECT_EQ(tokens.substr(tokens.size() - 5), " 0:e5");
}

TEST_F(PgnReaderTest, ACommentOpenForAHundredLinesIsReported) {
  std::string text = "{\n";
  for (int i = 0; i < 120; i++) text += "x\n";
  Open(text);
  testing::internal::CaptureStdout();
  ReadPgnToken(file_, 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "ERROR.  comment spans over 100 lines, starting at line 1\n");
}

TEST_F(PgnReaderTest, ModesOfTheReader) {
  Open("e4 e5 Nf3\nd4 d5\n");
  EXPECT_EQ(ReadPgnToken(file_, 0), 0);
  EXPECT_STREQ(command_line, "e4");
  // Mode -1 drops the rest of the line.
  EXPECT_EQ(ReadPgnToken(file_, -1), 0);
  EXPECT_STREQ(command_line, "d4");
  EXPECT_EQ(ReadPgnToken(file_, -2), 2);
  ReadPgnToken(nullptr, 0);
  EXPECT_EQ(ReadPgnToken(file_, -2), 0);
}

TEST_F(PgnReaderTest, AFenTagSetsTheStartPosition) {
  Open(
      "[Event \"Study\"]\n[FEN \"4k3/8/8/8/8/8/8/4K2R b K - 0 1\"]\n[SetUp \"1\"]\n\n1... Kd7 *\n");
  testing::internal::CaptureStdout();
  const std::string tokens = Tokens(0);
  testing::internal::GetCapturedStdout();
  // The FEN tag itself returns nothing.
  EXPECT_EQ(tokens, "1:tag 1:tag 0:Kd7");
  EXPECT_STREQ(initial_fen, "4k3/8/8/8/8/8/8/4K2R b K -");
  EXPECT_EQ(side_to_move, 0);
  EXPECT_EQ(Slot(0), "pass");
}

TEST_F(PgnReaderTest, MoveFromGameTextGivesLegalMovesOnly) {
  Run("setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  struct {
    const char* text;
    bool legal;
    int special;
  } cases[] = {
      {"Kf1", true, 0},
      {"12.Kd1", true, 0},
      {"0-0", true, 0},
      {"0-0-0", true, 0},
      {"Ke3", false, 0},
      {"1-0", false, 0},
      {"*", false, 0},
      {"exit", false, -1},
      {"Rxa8+", true, 0},
      {"Rh1h8", true, 0},
      {"Nf3", false, 0},
      // An annotation after castling written with zeros.
      {"0-0!", true, 0},
      {"0-0-0?!", true, 0},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const int move = MoveFromGameText(block_, c.text, 0, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "") << c.text << ": no message";
    if (c.special)
      EXPECT_EQ(move, c.special) << c.text;
    else
      EXPECT_EQ(move != 0, c.legal) << c.text;
  }
}

}  // namespace
