/*
 * Turns a game's tags and its linked list of moves into PGN text, and sets tags by index or from a
 * record's operands. The tag section and the movetext both take the starting position from
 * GameStart, so the FEN tag and the first move number agree. Both are built in growing text
 * buffers and returned as strings the caller releases; EPDGamePGN joins the two and releases the
 * parts.
 */
#include "epd/kit/kit_pgn.h"

#include <cstdio>
#include <cstring>

#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"
#include "epd/kit/kit_strings.h"

namespace {

// Positions in the tag name table of the two tags whose unknown value is not a plain question
// mark; they must follow that table's order.
constexpr int kTagDate = 2, kTagResult = 6;
constexpr size_t kLineLimit = 79;

// The position the game begins from.
void GameStart(const EPDGame* game, EPDEnvironment& environment, EPDPackedBoard& board) {
  // A move entry carries the position it was played from, so the first entry gives the game's
  // start. The stored start serves a game that has no moves yet.
  if (game->first_move) {
    environment = game->first_move->environment;
    board = game->first_move->board;
  } else if (game->has_start) {
    environment = game->start_environment;
    board = game->start_board;
  } else {
    environment = EPDInitialEnvironment;
    board = EPDPackBoard(EPDInitialBoard);
  }
}

// The clocks count as well: the usual array with a halfmove clock of 3 is not initial, and the
// game then gets its SetUp and FEN tags.
bool IsInitialArray(const EPDEnvironment& environment, const EPDPackedBoard& board) {
  const EPDPackedBoard initial = EPDPackBoard(EPDInitialBoard);
  return !memcmp(board.bytes, initial.bytes, sizeof board.bytes) &&
         environment.active_colour == EPDInitialEnvironment.active_colour &&
         environment.castling == EPDInitialEnvironment.castling &&
         environment.ep_square == EPDInitialEnvironment.ep_square &&
         environment.halfmove_clock == EPDInitialEnvironment.halfmove_clock &&
         environment.fullmove_number == EPDInitialEnvironment.fullmove_number;
}

// Movetext tokens with the line rule: a token that would make the line 79
// characters or more with its blank starts a new line, no line starts with
// a blank.
struct MovetextWriter {
  EPDTextBuilder text;
  size_t column;
};

void PutToken(MovetextWriter& writer, const char* token) {
  const size_t length = strlen(token);
  // The blank is not in this sum. At column 74 a four-character token stays and fills the line to
  // exactly 79, while a five-character one starts a new line.
  if (writer.column + length >= kLineLimit) {
    EPDTextPutChar(writer.text, '\n');
    writer.column = 0;
  }
  if (writer.column) {
    EPDTextPutChar(writer.text, ' ');
    writer.column++;
  }
  EPDTextPut(writer.text, token);
  writer.column += length;
}

// Writes the value as it stands. Roster values arrive escaped by EPDTagPairValue, and a FEN
// contains neither quotes nor backslashes.
void PutTagLine(EPDTextBuilder& text, const char* name, const char* value) {
  EPDTextPutChar(text, '[');
  EPDTextPut(text, name);
  EPDTextPut(text, " \"");
  EPDTextPut(text, value);
  EPDTextPut(text, "\"]\n");
}

}  // namespace

const char* EPDTagName(int index) { return EPDTagNameTable[index]; }

int EPDTagIndex(const char* name) {
  for (int i = 0; i < EPDTagCount; i++)
    if (!strcmp(EPDTagNameTable[i], name)) return i;
  return -1;
}

const char* EPDTagValue(const EPDGame* game, int index) { return game->tags[index]; }

void EPDSetTagValue(EPDGame* game, int index, const char* text) {
  // The game owns its tag strings, so the old one is released and a copy of the text stored. The
  // text must not be this tag's own old value.
  EPDMemoryRelease(game->tags[index]);
  game->tags[index] = EPDStringDuplicate(text);
}

void EPDCopyTagsFromPtp(EPDGame* game, const EPDRecord* record) {
  if (!record) return;
  const EPDOperation* ptp = EPDFindOperationByIndex(record, EPDOpPtp);
  if (!ptp) return;
  // Moves on two operands at a time; a last name without a value is ignored. Names outside the
  // roster are skipped, and a name given twice keeps its later value.
  for (const EPDOperand* name = ptp->first_operand; name && name->next; name = name->next->next) {
    const int index = name->text ? EPDTagIndex(name->text) : -1;
    if (index >= 0) EPDSetTagValue(game, index, name->next->text ? name->next->text : "");
  }
}

// A passed turn is an entry of the list too, so it is counted.
int EPDGameMoveCount(const EPDGame* game) {
  int count = 0;
  for (const EPDGameMove* entry = game->first_move; entry; entry = entry->next) count++;
  return count;
}

char* EPDTagPairValue(const EPDGame* game, int index) {
  const char* value = game->tags[index];
  EPDTextBuilder text;
  EPDTextBegin(text);
  // An empty value gets its placeholder here, and the escaping loop below then has nothing to do.
  if (!*value) {
    EPDTextPut(text, index == kTagDate     ? "????.??.??"
                     : index == kTagResult ? EPDResultMarkerTable[game->termination]
                                           : "?");
  }
  for (; *value; value++) {
    // The backslash goes in ahead of the character, so a"b becomes a\"b.
    if (*value == '"' || *value == '\\') EPDTextPutChar(text, '\\');
    EPDTextPutChar(text, *value);
  }
  return EPDTextFinish(text);
}

char* EPDSevenTagRosterText(const EPDGame* game) {
  EPDTextBuilder text;
  EPDTextBegin(text);
  for (int i = 0; i < EPDTagCount; i++) {
    char* value = EPDTagPairValue(game, i);
    PutTagLine(text, EPDTagNameTable[i], value);
    EPDMemoryRelease(value);
  }
  EPDEnvironment environment;
  EPDPackedBoard packed;
  GameStart(game, environment, packed);
  // The encoded position has no clocks, so they are appended to complete the FEN, for example " 0
  // 1".
  if (!IsInitialArray(environment, packed)) {
    const EPDBoard board = EPDUnpackBoard(packed);
    char* fen = EPDEncodePosition(board.squares, environment.active_colour, environment.castling,
                                  environment.ep_square);
    char clocks[32];
    snprintf(clocks, sizeof clocks, " %d %d", environment.halfmove_clock,
             environment.fullmove_number);
    fen = EPDStringAppend(fen, clocks);
    PutTagLine(text, "SetUp", "1");
    PutTagLine(text, "FEN", fen);
    EPDMemoryRelease(fen);
  }
  return EPDTextFinish(text);
}

char* EPDGameMovetext(const EPDGame* game) {
  MovetextWriter writer;
  EPDTextBegin(writer.text);
  writer.column = 0;
  EPDEnvironment environment;
  EPDPackedBoard board;
  GameStart(game, environment, board);
  int16_t number = environment.fullmove_number;
  int colour = environment.active_colour;
  for (const EPDGameMove* entry = game->first_move; entry; entry = entry->next) {
    const bool first = entry == game->first_move;
    // White's moves get a number, and so does a first move by Black: a start at move 12 gives "12.
    // ... Nf6". The number is raised there as well, so White's next move is 13.
    if (colour == EPDWhite || first) {
      char token[16];
      snprintf(token, sizeof token, "%hd.", number);
      PutToken(writer, token);
      number++;
      if (colour != EPDWhite) PutToken(writer, "...");
    }
    // A passed turn has no SAN; "--" is how PGN tools write a null move.
    char san[EPDSANSize] = "--";
    if (!EPDIsGamePass(*entry)) EPDMoveToSAN(entry->move, san);
    PutToken(writer, san);
    // Flips after a passed turn too, which keeps the numbering in step.
    colour = EPDOtherColor[colour == EPDWhite ? EPDWhite : EPDBlack];
  }
  // Goes through PutToken, so the result marker obeys the line limit like a move.
  PutToken(writer, EPDResultMarkerTable[game->termination]);
  EPDTextPutChar(writer.text, '\n');
  return EPDTextFinish(writer.text);
}

char* EPDGamePGN(const EPDGame* game) {
  char* roster = EPDSevenTagRosterText(game);
  char* movetext = EPDGameMovetext(game);
  EPDTextBuilder text;
  EPDTextBegin(text);
  EPDTextPut(text, roster);
  // The roster already ends in a line feed, so this one makes the blank line; the same holds after
  // the movetext.
  EPDTextPutChar(text, '\n');
  EPDTextPut(text, movetext);
  EPDTextPutChar(text, '\n');
  EPDMemoryRelease(roster);
  EPDMemoryRelease(movetext);
  return EPDTextFinish(text);
}
