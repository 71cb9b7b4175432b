// The leaf counts of the perft tests, fast and slow: positions set up from
// FEN and counted exactly as the "perft" command does.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "board/fen.h"
#include "board/game.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "support/board_fixture.h"

struct PerftCase {
  const char* name;
  const char* fen;
  int depth;
  u64 nodes;
};

// The leaf count of fen at depth, with the root at ply 1 and the move list
// from its start.
inline u64 FixturePerft(const char* fen, int depth) {
  static char words[kMaxArgs][kArgSize];
  SearchBlock* block = FixtureBlock();
  const int count = SplitArguments(fen, words, " ;");
  EXPECT_EQ(TrySetBoardFromFEN(block, count, words, 0), 1) << fen;
  block->status[1] = block->status[0];
  block->move_list_end[0] = block->move_list;
  perft_count = 0;
  CountPerftNodes(block, 1, depth, side_to_move);
  return perft_count;
}

template <std::size_t N>
void ExpectPerftCounts(const PerftCase (&cases)[N]) {
  for (const PerftCase& c : cases) EXPECT_EQ(FixturePerft(c.fen, c.depth), c.nodes) << c.name;
}
