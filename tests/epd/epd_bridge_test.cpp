// The bridge between kit and engine: conversions, positions both ways, and
// the game rebuilt from the engine's game file.
#include "epd/epd_bridge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "epd/epd_command_fixture.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_pgn.h"
#include "epd/kit/kit_strings.h"
#include "support/board_fixture.h"
#include "support/peer_programs.h"

namespace {

using EpdBridgeTest = EpdCommandTest;

std::string Take(char* text) {
  // Building a std::string from a null pointer is undefined, so a null result becomes the word
  // null and shows up as a mismatch.
  std::string copy = text ? text : "null";
  EPDMemoryRelease(text);
  return copy;
}

TEST(EpdBridgeConversionTest, ScoresBecomeCeValues) {
  // Scores up to 32638 either way are kept. Beyond that, the positive odd values and the negative
  // even ones go up by one: 32639 becomes 32640 and -32640 becomes -32639, while 32766 and -32765
  // stay.
  struct {
    int score, ce;
  } cases[] = {{100, 100},       {0, 0},           {32638, 32638},   {32639, 32640},
               {32766, 32766},   {32765, 32766},   {32767, 32768},   {-32638, -32638},
               {-32639, -32639}, {-32640, -32639}, {-32766, -32765}, {-32765, -32765},
               {-32767, -32767}};
  for (const auto& c : cases) EXPECT_EQ(EGScoreToCE(c.score), c.ce) << c.score;
}

TEST(EpdBridgeConversionTest, PiecesAndColoursConvertBothWays) {
  // Indexed by the kit's code: six white pieces, six black ones, then vacant. Code 13, just past
  // the end, must also give an empty square.
  const int engine[13] = {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6, 0};
  for (int code = 0; code < 13; code++) {
    EXPECT_EQ(EGKitPieceToEngine(static_cast<int16_t>(code)), engine[code]) << code;
    EXPECT_EQ(EGEnginePieceToKit(static_cast<int8_t>(engine[code])), code) << code;
  }
  EXPECT_EQ(EGKitPieceToEngine(13), 0);
  EXPECT_EQ(EGActiveColorToWtm(EPDWhite), 1);
  EXPECT_EQ(EGActiveColorToWtm(EPDBlack), 0);
  EXPECT_EQ(EGWtmToActiveColor(1), EPDWhite);
  EXPECT_EQ(EGWtmToActiveColor(0), EPDBlack);
}

TEST_F(EpdBridgeTest, APositionGoesToTheKitAndBackUnchanged) {
  struct {
    const char* name;
    const char* fen;
    int rule50, number;
  } cases[] = {
      {"initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 1},
      {"some rights and en passant", "r3k2r/8/8/8/3pP3/8/8/R3K2R b Kq e3", 0, 17},
      {"no rights, clocks running", "8/5k2/8/8/8/8/2K5/8 w - -", 37, 60},
  };
  for (const auto& c : cases) {
    search_test::SetPosition(c.fen);
    // The FEN texts here stop after the en passant field, so the halfmove clock and the move
    // number are set by hand.
    block_->status[0].rule50 = static_cast<uint8_t>(c.rule50);
    move_number = c.number;
    const Position before = block_->position;
    const PlyStatus status = block_->status[0];
    const int side = side_to_move;
    EGSyncKit();
    EXPECT_EQ(Take(EGCurrentPositionEPD()), c.fen) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.halfmove_clock, c.rule50) << c.name;
    EXPECT_EQ(EPDCurrentEnvironment.fullmove_number, c.number) << c.name;
    // The engine is put on the start position and move 1 in between, so in the later cases a match
    // after the load must come from the kit.
    SetStandardPosition(block_);
    move_number = 1;
    EGLoadEngineFromKit();
    EXPECT_EQ(PositionDifference(block_->position, before), "") << c.name;
    EXPECT_EQ(side_to_move, side) << c.name;
    EXPECT_EQ(block_->status[0].castle[0], status.castle[0]) << c.name;
    EXPECT_EQ(block_->status[0].castle[1], status.castle[1]) << c.name;
    EXPECT_EQ(block_->status[0].enpassant, status.enpassant) << c.name;
    EXPECT_EQ(block_->status[0].rule50, c.rule50) << c.name;
    EXPECT_EQ(move_number, c.number) << c.name;
  }
}

TEST_F(EpdBridgeTest, ACastledSideComesBackWithoutRights) {
  // Here -1 marks that White has castled, which the kit's castling rights cannot express; the way
  // back therefore gives plain 0, no rights. Black's 2, the queen side alone, survives.
  block_->status[0].castle[1] = -1;
  block_->status[0].castle[0] = 2;
  EGSyncKit();
  EXPECT_EQ(EPDCurrentEnvironment.castling, EPDCastleBlackQueen);
  EGLoadEngineFromKit();
  EXPECT_EQ(block_->status[0].castle[1], 0);
  EXPECT_EQ(block_->status[0].castle[0], 2);
}

TEST_F(EpdBridgeTest, LoadingTheEngineClearsItsPerGameState) {
  // Each value differs from its cleared state, so a load that skips one of them is caught below.
  ponder_move = 123;
  last_pv.pathl = 5;
  last_pv.pathd = 7;
  game_over = 1;
  moves_out_of_book = 3;
  last_mate_score = 32000;
  block_->killers[40][1] = 99;
  block_->rep_index[1] = 4;
  EGLoadEngineFromKit();
  EXPECT_EQ(ponder_move, 0);
  EXPECT_EQ(last_pv.pathl, 0);
  EXPECT_EQ(last_pv.pathd, 0);
  EXPECT_EQ(game_over, 0);
  EXPECT_EQ(moves_out_of_book, 0);
  EXPECT_EQ(last_mate_score, 0);
  EXPECT_EQ(block_->killers[40][1], 0);
  EXPECT_EQ(block_->rep_index[1], 0);
  EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "");
}

TEST_F(EpdBridgeTest, TheEngineKeepsOnlyAnEnPassantSquareItCanTakeOn) {
  // After 1. e4 the kit keeps e3; no black pawn can take there, and the
  // engine's keys (and its book) know the position without it.
  EPDRecord* record = EPDDecodeRecord("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  EPDSetCurrentFromRecord(record);
  EPDReleaseRecord(record);
  EGLoadEngineFromKit();
  EXPECT_EQ(block_->status[0].enpassant, 0);
  record = EPDDecodeRecord("rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  EPDSetCurrentFromRecord(record);
  EPDReleaseRecord(record);
  EGLoadEngineFromKit();
  // The black pawn on d4 can take on e3 now. Counting squares from a1 as 0, rank by rank, e3 is 2
  // * 8 + 4 = 20.
  EXPECT_EQ(block_->status[0].enpassant, 20);
}

TEST_F(EpdBridgeTest, EngineMovesBecomeKitMoves) {
  struct {
    const char* name;
    const char* fen;
    const char* move;
    int special;
    EPDCode captured;
  } cases[] = {
      {"castling king side", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", EPDSpecialCastleKing,
       EPDVacant},
      {"black castling queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8",
       EPDSpecialCastleQueen, EPDVacant},
      {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", EPDSpecialEnPassant, EPDVacant},
      {"promotion to a knight", "1n2k3/2P5/8/8/8/8/8/4K3 w - -", "c7c8n",
       EPDSpecialPromoteKnight, EPDVacant},
      {"capture promotion to a queen", "1n2k3/2P5/8/8/8/8/8/4K3 w - -", "c7b8q",
       EPDSpecialPromoteQueen, EPDBlackKnight},
      {"a king move of one square", "4k3/8/8/8/8/8/8/4K3 w - -", "e1f1", EPDSpecialRegular,
       EPDVacant},
  };
  for (const auto& c : cases) {
    const int wtm = search_test::SetPosition(c.fen);
    // FindMove works on the engine's board and GenerateKitMoves on the kit's, so the two are
    // brought into line first.
    EGSyncKit();
    const Move move = search_test::FindMove(block_, 0, wtm, c.move);
    ASSERT_NE(move, 0) << c.name;
    EPDMove kit;
    EGEngineMoveToKit(kit, move);
    EXPECT_EQ(kit.special, c.special) << c.name;
    // En passant has no captured piece here: the square moved to is empty, and special alone tells
    // the kind of move.
    EXPECT_EQ(kit.captured, c.captured) << c.name;
    EXPECT_EQ(kit.flags, 0) << c.name;
    ASSERT_TRUE(GenerateKitMoves());
    EXPECT_NE(EPDFindGeneratedMove(kit), nullptr) << c.name;
  }
}

// The seven roster tags with their placeholder values, as they come out when the current game has
// none set.
constexpr const char* kRoster =
    "[Event \"?\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"?\"]\n[White \"?\"]\n"
    "[Black \"?\"]\n[Result \"*\"]\n";

TEST_F(EpdBridgeTest, TheGameFileReplaysFromTheGamesOwnStart) {
  EXPECT_EQ(Take(EGGamePGNFromHistory()), std::string(kRoster) + "\n*\n\n");
  Play("e4 e5 Nf3 Nc6");
  EXPECT_EQ(Take(EGGamePGNFromHistory()), std::string(kRoster) + "\n1. e4 e5 2. Nf3 Nc6 *\n\n");
  // Moves taken back stay in the file's later slots; they are no part of
  // the game.
  Run("remove");
  EXPECT_EQ(CurrentSlot(), 2);
  EXPECT_EQ(Take(EGGamePGNFromHistory()), std::string(kRoster) + "\n1. e4 e5 *\n\n");
  // Tags and termination come from the current game.
  EPDSetTagValue(EGCurrentGame, 0, "Club \"A\"");
  EGCurrentGame->termination = EPDTerminationDraw;
  const std::string pgn = Take(EGGamePGNFromHistory());
  EXPECT_NE(pgn.find("[Event \"Club \\\"A\\\"\"]\n"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("\n1. e4 e5 1/2-1/2\n"), std::string::npos) << pgn;
}

TEST_F(EpdBridgeTest, ASetUpGameReplaysFromItsPositionWithItsPass) {
  Run("setboard r3k2r/8/8/8/8/8/8/R3K2R b KQkq -");
  // Slots alternate between White and Black, so a game that Black starts has a pass in White's
  // slot 0. It is not written as a null move; the move text starts with "1. ..." instead.
  EXPECT_EQ(Slot(0), "pass");
  Play("O-O Kd1 Rad8+");
  const std::string pgn = Take(EGGamePGNFromHistory());
  EXPECT_NE(pgn.find("[SetUp \"1\"]\n[FEN \"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\"]\n"),
            std::string::npos)
      << pgn;
  EXPECT_NE(pgn.find("\n1. ... O-O 2. Kd1 Rad8+ *\n"), std::string::npos) << pgn;
}

TEST_F(EpdBridgeTest, APassInTheGameIsWrittenAsANullMove) {
  Play("e4");
  Run("black");  // Black to move: nothing to pass
  Run("white");  // White to move again: Black passes
  // Slot 1 is Black's turn of move 1; this pass falls within the game, so it is written out as
  // "--".
  EXPECT_EQ(Slot(1), "pass");
  Play("d4");
  const std::string pgn = Take(EGGamePGNFromHistory());
  EXPECT_NE(pgn.find("\n1. e4 -- 2. d4 *\n"), std::string::npos) << pgn;
  // A pass before any move makes the start position Black's turn.
  fclose(history_file);
  history_file = tmpfile();
  SetStandardPosition(block_);
  side_to_move = 1;
  move_number = 1;
  Run("black");
  Play("e5");
  const std::string black_first = Take(EGGamePGNFromHistory());
  EXPECT_NE(black_first.find("[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\"]"),
            std::string::npos)
      << black_first;
  EXPECT_NE(black_first.find("\n1. ... e5 *\n"), std::string::npos) << black_first;
}

TEST_F(EpdBridgeTest, AGameThatDoesNotReplayGivesNoText) {
  Play("e4 e5");
  // Slot 1 is Black's turn, and the black king cannot reach e2 after 1. e4, so the replay fails
  // there.
  WriteGameSlot(1, "Ke2");  // a slot no move of the replay can be
  EXPECT_EQ(EGGamePGNFromHistory(), nullptr);
  fclose(history_file);
  // Having no game file gives null as well. The null pointer also keeps TearDown from closing the
  // stream twice.
  history_file = nullptr;
  EXPECT_EQ(EGGamePGNFromHistory(), nullptr);
}

TEST_F(EpdBridgeTest, TheRebuiltGameIsReadByPgnExtract) {
  if (PgnExtract().empty()) GTEST_SKIP() << "pgn-extract can be neither found nor installed";
  Run("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
  Play("Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 c4 c6 cxb5 axb5 Nc3 Bb7 "
       "Bg5 b4 Bxf6 Nxf6 Na4 Nxe4");
  // Tag 4 is White in the roster's order; its backslash must be written escaped for another
  // program to read the tag.
  EPDSetTagValue(EGCurrentGame, 4, "Player \\ A");
  Write("game.pgn", Take(EGGamePGNFromHistory()));
  // With -F pgn-extract adds a comment holding the FEN of the final position; -o and -l name the
  // output and the log, and -s keeps it quiet.
  const std::string command = "'" + PgnExtract() + "' -s -F -o'" + File("out.pgn") + "' -l'" +
                              File("log.txt") + "' '" + File("game.pgn") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Read("log.txt"), "");
  EGSyncKit();
  const std::string fen = Take(EGCurrentPositionEPD());
  // The position of the blank plus 2 takes in the blank and the w or b after it; castling rights,
  // en passant square and clocks stay out of the comparison.
  const std::string placement = fen.substr(0, fen.find(' ') + 2);  // and the side to move
  EXPECT_NE(Read("out.pgn").find("{ \"" + placement), std::string::npos) << Read("out.pgn");
}

}  // namespace
