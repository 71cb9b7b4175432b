#include "frontend/cmd_personality.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/personality.h"
#include "frontend/cmd_display.h"
#include "frontend/command_table.h"
#include "frontend/commands.h"
#include "frontend/interpreter.h"
#include "frontend/named_files.h"
#include "frontend/numbers.h"
#include "frontend/output.h"
#include "frontend/startup.h"

namespace {

int load_depth = 0;

// The file name as typed after the sub-command word, with ".cpf" added
// unless it already holds it.
constexpr int kPersonalityNameSize = kCommandLineSize + 4;
void PersonalityFileName(char (&typed)[kCommandLineSize], char (&name)[kPersonalityNameSize]) {
  TextAfterWords(command_line, 2, typed, sizeof typed);
  snprintf(name, sizeof name, "%s%s", typed, strstr(typed, ".cpf") ? "" : ".cpf");
}

// Copies the word that starts at or after p (cut at delimiters) into word;
// returns the position after it.
const char* NextWord(const char* p, const char* delimiters, char* word) {
  p += strspn(p, delimiters);
  const size_t length = strcspn(p, delimiters);
  const size_t kept = length < kArgSize - 1 ? length : kArgSize - 1;
  memcpy(word, p, kept);
  word[kept] = 0;
  return p + length;
}

// The command-table row the interpreter would run line with (every row when
// built_only is 0), -1 when none: its first word, and its second word for the
// book builder's row, as the interpreter's own splits see them.
int RowOfLine(const char* line, int built_only) {
  const char* delimiters = CountSlashes(line) >= 7 ? kSplitFen : kSplitDefault;
  char first[kArgSize], second[kArgSize], book_second[kArgSize];
  NextWord(NextWord(line, delimiters, first), delimiters, second);
  NextWord(NextWord(line, kSplitBook, book_second), kSplitBook, book_second);
  if (!first[0] || first[0] == '#') return -1;
  const char* second_word = !strcmp(book_second, "create") ? book_second : second;
  return FindCommandRow(first, second_word, built_only);
}

int IsBlankOrComment(const char* line) {
  char first[kArgSize];
  NextWord(line, kSplitDefault, first);
  return !first[0] || first[0] == '#';
}

// Reads the rest of a line too long for the buffer, which is refused whole:
// a cut line could set a term to a number cut short.
void SkipRestOfLine(FILE* file) {
  int c;
  while ((c = fgetc(file)) != EOF && c != '\n') {
  }
}

// Runs the personality lines of an open file until its "exit" or its end.
// The file is read through its own stream: whatever file the loading line
// came from goes on with its next line afterwards. Only "personality" lines
// run; anything else, a shell escape above all, is refused.
int RunPersonalityFile(SearchBlock* block, FILE* file, const char* name) {
  const int exit_row = FindCommandRow("exit", nullptr, 0);
  int result = 1;
  char line[kCommandLineSize];
  for (int number = 1; fgets(line, sizeof line, file); number++) {
    char* end = strchr(line, '\n');
    if (end) {
      *end = 0;
    } else if (!feof(file)) {
      SkipRestOfLine(file);
      PrintMasked(4095, "ERROR.  %s line %d is too long, ignored\n", name, number);
      continue;
    }
    if (char* remark = strstr(line, "->")) *remark = 0;
    for (char* p = line; *p; p++)
      if (*p == '\r') *p = ' ';
    if (IsBlankOrComment(line)) continue;
    if (RowOfLine(line, 0) == exit_row) break;
    const int row = RowOfLine(line, 1);
    if (row < 0 || command_table[row].handler != CommandPersonality) {
      PrintMasked(4095, "ERROR.  %s line %d is not a personality command, refused: %s\n", name,
                  number, line);
      continue;
    }
    snprintf(command_line, sizeof command_line, "%s", line);
    // A value that must wait for the search's end makes the whole file run
    // again then; running it twice sets the same values.
    if (ExecuteCommand(block) == kRefusedBusy) result = kRefusedBusy;
  }
  return result;
}

int LoadPersonality(SearchBlock* block) {
  char typed[kCommandLineSize], name[kPersonalityNameSize];
  PersonalityFileName(typed, name);
  PrintMasked(128, "Loading personality file %s\n", name);
  if (load_depth >= kMaxPersonalityNesting) {
    PrintMasked(4095, "ERROR.  personality files nested too deeply, %s not loaded\n", name);
    return 1;
  }
  // Each refused line of a file the engine writes would be written to it
  // again, and read again, without end: such a file is refused here.
  bool missing = false;
  FILE* file = OpenFileToRead(name, "rb", &missing);
  if (!file) {
    if (missing) PrintMasked(4095, "ERROR.  Unable to open personality file %s\n", name);
    return 1;
  }
  load_depth++;
  const int result = RunPersonalityFile(block, file, name);
  load_depth--;
  fclose(file);
  return result;
}

void WritePersonalityFile(FILE* file) {
  fprintf(file, "# Brenok v%s personality file\n", version_text);
  for (int slot = 0; slot < kPersonalityTerms; slot++) {
    const PersonalityTerm& term = personality_terms[slot];
    if (!term.description || !term.value) continue;
    if (term.size <= 1) {
      fprintf(file, "personality %3d %7d\n", slot, term.value[0]);
      continue;
    }
    fprintf(file, "personality %3d ", slot);
    for (int i = 0; i < term.size; i++) fprintf(file, "%d ", term.value[i]);
    fprintf(file, "\n");
  }
  fprintf(file, "exit\n");
}

void SavePersonality() {
  char typed[kCommandLineSize], name[kPersonalityNameSize];
  PersonalityFileName(typed, name);
  // Written beside the old file, which it replaces only when whole: a full
  // disk keeps the personality saved before.
  bool refused = false;
  ReplacementFile replacement = BeginFileReplacement(name, "wb", &refused);
  if (!replacement.file) {
    if (!refused) printf("ERROR.  Unable to open %s for writing\n", typed);
    return;
  }
  printf("saving to file \"%s\"\n", name);
  WritePersonalityFile(replacement.file);
  FinishFileReplacement(&replacement, name);
}

// The values typed for a term, each a whole number that fits one; 0 after
// the message for the first that does not.
int ReadTermValues(int first, int count, int* values) {
  for (int i = 0; i < count; i++) {
    if (!ReadNumber(cmd_args[first + i], INT_MIN, INT_MAX, &values[i])) {
      printf("ERROR.  value %s is out of range\n", cmd_args[first + i]);
      return 0;
    }
  }
  return 1;
}

int SetTerm() {
  int slot;
  if (!ReadNumber(cmd_args[1], INT_MIN, INT_MAX, &slot)) {
    PrintMasked(4095, "ERROR.  evaluation term %s is not defined\n", cmd_args[1]);
    return 1;
  }
  if (slot < 0 || slot >= kPersonalityTerms || !personality_terms[slot].value) {
    PrintMasked(4095, "ERROR.  evaluation term %d is not defined\n", slot);
    return 1;
  }
  const PersonalityTerm& term = personality_terms[slot];
  const int given = cmd_arg_count - 2;
  int values[kPersonalityTerms];
  int count = 1;
  if (term.size != 0) {
    if (given != term.size) {
      printf("this eval term (%s [%d]) requires exactly %d values, found %d.\n", term.description,
             slot, term.size, given);
      return 1;
    }
    count = term.size;
    if (!ReadTermValues(2, count, values)) return 1;
  } else {
    if (given > 1) {
      printf("this eval term requires exactly 1 value.\n");
      return 1;
    }
    if (!ReadTermValues(2, 1, values)) return 1;
  }
  switch (SetPersonalityTerm(slot, values, count)) {
    case SetTermResult::search_running:
      return kRefusedBusy;
    case SetTermResult::out_of_range:
      printf("ERROR: skill range is 1-100 only\n");
      return 1;
    default:
      return 1;
  }
}

}  // namespace

int CommandPersonality(SearchBlock* block) {
  if (cmd_arg_count == 2 && !strcmp(cmd_args[1], "list")) {
    ListPersonalityTerms(stdout);
    return 1;
  }
  if (!strcmp(cmd_args[1], "load")) return LoadPersonality(block);
  if (!strcmp(cmd_args[1], "save")) {
    char typed[kCommandLineSize];
    TextAfterWords(command_line, 2, typed, sizeof typed);
    if (typed[0]) {
      SavePersonality();
      return 1;
    }
  }
  return SetTerm();
}
