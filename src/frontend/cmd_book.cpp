/*
 * Carries out the book, learning and strength commands by reading the words already split into
 * cmd_args and changing global settings. The book command is handed on whole to BookCommand; the
 * other handlers do their work here, checking cmd_arg_count before they read an argument. Bad
 * input is still answered with kCommandDone, after a usage or error line or in silence, and
 * kRefusedBusy is returned here only for clearing the learning during a search.
 */
#include "frontend/cmd_book.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book.h"
#include "book/book_files.h"
#include "book/builder.h"
#include "eval/personality.h"
#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"

int scale_value = 6;

namespace {

bool SearchRuns() { return thinking || pondering; }

}  // namespace

int CommandBook(SearchBlock* block) { return BookCommand(block, cmd_arg_count, cmd_args); }

int CommandBookWeights(SearchBlock*) {
  if (cmd_arg_count < 2) {
    PrintMasked(128, "frequency (freq)..............%4.2f\n", book_freq_weight);
    PrintMasked(128, "static evaluation (eval)......%4.2f\n", book_eval_weight);
    PrintMasked(128, "learning (learn)..............%4.2f\n", book_learn_weight);
    return kCommandDone;
  }
  // A weight named without a value changes nothing and prints nothing.
  if (cmd_arg_count < 3) return kCommandDone;
  // The names must match in full, unlike words tested with MatchCommandWord; an unknown one leaves
  // weight null and is ignored.
  float* weight = !strcmp(cmd_args[1], "freq")    ? &book_freq_weight
                  : !strcmp(cmd_args[1], "eval")  ? &book_eval_weight
                  : !strcmp(cmd_args[1], "learn") ? &book_learn_weight
                                                  : nullptr;
  if (weight) {
    // Bounded where it is read, so that no sort value the probe builds from
    // it overflows; a value that is no number counts as 0, as a word that is
    // no number does.
    const double value = atof(cmd_args[2]);
    *weight = std::isnan(value)
                  ? 0.0f
                  : static_cast<float>(std::clamp(value, -kBookWeightLimit, kBookWeightLimit));
  }
  return kCommandDone;
}

int CommandShow(SearchBlock*) {
  if (cmd_arg_count < 2) {
    printf("usage:  show book\n");
    return kCommandDone;
  }
  if (MatchCommandWord("book", cmd_args[1])) {
    show_book = !show_book;
    PrintMasked(128, show_book ? "show book statistics\n" : "don't show book statistics\n");
  }
  return kCommandDone;
}

int CommandLearn(SearchBlock*) {
  if (cmd_arg_count != 2) return kCommandDone;
  // Tested before the number is read, since atoi would turn "clear" into 0 and switch learning
  // off.
  if (MatchCommandWord("clear", cmd_args[1])) {
    // The search reads the clusters this rewrites.
    if (SearchRuns()) return kRefusedBusy;
    ClearBookLearning();
    return kCommandDone;
  }
  book_learning = atoi(cmd_args[1]);
  PrintMasked(128, book_learning ? "book learning enabled\n" : "book learning disabled\n");
  return kCommandDone;
}

int CommandSkill(SearchBlock*) {
  if (cmd_arg_count < 2) {
    printf("usage:  skill <1-100>\n");
    return kCommandDone;
  }
  // The parameters below are scaled in place, so a second change would compound: 50 after 50 would
  // leave about a quarter. Setting 100 changes nothing and leaves the command open.
  if (skill_level != 100) {
    printf("ERROR:  skill can only be changed one time in a game\n");
    return kCommandDone;
  }
  const int level = atoi(cmd_args[1]);
  if (level < 1 || level > 100) {
    printf("ERROR: skill range is 1-100 only\n");
    return kCommandDone;
  }
  skill_level = level;
  PrintMasked(128, "skill level set to %d%%\n", skill_level);
  // Multiplying before dividing keeps the integer result useful: level 50 with a parameter of 3
  // gives 150 / 100 = 1, while 50 / 100 first would give 0.
  for (int* parameter :
       {&null_move_reduction, &check_extension, &lmr_min_reduction, &lmr_max_reduction})
    *parameter = skill_level * *parameter / 100;
  return kCommandDone;
}

int CommandSwindle(SearchBlock*) {
  // A missing argument becomes an empty word, which matches neither setting and ends in the usage
  // line.
  const char* word = cmd_arg_count > 1 ? cmd_args[1] : "";
  if (!strcmp(word, "on"))
    swindle_mode = 1;
  else if (!strcmp(word, "off"))
    swindle_mode = 0;
  else
    printf("usage:  swindle on|off\n");
  return kCommandDone;
}

int CommandScale(SearchBlock*) {
  if (cmd_arg_count > 1) scale_value = atoi(cmd_args[1]);
  return kCommandDone;
}
