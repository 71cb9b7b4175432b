/*
 * Feeds single command lines to the interpreter and checks three things: the result code, the text
 * printed, and the globals and board left behind. A fixture test sets the globals it depends on,
 * sends its line through Run, which uses the shared command_test::RunLine, then looks at search
 * block 0, the flags and the slots of the game file. Nearly all this state is global to the
 * process, so the fixture resets it around each test, and what the fixture does not cover a test
 * puts back itself. Tables of cases run top to bottom, and in several of them a row relies on what
 * the row before it left set.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "board/game.h"
#include "board/notation.h"
#include "board/setup.h"
#include "frontend/cmd_game_flow.h"
#include "frontend/command_fixture.h"
#include "frontend/commands.h"
#include "frontend/game_moves_fixture.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/new_game.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "search/threads.h"
#include "support/board_fixture.h"

namespace {

struct CommandRun {
  int result;
  std::string out;
};

// Search block 0 at the standard position with a fresh game file, console
// mode, nothing searching; the globals the commands touch put back after.
class GameFlowTest : public testing::Test {
 protected:
  // Runs before each test and gives it an empty game file, so a slot read before anything is
  // written comes back as empty text. Globals not listed here, such as new_game_pending,
  // abort_search or the two xboard option flags, keep what the last test left in them.
  void SetUp() override {
    block_ = FixtureBlock();
    ASSERT_NE(block_, nullptr);
    history_file = tmpfile();
    ASSERT_NE(history_file, nullptr);
    log_file = nullptr;
    initial_fen[0] = 0;
    SetStandardPosition(block_);
    side_to_move = white;
    move_number = 1;
    thinking = pondering = analyze_mode = 0;
    xboard = 0;
    xboard_done = 0;
    display_options = 3327;
    force_mode = 0;
    moves_played = 0;
    engine_is_white = 0;
    draw_offered = draw_offer_received = 0;
    SetTagText(pgn_white, kTagSize, "unknown");
    SetTagText(pgn_black, kTagSize, "Brenok 23.8");
    SetTagText(pgn_result, kResultSize, "*");
    // Pings left over from another test would be answered here.
    testing::internal::CaptureStdout();
    // The list of waiting pings outlives a test. Draining it here lets the ping tests count from
    // zero, and the capture keeps the answers out of the test log.
    AnswerPendingPings();
    testing::internal::GetCapturedStdout();
  }

  void TearDown() override {
    // Closes whatever game file is current, so a test that swaps history_file must close the old
    // one itself and leave an open file or null here.
    if (history_file) fclose(history_file);
    history_file = nullptr;
    thinking = pondering = 0;
    xboard = 0;
    display_options = 3327;
    force_mode = 0;
    input_stream = stdin;
    // Starts at 1, so the entry of thread 0 is left alone.
    for (int t = 1; t < kMaxThreads; t++) thread_work[t].store(nullptr);
  }

  // The line passes through command_line and ExecuteCommand, so splitting and the table lookup are
  // tested along with the handler. Standard output is captured inside, and googletest allows one
  // such capture at a time: never call this between a test's own CaptureStdout and
  // GetCapturedStdout.
  CommandRun Run(const std::string& line) {
    const command_test::Outcome outcome = command_test::RunLine(line);
    return {outcome.result, outcome.text};
  }

  // Moves are separated by spaces. They are made on the board and also written to the game file,
  // and side_to_move and move_number advance with them; an empty string plays nothing.
  void Play(const std::string& moves) { game_moves::PlayRecordedMoves(block_, moves); }

  // Slots count half-moves from 0: White's first move is slot 0, Black's reply slot 1, White's
  // second move slot 2.
  std::string Slot(int index) {
    char text[kSlotTextSize];
    ReadGameSlot(index, text);
    return text;
  }

  SearchBlock* block_ = nullptr;
};

// The whole text is compared, so the order of the lines counts too: under the xboard protocol
// done=1 tells the interface that the list is complete, and it has to come last.
TEST_F(GameFlowTest, ProtoverTwoSendsTheSevenFeatureLines) {
  xboard = 1;
  xboard_memory_option = 1;
  xboard_smp_option = 1;
  const CommandRun run = Run("protover 2");
  EXPECT_EQ(run.result, kCommandDone);
  EXPECT_EQ(run.out,
            "feature ping=1 setboard=1 san=1 time=1 draw=1\n"
            "feature sigint=0 sigterm=0 reuse=1 analyze=1\n"
            "feature myname=\"Brenok-23.8\" name=1\n"
            "feature playother=1 colors=0 memory=1\n"
            "feature smp=1\n"
            "feature variants=\"normal,nocastle\"\n"
            "feature done=1\n");
  EXPECT_EQ(xboard_done, 1);
}

TEST_F(GameFlowTest, ProtoverReportsOptionsTheUserTookAway) {
  xboard = 1;
  xboard_memory_option = 0;
  xboard_smp_option = 0;
  const CommandRun run = Run("protover 3");
  // SetUp does not touch these two flags, so they go back to 1 before the checks; otherwise later
  // tests would see both options switched off.
  xboard_memory_option = xboard_smp_option = 1;
  EXPECT_NE(run.out.find("feature playother=1 colors=0 memory=0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("feature smp=0\n"), std::string::npos) << run.out;
}

// A missing version is refused like 0 and 4, while version 1 is accepted without a word. In no
// case may xboard_done be set, since no feature list was sent.
TEST_F(GameFlowTest, ProtoverOutsideTwoAndThreeSendsNoFeatures) {
  struct {
    const char* line;
    const char* out;
  } cases[] = {
      {"protover 4", "ERROR, bogus xboard protocol version received.\n"},
      {"protover 0", "ERROR, bogus xboard protocol version received.\n"},
      {"protover", "ERROR, bogus xboard protocol version received.\n"},
      {"protover 1", ""},
  };
  for (const auto& c : cases) {
    xboard_done = 0;
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.out, c.out) << c.line;
    EXPECT_EQ(xboard_done, 0) << c.line;
  }
}

TEST_F(GameFlowTest, XboardEntersInterfaceModeOnce) {
  // The default handler is installed first so that finding SIG_IGN later proves the command
  // changed it. signal() returns the previous handler, so the check further down reads the setting
  // and restores the default in one call.
  std::signal(SIGINT, SIG_DFL);
  const CommandRun first = Run("xboard");
  EXPECT_EQ(first.result, kCommandDone);
  EXPECT_EQ(xboard, 1);
  // The command masks the display bits: 3327 is 0xcff, and with 0xf40 that leaves 0xc40, or 3136.
  EXPECT_EQ(display_options, 3327 & 0xf40);
  EXPECT_EQ(first.out,
            "\ntellicsnoalias set 1 Brenok v23.8 (1 cpus)\n"
            "tellicsnoalias kibitz Hello from Brenok v23.8! (1 cpus)\n");
  // An interface's interrupt must not end the program.
  EXPECT_EQ(std::signal(SIGINT, SIG_DFL), SIG_IGN);
  // All twelve low bits are set here. A second masking would turn 4095 into 3904, so finding 4095
  // afterwards shows that the repeated command did nothing.
  display_options = 4095;
  const CommandRun again = Run("winboard");
  EXPECT_EQ(again.result, kCommandDone);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(display_options, 4095);
}

TEST_F(GameFlowTest, InterfaceWordsAreMovesAtTheConsole) {
  snprintf(book_ponder_text, kMoveTextSize, "Nf6");
  // The result column carries the point: kNotACommand lets the caller try the word as a move,
  // which is wanted at the console but not from an interface. The "bk" rows print the same text in
  // both modes and differ in the result alone.
  struct {
    const char* line;
    int xboard;
    int result;
    const char* out;
  } cases[] = {
      {"beep", 0, kNotACommand, ""},
      {"beep", 1, kCommandDone, ""},
      {"bogus", 0, kNotACommand, ""},
      {"bogus", 1, kCommandDone, ""},
      {"random", 0, kNotACommand, ""},
      {"random", 1, kCommandDone, ""},
      {".", 0, kNotACommand, ""},
      {".", 1, kCommandDone, "stat01: 0 0 0 0 0\n"},
      {"bk", 0, kNotACommand, "\tNf6\n\n"},
      {"bk", 1, kCommandDone, "\tNf6\n\n"},
      {"echo hello there", 1, kCommandDone, ""},
      {"title Game 1", 0, kCommandDone, ""},
      {"eot", 1, kCommandDone, ""},
      {"accepted ping", 1, kCommandDone, ""},
      {"rejected smp", 1, kCommandDone, "ERROR.  feature smp rejected by xboard\n"},
      {"?", 0, kCommandDone, ""},
      {"post", 1, kCommandDone, ""},
  };
  for (const auto& c : cases) {
    xboard = c.xboard;
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.result, c.result) << c.line << " xboard " << c.xboard;
    EXPECT_EQ(run.out, c.out) << c.line << " xboard " << c.xboard;
  }
}

TEST_F(GameFlowTest, PostAndNoPost) {
  post = 0;
  Run("post");
  EXPECT_EQ(post, 1);
  Run("nopost");
  EXPECT_EQ(post, 0);
}

TEST_F(GameFlowTest, HintShowsTheExpectedMove) {
  snprintf(hint_text, kMoveTextSize, "e5");
  EXPECT_EQ(Run("hint").out, "Hint: e5\n");
  // With no expected move the command prints nothing at all, not even the "Hint:" label.
  hint_text[0] = 0;
  EXPECT_EQ(Run("hint").out, "");
}

TEST_F(GameFlowTest, PingIsAnsweredAtOnceWhenNoOwnSearchRuns) {
  xboard = 1;
  EXPECT_EQ(Run("ping 0").out, "pong 0\n");
  EXPECT_EQ(Run("ping 12").out, "pong 12\n");
  // Pondering runs on the opponent's time and does not count as the engine's own search, so the
  // answer must come at once and nothing may be queued.
  pondering = 1;
  const CommandRun run = Run("ping 7");
  EXPECT_EQ(run.result, kCommandDone);
  EXPECT_EQ(run.out, "pong 7\n");
  EXPECT_EQ(PendingPingCount(), 0);
}

// While thinking is set each ping is stored and prints nothing. The 0 in the middle shows that a
// zero is kept as a real ping number and not taken for an empty entry.
TEST_F(GameFlowTest, PingsDuringTheOwnSearchAreAllAnsweredInOrderAfterTheMove) {
  xboard = 1;
  thinking = 1;
  EXPECT_EQ(Run("ping 3").out, "");
  EXPECT_EQ(Run("ping 0").out, "");
  EXPECT_EQ(Run("ping 5").out, "");
  EXPECT_EQ(PendingPingCount(), 3);
  thinking = 0;
  testing::internal::CaptureStdout();
  AnswerPendingPings();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "pong 3\npong 0\npong 5\n");
  EXPECT_EQ(PendingPingCount(), 0);
  // A second call must print nothing, which shows that answering also empties the list.
  testing::internal::CaptureStdout();
  AnswerPendingPings();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(GameFlowTest, PingHeardIdleWaitsBehindEarlierOnes) {
  xboard = 1;
  thinking = 1;
  Run("ping 1");
  // The search flag drops without the list being answered, so ping 1 is still waiting when ping 2
  // arrives, and the one command has to answer both.
  thinking = 0;
  // Whoever answers first keeps the order the interface sent them in.
  EXPECT_EQ(Run("ping 2").out, "pong 1\npong 2\n");
}

TEST_F(GameFlowTest, ResultIsReadWholeWithItsSlashes) {
  // The value learned is seen from the engine's side: 1-0 gives 300 when the engine is White and
  // -300 when it is Black, and a draw gives 1 for either colour. An unknown or missing result
  // leaves the old value alone.
  struct {
    const char* line;
    int engine_is_white;
    const char* pgn_result;
    int learn_value;
  } cases[] = {
      {"result 1/2-1/2 {Draw by repetition}", 1, "1/2-1/2", 1},
      {"result 1/2-1/2", 0, "1/2-1/2", 1},
      {"result 1-0 {White mates}", 0, "1-0", -300},
      {"result 1-0", 1, "1-0", 300},
      {"result 0-1 {Black resigns}", 1, "0-1", -300},
      {"result 0-1", 0, "0-1", 300},
      {"result * {Game aborted}", 1, "*", 77},
      {"result", 1, "*", 77},
  };
  for (const auto& c : cases) {
    SetTagText(pgn_result, kResultSize, "*");
    // No result writes 77, so finding it afterwards means learn_value was not touched.
    learn_value = 77;
    engine_is_white = c.engine_is_white;
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.result, kCommandDone) << c.line;
    EXPECT_STREQ(pgn_result, c.pgn_result) << c.line;
    EXPECT_EQ(learn_value, c.learn_value) << c.line;
  }
}

TEST_F(GameFlowTest, VariantDoesNotMakeTheEngineMove) {
  xboard = 1;
  const CommandRun run = Run("variant normal");
  EXPECT_EQ(run.result, kCommandDone);
  EXPECT_EQ(run.out, "command=[variant normal]\n");
  // 3 means that both castling rights are held, as at the start of a game; 0 means neither.
  EXPECT_EQ(block_->status[0].castle[white], 3);
  EXPECT_EQ(block_->status[0].castle[black], 3);
  // A change of variant during a search is refused, and the rights must still read 3 afterwards,
  // so the refusal has to come before anything is altered.
  thinking = 1;
  EXPECT_EQ(Run("variant nocastle").result, kRefusedBusy);
  EXPECT_EQ(block_->status[0].castle[white], 3);
}

TEST_F(GameFlowTest, VariantNocastleRemovesTheCastlingRights) {
  xboard = 1;
  Run("new");
  const CommandRun run = Run("variant nocastle");
  EXPECT_EQ(run.result, kCommandDone);
  EXPECT_EQ(block_->status[0].castle[white], 0);
  EXPECT_EQ(block_->status[0].castle[black], 0);
  // An empty string means that what the block stores agrees with a fresh computation from the
  // position, so removing the rights left no stale derived value.
  EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "");
  // Nothing castles now, even with the way clear.
  Play("e4 e5 Nf3 Nc6 Bc4 Bc5");
  // After these moves f1 and g1 are empty and the king has not moved, so the missing right alone
  // makes O-O illegal. The parser reports that as move 0.
  char text[8] = "O-O";
  EXPECT_EQ(ParseMoveText(block_, text, 0, white, 1, 0), 0);
}

TEST_F(GameFlowTest, NewTakesAwayTheDepthLimit) {
  search_depth_limit = 7;
  const CommandRun run = Run("new");
  EXPECT_EQ(run.result, kDoneStopSearch);
  EXPECT_EQ(search_depth_limit, 0);
  EXPECT_EQ(new_game_pending, 0);
  search_depth_limit = 4;
  // During pondering the new game is only noted in new_game_pending, yet the depth limit is
  // already gone when the command returns.
  pondering = 1;
  EXPECT_EQ(Run("new").result, kDoneStopSearch);
  EXPECT_EQ(search_depth_limit, 0);
  EXPECT_EQ(new_game_pending, 1);
  // The fixture does not clear this flag, and a later test would inherit the pending new game.
  new_game_pending = 0;
}

TEST_F(GameFlowTest, GoGivesTheEngineTheSideToMove) {
  // The engine takes the side to move, and the two name tags are exchanged only if its name stands
  // on the other side. In the third case 1.e4 leaves Black to move, so "Brenok 23.8" goes from
  // White to Black and "someone" the other way.
  struct {
    const char* name;
    const char* moves;
    const char* white_before;
    const char* black_before;
    const char* white_after;
    const char* black_after;
  } cases[] = {
      {"engine was Black, now White", "", "unknown", "Brenok 23.8", "Brenok 23.8", "unknown"},
      {"engine already White", "", "Brenok 23.8", "someone", "Brenok 23.8", "someone"},
      {"engine was White, now Black", "e4", "Brenok 23.8", "someone", "someone", "Brenok 23.8"},
  };
  for (const auto& c : cases) {
    SetStandardPosition(block_);
    side_to_move = white;
    move_number = 1;
    Play(c.moves);
    SetTagText(pgn_white, kTagSize, c.white_before);
    SetTagText(pgn_black, kTagSize, c.black_before);
    force_mode = 1;
    EXPECT_EQ(Run("go").result, kThinkNow) << c.name;
    EXPECT_EQ(force_mode, 0) << c.name;
    EXPECT_STREQ(pgn_white, c.white_after) << c.name;
    EXPECT_STREQ(pgn_black, c.black_after) << c.name;
  }
  thinking = 1;
  EXPECT_EQ(Run("move").result, kRefusedBusy);
}

TEST_F(GameFlowTest, WhiteAndBlackPassWhenTheOtherSideIsToMove) {
  // The pass goes into the slot of the side that gives up its move. "white" with Black to move
  // fills Black's slot 1, giving "|pass"; "black" with White to move fills slot 0, giving "pass|".
  // If the side is already right, nothing is written.
  struct {
    const char* name;
    const char* line;
    int side_before;
    int side_after;
    const char* first_slots;  // slots 0 and 1
  } cases[] = {
      {"white with Black to move", "white", black, white, "|pass"},
      {"white with White to move", "white", white, white, "|"},
      {"black with White to move", "black", white, black, "pass|"},
      {"black with Black to move", "black", black, black, "|"},
  };
  for (const auto& c : cases) {
    // A new file for each case, since a pass left from the previous one would still be read from
    // its slot.
    fclose(history_file);
    history_file = tmpfile();
    side_to_move = c.side_before;
    move_number = 1;
    force_mode = 1;
    // Planted values: the predicted move and the stored line must be dropped in every case,
    // including those where the side to move does not change.
    ponder_move = 1234;
    last_pv.pathl = 5;
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.result, kCommandDone) << c.name;
    EXPECT_EQ(side_to_move, c.side_after) << c.name;
    EXPECT_EQ(force_mode, 0) << c.name;
    EXPECT_EQ(ponder_move, 0) << c.name;
    EXPECT_EQ(last_pv.pathl, 0) << c.name;
    EXPECT_EQ(Slot(0) + "|" + Slot(1), c.first_slots) << c.name;
  }
}

TEST_F(GameFlowTest, PlayOtherLeavesForceMode) {
  force_mode = 1;
  EXPECT_EQ(Run("playother").result, kCommandDone);
  EXPECT_EQ(force_mode, 0);
}

TEST_F(GameFlowTest, ForceInInterfaceModeStopsTheEngineMoving) {
  xboard = 1;
  EXPECT_EQ(Run("force").result, kDoneStopSearch);
  EXPECT_EQ(force_mode, 1);
}

TEST_F(GameFlowTest, ForceAtTheConsoleReplacesTheLastMove) {
  // At the console the word needs a move to put in, so on its own it prints its usage; under the
  // interface it stands alone and switches force_mode on.
  EXPECT_EQ(Run("force").out, "usage:  force <move>\n");
  Play("e4 e5 Nf3");
  // Black to move at move 2: White's third half-move is replaced.
  Run("force Nc3");
  EXPECT_EQ(side_to_move, black);
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(Slot(2), "Nc3");
  // Squares are numbered rank times 8 plus file, both from 0: c3 is 2*8+2 = 18 and f3 is 2*8+5 =
  // 21. Piece codes are positive for White, and 2 is a knight.
  EXPECT_EQ(block_->position.board[18], 2);  // a white knight on c3
  EXPECT_EQ(block_->position.board[21], 0);  // nothing on f3
}

// No king can go from e1 to e3, so the replacement fails. Side, move number, board and slot 2 must
// then all read as if the command had not been given.
TEST_F(GameFlowTest, ForceAtTheConsoleWithAnIllegalMoveKeepsTheGame) {
  Play("e4 e5 Nf3");
  const CommandRun run = Run("force Ke3");
  EXPECT_NE(run.out.find("illegal move.\n"), std::string::npos) << run.out;
  EXPECT_EQ(side_to_move, black);
  EXPECT_EQ(move_number, 2);
  EXPECT_EQ(block_->position.board[21], 2);  // the knight still on f3
  EXPECT_EQ(Slot(2), "Nf3");
}

TEST_F(GameFlowTest, DrawOffersAndSettings) {
  // With no offer from the engine open, "draw" is only remembered as the opponent's offer. Once
  // draw_offered is set, the same word counts as acceptance and ends the game as a draw.
  draw_offered = 0;
  EXPECT_EQ(Run("draw").out, "");
  EXPECT_EQ(draw_offer_received, 1);
  EXPECT_STREQ(pgn_result, "*");
  draw_offered = 1;
  EXPECT_EQ(Run("draw").out, "1/2-1/2 {Draw agreed}\n");
  EXPECT_STREQ(pgn_result, "1/2-1/2");
  // Each word changes one of the two settings and the other carries over from the row above, so
  // the order matters: "nooffer" still expects accept 1 from the "accept" row. The unknown word
  // changes neither.
  struct {
    const char* line;
    int accept, offer;
    const char* out;
  } cases[] = {
      {"draw decline", 0, 1, "decline draw offers\n"},
      {"draw accept", 1, 1, "accept draw offers\n"},
      {"draw nooffer", 1, 0, "do not offer draws\n"},
      {"draw offer", 1, 1, "offer draws\n"},
      {"draw maybe", 1, 1, "usage: draw accept|decline|offer|nooffer\n"},
  };
  for (const auto& c : cases) {
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.out, c.out) << c.line;
    EXPECT_EQ(accept_draws, c.accept) << c.line;
    EXPECT_EQ(offer_draws, c.offer) << c.line;
  }
}

TEST_F(GameFlowTest, ResignSetsTheRuleOrEndsTheGame) {
  struct {
    const char* line;
    int threshold, count;
    const char* out;
  } cases[] = {
      {"resign 6 4", 6, 4, "resign after 4 consecutive moves with score < -6.\n"},
      {"resign 8", 8, 4, "resign after 4 consecutive moves with score < -8.\n"},
      {"resign 0", 0, 4, "disabled resignations.\n"},
  };
  resign_count = 5;
  for (const auto& c : cases) {
    const CommandRun run = Run(c.line);
    EXPECT_EQ(run.out, c.out) << c.line;
    EXPECT_EQ(resign_threshold, c.threshold) << c.line;
    EXPECT_EQ(resign_count, c.count) << c.line;
  }
  resign_threshold = 9;
  resign_count = 5;
  // A bare "resign" is the opponent giving up, not the engine. With the engine Black the result is
  // 0-1, and learn_value is 300 because the engine won.
  engine_is_white = 0;
  EXPECT_EQ(Run("resign").out, "result 0-1\n");
  EXPECT_STREQ(pgn_result, "0-1");
  EXPECT_EQ(learn_value, 300);
  engine_is_white = 1;
  EXPECT_EQ(Run("resign").out, "result 1-0\n");
  EXPECT_STREQ(pgn_result, "1-0");
}

TEST_F(GameFlowTest, BatchTakesOnAndOffOnly) {
  // A wrong or missing argument prints the usage and keeps the setting of the row before: "batch
  // yes" stays at 1 after "on", "batch" stays at 0 after "off".
  struct {
    const char* line;
    int batch;
    const char* out;
  } cases[] = {
      {"batch on", 1, ""},
      {"batch yes", 1, "usage:  batch on|off\n"},
      {"batch off", 0, ""},
      {"batch", 0, "usage:  batch on|off\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.line).out, c.out) << c.line;
    EXPECT_EQ(batch_mode, c.batch) << c.line;
  }
}

TEST_F(GameFlowTest, InputSwitchesToAFileAndExitSwitchesBack) {
  const std::string name = testing::TempDir() + "brenok-input-commands.txt";
  FILE* f = fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("sd 3\n", f);
  fclose(f);
  EXPECT_EQ(Run("input").out, "usage:  input <filename>\n");
  EXPECT_EQ(Run(std::string("input ") + name).result, kCommandDone);
  EXPECT_NE(input_stream, stdin);
  char line[64];
  // Reading the stream directly shows that "input" only switched the source and consumed none of
  // its lines.
  ASSERT_NE(fgets(line, sizeof line, input_stream), nullptr);
  EXPECT_STREQ(line, "sd 3\n");
  EXPECT_EQ(Run("exit").out, "\n");
  EXPECT_EQ(input_stream, stdin);
  remove(name.c_str());
  EXPECT_EQ(Run(std::string("input ") + name).out, "file does not exist.\n");
  EXPECT_EQ(input_stream, stdin);
  // In analyze mode "exit" is not taken as the end of a command file, so the interpreter returns
  // it as no command.
  analyze_mode = 1;
  EXPECT_EQ(Run("exit").result, kNotACommand);
  analyze_mode = 0;
}

TEST_F(GameFlowTest, EndExitsWithStatusZeroWhenIdle) {
  // The command really ends the process, so it runs inside EXPECT_EXIT, which executes the
  // statement in a child process and checks its exit status.
  snprintf(command_line, kCommandLineSize, "quit");
  EXPECT_EXIT(ExecuteCommand(block_), testing::ExitedWithCode(0), "");
}

// With a search running the program must not exit inside the command. It only raises the stop and
// quit flags, and both are lowered again below because the fixture does not reset them.
TEST_F(GameFlowTest, EndDuringASearchStopsIt) {
  thinking = 1;
  abort_search.store(0);
  quit_requested = 0;
  EXPECT_EQ(Run("end").result, kCommandDone);
  EXPECT_EQ(abort_search.load(), 1);
  EXPECT_EQ(quit_requested, 1);
  abort_search.store(0);
  quit_requested = 0;
}

TEST(LooksLikeMoveTest, TellsMoveShapesFromOtherWords) {
  // Only the shape of the word is judged, with no board at hand: "a1" passes although no pawn
  // could go there without promoting. Case and trailing marks such as "!?" are tolerated; squares
  // off the board, like "e9" and "i4", and leftover letters, like "Nf3x", are not.
  struct {
    const char* word;
    int move;
  } cases[] = {
      {"e4", 1},    {"e2e4", 1},   {"e7e8q", 1},   {"e7e8=Q", 1},   {"exd5", 1},   {"Nf3", 1},
      {"Ng1f3", 1}, {"Nbd2", 1},   {"R1e1", 1},    {"Qh4xe1", 1},   {"Bb5+", 1},   {"Qxf7#", 1},
      {"e8=Q+", 1}, {"bxc8=N", 1}, {"e2-e4", 1},   {"O-O", 1},      {"O-O-O+", 1}, {"0-0", 1},
      {"o-o-o", 1}, {"Nf3!?", 1},  {"nf3", 1},     {"a1", 1},       {"hello", 0},  {"new", 0},
      {"xyzzy", 0}, {"e9", 0},     {"i4", 0},      {"e4e", 0},      {"Nf3x", 0},   {"O-O-O-O", 0},
      {"", 0},      {"+", 0},      {"1/2-1/2", 0}, {"computer", 0}, {"e2e4e5", 0}, {"Zf3", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeMove(c.word), c.move) << c.word;
}

}  // namespace

namespace {

// "input" takes the whole rest of the line as the file name and closes the
// command file it replaces.
TEST(InputCommandTest, ReplacesTheCommandFileWithoutLeakingIt) {
  // The directory and both file names contain spaces, so a command that took only the next word as
  // the name would find no file.
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "brenok input dir";
  std::filesystem::create_directories(dir);
  const std::filesystem::path first = dir / "first file.txt";
  const std::filesystem::path second = dir / "second file.txt";
  command_test::WriteFile(first, "sd 4\n");
  command_test::WriteFile(second, "sd 5\n");
  // The count includes entries that the counting itself adds, but these are the same in both calls
  // and cancel out. Forty files are opened below; if replaced ones stayed open the difference
  // would be 40, not 1.
  const int before = command_test::OpenDescriptors();
  for (int i = 0; i < 20; i++) {
    command_test::RunLine("input " + first.string());
    command_test::RunLine("input " + second.string());
  }
  EXPECT_EQ(command_test::OpenDescriptors(), before + 1);  // only the last file stays open
  ASSERT_NE(input_stream, stdin);
  char line[64] = "";
  ASSERT_EQ(ReadLine(line, sizeof line), 1);
  EXPECT_STREQ(line, "sd 5");
  // This test runs without the fixture, so it closes the last file, restores standard input and
  // drops any buffered text itself before going on.
  fclose(input_stream);
  input_stream = stdin;
  FlushInputBuffer();
  const auto missing = command_test::RunLine("input " + (dir / "none").string());
  EXPECT_EQ(missing.text, "file does not exist.\n");
  EXPECT_EQ(input_stream, stdin);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// "variant nocastle" holds for the whole game: whatever takes moves back or
// sets the game up again leaves no castling right, so O-O stays refused.
TEST_F(GameFlowTest, NocastleHoldsOverEveryTakeBack) {
  const std::string read_file = testing::TempDir() + "brenok-nocastle-game.pgn";
  command_test::WriteFile(read_file, "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5\n");
  // Each row reaches the same position by another route: "undo" takes back one half-move, "remove"
  // a whole move, "reset 4" returns to move 4, and "force Bc5" replays Black's last move. The
  // setboard row even asks for KQkq and must still get no rights; its move number is 1 because a
  // set-up starts counting afresh.
  struct {
    const char* name;
    const char* more;  // played after 1.e4 e5 2.Nf3 Nc6 3.Bc4 Bc5
    std::string line;  // sets up that position again, White to move
    int move_number;
  } cases[] = {
      {"undo", "d3", "undo", 4},
      {"remove", "d3 d6", "remove", 4},
      {"reset", "d3 d6", "reset 4", 4},
      {"console force", "", "force Bc5", 4},
      {"read", "", "read " + read_file, 4},
      {"setboard", "",
       "setboard r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The moves and the starting position of the previous round must be gone, or a command that
    // replays the game from its file could pick up old slots.
    fclose(history_file);
    history_file = tmpfile();
    initial_fen[0] = 0;
    SetStandardPosition(block_);
    move_number = 1;
    Run("variant nocastle");
    Play("e4 e5 Nf3 Nc6 Bc4 Bc5");
    Play(c.more);
    Run(c.line);
    // These two stop the test if the command did not get back to the intended position, since the
    // castling checks would then prove nothing.
    ASSERT_EQ(side_to_move, white);
    ASSERT_EQ(move_number, c.move_number);
    EXPECT_EQ(block_->status[0].castle[white], 0);
    EXPECT_EQ(block_->status[0].castle[black], 0);
    EXPECT_EQ(DifferenceFromRecomputed(block_, 0), "");
    char castling[] = "O-O";
    EXPECT_EQ(ParseMoveText(block_, castling, 0, white, 1, 0), 0);
  }
  // A new game is normal chess again.
  Run("new");
  EXPECT_EQ(variant_nocastle, 0);
  EXPECT_EQ(block_->status[0].castle[white], 3);
  remove(read_file.c_str());
}

// "white" and "black" hand over the move only when the side that would wait
// does not stand in check; otherwise they are refused as a set-up would be,
// and nothing changes.
TEST_F(GameFlowTest, WhiteAndBlackRefuseToLeaveAKingInCheck) {
  // In the first row the rook on e1 checks the king on e8; if White took over the move, Black
  // would be left waiting in check, so it is refused. With the rook on d1 there is no check and
  // the move passes. The other two rows mirror this for "black".
  struct {
    const char* fen;
    const char* line;
    bool refused;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4RK2 b - -", "white", true},
      {"4k3/8/8/8/8/8/8/4rK2 w - -", "black", true},
      {"4k3/8/8/8/8/8/8/3R1K2 b - -", "white", false},
      {"4k3/8/8/8/8/8/3r4/5K2 w - -", "black", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.line);
    Run(std::string("setboard ") + c.fen);
    const int side = side_to_move;
    const int slot = CurrentSlot();
    // Set so that both outcomes show: a refusal leaves it at 1, a successful change of side clears
    // it.
    force_mode = 1;
    const CommandRun run = Run(c.line);
    if (c.refused) {
      EXPECT_EQ(run.out, "ERROR side not on move is in check!\n");
      EXPECT_EQ(side_to_move, side);
      EXPECT_EQ(CurrentSlot(), slot);
      EXPECT_EQ(force_mode, 1);
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(side_to_move, Flip(side));
      EXPECT_EQ(force_mode, 0);
    }
  }
}

// A file the engine is writing is refused as command input: read, it would
// grow with every line taken from it. The command input stays as it was.
TEST_F(GameFlowTest, FilesThatCannotBeReadAsCommandsAreRefused) {
  const std::string log_name = testing::TempDir() + "brenok-written-log.cpf";
  const std::string game_name = testing::TempDir() + "brenok-written-game";
  // The engine's own log and game file are opened under known names, so that the commands below
  // ask to read files that are being written at that moment.
  log_file = fopen(log_name.c_str(), "wb");
  ASSERT_NE(log_file, nullptr);
  fclose(history_file);
  history_file = fopen(game_name.c_str(), "wb+");
  ASSERT_NE(history_file, nullptr);
  struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"input " + log_name,
       "ERROR.  " + log_name + " is written by the engine itself; it cannot be read\n"},
      {"input " + game_name,
       "ERROR.  " + game_name + " is written by the engine itself; it cannot be read\n"},
      {"personality load " + log_name,
       "ERROR.  " + log_name + " is written by the engine itself; it cannot be read\n"},
      // A directory opens, but its first read would end the program.
      {"input " + testing::TempDir(),
       "ERROR.  " + testing::TempDir() + " is a directory; it cannot be read\n"},
  };
  for (const auto& c : cases) {
    const CommandRun run = Run(c.line);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.line << "\n" << run.out;
    EXPECT_EQ(input_stream, stdin) << c.line;
  }
  fclose(log_file);
  // Has to be null once closed, because neither the rest of the test nor TearDown may use the old
  // pointer.
  log_file = nullptr;
  remove(log_name.c_str());
  // The game file is still open here and TearDown closes it; on Linux the name of an open file can
  // be removed.
  remove(game_name.c_str());
}

}  // namespace
