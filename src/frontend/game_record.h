// The game record: the PGN tag texts of the current game and the game-history
// file's move slots, one 10-byte slot per half-move.
//
// Every slot written is also kept in memory, so that a game file that
// cannot be written (a full disk) never costs the game: from its first
// failed write on, the slots are read from memory instead.
#pragma once

#include <cstdio>

constexpr int kTagSize = 128;
constexpr int kResultSize = 8;
constexpr int kSlotSize = 10;      // a move text right-aligned in 9 characters and a line feed
constexpr int kSlotTextSize = 16;  // room for a slot's word and its end

// A game has fewer than 6000 moves under the fifty-move rule; move numbers
// stop here, so that every half-move of a game has a slot.
constexpr int kMaxMoveNumber = 10000;
constexpr int kMaxGameSlots = 2 * kMaxMoveNumber;

extern char pgn_event[kTagSize];
extern char pgn_site[kTagSize];
extern char pgn_round[kTagSize];
extern char pgn_date[kTagSize];   // as read from a game file; "savegame" writes today's date
extern char pgn_white[kTagSize];  // initially "unknown"
extern char pgn_white_elo[kTagSize];
extern char pgn_black[kTagSize];  // initially "Brenok 23.8"
extern char pgn_black_elo[kTagSize];
extern char pgn_result[kResultSize];  // "1-0", "0-1", "1/2-1/2" or "*" (initially "*")

// Copies text into a tag buffer of size bytes, cut to fit.
void SetTagText(char* tag, int size, const char* text);

// The tags of a game read from a file before its own tag lines are taken:
// every text empty and the result unknown ("*"), so that nothing of another
// game (players, result) is taken for this one's.
void ClearGameTags();

// The slot of the half-move about to be played: 2 x move_number - side_to_move
// - 1, which is also the number of half-moves played so far.
int CurrentSlot();
// The same for any move number and side to move.
int SlotOfHalfMove(int number, int side);

// The game's start as the stored start (`initial_fen`) gives it. The four
// position fields may be followed by the half-move clock and the move
// number of a record loaded with its clocks; without them, or with numbers
// no game has, the game starts at move 1 with no half-move counted.
struct GameStart {
  int fields_length;  // characters of initial_fen up to the end of its four fields
  int halfmoves;
  int number;
  // The game-file slot of the game's first half-move. A game from move 1
  // starts at slot 0, where White's pass stands before a Black start; a
  // later one at the slot of its first half-move, with nothing below it.
  int first_slot;
};
GameStart StoredGameStart();
// StoredGameStart().first_slot: where every reader of the record begins.
int FirstGameSlot();

// Reads the word in slot into text (at most 9 characters); 0 when no game
// file is open or the slot holds no word.
int ReadGameSlot(int slot, char text[kSlotTextSize]);

// Writes text into slot as "%9s\n"; nothing when no game file is open. The
// first write that fails is reported; the slot is kept all the same.
void WriteGameSlot(int slot, const char* text);

// Starts the record of a game file just created (empty): the slots kept in
// memory are dropped and its writes are watched anew.
void StartGameRecord();

// The end of the record: the first empty slot from the game's first slot
// on. The slots before it hold the half-moves that "reset" can replay.
int RecordedSlots();

// Writes the nine tag lines ("savegame" and "tags"): the tag texts, today's
// date and the result, values escaped as PGN asks.
void WriteTagLines(FILE* out);

// Writes the rest of the game as PGN: the FEN and SetUp tags of a game that
// does not start from the standard position with White to move, an empty
// line, the moves of the game file in lines of 60 characters or more, and
// the result, from the game's first slot and numbered from its first move.
// number and side are the game's move number and side to move.
void WriteGameMoves(FILE* out, int number, int side);
