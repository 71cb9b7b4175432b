#include "frontend/pgn_reader.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "frontend/commands.h"
#include "frontend/game_record.h"
#include "frontend/input.h"
#include "frontend/interpreter.h"
#include "frontend/output.h"

char pgn_line[kPgnLineSize];
int pgn_line_number = 0;
int pgn_line_pending = 0;
int pgn_play_value = 0;
int pgn_keep_fen_tags = 0;
char pgn_fen_value[kPgnLineSize];

namespace {

constexpr const char* kBlanks = " \t";
constexpr const char* kMoveNumberCharacters = "0123456789.";

// An overlong line is cut at its last blank so that no token is split; the
// tail waits here to begin the next piece.
char carry[kPgnLineSize];
int carry_length = 0;
// The last piece ended without a line feed: the next piece continues the
// same line and is not counted again.
bool line_continues = false;
// A tag line was read since the last move-text token: further tag lines
// belong to the same game. The first tag line after move text (or after a
// reset) begins a game, which must not keep the tags of the game before it.
// Text in brackets (a comment between tags) ends no tag section.
bool in_tag_section = false;

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Castling written with zeros, with or without a check or mate mark and an
// annotation such as "!?"; the move-number skip would otherwise eat it.
bool IsZeroCastling(const char* text) {
  size_t length = strlen(text);
  while (length > 0 && strchr("+#!?", text[length - 1])) length--;
  return (length == 3 && !strncmp(text, "0-0", 3)) || (length == 5 && !strncmp(text, "0-0-0", 5));
}

void TurnFirstReturnIntoBlank(char* line) {
  if (char* cr = strchr(line, '\r')) *cr = ' ';
}

// Reads the next piece of a file's line into pgn_line; 0 at end of file.
int ReadFileLine(FILE* file) {
  int length = 0;
  bool any = false;
  if (carry_length) {
    memcpy(pgn_line, carry, carry_length);
    length = carry_length;
    carry_length = 0;
    any = true;
  }
  bool ended = false;
  int c = 0;
  while (length < kPgnLineSize - 1 && (c = getc(file)) != EOF) {
    any = true;
    if (c == '\n') {
      ended = true;
      break;
    }
    pgn_line[length++] = static_cast<char>(c);
  }
  if (!any) return 0;
  pgn_line[length] = 0;
  if (!line_continues) pgn_line_number++;
  line_continues = !ended && c != EOF;
  if (line_continues) {
    char* cut = nullptr;
    for (char* p = pgn_line + length - 1; p > pgn_line; p--) {
      if (*p == ' ' || *p == '\t') {
        cut = p;
        break;
      }
    }
    if (cut) {
      carry_length = static_cast<int>(strlen(cut + 1));
      memcpy(carry, cut + 1, carry_length);
      *cut = 0;
    }
  }
  TurnFirstReturnIntoBlank(pgn_line);
  return 1;
}

// The next line of the file or of the command input; 0 at end of file.
int ReadReaderLine(FILE* file) {
  if (file == stdin) {
    if (ReadLine(pgn_line, kPgnLineSize) < 0) return 0;
    pgn_line_number++;
    return 1;
  }
  return ReadFileLine(file);
}

// Moves the next blank-separated word of pgn_line into word (size bytes) and
// leaves only the text after it in pgn_line; 0 when the line has none left.
int TakeWord(char* word, int size) {
  const size_t start = strspn(pgn_line, kBlanks);
  const size_t length = strcspn(pgn_line + start, kBlanks);
  if (length == 0) {
    pgn_line[0] = 0;
    return 0;
  }
  const size_t kept = length < static_cast<size_t>(size - 1) ? length : size - 1;
  memcpy(word, pgn_line + start, kept);
  word[kept] = 0;
  memmove(pgn_line, pgn_line + start + length, strlen(pgn_line + start + length) + 1);
  return 1;
}

// The weight of a "play" comment right after a move: the rest of the line
// must begin with a comment that closes on it.
int PlayValueAfterMove() {
  const char* rest = pgn_line + strspn(pgn_line, kBlanks);
  if (rest[0] != '{' || !strchr(rest, '}')) return 0;
  const char* play = strstr(rest, "play");
  if (!play) return 0;
  const char* number = play + 4;
  number += strspn(number, kBlanks);
  const long value = strtol(number, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The depths of the bracketed text being skipped and the move found in it.
struct BracketState {
  int comment = 0;    // braces
  int variation = 0;  // parentheses
  int bracket = 0;    // square brackets
  int start_line = 0;
  char move_text[kPgnMoveTextSize] = "";
};

int Lower(int depth) { return depth > 0 ? depth - 1 : 0; }

// Blanks out the brackets of word, following the depths, and takes the first
// move-like text of the bracketed stretch.
void TakeBracketWord(char* word, BracketState* state) {
  for (char* p = word; *p; p++) {
    switch (*p) {
      case '{':
        state->comment++;
        break;
      case '}':
        state->comment = Lower(state->comment);
        break;
      case '(':
        if (!state->comment) state->variation++;
        break;
      case ')':
        if (!state->comment) state->variation = Lower(state->variation);
        break;
      case '[':
        if (!state->comment) state->bracket++;
        break;
      case ']':
        if (!state->comment) state->bracket = Lower(state->bracket);
        break;
      default:
        continue;
    }
    *p = ' ';
  }
  if (state->move_text[0]) return;
  const char* part = word + strspn(word, kBlanks);
  if (!*part) return;
  char text[kPgnMoveTextSize];
  size_t length = strcspn(part, kBlanks);
  if (length > kPgnMoveTextSize - 1) length = kPgnMoveTextSize - 1;
  memcpy(text, part, length);
  text[length] = 0;
  const char* move = text;
  if (!IsZeroCastling(text)) move += strspn(text, kMoveNumberCharacters);
  if (IsLetter(move[0]) || IsZeroCastling(move))
    snprintf(state->move_text, sizeof state->move_text, "%s", move);
}

// "e.p." marks an en-passant capture, as "+" marks a check: written after
// the move, as a word of its own or glued to it, it is no move and is cut.
// 1 when nothing of the word is left.
bool DropEnPassantMark(char* word) {
  static constexpr char kMark[] = "e.p.";
  constexpr size_t kMarkLength = sizeof kMark - 1;
  const size_t length = strlen(word);
  if (length < kMarkLength || strcmp(word + length - kMarkLength, kMark) != 0) return false;
  word[length - kMarkLength] = 0;
  return length == kMarkLength;
}

bool InsideBrackets(const BracketState& state) {
  return state.comment > 0 || state.variation > 0 || state.bracket > 0;
}

// Consumes bracketed text that began with word: 1 when it is closed (or
// closed by force), 0 at end of file.
int SkipBracketedText(FILE* file, char* word, int size, BracketState* state) {
  state->start_line = pgn_line_number;
  TakeBracketWord(word, state);
  while (InsideBrackets(*state)) {
    if (TakeWord(word, size)) {
      TakeBracketWord(word, state);
      continue;
    }
    if (!ReadReaderLine(file)) return 0;
    pgn_line_pending = 1;
    if (pgn_line_number - state->start_line >= kCommentLineLimit) {
      PrintMasked(4095, "ERROR.  comment spans over 100 lines, starting at line %d\n",
                  state->start_line);
      state->comment = state->variation = state->bracket = 0;
    }
  }
  return 1;
}

// The value between the tag's first double quote and the next one not
// escaped by a backslash, the escapes undone; 0 without such a pair.
int TagValue(const char* line, char* value, int size) {
  const char* open = strchr(line, '"');
  if (!open) return 0;
  int length = 0;
  for (const char* p = open + 1; *p; p++) {
    if (*p == '"') {
      value[length] = 0;
      return 1;
    }
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) p++;
    if (length < size - 1) value[length++] = *p;
  }
  return 0;
}

struct TagSlot {
  const char* name;
  char* text;
  int size;
};

const TagSlot kStoredTags[] = {
    {"Event", pgn_event, kTagSize},        {"Site", pgn_site, kTagSize},
    {"Round", pgn_round, kTagSize},        {"Date", pgn_date, kTagSize},
    {"WhiteElo", pgn_white_elo, kTagSize}, {"White", pgn_white, kTagSize},
    {"BlackElo", pgn_black_elo, kTagSize}, {"Black", pgn_black, kTagSize},
    {"Result", pgn_result, kResultSize},
};

// A tag line: 1 when it is returned to the caller, 0 for a FEN tag, which
// has been run as "setboard" and returns nothing.
int TakeTagLine(const char* tag_start) {
  snprintf(command_line, kCommandLineSize, "%s", pgn_line);
  pgn_fen_value[0] = 0;
  static char value[kPgnLineSize];
  if (!TagValue(pgn_line, value, sizeof value)) return 1;
  // The name is the whole word after "[": "EventDate" is not "Event".
  const char* name = tag_start + 1;
  name += strspn(name, kBlanks);
  const size_t name_length = strcspn(name, " \t\"]");
  for (const TagSlot& tag : kStoredTags) {
    if (strlen(tag.name) == name_length && !strncmp(name, tag.name, name_length)) {
      SetTagText(tag.text, tag.size, value);
      return 1;
    }
  }
  if (name_length == 3 && !strncmp(name, "FEN", 3)) {
    if (pgn_keep_fen_tags) {
      snprintf(pgn_fen_value, sizeof pgn_fen_value, "%s", value);
      return 1;
    }
    snprintf(command_line, kCommandLineSize, "setboard %.*s", kCommandLineSize - 10, value);
    ExecuteCommand(search_blocks[0]);
    return 0;
  }
  return 1;
}

}  // namespace

int ReadPgnToken(FILE* file, int mode) {
  if (!file) {
    pgn_line_number = 0;
    pgn_line_pending = 0;
    pgn_line[0] = 0;
    carry_length = 0;
    line_continues = false;
    in_tag_section = false;
    return 0;
  }
  if (mode == -2) return pgn_line_number;
  pgn_play_value = 0;
  if (mode == -1) {
    pgn_line_pending = 0;
    pgn_line[0] = 0;
    mode = 0;
  }
  static char word[kPgnLineSize];
  BracketState state;
  for (;;) {
    if (!pgn_line_pending) {
      if (!ReadReaderLine(file)) return -1;
      const char* first = pgn_line + strspn(pgn_line, kBlanks);
      if (first[0] == '[') {
        if (!in_tag_section) ClearGameTags();
        in_tag_section = true;
        if (TakeTagLine(first)) return 1;
        continue;
      }
      pgn_line_pending = 1;
    }
    if (!TakeWord(word, sizeof word)) {
      pgn_line_pending = 0;
      continue;
    }
    if (!strchr(word, '{') && !strchr(word, '(')) {
      if (DropEnPassantMark(word)) continue;
      const size_t run = strspn(word, kMoveNumberCharacters);
      const char* token = run >= 2 ? word + run : word;
      if (IsLetter(token[0]) || strchr(token, '-')) {
        snprintf(command_line, kCommandLineSize, "%s", token);
        pgn_play_value = PlayValueAfterMove();
        in_tag_section = false;
        return 0;
      }
      continue;
    }
    if (!SkipBracketedText(file, word, sizeof word, &state)) return -1;
    if (mode == 1 && state.move_text[0]) {
      snprintf(command_line, kCommandLineSize, "%s", state.move_text);
      return 2;
    }
  }
}

const char* GameMoveText(const char* text) {
  if (IsZeroCastling(text)) return text;
  const char* move = text + strspn(text, "0123456789./-");
  return IsLetter(move[0]) ? move : nullptr;
}

int MoveFromGameText(SearchBlock* block, const char* text, int ply, int wtm) {
  const char* move = GameMoveText(text);
  if (!move) return 0;
  if (!strcmp(move, "exit")) return -1;
  char work[kArgSize];
  if (strlen(move) >= sizeof work) return 0;
  snprintf(work, sizeof work, "%s", move);
  return ParseMoveText(block, work, ply, wtm, 1, 0);
}
