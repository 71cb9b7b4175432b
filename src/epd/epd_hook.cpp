/*
 * Splits a command line into words, looks the first one up in a fixed table and runs the handler
 * found there. EGInitialize has to come first, since the lookup goes through EGCommandNames, which
 * holds nulls until then. EGDispatchCommand rebuilds EGTokenList, and a handler takes its words
 * from that list after EGParameterCountIs has checked their number. The handler's status comes
 * back to the dispatcher, which adds a fault line when it is 0.
 */
#include "epd/epd_hook.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "epd/epd_analysis.h"
#include "epd/epd_file_tools.h"
#include "epd/epd_game_commands.h"
#include "epd/epd_referee.h"
#include "epd/kit/kit.h"
#include "epd/kit/kit_game.h"
#include "epd/kit/kit_strings.h"

const char* EGCommandNames[kEGCommandCount];
const char* EGCommandHelp[kEGCommandCount];
EGTokenListHead EGTokenList = {nullptr, nullptr, 0};
char EGOutputBuffer[kEGOutputBufferSize];
EPDGame* EGCurrentGame = nullptr;

namespace {

// One entry per command, in index order (alphabetical by word). "epdcert"
// and "epdnoop" have no handler: they succeed without doing anything.
struct GlueCommand {
  const char* word;
  const char* help;
  EGCommandHandler handler;
};
constexpr GlueCommand kGlueCommands[kEGCommandCount] = {
    {"epdapgn", "Append PGN game to <file>", EGCmdApgn},
    {"epdbfix", "Fix <file1> data for Bookup input <file2>", EGCmdBfix},
    {"epdcert", "Display certain score for the current position", nullptr},
    {"epdcics", "Slave to ICS at <hostname> and <portnumber>", EGCmdLink},
    {"epdcomm", "Slave to Kesmor using <pipefile-basename>", EGCmdComm},
    {"epddpgn", "Display game using PGN", EGCmdDpgn},
    {"epddsml", "Display SAN move list", EGCmdDsml},
    {"epddstr", "Display PGN Seven Tag Roster", EGCmdDstr},
    {"epddtpv", "Display PGN tag pair <tag-name> value", EGCmdDtpv},
    {"epdenum", "Enumerate to <depth> from <file1> to <file2>", EGCmdEnum},
    {"epdhelp", "Display EPD glue command descriptions", EGCmdHelp},
    {"epdlink", "Slave to Ravik at <hostname> and <portnumber>", EGCmdLink},
    {"epdlpgn", "Load PGN game from <file>", EGCmdLpgn},
    {"epdlrec", "Load EPD record from <file> <line-number>", EGCmdLrec},
    {"epdmore", "Display more help for <command>", EGCmdMore},
    {"epdnoop", "No operation", nullptr},
    {"epdpfdn", "Normalize EPD data from <file1> to <file2>", EGCmdPfdn},
    {"epdpfdr", "Repair EPD data from <file1> to <file2>", EGCmdPfdr},
    {"epdpfga", "Analyze EPD data from <file1> to <file2>", EGCmdPfga},
    {"epdpflc", "Locate mating cooks in result <file>", EGCmdPflc},
    {"epdpfop", "Purge EPD <opcode> from <file1> to <file2>", EGCmdPfop},
    {"epdscor", "Score benchmark EPD results from <file>", EGCmdScor},
    {"epdshow", "Show EPD four fields for the current position", EGCmdShow},
    {"epdspgn", "Save PGN game to <file>", EGCmdSpgn},
    {"epdstpv", "Set PGN tag pair <tag-name> to <value>", EGCmdStpv},
    {"epdtest", "EPD glue developer testing", EGCmdTest},
};

// Frees the texts too, so a pointer got from EPDTokenAt is dead after this; a handler that needs a
// word for longer copies it.
void ReleaseTokens() {
  while (EGToken* token = EGTokenList.head) {
    EGTokenList.head = token->next;
    EPDMemoryRelease(token->text);
    EPDMemoryRelease(token);
  }
  EGTokenList = {nullptr, nullptr, 0};
}

// The text is a part of the line with no terminator of its own, hence the extra byte and the zero
// written after the copy.
void AppendToken(const char* begin, size_t length) {
  EGToken* token = static_cast<EGToken*>(EPDMemoryGrab(sizeof(EGToken)));
  token->text = static_cast<char*>(EPDMemoryGrab(length + 1));
  memcpy(token->text, begin, length);
  token->text[length] = 0;
  token->prev = EGTokenList.tail;
  token->next = nullptr;
  if (EGTokenList.tail)
    EGTokenList.tail->next = token;
  else
    EGTokenList.head = token;
  EGTokenList.tail = token;
  EGTokenList.count++;
}

// Prints the "not yet implemented" line after the count rule; fails.
int16_t NotImplemented(int parameters) {
  if (EGParameterCountIs(parameters)) PrintGlueLine("This command is not yet implemented.");
  return 0;
}

}  // namespace

void EGInitialize() {
  PrintGlueLine("EPD Kit revision date: 2026.12.20");
  // Once at start-up; a second start (tests) first lets the old game go.
  EPDDiscardGame(EGCurrentGame);
  EGCurrentGame = nullptr;
  InitEpdKit();
  ReleaseTokens();
  for (int i = 0; i < kEGCommandCount; i++) {
    EGCommandNames[i] = kGlueCommands[i].word;
    EGCommandHelp[i] = kGlueCommands[i].help;
  }
  EGCurrentGame = OpenKitGame();
}

// The old tokens go before line is read, so line must not point into one of them. " epdmore
// epdpfga" gives the two tokens "epdmore" and "epdpfga"; null is treated as an empty line.
int EGRecognizeCommand(const char* line) {
  ReleaseTokens();
  const char* p = line ? line : "";
  for (;;) {
    while (*p && EPDIsWhiteSpace(*p)) p++;
    if (!*p) break;
    const char* begin = p;
    while (*p && !EPDIsWhiteSpace(*p)) p++;
    AppendToken(begin, static_cast<size_t>(p - begin));
  }
  // The count is tested first because head is null when the line had no words.
  return EGTokenList.count > 0 && EPDGlueCommandIndex(EGTokenList.head->text) >= 0 ? 1 : 0;
}

int EGDispatchCommand(const char* line) {
  if (!EGRecognizeCommand(line)) {
    PrintGlueLine("EG fault: can't locate valid EG command");
    return 0;
  }
  // A copy: a line typed during a search that a handler runs rebuilds the
  // token list (handlers that search copy their words for the same reason).
  char* word = EPDStringDuplicate(EGTokenList.head->text);
  const EGCommandHandler handler = kGlueCommands[EPDGlueCommandIndex(word)].handler;
  // A command without a handler succeeds whatever words follow it, since the count rule is applied
  // by the handlers.
  const int16_t status = handler ? handler() : 1;
  if (!status) EGPrint("EG fault: a problem occurred during %s processing\n", word);
  EPDMemoryRelease(word);
  fflush(stdout);
  return status;
}

int EPDTokenCount() { return EGTokenList.count; }

// Walks from the head, counting n down; null for a negative n or one past the last token.
const char* EPDTokenAt(int n) {
  if (n < 0) return nullptr;
  const EGToken* token = EGTokenList.head;
  for (; token && n > 0; n--) token = token->next;
  return token ? token->text : nullptr;
}

int EPDGlueCommandIndex(const char* word) {
  for (int i = 0; i < kEGCommandCount; i++)
    if (EGCommandNames[i] && !strcmp(EGCommandNames[i], word)) return i;
  return -1;
}

// parameters also selects the message, so it must be 0 to 3. "epdmore a b" has three tokens
// against the 1 + 1 wanted and prints the second message.
bool EGParameterCountIs(int parameters) {
  if (EPDTokenCount() == parameters + 1) return true;
  static const char* const kMessages[] = {
      "This command takes no parameters.", "This command takes one parameter.",
      "This command takes two parameters", "This command takes three parameters"};
  PrintGlueLine(kMessages[parameters]);
  return false;
}

void PrintGlueLine(const char* text) {
  fputs(text, stdout);
  fputc('\n', stdout);
}

void PrintGlueText(const char* text) { fputs(text, stdout); }

void EGPrintBuffer() { fputs(EGOutputBuffer, stdout); }

void EGPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so the copy for a possible second pass is taken before it.
  va_copy(again, args);
  const int length = vsnprintf(EGOutputBuffer, sizeof EGOutputBuffer, format, args);
  va_end(args);
  // length leaves out the terminating zero: 255 characters still fit the 256-byte buffer, 256 take
  // the branch below. A negative length, a formatting error, prints nothing.
  if (length >= 0 && length < kEGOutputBufferSize) {
    EGPrintBuffer();
  } else if (length > 0) {
    // A long file name or tag value: printed whole rather than cut.
    char* text = static_cast<char*>(EPDMemoryGrab(static_cast<size_t>(length) + 1));
    vsnprintf(text, static_cast<size_t>(length) + 1, format, again);
    fputs(text, stdout);
    EPDMemoryRelease(text);
  }
  va_end(again);
}

// These three fail even with the right number of words, so the dispatcher's fault line follows
// their message.
int16_t EGCmdTest() { return NotImplemented(0); }
int16_t EGCmdLpgn() { return NotImplemented(1); }
int16_t EGCmdLink() { return NotImplemented(2); }
