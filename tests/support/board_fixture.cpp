/*
 * Turns FEN text into a search block's position, and turns moves and positions back into text that
 * tests can compare. A test gets its block from FixtureBlock, fills it with LoadFixturePosition
 * and hands the returned side to move to the code it checks. The reader writes the board and the
 * ply-0 status itself and leaves the derived fields to SetBitboardsFromBoard.
 * DifferenceFromRecomputed relies on the same rebuild to check a block after moves were played on
 * it.
 */
#include "support/board_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/movegen.h"
#include "board/setup.h"
#include "board/tables.h"

SearchBlock* FixtureBlock() {
  InitBoardTables();
  return AllocateMainSearchBlock();
}

int LoadFixturePosition(SearchBlock* block, const char* fen) {
  Position& pos = block->position;
  std::memset(pos.board, 0, sizeof pos.board);
  const char* c = fen;
  // FEN lists the eighth rank first, while square 0 is a1, so rank counts down from 7 and the
  // square is rank * 8 + file.
  int rank = 7, file = 0;
  for (; *c && *c != ' '; c++) {
    if (*c == '/') {
      rank--;
      file = 0;
    } else if (std::isdigit(static_cast<unsigned char>(*c))) {
      file += *c - '0';
    } else {
      const char* letters = "pnbrqk";
      const char* hit = std::strchr(letters, std::tolower(static_cast<unsigned char>(*c)));
      EXPECT_TRUE(hit && rank >= 0 && file < 8) << "bad placement in " << fen;
      if (!hit || rank < 0 || file >= 8) return 1;
      // The place in letters gives the type, pawn 1 to king 6, and the sign gives the colour: 'N'
      // is stored as 2, 'n' as -2.
      const int type = static_cast<int>(hit - letters) + 1;
      pos.board[rank * 8 + file] = static_cast<int8_t>(std::isupper(*c) ? type : -type);
      file++;
    }
  }
  // Here c stands on the blank after the placement or at the end of the text, so the side letter
  // is c[1]. A record that stops after the placement counts as White to move.
  const int wtm = c[0] && c[1] == 'b' ? 0 : 1;
  PlyStatus& status = block->status[0];
  status = PlyStatus{};
  if (*c) c += 2;
  while (*c == ' ') c++;
  for (; *c && *c != ' '; c++) {
    if (*c == 'K') status.castle[white] |= 1;
    if (*c == 'Q') status.castle[white] |= 2;
    if (*c == 'k') status.castle[black] |= 1;
    if (*c == 'q') status.castle[black] |= 2;
  }
  while (*c == ' ') c++;
  if (*c >= 'a' && *c <= 'h' && c[1] >= '1' && c[1] <= '8') {
    // "d6" gives 5 * 8 + 3 = 43. With '-' or no field at all, enpassant keeps the zero from the
    // reset above.
    status.enpassant = static_cast<uint8_t>((c[1] - '1') * 8 + (c[0] - 'a'));
    c += 2;
  } else if (*c == '-') {
    c++;
  }
  while (*c == ' ') c++;
  if (std::isdigit(static_cast<unsigned char>(*c)))
    status.rule50 = static_cast<uint8_t>(std::atoi(c));
  // Must follow the parsing, since the derived fields are computed from what the block holds at
  // this moment.
  SetBitboardsFromBoard(block);
  return wtm;
}

std::string FixtureMoveText(Move move) {
  static const char kLetters[] = " PNBRQK";
  std::string text;
  text += kLetters[Piece(move)];
  text += static_cast<char>('a' + File(From(move)));
  text += static_cast<char>('1' + Rank(From(move)));
  text += static_cast<char>('a' + File(To(move)));
  text += static_cast<char>('1' + Rank(To(move)));
  if (Captured(move)) {
    text += 'x';
    text += kLetters[Captured(move)];
  }
  if (Promote(move)) {
    text += '=';
    text += kLetters[Promote(move)];
  }
  return text;
}

std::string FixtureListText(const Move* begin, const Move* end) {
  std::string text;
  for (const Move* m = begin; m < end; m++) {
    if (m != begin) text += ' ';
    text += FixtureMoveText(*m);
  }
  return text;
}

Move FindFixtureMove(SearchBlock* block, int ply, int wtm, const char* text) {
  Move moves[256];
  Move* end = ListCaptureMoves(block, ply, wtm, moves);
  // Quiet moves are appended where the captures ended, so one loop searches both, captures first.
  end = ListQuietMoves(block, ply, wtm, end);
  for (Move* m = moves; m < end; m++) {
    // Promotion types run from knight 2 to queen 5, so 5 picks " nbrq"[4], 'q'. Other moves get a
    // terminator there, which makes the text four characters long.
    char coordinates[8] = {
        static_cast<char>('a' + File(From(*m))),       static_cast<char>('1' + Rank(From(*m))),
        static_cast<char>('a' + File(To(*m))),         static_cast<char>('1' + Rank(To(*m))),
        Promote(*m) ? " nbrq"[Promote(*m) - 1] : '\0', '\0'};
    if (std::strcmp(coordinates, text) == 0) return *m;
  }
  return 0;
}

std::string PositionDifference(const Position& a, const Position& b) {
  for (int c = 0; c < 2; c++) {
    for (int t = 0; t < 7; t++) {
      if (a.bitboards[c][t] != b.bitboards[c][t])
        return "bitboards[" + std::to_string(c) + "][" + std::to_string(t) + "]";
    }
  }
  if (a.hash_key != b.hash_key) return "hash_key";
  if (a.pawn_hash_key != b.pawn_hash_key) return "pawn_hash_key";
  if (a.material != b.material) return "material";
  for (int c = 0; c < 2; c++) {
    if (a.king_square[c] != b.king_square[c]) return "king_square[" + std::to_string(c) + "]";
  }
  for (int s = 0; s < 64; s++) {
    if (a.board[s] != b.board[s]) return "board[" + std::to_string(s) + "]";
  }
  for (int c = 0; c < 2; c++) {
    for (int t = 0; t < 7; t++) {
      if (a.counts[c][t] != b.counts[c][t])
        return "counts[" + std::to_string(c) + "][" + std::to_string(t) + "]";
    }
    if (a.majors[c] != b.majors[c]) return "majors[" + std::to_string(c) + "]";
    if (a.minors[c] != b.minors[c]) return "minors[" + std::to_string(c) + "]";
  }
  if (a.TotalAllPieces != b.TotalAllPieces) return "TotalAllPieces";
  return "";
}

std::string DifferenceFromRecomputed(SearchBlock* block, int ply) {
  // One block serves all calls; its board and status[0] are overwritten before each rebuild.
  static std::unique_ptr<SearchBlock> fresh = std::make_unique<SearchBlock>();
  std::memcpy(fresh->position.board, block->position.board, sizeof fresh->position.board);
  fresh->status[0] = block->status[ply];
  for (int c = 0; c < 2; c++) {
    // A negative value marks a castled side. It is cleared in the copy only, so the caller's
    // status stays as it was.
    if (fresh->status[0].castle[c] < 0) fresh->status[0].castle[c] = 0;
  }
  SetBitboardsFromBoard(fresh.get());
  return PositionDifference(block->position, fresh->position);
}
