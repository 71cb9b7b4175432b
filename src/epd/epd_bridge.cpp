#include "epd/epd_bridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/setup.h"
#include "epd/epd_hook.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_game.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_pgn.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "search/iterate.h"

namespace {

constexpr int kKitToEngine[16] = {1, 2, 3, 4, 5, 6, -1, -2, -3, -4, -5, -6, 0, 0, 0, 0};

// The engine keeps an en-passant square only when a pawn of the side to
// move can take there (its keys and its book depend on it); the kit keeps
// one after every double step.
bool EngineCanTakeEnPassant(const int8_t board[64], int square, int wtm) {
  if (square < 0 || square > 63) return false;
  const int pawn = wtm ? 1 : -1;
  const int from_rank_step = wtm ? -8 : 8;  // the taker stands beside the pawn
  const int beside = square + from_rank_step;
  if (beside < 0 || beside > 63) return false;
  return (square % 8 > 0 && board[beside - 1] == pawn) ||
         (square % 8 < 7 && board[beside + 1] == pawn);
}

// The engine's stored start (initial_fen) or the initial array becomes the
// kit position, with the clocks of the game's start; first_slot is the
// game-file slot of its first half-move (both as the front end reads the
// stored start). false when the stored text does not read.
bool SetKitToGameStart(int* first_slot) {
  EPDClearHistory();
  const GameStart start = StoredGameStart();
  *first_slot = start.first_slot;
  if (!initial_fen[0]) {
    SetKitInitialArray();
    return true;
  }
  char fields[sizeof initial_fen];
  snprintf(fields, sizeof fields, "%.*s", start.fields_length, initial_fen);
  EPDRecord* record = EPDDecodeRecord(fields);
  if (!record) return false;
  EPDSetCurrentFromRecord(record);
  EPDReleaseRecord(record);
  EPDCurrentEnvironment.halfmove_clock = static_cast<int16_t>(start.halfmoves);
  EPDCurrentEnvironment.fullmove_number = static_cast<int16_t>(start.number);
  return EPDIsLegalPosition() == 1;
}

// Replays one slot of the game file into the game; false when it does not
// fit the position reached.
bool ReplaySlot(EPDGame* game, int slot, const char* text) {
  const int slot_colour = slot % 2 ? EPDBlack : EPDWhite;
  const bool own_turn = EPDCurrentEnvironment.active_colour == slot_colour;
  if (!strcmp(text, "pass")) {
    // A start with Black to move is recorded behind White's pass, which the
    // start position already holds.
    if (!own_turn) return true;
    EPDPassTurn();
    if (game->first_move)
      EPDAppendGamePass(game);
    else
      EPDSetGameStart(game);
    return true;
  }
  if (!own_turn || !GenerateKitMoves()) return false;
  const EPDMove* found = EPDSANDecode(text);
  if (!found) return false;
  const EPDMove move = *found;
  EPDAppendGameMove(game, move);
  if (!EPDExecuteUpdate(move)) return false;
  // The game may be longer than the kit's history.
  EPDClearHistory();
  return true;
}

}  // namespace

int EGActiveColorToWtm(int16_t colour) { return colour == EPDWhite ? 1 : 0; }
int EGWtmToActiveColor(int16_t wtm) { return wtm == 1 ? EPDWhite : EPDBlack; }

int EGKitPieceToEngine(int16_t code) { return code >= 0 && code < 16 ? kKitToEngine[code] : 0; }

int EGEnginePieceToKit(int8_t code) {
  if (code > 0 && code <= 6) return code - 1;
  if (code < 0 && code >= -6) return 5 - code;
  return EPDVacant;
}

void EGLoadKitFromEngine(const SearchBlock* block, int wtm) {
  EPDCode board[64];
  for (int square = 0; square < 64; square++)
    board[square] = static_cast<EPDCode>(EGEnginePieceToKit(block->position.board[square]));
  const PlyStatus& status = block->status[0];
  int16_t castling = 0;
  const int white_castle = status.castle[white], black_castle = status.castle[black];
  if (white_castle >= 1 && white_castle <= 3) castling |= static_cast<int16_t>(white_castle);
  if (black_castle >= 1 && black_castle <= 3) castling |= static_cast<int16_t>(black_castle << 2);
  const int16_t ep_square = status.enpassant ? static_cast<int16_t>(status.enpassant) : EPDNoSquare;
  EPDSetCurrentPosition(board, static_cast<int16_t>(EGWtmToActiveColor(static_cast<int16_t>(wtm))),
                        castling, ep_square, status.rule50, static_cast<int16_t>(move_number));
}

void EGSyncKit() { EGLoadKitFromEngine(search_blocks[0], side_to_move); }

void EGLoadEngineFromKit() {
  SearchBlock* block = search_blocks[0];
  const EPDCode* board = EPDBoardCopy();
  const EPDEnvironment& env = EPDCurrentEnvironment;
  for (int square = 0; square < 64; square++)
    block->position.board[square] = static_cast<int8_t>(EGKitPieceToEngine(board[square]));
  side_to_move = EGActiveColorToWtm(env.active_colour);
  PlyStatus& status = block->status[0];
  status.castle[white] = static_cast<int8_t>((env.castling & EPDCastleWhiteKing ? 1 : 0) +
                                             (env.castling & EPDCastleWhiteQueen ? 2 : 0));
  status.castle[black] = static_cast<int8_t>((env.castling & EPDCastleBlackKing ? 1 : 0) +
                                             (env.castling & EPDCastleBlackQueen ? 2 : 0));
  status.enpassant =
      EngineCanTakeEnPassant(block->position.board, env.ep_square, side_to_move)
          ? static_cast<uint8_t>(env.ep_square)
          : 0;
  status.rule50 = static_cast<uint8_t>(env.halfmove_clock);
  // A record's number outside the moves a game can reach would put its
  // half-moves outside the game file's slots.
  move_number = std::clamp<int>(env.fullmove_number, 1, kMaxMoveNumber);
  SetBitboardsFromBoard(block);
  block->rep_index[black] = block->rep_index[white] = 0;
  moves_out_of_book = 0;
  last_mate_score = 0;
  for (auto& killers : block->killers) killers[0] = killers[1] = 0;
  ponder_move = 0;
  last_pv.pathl = 0;
  last_pv.pathd = 0;
  game_over = 0;
}

char* EGCurrentPositionEPD() {
  return EPDEncodePosition(EPDCurrentBoard.squares, EPDCurrentEnvironment.active_colour,
                           EPDCurrentEnvironment.castling, EPDCurrentEnvironment.ep_square);
}

int EGSearchKitPosition(int wtm) {
  GenerateKitMoves();
  EPDRecord* kept = EPDRecordFromCurrent();
  const EPDEnvironment clocks = EPDCurrentEnvironment;
  const int score = IterativeDeepening(wtm, 1, 0);
  EPDSetCurrentFromRecord(kept);
  EPDCurrentEnvironment.halfmove_clock = clocks.halfmove_clock;
  EPDCurrentEnvironment.fullmove_number = clocks.fullmove_number;
  EPDReleaseRecord(kept);
  GenerateKitMoves();
  last_pv = search_blocks[0]->pv[0];
  last_search_value = score;
  return score;
}

EPDMove& EGEngineMoveToKit(EPDMove& out, Move move) {
  out.flags = 0;
  out.from = static_cast<int16_t>(From(move));
  out.to = static_cast<int16_t>(To(move));
  out.moving = EPDSquareContent(out.from);
  out.captured = EPDSquareContent(out.to);
  const bool white_king = out.moving == EPDWhiteKing && out.from == 4;
  const bool black_king = out.moving == EPDBlackKing && out.from == 60;
  if ((white_king && out.to == 6) || (black_king && out.to == 62)) {
    out.special = EPDSpecialCastleKing;
  } else if ((white_king && out.to == 2) || (black_king && out.to == 58)) {
    out.special = EPDSpecialCastleQueen;
  } else if (EPDKindOfCode[out.moving] == EPDKindPawn && out.to == EPDCurrentEnvironment.ep_square) {
    out.special = EPDSpecialEnPassant;
  } else {
    // The engine's promotion types 2-5 are the kit's specials 4-7.
    const int promote = Promote(move);
    out.special = static_cast<int16_t>(promote >= 2 && promote <= 5 ? promote + 2 : 0);
  }
  return out;
}

int EGScoreToCE(int score) {
  // Truncating division, as the bounds are defined.
  if (score >= 32639) return 32768 - 2 * ((32768 - score) / 2);
  if (score <= -32639) return 2 * ((score + 32768) / 2) - 32767;
  return score;
}

char* EGGamePGNFromHistory() {
  if (!history_file) return nullptr;
  EPDGame* game = OpenKitGame();
  if (EGCurrentGame) {
    for (int i = 0; i < EPDTagCount; i++) EPDSetTagValue(game, i, EPDTagValue(EGCurrentGame, i));
    game->termination = EGCurrentGame->termination;
  }
  int first_slot = 0;
  bool replayed = SetKitToGameStart(&first_slot);
  if (replayed) EPDSetGameStart(game);
  // The game's own half-moves: the slots before the one about to be
  // played. Slots beyond it hold moves taken back.
  const int played = CurrentSlot();
  for (int slot = first_slot; replayed && slot < played; slot++) {
    char text[kSlotTextSize];
    replayed = ReadGameSlot(slot, text) && ReplaySlot(game, slot, text);
  }
  char* pgn = replayed ? EPDGamePGN(game) : nullptr;
  EPDDiscardGame(game);
  return pgn;
}
