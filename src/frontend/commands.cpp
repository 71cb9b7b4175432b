#include "frontend/commands.h"

#include <cstdio>
#include <cstring>

char command_line[kCommandLineSize];
char cmd_args[kMaxArgs][kArgSize];

int SplitArguments(const char* line, char args[kMaxArgs][kArgSize], const char* delimiters) {
  for (int i = 0; i < kMaxArgs; i++) args[i][0] = 0;
  int count = 0;
  // Callers pass command_line or one of the token buffers being cleared, so
  // the words are cut from a private copy.
  char copy[kCommandLineSize];
  snprintf(copy, sizeof copy, "%s", line);
  const char* p = copy;
  while (*p && count < kMaxArgs) {
    p += strspn(p, delimiters);
    if (!*p) break;
    const size_t length = strcspn(p, delimiters);
    const size_t kept = length < kArgSize - 1 ? length : kArgSize - 1;
    memcpy(args[count], p, kept);
    args[count][kept] = 0;
    count++;
    p += length;
  }
  return count;
}
