// The new-game reset and the settings every new game puts back.
#pragma once

// The settings in force after start-up; a command that changes one of them
// during a game changes it for that game only.
struct NewGameSettings {
  int book_width;
  int kibitz_level;
  int ics_channel;
  int resign_threshold;
  int resign_count;
  int draw_count;
  int book_learning;
  int accept_draws;
};

extern NewGameSettings new_game_settings;

// Set by "new"; the game loop resets at the top of its next turn.
extern int new_game_pending;

// Takes the snapshot of the new-game settings and clears new_game_pending;
// once, after start-up.
void SaveNewGameSettings();

// Resets the game: the initial position with White to move at move 1, empty
// hash tables, both clocks at the primary time control, the snapshot's
// settings, and, when a move was played, the next log and game files. A game
// file that cannot be opened ends the program with status 1.
void ResetForNewGame();
