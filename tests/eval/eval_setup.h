// Shared set-up of the evaluation tests: positions from FEN text on search
// block 0, their colour-flipped twins, and the evaluation of the root ply.
#pragma once

#include <cctype>
#include <string>

#include "board/fen.h"
#include "board/tables.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "search/search_block.h"

namespace eval_test {

// Block 0 holding fen at ply 0 and at the root (ply 1), its cached pawn
// record forgotten, so that every test starts from the position alone.
inline SearchBlock* SetUpPosition(const std::string& fen) {
  InitBoardTables();
  BuildKingSafetyTable();
  SearchBlock* block = AllocateMainSearchBlock();
  static char args[kMaxArgs][kArgSize];
  const int count = SplitArguments(fen.c_str(), args, " ");
  SetBoardFromFEN(block, count, args, 0);
  block->status[1] = block->status[0];
  block->pawn_score.key = 0;
  return block;
}

// The same position with the board turned top to bottom and the colours and
// the side to move exchanged.
inline std::string FlipFen(const std::string& fen) {
  std::string fields[4];
  size_t start = 0;
  for (int i = 0; i < 4; i++) {
    const size_t end = fen.find(' ', start);
    fields[i] = fen.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  auto swap_case = [](char c) {
    return std::isupper(static_cast<unsigned char>(c))
               ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
               : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  std::string placement;
  size_t rank_end = fields[0].size();
  while (true) {
    const size_t slash = fields[0].rfind('/', rank_end - 1);
    const size_t rank_start = slash == std::string::npos ? 0 : slash + 1;
    for (size_t i = rank_start; i < rank_end; i++) placement += swap_case(fields[0][i]);
    if (slash == std::string::npos) break;
    placement += '/';
    rank_end = slash;
  }
  std::string castle;
  for (char c : std::string("KQkq")) {
    if (fields[2].find(swap_case(c)) != std::string::npos) castle.push_back(c);
  }
  if (castle.empty()) castle.push_back('-');
  std::string enpassant = fields[3].empty() ? std::string("-") : fields[3];
  if (enpassant.size() == 2) enpassant[1] = enpassant[1] == '3' ? '6' : '3';
  std::string flipped = placement;
  flipped.append(1, ' ').append(fields[1] == "w" ? "b" : "w");
  flipped.append(1, ' ').append(castle);
  flipped.append(1, ' ').append(enpassant);
  return flipped;
}

// The full evaluation of the root from the side to move's view.
inline int Evaluate(SearchBlock* block) {
  return ScorePosition(block, 1, side_to_move, -99999, 99999);
}

// The blend of the accumulators as the evaluation forms it.
inline int BlendOf(const SearchBlock* block) {
  int phase = block->position.counts[black][0] + block->position.counts[white][0];
  if (phase > 62) phase = 62;
  return (block->score_mg * phase + block->score_eg * (62 - phase)) / 62;
}

}  // namespace eval_test
