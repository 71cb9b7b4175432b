#include "frontend/command_table.h"

#include <cstring>

#include "frontend/cmd_game_flow.h"
#include "frontend/commands.h"
#include "frontend/interpreter.h"

namespace {

using enum WordMatch;
using enum WhileBusy;

}  // namespace

// The order is the matching rule: an abbreviation selects the first row whose
// word begins with it, so a row moved changes what short words mean.
CommandRow command_table[] = {
    /*   1 */ {{"."}, kPrefix, kRuns, nullptr, nullptr},
    /*   2 */ {{"accepted"}, kPrefix, kRuns, nullptr, nullptr},
    /*   3 */ {{"adaptive"}, kPrefix, kRuns, nullptr, nullptr},
    /*   4 */ {{"alarm"}, kPrefix, kRuns, nullptr, nullptr},
    /*   5 */ {{"analyze"}, kPrefix, kRefuse, nullptr, nullptr},
    /*   6 */ {{"annotate", "annotateh", "annotatet"}, kPrefix, kRefuse, nullptr, nullptr},
    /*   7 */ {{"batch"}, kPrefix, kRuns, nullptr, nullptr},
    /*   8 */ {{"beep"}, kPrefix, kRuns, nullptr, nullptr},
    /*   9 */ {{"bench"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  10 */ {{"bench1", "bench-1"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  11 */ {{"bench2", "bench-2"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  12 */ {{"bench3", "bench-3"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  13 */ {{"bench+1"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  14 */ {{"bench+2"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  15 */ {{"bench+3"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  16 */ {{"bk"}, kPrefix, kRuns, nullptr, nullptr},
    /*  17 */ {{"white"}, kExact, kRefuse, nullptr, nullptr},
    /*  18 */ {{"black"}, kExact, kRefuse, nullptr, nullptr},
    /*  19 */ {{"bogus"}, kPrefix, kRuns, nullptr, nullptr},
    /*  20 */ {{"bookw"}, kExact, kRuns, nullptr, nullptr},
    // The book rows keep "=" and "/" inside book file names.
    /*  21 */ {{"book"}, kExact, kRuns, kSplitBook, nullptr},
    /*  22 */ {{nullptr}, kCreateSecond, kRuns, kSplitBook, nullptr},
    /*  23 */ {{"channel"}, kPrefix, kRuns, nullptr, nullptr},
    /*  24 */ {{"cache"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  25 */ {{"clock"}, kPrefix, kRuns, nullptr, nullptr},
    /*  26 */ {{"computer"}, kPrefix, kRuns, nullptr, nullptr},
    /*  27 */ {{"display"}, kPrefix, kRuns, nullptr, nullptr},
    /*  28 */ {{"depth"}, kExact, kRuns, nullptr, nullptr},
    /*  29 */ {{"draw"}, kPrefix, kRuns, nullptr, nullptr},
    /*  30 */ {{"easy"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  31 */ {{"echo", "title"}, kPrefix, kRuns, nullptr, nullptr},
    /*  32 */ {{"edit"}, kPrefixNotEd, kRefuse, nullptr, nullptr},
    /*  33 */ {{"egtb"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  34 */ {{"end", "quit"}, kPrefix, kRuns, nullptr, CommandEnd},
    /*  35 */ {{"eot"}, kPrefix, kRuns, nullptr, nullptr},
    /*  36 */ {{"evtest"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  37 */ {{"exit"}, kPrefix, kRuns, nullptr, nullptr},
    /*  38 */ {{"flag"}, kExact, kRuns, nullptr, nullptr},
    /*  39 */ {{"flip"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  40 */ {{"flop"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  41 */ {{"force"}, kPrefix, kStop, nullptr, nullptr},
    /*  42 */ {{"go", "move"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  43 */ {{"history"}, kPrefix, kRuns, nullptr, nullptr},
    /*  44 */ {{"hard"}, kPrefix, kRuns, nullptr, nullptr},
    /*  45 */ {{"hash"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  46 */ {{"phash"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  47 */ {{"hashp"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  48 */ {{"help"}, kPrefix, kRuns, nullptr, nullptr},
    /*  49 */ {{"hint"}, kExact, kRuns, nullptr, nullptr},
    /*  50 */ {{"input"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  51 */ {{"info"}, kPrefix, kRuns, nullptr, nullptr},
    /*  52 */ {{"kibitz"}, kPrefix, kRuns, nullptr, nullptr},
    /*  53 */ {{"learn"}, kPrefix, kRuns, nullptr, nullptr},
    /*  54 */ {{"level"}, kPrefix, kRuns, nullptr, nullptr},
    /*  55 */ {{"linelength"}, kPrefix, kRuns, nullptr, nullptr},
    /*  56 */ {{"list"}, kPrefix, kRuns, nullptr, nullptr},
    /*  57 */ {{"load"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  58 */ {{"log"}, kPrefix, kRuns, nullptr, nullptr},
    /*  59 */ {{"smpgroup"}, kPrefix, kRuns, nullptr, nullptr},
    /*  60 */ {{"smpmt", "mt", "cores"}, kPrefix, kStop, nullptr, nullptr},
    /*  61 */ {{"smpnice"}, kPrefix, kRuns, nullptr, nullptr},
    /*  62 */ {{"smproot"}, kPrefix, kRuns, nullptr, nullptr},
    /*  63 */ {{"smpsn"}, kPrefix, kRuns, nullptr, nullptr},
    // Its own "hash" and "hashp" lines are refused during a search.
    /*  64 */ {{"memory"}, kPrefix, kRuns, nullptr, nullptr},
    /*  65 */ {{"mn"}, kPrefix, kRuns, nullptr, nullptr},
    /*  66 */ {{"mode"}, kPrefix, kRuns, nullptr, nullptr},
    /*  67 */ {{"name"}, kPrefix, kRuns, nullptr, nullptr},
    // Sets the new-game request even during a search, then returns 3.
    /*  68 */ {{"new"}, kPrefix, kOwn, nullptr, CommandNew},
    /*  69 */ {{"noise"}, kPrefix, kRuns, nullptr, nullptr},
    /*  70 */ {{"operator"}, kPrefix, kRuns, nullptr, nullptr},
    /*  71 */ {{"otime"}, kPrefix, kRuns, nullptr, nullptr},
    /*  72 */ {{"output"}, kPrefix, kRuns, nullptr, nullptr},
    /*  73 */ {{"personality"}, kPrefix, kRuns, nullptr, nullptr},
    /*  74 */ {{"logpath", "bookpath", "tbpath"}, kPrefix, kRuns, nullptr, nullptr},
    /*  75 */ {{"perf"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  76 */ {{"perft"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  77 */ {{"pgn"}, kPrefix, kRuns, nullptr, nullptr},
    /*  78 */ {{"ping"}, kExact, kRuns, nullptr, nullptr},
    /*  79 */ {{"playother"}, kExact, kRuns, nullptr, nullptr},
    /*  80 */ {{"ponder"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  81 */ {{"post"}, kExact, kRuns, nullptr, nullptr},
    /*  82 */ {{"nopost"}, kExact, kRuns, nullptr, nullptr},
    /*  83 */ {{"protover"}, kExact, kRuns, nullptr, nullptr},
    /*  84 */ {{"random"}, kPrefix, kRuns, nullptr, nullptr},
    /*  85 */ {{"rating"}, kPrefix, kRuns, nullptr, nullptr},
    /*  86 */ {{"remove"}, kExact, kRefuse, nullptr, nullptr},
    /*  87 */ {{"reset"}, kPrefix, kRefuse, nullptr, nullptr},
    // One handler; it tells "reada" (exact) from "read" and its abbreviations.
    /*  88 */ {{"read", "reada"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  89 */ {{"rejected"}, kPrefix, kRuns, nullptr, nullptr},
    /*  90 */ {{"resign"}, kPrefix, kRuns, nullptr, nullptr},
    /*  91 */ {{"result"}, kPrefix, kRuns, nullptr, nullptr},
    /*  92 */ {{"savegame"}, kPrefix, kRuns, nullptr, nullptr},
    /*  93 */ {{"savepos"}, kPrefix, kRuns, nullptr, nullptr},
    /*  94 */ {{"scale"}, kExact, kRuns, nullptr, nullptr},
    /*  95 */ {{"search"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  96 */ {{"settc"}, kPrefix, kRefuse, nullptr, nullptr},
    /*  97 */ {{"setboard"}, kPrefix, kRefuse, nullptr, nullptr},
    // No command word holds "/", so a placement never reaches an earlier row.
    /*  98 */ {{nullptr}, kBareFen, kRefuse, nullptr, nullptr},
    /*  99 */ {{"score"}, kPrefix, kRefuse, nullptr, nullptr},
    /* 100 */ {{"sd"}, kPrefix, kRuns, nullptr, nullptr},
    /* 101 */ {{"show"}, kPrefix, kRuns, nullptr, nullptr},
    // Full configuration only; the standard one leaves the handler null.
    /* 102 */ {{"skill"}, kPrefix, kRuns, nullptr, nullptr},
    /* 103 */ {{"sn"}, kPrefix, kRuns, nullptr, nullptr},
    /* 104 */ {{"speech"}, kPrefix, kRuns, nullptr, nullptr},
    /* 105 */ {{"st"}, kExact, kRuns, nullptr, nullptr},
    /* 106 */ {{"surplus"}, kPrefix, kRuns, nullptr, nullptr},
    /* 107 */ {{"swindle"}, kPrefix, kRuns, nullptr, nullptr},
    /* 108 */ {{"tags"}, kPrefix, kRuns, nullptr, nullptr},
    /* 109 */ {{"test"}, kPrefix, kRefuse, nullptr, nullptr},
    // Runs in its interface form, is refused in its console form.
    /* 110 */ {{"time"}, kPrefix, kOwn, nullptr, nullptr},
    /* 111 */ {{"timebook"}, kPrefix, kRuns, nullptr, nullptr},
    /* 112 */ {{"timeleft"}, kPrefix, kRuns, nullptr, nullptr},
    /* 113 */ {{"trace"}, kPrefix, kRuns, nullptr, nullptr},
    /* 114 */ {{"tt"}, kPrefix, kRuns, nullptr, nullptr},
    /* 115 */ {{"undo"}, kExact, kRefuse, nullptr, nullptr},
    /* 116 */ {{"usage"}, kPrefix, kRuns, nullptr, nullptr},
    /* 117 */ {{"variant"}, kPrefix, kRefuse, nullptr, nullptr},
    /* 118 */ {{"whisper"}, kPrefix, kRuns, nullptr, nullptr},
    /* 119 */ {{"wild"}, kPrefix, kRuns, nullptr, nullptr},
    // The exact row 17 runs the same command; this one takes abbreviations.
    /* 120 */ {{"white"}, kPrefix, kRefuse, nullptr, nullptr},
    /* 121 */ {{"xboard", "winboard"}, kPrefix, kRuns, nullptr, nullptr},
    /* 122 */ {{"?"}, kPrefix, kRuns, nullptr, nullptr},
};

namespace {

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
  for (const char* name : row.words) {
    if (!name) break;
    if (row.match == kExact ? !strcmp(name, word) : MatchCommandWord(name, word)) return 1;
  }
  return 0;
}

}  // namespace

int FindCommandRow(const char* word, const char* second_word, int built_only) {
  for (int i = 0; i < kCommandRows; i++) {
    if (built_only && !command_table[i].handler) continue;
    if (RowMatches(command_table[i], word, second_word)) return i;
  }
  return -1;
}
