#include "board/setup.h"

#include "board/fen.h"
#include "board/tables.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"

void SetBitboardsFromBoard(SearchBlock* block) {
  Position& p = block->position;
  for (int colour = black; colour <= white; colour++) {
    for (int type = 0; type <= king; type++) p.bitboards[colour][type] = 0;
  }
  p.hash_key = 0;
  p.pawn_hash_key = 0;
  p.material = 0;
  for (int square = 0; square < 64; square++) {
    const int code = p.board[square];
    if (!code) continue;
    const int colour = code > 0 ? white : black;
    const int type = code > 0 ? code : -code;
    p.bitboards[colour][type] |= set_mask[square];
    p.bitboards[colour][0] |= set_mask[square];
    p.hash_key ^= piece_square_keys[colour][type][square];
    if (type == pawn) p.pawn_hash_key ^= piece_square_keys[colour][type][square];
    p.material += piece_values[type][colour];
  }
  p.king_square[white] = LeastSignificantBit(p.bitboards[white][king]);
  p.king_square[black] = LeastSignificantBit(p.bitboards[black][king]);

  p.hash_key ^= StatusKey(block->status[0]);

  for (int colour = black; colour <= white; colour++) {
    int weight = 0;
    for (int type = pawn; type <= king; type++) {
      const int count = PopCount(p.bitboards[colour][type]);
      p.counts[colour][type] = static_cast<int8_t>(count);
      if (type >= knight && type <= queen) weight += count * piece_weights[type];
    }
    p.counts[colour][0] = static_cast<int8_t>(weight);
    p.majors[colour] = static_cast<int8_t>(p.counts[colour][rook] + 2 * p.counts[colour][queen]);
    p.minors[colour] = static_cast<int8_t>(p.counts[colour][knight] + p.counts[colour][bishop]);
  }
  p.TotalAllPieces =
      static_cast<int8_t>(PopCount(p.bitboards[white][0]) + PopCount(p.bitboards[black][0]));
  block->rep_index[black] = 0;
  block->rep_index[white] = 0;
}

u64 StatusKey(const PlyStatus& status) {
  u64 key = status.enpassant ? enpassant_keys[status.enpassant] : 0;
  // Keys stand for the rights a colour no longer holds, so the start
  // position, holding all four, carries none. A negative status (castled,
  // or a castling field whose letters summed past the byte) holds no right
  // whatever its bits say: no generator castles from it and no move clears
  // a bit of it, so its key must carry both terms.
  for (int colour = black; colour <= white; colour++) {
    const int rights = status.castle[colour] < 0 ? 0 : status.castle[colour];
    if (!(rights & 1)) key ^= castle_keys[0][colour];
    if (!(rights & 2)) key ^= castle_keys[1][colour];
  }
  return key;
}

void SetStandardPosition(SearchBlock* block) {
  static constexpr int8_t back_rank[8] = {rook, knight, bishop, queen, king, bishop, knight, rook};
  int8_t* board = block->position.board;
  for (int square = 0; square < 64; square++) board[square] = 0;
  for (int file = 0; file < 8; file++) {
    board[A1 + file] = back_rank[file];
    board[A2 + file] = pawn;
    board[A7 + file] = -pawn;
    board[A8 + file] = static_cast<int8_t>(-back_rank[file]);
  }
  side_to_move = white;
  PlyStatus& status = block->status[0];
  status.castle[black] = 3;
  status.castle[white] = 3;
  status.enpassant = 0;
  status.rule50 = 0;
  block->rep_index[black] = 0;
  block->rep_index[white] = 0;
  SetBitboardsFromBoard(block);
}

void SetInitialPosition(SearchBlock* block) {
  if (initial_fen[0]) {
    // Not cmd_args: the caller may still be reading its own command's words.
    static char words[kMaxArgs][kArgSize];
    const int count = SplitArguments(initial_fen, words, " ;");
    SetBoardFromFEN(block, count, words, 1);
    return;
  }
  SetStandardPosition(block);
}

void ClearKillersAndRepetition() {
  SearchBlock* block = search_blocks[0];
  for (int ply = 0; ply < kPlyArraySize; ply++) {
    block->killers[ply][0] = 0;
    block->killers[ply][1] = 0;
  }
  for (int colour = black; colour <= white; colour++) {
    for (int n = 0; n < kRepListSize; n++) block->rep_list[colour][n] = 0;
  }
}
