// Game-flow, protocol and command-input commands: new games, who moves, the
// xboard/winboard handshake with its acknowledgements and pings, results,
// resignations and draw offers, ending the program, and switching the
// command input to a file. Each handler reads command_line, cmd_args and
// cmd_arg_count and returns an interpreter result (interpreter.h).
#pragma once

#include "search/search_block.h"

int CommandStatus(SearchBlock* block);     // "." in interface mode (a move elsewhere)
int CommandAccepted(SearchBlock* block);   // "accepted" feature
int CommandRejected(SearchBlock* block);   // "rejected" feature
int CommandBeep(SearchBlock* block);       // "beep": 1 in interface mode, else tried as a move
int CommandBogus(SearchBlock* block);      // "bogus": as "beep"
int CommandRandom(SearchBlock* block);     // "random": as "beep"
int CommandBookReply(SearchBlock* block);  // "bk": the reply expected after the last book move
int CommandEcho(SearchBlock* block);       // "echo", "title": nothing
int CommandEot(SearchBlock* block);        // "eot": nothing
int CommandHint(SearchBlock* block);       // "hint": the move expected from the opponent
int CommandWhite(SearchBlock* block);      // "white": White to move, engine not in force mode
int CommandBlack(SearchBlock* block);      // "black": Black to move, engine not in force mode
int CommandPlayOther(SearchBlock* block);  // "playother": the engine takes the other side
int CommandGo(SearchBlock* block);         // "go", "move": the engine moves now
int CommandForce(SearchBlock* block);      // "force" (interface) or "force" move (console)
int CommandInput(SearchBlock* block);      // "input" file
int CommandExit(SearchBlock* block);       // "exit": back to standard input
int CommandBatch(SearchBlock* block);      // "batch" on|off
int CommandPing(SearchBlock* block);       // "ping" n
int CommandPost(SearchBlock* block);       // "post"
int CommandNoPost(SearchBlock* block);     // "nopost"
int CommandProtover(SearchBlock* block);   // "protover" n: the feature lines
int CommandXboard(SearchBlock* block);     // "xboard", "winboard": interface mode
int CommandVariant(SearchBlock* block);    // "variant" name
int CommandMoveNow(SearchBlock* block);    // "?" while idle
int CommandResult(SearchBlock* block);     // "result" text
int CommandResign(SearchBlock* block);     // "resign" [threshold [count]]
int CommandDraw(SearchBlock* block);       // "draw" [accept|decline|offer|nooffer]

// "end", "quit": stop any search and, when none runs, end the program with
// status 0; during a search the program ends once the search has returned.
int CommandEnd(SearchBlock* block);

// "new": asks for a new game; when no search runs, ends the helper threads
// and resets at once. Returns 3 either way.
int CommandNew(SearchBlock* block);

// In a game of the nocastle variant, takes the castling rights away from the
// game position; every set-up and every replay of the game (after a
// take-back) calls it, so that the rule holds for the whole game.
void KeepVariantRules(SearchBlock* block);

// Answers, in the order they came, the pings heard while the engine searched
// for its own move: the protocol wants each "pong" after that move. The game
// loop calls it whenever it is ready for input again.
void AnswerPendingPings();

// Pings waiting for AnswerPendingPings.
int PendingPingCount();

// 1 when word has the shape of a move the move parser reads (SAN, the long
// or coordinate forms, castling), legal or not: the game loop tells an
// illegal move ("Illegal move: %s") from a word that is no command and no
// move ("Error (unknown command): %s" to an interface).
int LooksLikeMove(const char* word);
