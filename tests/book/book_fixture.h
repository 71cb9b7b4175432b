// What the book tests share: the engine set up once as start-up does, a
// scratch directory per test, books built from PGN text through the
// interpreter, and the book keys of moves played from a position.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "board/fen.h"
#include "board/moves.h"
#include "board/notation.h"
#include "board/setup.h"
#include "book/book.h"
#include "book/book_files.h"
#include "book/builder.h"
#include "frontend/command_fixture.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"
#include "frontend/pgn_reader.h"
#include "frontend/scratch_directory.h"
#include "frontend/startup.h"
#include "search/output.h"
#include "search/search_block.h"

namespace book_test {

class BookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (search_blocks[0]) return;
    display_options = 0;
    static ScratchDirectory logs("brenok-book-logs");
    SetPath(log_path, logs.Path().c_str());
    SetPath(book_path, logs.Path().c_str());
    SetUpRootBlock();
    SetUpEngine();
    batch_mode = 1;
  }

  void SetUp() override {
    CloseBookFiles();
    book_random = 1;
    book_trigger = 20;
    book_width = 5;
    book_accept_mask = ~(kMarkBlunder | kMarkMistake);
    book_reject_mask = kMarkBlunder | kMarkMistake;
    book_freq_weight = 1.0f;
    book_eval_weight = 0.1f;
    book_learn_weight = 1.0f;
    book_learning = 1;
    book_chunk_records = kSortChunkRecords;
    show_book = 0;
    tournament_mode = 0;
    moves_out_of_book = 0;
    puzzling = 0;
    thinking = pondering = 0;
    search_depth_limit = 0;
    display_options = 0;
    initial_fen[0] = 0;
    SetStandardPosition(block());
  }

  void TearDown() override { CloseBookFiles(); }

  static SearchBlock* block() { return search_blocks[0]; }

  // Writes pgn into the scratch directory and builds name from it with the
  // given arguments after the PGN name ("40", "40 3 50"); what it printed.
  std::string Build(const std::string& name, const std::string& pgn, const std::string& args) {
    scratch_.Write("games.pgn", pgn);
    const int shown = display_options;
    display_options = 4095;
    const std::string out = command_test::RunLine(scratch_.File(name).string() + " create " +
                                                  scratch_.File("games.pgn").string() + " " + args)
                                .text;
    display_options = shown;
    return out;
  }

  // Sets the game position from a FEN record (the standard one when empty).
  void SetPosition(const char* fen) {
    if (!fen || !fen[0]) {
      SetStandardPosition(block());
      return;
    }
    static char words[kMaxArgs][kArgSize];
    const int count = SplitArguments(fen, words, " ");
    ASSERT_TRUE(TrySetBoardFromFEN(block(), count, words, 0)) << fen;
  }

  // Plays the SAN moves on the game position (ply 0), alternating sides
  // from the side to move, and returns the book key of the last one.
  uint64_t PlayMoves(std::initializer_list<const char*> moves) {
    SearchBlock* b = block();
    uint64_t key = 0;
    for (const char* text : moves) {
      char work[kArgSize];
      snprintf(work, sizeof work, "%s", text);
      const Move move = ParseMoveText(b, work, 0, side_to_move, 1, 0);
      EXPECT_NE(move, 0) << text;
      if (!move) return 0;
      const uint64_t before = b->position.hash_key;
      ApplyMove(b, 0, move, side_to_move);
      b->status[0] = b->status[1];
      key = BookKey(before, b->position.hash_key, side_to_move);
      side_to_move = Flip(side_to_move);
    }
    b->status[1] = b->status[0];
    return key;
  }

  // The move the SAN text names for the side to move in the game position.
  Move MoveOf(const char* text) {
    char work[kArgSize];
    snprintf(work, sizeof work, "%s", text);
    return ParseMoveText(block(), work, 0, side_to_move, 1, 0);
  }

  // Opens a built book as book.bin is opened for play.
  // (A build outside the book directory leaves its new book open as
  // book_file.)
  void OpenAsMainBook(const std::string& name) {
    if (book_file) fclose(book_file);
    book_file = fopen(scratch_.File(name).c_str(), "rb+");
    ASSERT_NE(book_file, nullptr) << name;
  }

  // The records of the position's cluster in book, found through the index.
  std::vector<BookRecord> ClusterOf(FILE* book) {
    BookCluster cluster;
    EXPECT_TRUE(ReadBookCluster(book, block()->position.hash_key, &cluster));
    return std::vector<BookRecord>(book_buffer, book_buffer + cluster.count);
  }

  static const BookRecord* Find(const std::vector<BookRecord>& records, uint64_t key) {
    for (const BookRecord& r : records)
      if (r.key == key) return &r;
    return nullptr;
  }

  ScratchDirectory scratch_{"brenok-book"};
};

// A PGN game: tags with the result (and a FEN when given), then the moves.
inline std::string Game(const std::string& result, const std::string& moves,
                        const std::string& fen = "") {
  std::string text = "[Event \"t\"]\n[Site \"here\"]\n[Result \"" + result + "\"]\n";
  if (!fen.empty()) text += "[FEN \"" + fen + "\"]\n";
  return text + "\n" + moves + " " + result + "\n\n";
}

}  // namespace book_test
