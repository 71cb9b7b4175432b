// Opponent, player-list and server commands: who the opponent is ("name",
// "computer", "rating") and how the engine adapts to it, the six player lists
// kept with "list", tournament behaviour and book weights ("mode"), and what
// the engine tells a chess server ("channel", "kibitz", "whisper"). Each
// handler reads command_line, cmd_args and cmd_arg_count and returns an
// interpreter result (interpreter.h).
#pragma once

#include <cstdio>

#include "frontend/commands.h"
#include "frontend/startup.h"
#include "search/search_block.h"

// The lists in the order "name" consults them and "list" names them.
enum PlayerList : int { kListAK, kListB, kListC, kListGM, kListIM, kListSP, kPlayerLists };

constexpr int kPlayerListSlots = 128;
constexpr int kPlayerNameSize = kArgSize;  // a command word: 127 characters
// A special player's book: the book directory, "/", a command word and ".bin".
constexpr int kPlayerBookSize = kPathSize + kArgSize + 8;
// A special player's personality file: a command word and ".cpf".
constexpr int kPlayerPersonalitySize = kArgSize + 8;

// "AK", "B", "C", "GM", "IM", "SP".
extern const char* const player_list_names[kPlayerLists];

// Slots of each list, "" when empty. Names are held in lower case, the form
// "name" looks them up in, so that a name matches however it was typed.
extern char player_lists[kPlayerLists][kPlayerListSlots][kPlayerNameSize];
// Parallel to the "SP" list: each special player's book (full name) and
// personality file, "" when none.
extern char special_player_books[kPlayerListSlots][kPlayerBookSize];
extern char special_player_personalities[kPlayerListSlots][kPlayerPersonalitySize];

// The book "name" opened last for a special player, null when none is open.
// It is closed when the next one is opened, so a run of games keeps at most
// one such file open.
extern FILE* special_player_book_file;

// The slot of list that holds name (compared byte for byte), -1 when none.
int FindPlayer(int list, const char* name);

// Empties every list and forgets every special player's files.
void ClearPlayerLists();

int CommandComputer(SearchBlock* block);  // "computer": the opponent is a program
int CommandName(SearchBlock* block);      // "name" w: the opponent's name and its lists
int CommandList(SearchBlock* block);      // "list" list [+name -name clear book personality ...]
int CommandRating(SearchBlock* block);    // "rating" own opponent: ratings and draw score
int CommandMode(SearchBlock* block);      // "mode" [normal|tournament|match]
int CommandChannel(SearchBlock* block);   // "channel" n [title]
int CommandKibitz(SearchBlock* block);    // "kibitz" n
int CommandWhisper(SearchBlock* block);   // "whisper" n
