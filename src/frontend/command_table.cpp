/*
 * Turns the first word of a command line into a row that says how the word matches, what happens
 * while a search runs, which delimiters cut the line again and which handler carries it out. A
 * lookup walks the rows from the top and asks the matcher about each one until the first yes, so a
 * row lower down sees only words that those above it let pass. Nothing is run here: the caller
 * gets an index and acts on the row's other fields itself. The table is the one piece of shared
 * state, and the lookup only reads it.
 */
#include "frontend/command_table.h"

#include <cstring>

#include "frontend/analyze.h"
#include "frontend/annotate.h"
#include "frontend/benchmark.h"
#include "frontend/board_editor.h"
#include "frontend/cmd_book.h"
#include "frontend/cmd_display.h"
#include "frontend/cmd_game_flow.h"
#include "frontend/cmd_opponent.h"
#include "frontend/cmd_personality.h"
#include "frontend/cmd_position.h"
#include "frontend/cmd_score.h"
#include "frontend/cmd_tables.h"
#include "frontend/cmd_time.h"
#include "frontend/commands.h"
#include "frontend/interpreter.h"
#include "frontend/test_suite.h"

namespace {

using enum WordMatch;
using enum WhileBusy;

#if BRENOK_FULL
// The one row whose handler depends on the build takes it from this constant, so the table itself
// needs no conditional lines. CommandSkill is mentioned only in this branch, and a build without
// BRENOK_FULL does not refer to it here.
constexpr CommandHandler kSkillHandler = CommandSkill;
#else
// The row stays in the table with a null handler instead of being left out, so both builds have
// the same 122 rows and the indexes of the rows after "skill" do not shift.
constexpr CommandHandler kSkillHandler = nullptr;
#endif

}  // namespace

// The order is the matching rule: an abbreviation selects the first row whose
// word begins with it, so a row moved changes what short words mean.
CommandRow command_table[] = {
    /*   1 */ {{"."}, kPrefix, kRuns, nullptr, CommandStatus},
    /*   2 */ {{"accepted"}, kPrefix, kRuns, nullptr, CommandAccepted},
    /*   3 */ {{"adaptive"}, kPrefix, kRuns, nullptr, CommandAdaptive},
    /*   4 */ {{"alarm"}, kPrefix, kRuns, nullptr, CommandAlarm},
    /*   5 */ {{"analyze"}, kPrefix, kRefuse, nullptr, CommandAnalyze},
    /*   6 */ {{"annotate", "annotateh", "annotatet"}, kPrefix, kRefuse, kSplitBook, CommandAnnotate},
    /*   7 */ {{"batch"}, kPrefix, kRuns, nullptr, CommandBatch},
    /*   8 */ {{"beep"}, kPrefix, kRuns, nullptr, CommandBeep},
    /*   9 */ {{"bench"}, kPrefix, kRefuse, nullptr, CommandBench},
    /*  10 */ {{"bench1", "bench-1"}, kPrefix, kRefuse, nullptr, CommandBenchLess1},
    /*  11 */ {{"bench2", "bench-2"}, kPrefix, kRefuse, nullptr, CommandBenchLess2},
    /*  12 */ {{"bench3", "bench-3"}, kPrefix, kRefuse, nullptr, CommandBenchLess3},
    /*  13 */ {{"bench+1"}, kPrefix, kRefuse, nullptr, CommandBenchMore1},
    /*  14 */ {{"bench+2"}, kPrefix, kRefuse, nullptr, CommandBenchMore2},
    /*  15 */ {{"bench+3"}, kPrefix, kRefuse, nullptr, CommandBenchMore3},
    /*  16 */ {{"bk"}, kPrefix, kRuns, nullptr, CommandBookReply},
    /*  17 */ {{"white"}, kExact, kRefuse, nullptr, CommandWhite},
    /*  18 */ {{"black"}, kExact, kRefuse, nullptr, CommandBlack},
    /*  19 */ {{"bogus"}, kPrefix, kRuns, nullptr, CommandBogus},
    /*  20 */ {{"bookw"}, kExact, kRuns, nullptr, CommandBookWeights},
    // The book rows keep "=" and "/" inside book file names.
    /*  21 */ {{"book"}, kExact, kRuns, kSplitBook, CommandBook},
    /*  22 */ {{nullptr}, kCreateSecond, kRuns, kSplitBook, CommandBook},
    /*  23 */ {{"channel"}, kPrefix, kRuns, nullptr, CommandChannel},
    /*  24 */ {{"cache"}, kPrefix, kRefuse, nullptr, CommandCache},
    /*  25 */ {{"clock"}, kPrefix, kRuns, nullptr, CommandClock},
    /*  26 */ {{"computer"}, kPrefix, kRuns, nullptr, CommandComputer},
    /*  27 */ {{"display"}, kPrefix, kRuns, nullptr, CommandDisplay},
    /*  28 */ {{"depth"}, kExact, kRuns, nullptr, CommandDepth},
    /*  29 */ {{"draw"}, kPrefix, kRuns, nullptr, CommandDraw},
    /*  30 */ {{"easy"}, kPrefix, kRefuse, nullptr, CommandEasy},
    /*  31 */ {{"echo", "title"}, kPrefix, kRuns, nullptr, CommandEcho},
    /*  32 */ {{"edit"}, kPrefixNotEd, kRefuse, nullptr, CommandEdit},
    /*  33 */ {{"egtb"}, kPrefix, kRefuse, nullptr, CommandEgtb},
    /*  34 */ {{"end", "quit"}, kPrefix, kRuns, nullptr, CommandEnd},
    /*  35 */ {{"eot"}, kPrefix, kRuns, nullptr, CommandEot},
    /*  36 */ {{"evtest"}, kPrefix, kRefuse, kSplitTest, CommandEvtest},
    /*  37 */ {{"exit"}, kPrefix, kRuns, nullptr, CommandExit},
    /*  38 */ {{"flag"}, kExact, kRuns, nullptr, CommandFlag},
    /*  39 */ {{"flip"}, kPrefix, kRefuse, nullptr, CommandFlip},
    /*  40 */ {{"flop"}, kPrefix, kRefuse, nullptr, CommandFlop},
    /*  41 */ {{"force"}, kPrefix, kStop, nullptr, CommandForce},
    /*  42 */ {{"go", "move"}, kPrefix, kRefuse, nullptr, CommandGo},
    /*  43 */ {{"history"}, kPrefix, kRuns, nullptr, CommandHistory},
    /*  44 */ {{"hard"}, kPrefix, kRuns, nullptr, CommandHard},
    /*  45 */ {{"hash"}, kPrefix, kRefuse, nullptr, CommandHash},
    /*  46 */ {{"phash"}, kPrefix, kRefuse, nullptr, CommandHashPath},
    /*  47 */ {{"hashp"}, kPrefix, kRefuse, nullptr, CommandPawnHash},
    /*  48 */ {{"help"}, kPrefix, kRuns, nullptr, CommandHelp},
    /*  49 */ {{"hint"}, kExact, kRuns, nullptr, CommandHint},
    /*  50 */ {{"input"}, kPrefix, kRefuse, nullptr, CommandInput},
    /*  51 */ {{"info"}, kPrefix, kRuns, nullptr, CommandInfo},
    /*  52 */ {{"kibitz"}, kPrefix, kRuns, nullptr, CommandKibitz},
    /*  53 */ {{"learn"}, kPrefix, kRuns, nullptr, CommandLearn},
    /*  54 */ {{"level"}, kPrefix, kRuns, nullptr, CommandLevel},
    /*  55 */ {{"linelength"}, kPrefix, kRuns, nullptr, CommandLineLength},
    /*  56 */ {{"list"}, kPrefix, kRuns, nullptr, CommandList},
    /*  57 */ {{"load"}, kPrefix, kRefuse, nullptr, CommandLoad},
    /*  58 */ {{"log"}, kPrefix, kRuns, nullptr, CommandLog},
    /*  59 */ {{"smpgroup"}, kPrefix, kRuns, nullptr, CommandSmpGroup},
    /*  60 */ {{"smpmt", "mt", "cores"}, kPrefix, kStop, nullptr, CommandThreads},
    /*  61 */ {{"smpnice"}, kPrefix, kRuns, nullptr, CommandSmpNice},
    /*  62 */ {{"smproot"}, kPrefix, kRuns, nullptr, CommandSmpRoot},
    /*  63 */ {{"smpsn"}, kPrefix, kRuns, nullptr, CommandSmpSplitNodes},
    // Its own "hash" and "hashp" lines are refused during a search.
    /*  64 */ {{"memory"}, kPrefix, kRuns, nullptr, CommandMemory},
    /*  65 */ {{"mn"}, kPrefix, kRuns, nullptr, CommandMoveNumber},
    /*  66 */ {{"mode"}, kPrefix, kRuns, nullptr, CommandMode},
    /*  67 */ {{"name"}, kPrefix, kRuns, nullptr, CommandName},
    // Sets the new-game request even during a search, then returns 3.
    /*  68 */ {{"new"}, kPrefix, kOwn, nullptr, CommandNew},
    /*  69 */ {{"noise"}, kPrefix, kRuns, nullptr, CommandNoise},
    /*  70 */ {{"operator"}, kPrefix, kRuns, nullptr, CommandOperator},
    /*  71 */ {{"otime"}, kPrefix, kRuns, nullptr, CommandOtime},
    /*  72 */ {{"output"}, kPrefix, kRuns, nullptr, CommandOutput},
    /*  73 */ {{"personality"}, kPrefix, kRuns, nullptr, CommandPersonality},
    /*  74 */ {{"logpath", "bookpath", "tbpath"}, kPrefix, kRuns, nullptr, CommandPath},
    /*  75 */ {{"perf"}, kPrefix, kRefuse, nullptr, CommandPerf},
    /*  76 */ {{"perft"}, kPrefix, kRefuse, nullptr, CommandPerft},
    /*  77 */ {{"pgn"}, kPrefix, kRuns, nullptr, CommandPgn},
    /*  78 */ {{"ping"}, kExact, kRuns, nullptr, CommandPing},
    /*  79 */ {{"playother"}, kExact, kRuns, nullptr, CommandPlayOther},
    /*  80 */ {{"ponder"}, kPrefix, kRefuse, nullptr, CommandPonder},
    /*  81 */ {{"post"}, kExact, kRuns, nullptr, CommandPost},
    /*  82 */ {{"nopost"}, kExact, kRuns, nullptr, CommandNoPost},
    /*  83 */ {{"protover"}, kExact, kRuns, nullptr, CommandProtover},
    /*  84 */ {{"random"}, kPrefix, kRuns, nullptr, CommandRandom},
    /*  85 */ {{"rating"}, kPrefix, kRuns, nullptr, CommandRating},
    /*  86 */ {{"remove"}, kExact, kRefuse, nullptr, CommandRemove},
    /*  87 */ {{"reset"}, kPrefix, kRefuse, nullptr, CommandReset},
    // One handler; it tells "reada" (exact) from "read" and its abbreviations.
    /*  88 */ {{"read", "reada"}, kPrefix, kRefuse, nullptr, CommandRead},
    /*  89 */ {{"rejected"}, kPrefix, kRuns, nullptr, CommandRejected},
    /*  90 */ {{"resign"}, kPrefix, kRuns, nullptr, CommandResign},
    /*  91 */ {{"result"}, kPrefix, kRuns, nullptr, CommandResult},
    /*  92 */ {{"savegame"}, kPrefix, kRuns, nullptr, CommandSaveGame},
    /*  93 */ {{"savepos"}, kPrefix, kRuns, nullptr, CommandSavePosition},
    /*  94 */ {{"scale"}, kExact, kRuns, nullptr, CommandScale},
    /*  95 */ {{"search"}, kPrefix, kRefuse, nullptr, CommandSearch},
    /*  96 */ {{"settc"}, kPrefix, kRefuse, nullptr, CommandSettc},
    /*  97 */ {{"setboard"}, kPrefix, kRefuse, nullptr, CommandSetboard},
    // No command word holds "/", so a placement never reaches an earlier row.
    /*  98 */ {{nullptr}, kBareFen, kRefuse, nullptr, CommandFenLine},
    /*  99 */ {{"score"}, kPrefix, kRefuse, nullptr, CommandScore},
    /* 100 */ {{"sd"}, kPrefix, kRuns, nullptr, CommandSd},
    /* 101 */ {{"show"}, kPrefix, kRuns, nullptr, CommandShow},
    // Full configuration only; the standard one leaves the handler null.
    /* 102 */ {{"skill"}, kPrefix, kRuns, nullptr, kSkillHandler},
    /* 103 */ {{"sn"}, kPrefix, kRuns, nullptr, CommandSn},
    /* 104 */ {{"speech"}, kPrefix, kRuns, nullptr, CommandSpeech},
    /* 105 */ {{"st"}, kExact, kRuns, nullptr, CommandSt},
    /* 106 */ {{"surplus"}, kPrefix, kRuns, nullptr, CommandSurplus},
    /* 107 */ {{"swindle"}, kPrefix, kRuns, nullptr, CommandSwindle},
    /* 108 */ {{"tags"}, kPrefix, kRuns, nullptr, CommandTags},
    /* 109 */ {{"test"}, kPrefix, kRefuse, kSplitTest, CommandTest},
    // Runs in its interface form, is refused in its console form.
    /* 110 */ {{"time"}, kPrefix, kOwn, nullptr, CommandTime},
    /* 111 */ {{"timebook"}, kPrefix, kRuns, nullptr, CommandTimebook},
    /* 112 */ {{"timeleft"}, kPrefix, kRuns, nullptr, CommandTimeleft},
    /* 113 */ {{"trace"}, kPrefix, kRuns, nullptr, CommandTrace},
    /* 114 */ {{"tt"}, kPrefix, kRuns, nullptr, CommandTt},
    /* 115 */ {{"undo"}, kExact, kRefuse, nullptr, CommandUndo},
    /* 116 */ {{"usage"}, kPrefix, kRuns, nullptr, CommandUsage},
    /* 117 */ {{"variant"}, kPrefix, kRefuse, nullptr, CommandVariant},
    /* 118 */ {{"whisper"}, kPrefix, kRuns, nullptr, CommandWhisper},
    /* 119 */ {{"wild"}, kPrefix, kRuns, nullptr, CommandWild},
    // The exact row 17 runs the same command; this one takes abbreviations.
    /* 120 */ {{"white"}, kPrefix, kRefuse, nullptr, CommandWhite},
    /* 121 */ {{"xboard", "winboard"}, kPrefix, kRuns, nullptr, CommandXboard},
    /* 122 */ {{"?"}, kPrefix, kRuns, nullptr, CommandMoveNow},
};

namespace {

// Returns 1 when the row takes the word, without telling which of its words matched, so a handler
// shared by several words has to look at the typed word itself. The two rows whose only word is
// null are decided inside the switch and never reach the loop. The second word may be null and is
// tested before strcmp reads it. A word can hold "/" only if the line was cut with a set that
// leaves "/" out, such as kSplitFen. The exact word "ed" is turned away here, while "edi" goes on
// to the loop and matches "edit".
int RowMatches(const CommandRow& row, const char* word, const char* second_word) {
  switch (row.match) {
    case kCreateSecond:
      return second_word && !strcmp(second_word, "create");
    case kBareFen:
      return CountSlashes(word) >= 4;
    case kPrefixNotEd:
      if (!strcmp(word, "ed")) return 0;
      break;
    default:
      break;
  }
  // The words fill the slots from the left, so the first null ends the list; without that stop a
  // null pointer would go to strcmp or the matcher. A row with all three slots used, such as
  // "smpmt", "mt" and "cores", ends with the array instead.
  for (const char* name : row.words) {
    if (!name) break;
    // An exact row compares the whole word, so "hin" does not select "hint". As no other row's
    // word begins with "hin", it normally finds nothing. Both prefix kinds share the abbreviation
    // test, because the "ed" exception is already settled above.
    if (row.match == kExact ? !strcmp(name, word) : MatchCommandWord(name, word)) return 1;
  }
  // The row has words but none fits; the search goes on with the next row.
  return 0;
}

}  // namespace

// The result counts from 0 while the numbers beside the rows count from 1: "timeb" fails on "time"
// in row 110, fits "timebook" in row 111 and gives 110. Likewise "whi" stops at "whisper", row
// 118, but "whit" passes it and reaches the second "white", row 120. A caller that means to run
// the handler needs built_only set, since otherwise the row found may hold a null one.
int FindCommandRow(const char* word, const char* second_word, int built_only) {
  // The bound comes from the header, and the array's size from its initializer. The two
  // declarations must agree, so adding or removing a row without changing kCommandRows does not
  // compile.
  for (int i = 0; i < kCommandRows; i++) {
    // The skip comes before the match, so a row without a handler cannot hide a later row that
    // fits the same word. In a build without the skill handler, "skill" gives -1 with built_only
    // set and 101 without it.
    if (built_only && !command_table[i].handler) continue;
    // Returning at once is what gives the upper row precedence: "book create" stops at the exact
    // "book" row, index 20, and the "create" row just below it gets only first words that the rows
    // above refused.
    if (RowMatches(command_table[i], word, second_word)) return i;
  }
  // Index 0 is a real answer, the "." row, so callers must test for a negative result, not for
  // zero, before they index the table.
  return -1;
}
