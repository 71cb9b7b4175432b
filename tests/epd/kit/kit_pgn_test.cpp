// PGN text of kit games: tags, movetext and its lines, and games read by
// Debian's pgn-extract.
#include "epd/kit/kit_pgn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "epd/kit/kit_fixture.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_strings.h"
#include "support/peer_programs.h"

namespace {

// Checks how a recorded game becomes PGN text. Two states run side by side: the kit's current
// position, and game_, which holds tags, moves and termination. Play advances both, while loading
// a position changes the board and leaves the recorded moves alone. Tests then edit tags or
// termination directly and compare the text that Take collects. The last test has an outside
// program replay the games and compares the final positions.
class KitPgnTest : public KitTest {
 protected:
  // The base fixture goes first, so that the game is opened on a kit that is already set up.
  void SetUp() override {
    KitTest::SetUp();
    game_ = OpenKitGame();
  }
  // Frees whatever game_ points to by then. A test that swaps in a new game must discard the old
  // one itself.
  void TearDown() override { EPDDiscardGame(game_); }

  // Records the move in the game and plays it.
  void Play(const std::string& coordinates) {
    // A failed assertion here leaves only Play, not the calling test, so later moves would still
    // be tried on a board that lacks this one.
    EPDMove* move = FindKitMove(coordinates);
    ASSERT_NE(move, nullptr) << coordinates;
    // Recording comes before playing. The test that starts with Black never calls EPDSetGameStart,
    // yet expects the FEN of the position before its first move, which is gone from the board once
    // the move is played.
    EPDAppendGameMove(game_, *move);
    PlayKitMove(coordinates);
  }

  // The PGN functions hand over text that the caller must release with EPDMemoryRelease. Copying
  // it first lets a test use the result inside one expression without a leak. The pointer must not
  // be null, because a std::string is built from it.
  static std::string Take(char* text) {
    std::string copy = text;
    EPDMemoryRelease(text);
    return copy;
  }

  EPDGame* game_ = nullptr;
};

// The order of these lines is also the tag index used in the tests: Event 0, Site 1, Date 2, Round
// 3, White 4, Black 5, Result 6.
constexpr const char* kEmptyRoster =
    "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n"
    "[Black \"?\"]\n[Result \"*\"]\n";

TEST_F(KitPgnTest, TagsByIndexAndByExactName) {
  // Going from index to name and back must give the same index, which also proves that no two tags
  // share a name.
  for (int i = 0; i < EPDTagCount; i++) EXPECT_EQ(EPDTagIndex(EPDTagName(i)), i);
  EXPECT_EQ(EPDTagIndex("Event"), 0);
  // The lookup is case-sensitive, and an unknown name gives -1 instead of a usable index.
  EXPECT_EQ(EPDTagIndex("event"), -1);
  EXPECT_EQ(EPDTagIndex("Elo"), -1);
  EPDSetTagValue(game_, 4, "Player A");
  EXPECT_STREQ(EPDTagValue(game_, 4), "Player A");
  // A second value for the same tag must replace the first, not be added to it.
  EPDSetTagValue(game_, 4, "Player B");
  EXPECT_STREQ(EPDTagValue(game_, 4), "Player B");
}

TEST_F(KitPgnTest, PtpOperandsSetTheRosterTagsInPairs) {
  // The operands read as name and value pairs. Elo is no roster tag, so its pair must be passed
  // over without shifting the ones after it, and Round comes last with no value, so tag 3 has to
  // stay empty.
  EPDRecord* record = EPDDecodeRecord(
      "8/8/8/8/8/8/8/8 w - - ptp Event \"Club match\" White \"Player A\" Elo 2100 Round;");
  ASSERT_NE(record, nullptr);
  EPDCopyTagsFromPtp(game_, record);
  EXPECT_STREQ(EPDTagValue(game_, 0), "Club match");
  EXPECT_STREQ(EPDTagValue(game_, 4), "Player A");
  EXPECT_STREQ(EPDTagValue(game_, 3), "");
  EPDReleaseRecord(record);
  // A null record is accepted and leaves the earlier tags in place.
  EPDCopyTagsFromPtp(game_, nullptr);
  EXPECT_STREQ(EPDTagValue(game_, 0), "Club match");
}

TEST_F(KitPgnTest, AGameWithoutMovesIsTheRosterAndItsTermination) {
  EXPECT_EQ(EPDGameMoveCount(game_), 0);
  EXPECT_EQ(Take(EPDGameMovetext(game_)), "*\n");
  // The layout is the roster, a blank line, the movetext and another blank line, which keeps games
  // apart when several are written to one file.
  EXPECT_EQ(Take(EPDGamePGN(game_)), std::string(kEmptyRoster) + "\n*\n\n");
}

TEST_F(KitPgnTest, TagValuesAreEscapedAndEmptyOnesUnknown) {
  // The value column is what a caller stores and the line column is what the file must hold. In
  // the output a backslash precedes each quote and each backslash of the value, so A "B" C is
  // written as A \"B\" C.
  struct {
    const char* name;
    int tag;
    const char* value;
    const char* line;
  } cases[] = {
      {"a plain value", 0, "Club match", "[Event \"Club match\"]"},
      {"a double quote", 4, "A \"B\" C", "[White \"A \\\"B\\\" C\"]"},
      {"a backslash", 5, "C:\\games", "[Black \"C:\\\\games\"]"},
      {"an empty date", 2, "", "[Date \"????.??.??\"]"},
      {"an empty site", 1, "", "[Site \"?\"]"},
      {"a set result", 6, "1-0", "[Result \"1-0\"]"},
  };
  for (const auto& c : cases) {
    EPDSetTagValue(game_, c.tag, c.value);
    const std::string roster = Take(EPDSevenTagRosterText(game_));
    // Adding the line break to the search text makes the match reach the end of the line, so that
    // extra characters after the closing bracket would fail.
    EXPECT_NE(roster.find(std::string(c.line) + "\n"), std::string::npos) << c.name << roster;
  }
  // An empty result tag follows the game's termination.
  EPDSetTagValue(game_, 6, "");
  game_->termination = EPDTerminationDraw;
  EXPECT_NE(Take(EPDSevenTagRosterText(game_)).find("[Result \"1/2-1/2\"]"), std::string::npos);
}

TEST_F(KitPgnTest, MovetextNumbersWhitesMovesAndEndsWithTheTermination) {
  Play("e2e4");
  Play("e7e5");
  Play("g1f3");
  EXPECT_EQ(EPDGameMoveCount(game_), 3);
  EXPECT_EQ(Take(EPDGameMovetext(game_)), "1. e4 e5 2. Nf3 *\n");
  game_->termination = EPDTerminationWhiteWins;
  // The Result tag was never set, so it has to follow the termination. The expected text is the
  // empty roster with the three characters of "*", quotes included, replaced by "1-0", and the
  // same result closes the movetext.
  EXPECT_EQ(Take(EPDGamePGN(game_)),
            std::string(kEmptyRoster).replace(std::string(kEmptyRoster).find("\"*\""), 3,
                                              "\"1-0\"") +
                "\n1. e4 e5 2. Nf3 1-0\n\n");
}

TEST_F(KitPgnTest, AGameStartingWithBlackGetsItsNumberAndAnEllipsis) {
  // Black moves first at move 23, so the text opens with 23. and an ellipsis, and the number rises
  // to 24 for White's reply. The two operations also supply the last FEN fields, 4 and 23.
  LoadKitPosition("r3k3/8/8/8/8/8/8/3RK3 b - - hmvc 4; fmvn 23;");
  Play("a8d8");
  Play("d1d8");
  Play("e8d8");
  EXPECT_EQ(Take(EPDGameMovetext(game_)), "23. ... Rd8 24. Rxd8+ Kxd8 *\n");
  // By now three moves have been played on the board, yet the FEN must still show the position the
  // game started from.
  const std::string roster = Take(EPDSevenTagRosterText(game_));
  EXPECT_NE(roster.find("[SetUp \"1\"]\n[FEN \"r3k3/8/8/8/8/8/8/3RK3 b - - 4 23\"]\n"),
            std::string::npos)
      << roster;
}

TEST_F(KitPgnTest, TheInitialArrayNeedsNoFenAndASetUpGameWithoutMovesKeepsItsOwn) {
  EXPECT_EQ(Take(EPDSevenTagRosterText(game_)), kEmptyRoster);
  LoadKitPosition("4k3/8/8/8/8/8/8/4K3 w - -");
  // No move is recorded here, so the start is set explicitly after loading. The position has no
  // clock operations, which is why its FEN ends in 0 1.
  EPDSetGameStart(game_);
  EXPECT_NE(Take(EPDSevenTagRosterText(game_)).find("[FEN \"4k3/8/8/8/8/8/8/4K3 w - - 0 1\"]"),
            std::string::npos);
}

TEST_F(KitPgnTest, AMatingMoveIsWrittenWithItsMark) {
  for (const char* move : {"f2f3", "e7e5", "g2g4", "d8h4"}) Play(move);
  EXPECT_EQ(Take(EPDGameMovetext(game_)), "1. f3 e5 2. g4 Qh4# *\n");
}

TEST_F(KitPgnTest, LinesHoldAtMostSeventyNineCharacters) {
  // Knights out and back give tokens of known length; the line rule is
  // checked on every line, and each break must have been needed.
  const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  // Four plies bring the knights home again, so the cycle can be repeated for 100 full moves and
  // each move stays legal.
  for (int i = 0; i < 200; i++) Play(moves[i % 4]);
  game_->termination = EPDTerminationDraw;
  const std::string text = Take(EPDGameMovetext(game_));
  std::istringstream lines(text);
  std::string line, previous;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_NE(line[0], ' ') << line;
    if (!previous.empty()) {
      const std::string first_token = line.substr(0, line.find(' '));
      // Joining the next token to the previous line, with a blank between, must give 79 characters
      // or more. After a line of 75, a token of three gives 79 and the break passes; a token of
      // two gives 78 and the break counts as too early.
      EXPECT_GE(previous.size() + 1 + first_token.size(), 79u) << previous << "\n" << line;
    }
    previous = line;
    count++;
  }
  // The text is about 1200 characters long and needs some 15 lines, so this catches output that
  // was cut short or hardly broken at all.
  EXPECT_GT(count, 10);
  EXPECT_EQ(text.substr(text.size() - 8), "1/2-1/2\n");
}

TEST_F(KitPgnTest, ATokenThatReachesColumnSeventyNineStartsANewLine) {
  // 1. Nf3 Nf6 2. Ng1 Ng8 ... : each full move of the shuffle is 12 or 13
  // characters with its blank. Find the first break and check both sides of
  // the rule: the token stayed when it fit in 79 and moved when it did not.
  const char* moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 40; i++) Play(moves[i % 4]);
  const std::string text = Take(EPDGameMovetext(game_));
  const std::string first_line = text.substr(0, text.find('\n'));
  const std::string rest = text.substr(text.find('\n') + 1);
  const std::string next_token = rest.substr(0, rest.find_first_of(" \n"));
  EXPECT_LE(first_line.size(), 79u);
  // The sum leaves out the joining blank, so it is stricter by one than the check in the test
  // above. Moves 1 to 7 take 76 characters; a break there, before "8.", would give 76 + 2 = 78 and
  // fail. With "8." kept, the line is exactly 79 and the next token is Nf3.
  EXPECT_GE(first_line.size() + next_token.size(), 79u) << first_line << " | " << next_token;
}

// Plays random games in the kit, each into a PGN file, and has pgn-extract
// replay them; its log must stay empty and its final positions be the kit's.
TEST_F(KitPgnTest, RandomGamesAreReadByPgnExtract) {
  if (PgnExtract().empty()) GTEST_SKIP() << "pgn-extract can be neither found nor installed";
  const char* starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - fmvn 12;",
      "4k3/1P6/8/8/8/8/6p1/4K3 b - - hmvc 3; fmvn 60;",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
  };
  const std::string directory = testing::TempDir();
  const std::string pgn_path = directory + "/kit-games.pgn";
  const std::string out_path = directory + "/kit-games-out.pgn";
  const std::string log_path = directory + "/kit-games-log.txt";
  std::ofstream pgn(pgn_path, std::ios::binary);
  std::vector<std::string> finals;
  // The fixed seed makes the same 40 games on each run, so a failing game can be found again by
  // its number.
  std::mt19937 random(1);
  for (int g = 0; g < 40; g++) {
    // The game from SetUp or from the previous round is released before the pointer is
    // overwritten; the last one is left to TearDown.
    EPDDiscardGame(game_);
    game_ = OpenKitGame();
    LoadKitPosition(starts[g % 4]);
    EPDSetTagValue(game_, 0, ("Random \"game\" " + std::to_string(g)).c_str());
    EPDSetTagValue(game_, 4, "A\\B");
    // The count in the condition ends the game at mate or stalemate and also keeps the modulus
    // below from being zero.
    for (int ply = 0; ply < 150 && EPDCurrentMoveList.count > 0; ply++) {
      // The move is copied out of the list because generating the next moves rewrites that list
      // while this one is still in use.
      const EPDMove move = EPDCurrentMoveList.items[random() % EPDCurrentMoveList.count];
      EPDAppendGameMove(game_, move);
      ASSERT_NE(EPDExecuteUpdate(move), nullptr);
      // Clearing the history makes the new position the start at ply 0, so a game of 150 plies
      // does not pile up on the kit's stacks. The moves are generated again afterwards, since the
      // loop condition reads the new list.
      EPDClearHistory();
      ASSERT_TRUE(GenerateKitMoves());
    }
    // A game that ended on the board says how, as PGN readers expect.
    if (EPDCurrentMoveList.count == 0)
      game_->termination = !EPDKingInCheck() ? EPDTerminationDraw
                           : EPDCurrentEnvironment.active_colour == EPDWhite
                               ? EPDTerminationBlackWins
                               : EPDTerminationWhiteWins;
    // A game stopped by the ply limit keeps the termination it was opened with.
    pgn << Take(EPDGamePGN(game_));
    char clocks[32];
    snprintf(clocks, sizeof clocks, " %d %d", EPDCurrentEnvironment.halfmove_clock,
             EPDCurrentEnvironment.fullmove_number);
    std::string fen = KitPositionText();
    // Cutting at the last blank removes the en-passant field and the clocks take its place, so "w
    // KQkq e3" becomes "w KQkq 0 9" for clocks of 0 and 9.
    fen = fen.substr(0, fen.rfind(' ')) + clocks;  // the en-passant field aside
    finals.push_back(fen);
  }
  // The file must be closed, and so flushed, before another process reads it.
  pgn.close();
  // The option -F makes pgn-extract add the final position of each game as a FEN comment, which is
  // what the loop below looks for; -o and -l name the output and the log.
  const std::string command = "'" + PgnExtract() + "' -s -F -o'" + out_path + "' -l'" +
                              log_path + "' '" + pgn_path + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream log(log_path);
  const std::string diagnostics((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(diagnostics, "");
  std::ifstream out(out_path);
  const std::string extracted((std::istreambuf_iterator<char>(out)), {});
  size_t at = 0;
  for (size_t g = 0; g < finals.size(); g++) {
    // The search resumes from the last match, so the comments are paired with the games in the
    // order they were written. The three characters skipped are the brace, the blank and the
    // opening quote.
    at = extracted.find("{ \"", at);
    ASSERT_NE(at, std::string::npos) << "game " << g;
    at += 3;
    std::string fen = extracted.substr(at, extracted.find('"', at) - at);
    // Drop pgn-extract's en-passant field, which it writes only when a
    // capture is possible, to compare the rest.
    std::istringstream fields(fen);
    std::string placement, side, castling, ep, half, full;
    fields >> placement >> side >> castling >> ep >> half >> full;
    EXPECT_EQ(placement + " " + side + " " + castling + " " + half + " " + full, finals[g])
        << "game " << g;
  }
}

}  // namespace
