/*
 * Splits a text into words and runs a program with them as its argument list.
 */
#include "platform/speech.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {

constexpr int kMaxSpokenWords = 15;
constexpr int kSpokenTextSize = 256;

}  // namespace

void RunSpeechProgram(const char* program, const char* text) {
  if (access(program, X_OK) != 0) return;
  char words[kSpokenTextSize];
  // strtok_r writes into its input, so it gets a copy, cut to 255 characters.
  snprintf(words, sizeof words, "%s", text);
  char* argv[kMaxSpokenWords + 2];
  int count = 0;
  argv[count++] = const_cast<char*>(program);
  char* save = nullptr;
  // count starts at 1 after the program name, so 15 words fill argv[1] to argv[15] and argv[16] is
  // left for the null.
  for (char* word = strtok_r(words, " \t", &save); word && count <= kMaxSpokenWords;
       word = strtok_r(nullptr, " \t", &save))
    argv[count++] = word;
  argv[count] = nullptr;
  fflush(stdout);
  pid_t child;
  if (posix_spawn(&child, program, nullptr, nullptr, argv, environ) != 0) return;
  int status;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}
