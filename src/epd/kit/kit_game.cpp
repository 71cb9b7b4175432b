/*
 * Creates, chains and frees games and their move lists. A game owns its tag strings and move
 * entries, while EPDGameList only links games, so a linked game must be unlinked before it is
 * freed. Each appended move stores a snapshot of the kit's current position, which is why
 * appending has to come before executing the move.
 */
#include "epd/kit/kit_game.h"

EPDGame* OpenKitGame() {
  EPDGame* game = NewKitGameRecord();
  LinkKitGame(game);
  return game;
}

EPDGame* NewKitGameRecord() {
  EPDGame* game = static_cast<EPDGame*>(EPDMemoryGrab(sizeof(EPDGame)));
  // Every tag gets its own one-byte string, so tags can be read without a null test and released
  // alike.
  for (char*& tag : game->tags) {
    tag = static_cast<char*>(EPDMemoryGrab(1));
    tag[0] = 0;
  }
  game->termination = EPDTerminationUnknown;
  game->first_move = game->last_move = nullptr;
  // The start board and environment stay uninitialised until EPDSetGameStart fills them, so this
  // flag must be tested before they are read.
  game->has_start = false;
  game->next = game->previous = nullptr;
  return game;
}

void LinkKitGame(EPDGame* game) {
  game->next = EPDGameList.head;
  game->previous = nullptr;
  if (EPDGameList.head)
    EPDGameList.head->previous = game;
  else
    EPDGameList.tail = game;
  EPDGameList.head = game;
}

// The game must be in the list. One that was never linked has two null links, and unlinking it
// would set both head and tail to null, losing the whole chain.
void EPDUnlinkGame(EPDGame* game) {
  if (game->next)
    game->next->previous = game->previous;
  else
    EPDGameList.tail = game->previous;
  if (game->previous)
    game->previous->next = game->next;
  else
    EPDGameList.head = game->next;
}

void EPDFreeGame(EPDGame* game) {
  if (!game) return;
  for (char* tag : game->tags) EPDMemoryRelease(tag);
  EPDFreeGameMoves(game);
  EPDMemoryRelease(game);
}

void EPDDiscardGame(EPDGame* game) {
  if (!game) return;
  // Unlinking reads the game's own links, so it has to happen before the memory is released.
  EPDUnlinkGame(game);
  EPDFreeGame(game);
}

void EPDSetGameStart(EPDGame* game) {
  game->has_start = true;
  game->start_environment = EPDCurrentEnvironment;
  game->start_board = EPDPackBoard(EPDCurrentBoard);
}

void EPDAppendGameMove(EPDGame* game, const EPDMove& move) {
  EPDLinkGameMove(game, EPDMakeGameMoveEntry(move));
}

void EPDAppendGamePass(EPDGame* game) {
  // The from square of -1 is what EPDIsGamePass looks for.
  const EPDMove pass = {0, EPDNoSquare, EPDNoSquare, EPDVacant, EPDVacant, EPDSpecialRegular};
  EPDAppendGameMove(game, pass);
}

EPDGameMove* EPDMakeGameMoveEntry(const EPDMove& move) {
  EPDGameMove* entry = static_cast<EPDGameMove*>(EPDMemoryGrab(sizeof(EPDGameMove)));
  entry->move = move;
  entry->environment = EPDCurrentEnvironment;
  entry->board = EPDPackBoard(EPDCurrentBoard);
  entry->previous = entry->next = nullptr;
  return entry;
}

// The entry's own links are overwritten, so it must not still belong to another game.
void EPDLinkGameMove(EPDGame* game, EPDGameMove* entry) {
  if (game->last_move)
    game->last_move->next = entry;
  else
    game->first_move = entry;
  entry->previous = game->last_move;
  entry->next = nullptr;
  game->last_move = entry;
}

void EPDUnlinkGameMove(EPDGame* game, EPDGameMove* entry) {
  if (entry->previous)
    entry->previous->next = entry->next;
  else
    game->first_move = entry->next;
  if (entry->next)
    entry->next->previous = entry->previous;
  else
    game->last_move = entry->previous;
}

void EPDFreeGameMove(EPDGameMove* entry) { EPDMemoryRelease(entry); }

void EPDFreeGameMoves(EPDGame* game) {
  while (game->first_move) {
    // The pointer is saved because unlinking moves last_move back. Removing the final entry sets
    // first_move to null, which ends the loop.
    EPDGameMove* last = game->last_move;
    EPDUnlinkGameMove(game, last);
    EPDFreeGameMove(last);
  }
}
