// "savegame" output read by another program (Debian's pgn-extract) and by
// "read" again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/cmd_position.h"
#include "frontend/game_record_fixture.h"
#include "support/peer_programs.h"

namespace {

using command_test::ReadFile;
using command_test::WriteFile;

class SavegameInteropTest : public GameRecordTest {
 protected:
  void SetUp() override {
    GameRecordTest::SetUp();
    if (PgnExtract().empty()) GTEST_SKIP() << "pgn-extract can be neither found nor installed";
  }

  // Saves the game, has pgn-extract read it and return its final position's
  // FEN, then reads the file back with "read" into a fresh game and checks
  // that the same game results.
  void CheckRoundTrip(const std::string& name, int half_moves) {
    const std::string fen = Fen();
    const int number = move_number, side = side_to_move;
    std::vector<std::string> slots;
    for (int i = 0; i < CurrentSlot(); i++) slots.push_back(Slot(i));
    ASSERT_EQ(static_cast<int>(slots.size()), half_moves);

    const std::string path = TempPath(name + " game.pgn");
    ASSERT_EQ(Run("savegame " + path).out, "PGN save complete.\n");
    const std::string saved = ReadFile(path);

    const std::string out = TempPath(name + "-out.pgn");
    const std::string log = TempPath(name + "-log.txt");
    const std::string command =
        "'" + PgnExtract() + "' -s -F -o'" + out + "' -l'" + log + "' '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string extracted = ReadFile(out);
    const std::string diagnostics = ReadFile(log);
    EXPECT_EQ(diagnostics.find("rror"), std::string::npos) << diagnostics << saved;
    EXPECT_EQ(diagnostics.find("llegal"), std::string::npos) << diagnostics << saved;
    // -F ends the game with a comment holding the final position's FEN; its
    // placement and side must be the engine's.
    const size_t comment = extracted.rfind("{ \"");
    ASSERT_NE(comment, std::string::npos) << extracted << diagnostics << saved;
    const std::string final_fen = extracted.substr(comment + 3);
    const std::string placement_and_side = fen.substr(0, fen.find(' ') + 2);
    EXPECT_EQ(final_fen.substr(0, placement_and_side.size()), placement_and_side)
        << extracted << saved;

    // Read back into a fresh game.
    fclose(history_file);
    history_file = tmpfile();
    initial_fen[0] = 0;
    SetStandardPosition(block_);
    side_to_move = 1;
    move_number = 1;
    Run("read " + path);
    EXPECT_EQ(Fen(), fen) << saved;
    EXPECT_EQ(move_number, number);
    EXPECT_EQ(side_to_move, side);
    for (int i = 0; i < static_cast<int>(slots.size()); i++)
      EXPECT_EQ(Slot(i), slots[i]) << "slot " << i;
  }
};

TEST_F(SavegameInteropTest, AGameFromTheStart) {
  Play(
      "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 "
      "Bxb5+ Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#");
  Run("pgn Event Paris Opera");
  Run("pgn White Paul Morphy");
  Run("pgn Black Duke Karl");
  Run("pgn Round 1");
  SetTagText(pgn_result, kResultSize, "1-0");
  CheckRoundTrip("opera", 33);
  EXPECT_STREQ(pgn_white, "Paul Morphy ");
  EXPECT_STREQ(pgn_result, "1-0");
}

TEST_F(SavegameInteropTest, AGameFromASetUpPositionWithBlackToMove) {
  Run("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  Play("c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6 Be2 e5 Nb3 Be7 O-O O-O");
  // The pass of White's first half-move and the fifteen moves after it.
  CheckRoundTrip("sicilian", 16);
}

TEST_F(SavegameInteropTest, AnEndingWithoutCastlingRights) {
  Run("setboard 8/8/4k3/8/8/4K3/4P3/8 w - -");
  Play("Kd3 Kd5 e4+ Ke5 Ke3 Ke6 Kf4 Kf6 e5+ Ke6 Ke4 Ke7 Kf5 Kf7 e6+ Ke7 Ke5 Ke8 Kf6 Kf8 e7+ Ke8");
  CheckRoundTrip("ending", 22);
}

TEST_F(SavegameInteropTest, APromotion) {
  Run("setboard 8/4P1k1/8/8/8/8/5K2/8 w - -");
  Play("e8=Q Kh6 Qe3+ Kg6 Qg3+ Kf5");
  CheckRoundTrip("promotion", 6);
}

}  // namespace
