// Searches as a game runs them. The first cases take the engine as the
// program starts it: the tables and keys of SetUpEngine, game moves between
// the searches, the predicted reply and a search on a time target. Every other
// search test builds the board tables itself, which would hide what start-up
// leaves out, so these run in a fresh process: a threadsafe death test runs
// the test anew in a child, whose statement does the work and writes what it
// found to a file in a directory that parent and child name alike. The last
// case checks the lines that deep searches hand up and store.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>

#include "board/game.h"
#include "board/legality.h"
#include "board/moves.h"
#include "board/tables.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/ponder.h"
#include "frontend/settings.h"
#include "frontend/startup.h"
#include "search/iterate.h"
#include "search/search_block.h"
#include "search/time.h"
#include "search_setup.h"

namespace fs = std::filesystem;

namespace {

// Emptied for each test by parent and child alike, before the child writes.
fs::path ScratchDirectory(const char* test) {
  const fs::path path = fs::path(BRENOK_BINARY_DIR) / (std::string("game_search_") + test);
  std::error_code ignored;
  fs::remove_all(path, ignored);
  fs::create_directories(path);
  return path;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), {});
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) count++;
  return count;
}

// The "name value" lines the child wrote.
std::map<std::string, std::string> ReadResults(const fs::path& directory) {
  std::map<std::string, std::string> results;
  std::istringstream lines(ReadFile(directory / "results"));
  std::string name, value;
  while (lines >> name >> value) results[name] = value;
  return results;
}

// What main does before its game loop, quietly, with the log, game and book
// files in directory: the engine's tables come from start-up alone.
SearchBlock* StartEngineAsTheProgramDoes(const fs::path& directory) {
  display_options = 0;  // the log still gets every line
  SetPath(log_path, directory.string().c_str());
  SetPath(book_path, directory.string().c_str());
  SetUpRootBlock();
  SetUpEngine();
  batch_mode = 1;  // the searches never read the test's standard input
  return search_blocks[0];
}

// The first of the coordinate moves that the side to move may play.
Move FirstLegalMove(SearchBlock* block, std::initializer_list<const char*> candidates) {
  for (const char* text : candidates) {
    const Move move = search_test::FindMove(block, 0, side_to_move, text);
    if (move && VerifyLegalMove(block, 0, side_to_move, move)) return move;
  }
  return 0;
}

// A move of the game, as the game loop plays one.
void PlayGameMove(SearchBlock* block, Move move) {
  MakeGameMove(block, move, side_to_move);
  side_to_move = Flip(side_to_move);
  if (side_to_move == white) move_number++;
}

std::string Hex(uint64_t value) {
  char text[24];
  snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

// The child of the game test: three moves of the opponent, each answered by
// an own search, and a search on the predicted reply after each own move.
void PlayGameSearches(const fs::path& directory) {
  SearchBlock* block = StartEngineAsTheProgramDoes(directory);
  std::ofstream results(directory / "results");
  // The table keys tell a position from the one two plies below it.
  results << "black_pawn_a2 " << Hex(piece_square_keys[black][pawn][8]) << "\n";
  const u64 initial_key = block->position.hash_key;
  ApplyMove(block, 0, search_test::FindMove(block, 0, white, "g1f3"), white);
  ApplyMove(block, 1, search_test::FindMove(block, 1, black, "g8f6"), black);
  results << "knights_out_changes_key " << (block->position.hash_key != initial_key) << "\n";
  RetractMove(block, 1, search_test::FindMove(block, 1, black, "g8f6"), black);
  RetractMove(block, 0, search_test::FindMove(block, 0, white, "g1f3"), white);

  search_depth_limit = 6;
  int searches = 0;
  int ponder_searches = 0;
  // The opponent's moves, the first legal one of each list. As in the
  // game loop, an own search starts without a previous line.
  const std::initializer_list<const char*> replies[] = {
      {"e2e4"}, {"d2d4", "g1f3", "b1c3"}, {"g1f3", "b1c3", "a2a3"}};
  for (const auto& reply : replies) {
    const Move opponent = FirstLegalMove(block, reply);
    if (!opponent) break;
    PlayGameMove(block, opponent);
    last_pv.path[1] = 0;
    last_pv.pathl = last_pv.pathd = 0;
    block->status[1] = block->status[0];
    last_search_value = IterativeDeepening(side_to_move, 1, 0);
    searches++;
    last_pv = block->pv[0];
    if (last_pv.pathl < 2) break;
    PlayGameMove(block, last_pv.path[1]);
    // The shifted line is installed by the search on the predicted
    // reply, from the engine's next move on.
    TakePredictedReply(block);
    if (!ponder_move) continue;
    ApplyMove(block, 0, ponder_move, side_to_move);
    pondering = 1;
    IterativeDeepening(Flip(side_to_move), 1, 0);
    pondering = 0;
    RetractMove(block, 0, ponder_move, side_to_move);
    ponder_searches++;
  }
  results << "searches " << searches << "\nponder_searches " << ponder_searches << "\n";
  results.close();
  std::exit(0);
}

TEST(GameSearchDeathTest, GameMovesAndPonderSearchesInstallNoBogusLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path directory = ScratchDirectory("bogus_line");
  EXPECT_EXIT(PlayGameSearches(directory), testing::ExitedWithCode(0), "");
  auto results = ReadResults(directory);
  EXPECT_EQ(results["black_pawn_a2"], "d1fc122dd721044c")
      << "start-up must build the key constants";
  EXPECT_EQ(results["knights_out_changes_key"], "1");
  EXPECT_EQ(results["searches"], "3");
  EXPECT_NE(results["ponder_searches"], "0") << "no search installed a shifted line";
  const std::string log = ReadFile(directory / "log.001");
  EXPECT_EQ(Count(log, "bogus pv"), 0) << log.substr(log.find("bogus pv"), 200);
  EXPECT_EQ(Count(log, "        depth     time       score   variation"),
            std::atoi(results["searches"].c_str()) + std::atoi(results["ponder_searches"].c_str()))
      << "each search writes its header to the log";
  std::error_code ignored;
  fs::remove_all(directory, ignored);
}

// A later move that beats alpha on the null window keeps alpha raised even
// when its full-window re-search fails low, and neither search leaves a line
// of its own: the node must not pass up and store the line an earlier move,
// or another position, left in its child's record. Such a line reaches the
// hash path table and comes back as the next iteration's previous line.
TEST(GameSearchTest, ReSearchedMovesLeaveNoForeignLines) {
  const struct {
    const char* name;
    const char* fen;
    int depth;
  } cases[] = {
      {"knight fork", "q3k3/8/8/1N6/8/8/5PPP/6K1 w - -", 14},
      {"minor pieces", "8/5k2/3b4/8/2N1P3/5K2/8/8 w - -", 14},
  };
  for (const auto& c : cases) {
    search_test::ResetSearchState();
    const int wtm = search_test::SetPosition(c.fen);
    display_options = 1;  // the error lines (mask 4095) reach standard output
    testing::internal::CaptureStdout();
    search_test::SearchToDepth(c.depth);
    const std::string output = testing::internal::GetCapturedStdout();
    display_options = 0;
    EXPECT_EQ(Count(output, "bogus pv"), 0) << c.name << "\n" << output;
    // The final line plays from the root, move by move.
    SearchBlock* block = search_blocks[0];
    const PVRecord line = block->pv[0];
    EXPECT_GT(line.pathl, 1) << c.name;
    int side = wtm;
    int ply = 1;
    for (; ply < line.pathl; ply++) {
      if (!VerifyLegalMove(block, ply, side, line.path[ply])) break;
      ApplyMove(block, ply, line.path[ply], side);
      side = Flip(side);
    }
    EXPECT_EQ(ply, static_cast<int>(line.pathl)) << c.name << ": illegal move at ply " << ply;
    while (--ply >= 1) {
      side = Flip(side);
      RetractMove(block, ply, line.path[ply], side);
    }
  }
}

// The child of the timed test: one search of the initial position on a fixed
// time per move.
void RunTimedSearch(const fs::path& directory) {
  StartEngineAsTheProgramDoes(directory);
  fixed_move_time = 100;  // "st 1"
  search_depth_limit = 0;
  IterativeDeepening(white, 1, 0);
  std::ofstream results(directory / "results");
  results << "depth " << iteration_depth << "\nelapsed " << move_end_time - move_start_time
          << "\ntarget " << time_limit.load() << "\n";
  results.close();
  std::exit(0);
}

TEST(GameSearchDeathTest, TimedSearchRunsToItsTargetAtASaneDepth) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path directory = ScratchDirectory("timed");
  EXPECT_EXIT(RunTimedSearch(directory), testing::ExitedWithCode(0), "");
  auto results = ReadResults(directory);
  ASSERT_FALSE(results["depth"].empty());
  const int depth = std::atoi(results["depth"].c_str());
  const int elapsed = std::atoi(results["elapsed"].c_str());
  const int target = std::atoi(results["target"].c_str());
  EXPECT_EQ(target, 100);
  // One second from the initial position is nowhere near 60 plies deep, and
  // the search stops on its time, not because its iterations cost nothing.
  EXPECT_GT(depth, 4);
  EXPECT_LT(depth, 60);
  EXPECT_GE(elapsed, target / 2);
  std::error_code ignored;
  fs::remove_all(directory, ignored);
}

}  // namespace
