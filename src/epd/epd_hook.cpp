#include "epd/epd_hook.h"

#include <cstdio>
#include <cstring>

#include "epd/kit/kit.h"

const char* EGCommandNames[kEGCommandCount];
const char* EGCommandHelp[kEGCommandCount];
EGTokenList eg_tokens;
char EGOutputBuffer[kEGOutputBufferSize];

namespace {

// One entry per command, in index order (alphabetical by word). A command
// joins the set when its word, help text and handler are written here; an
// entry without a word is not recognised, one with a word but no handler
// succeeds without doing anything.
struct GlueCommand {
  const char* word;
  const char* help;
  EGCommandHandler handler;
};
constexpr GlueCommand kGlueCommands[kEGCommandCount] = {};

constexpr const char* kWhiteSpace = " \t\n\v\f\r";

}  // namespace

void EGInitialize() {
  PrintGlueLine("EPD Kit revision date: 2026.12.20");
  InitEpdKit();
  for (int i = 0; i < kEGCommandCount; i++) {
    EGCommandNames[i] = kGlueCommands[i].word;
    EGCommandHelp[i] = kGlueCommands[i].help;
  }
}

int EGRecognizeCommand(const char* line) {
  eg_tokens.count = 0;
  snprintf(eg_tokens.text, sizeof eg_tokens.text, "%s", line ? line : "");
  for (char* p = eg_tokens.text + strspn(eg_tokens.text, kWhiteSpace);
       *p && eg_tokens.count < kEGMaxTokens;) {
    eg_tokens.tokens[eg_tokens.count++] = p;
    p += strcspn(p, kWhiteSpace);
    if (!*p) break;
    *p++ = 0;
    p += strspn(p, kWhiteSpace);
  }
  return eg_tokens.count > 0 && EPDGlueCommandIndex(eg_tokens.tokens[0]) >= 0 ? 1 : 0;
}

int EGDispatchCommand(const char* line) {
  if (!EGRecognizeCommand(line)) {
    PrintGlueLine("EG fault: can't locate valid EG command");
    return 0;
  }
  const int index = EPDGlueCommandIndex(eg_tokens.tokens[0]);
  const EGCommandHandler handler = kGlueCommands[index].handler;
  const int16_t status = handler ? handler() : 1;
  if (!status) {
    snprintf(EGOutputBuffer, sizeof EGOutputBuffer,
             "EG fault: a problem occurred during %s processing\n", eg_tokens.tokens[0]);
    EGPrintBuffer();
  }
  return status;
}

int EPDTokenCount() { return eg_tokens.count; }

const char* EPDTokenAt(int n) {
  return n >= 0 && n < eg_tokens.count ? eg_tokens.tokens[n] : nullptr;
}

int EPDGlueCommandIndex(const char* word) {
  for (int i = 0; i < kEGCommandCount; i++)
    if (EGCommandNames[i] && !strcmp(EGCommandNames[i], word)) return i;
  return -1;
}

void PrintGlueLine(const char* text) {
  fputs(text, stdout);
  fputc('\n', stdout);
}

void PrintGlueText(const char* text) { fputs(text, stdout); }

void EGPrintBuffer() { fputs(EGOutputBuffer, stdout); }
