/*
 * Serves the game position from one shared copy while a hold lives, otherwise straight from the
 * block and the game globals.
 */
#include "frontend/game_view.h"

#include "frontend/game_record.h"
#include "frontend/game_state.h"

namespace {

GameView held_view;
bool view_held = false;

GameView ViewOf(const SearchBlock* block) {
  return {block->position, block->status[0], side_to_move, move_number};
}

}  // namespace

int GameView::CurrentSlot() const { return SlotOfHalfMove(move_number, side_to_move); }

GameView CurrentGameView(const SearchBlock* block) {
  return view_held ? held_view : ViewOf(block);
}

GameViewHold::GameViewHold(const SearchBlock* block) : held_(!view_held) {
  if (!held_) return;
  held_view = ViewOf(block);
  view_held = true;
}

GameViewHold::~GameViewHold() {
  // An inner hold took no copy, so it must leave the outer one in force.
  if (held_) view_held = false;
}
