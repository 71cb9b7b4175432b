#include "frontend/commands.h"

#include <cstdio>
#include <cstring>

char command_line[kCommandLineSize];
char cmd_args[kMaxArgs][kArgSize];
int cmd_arg_count = 0;

int SplitArguments(const char* line, char args[kMaxArgs][kArgSize], const char* delimiters) {
  // The copy comes first: callers pass command_line or one of the token
  // buffers that are about to be emptied.
  char copy[kCommandLineSize];
  snprintf(copy, sizeof copy, "%s", line);
  for (int i = 0; i < kMaxArgs; i++) args[i][0] = 0;
  int count = 0;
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

int SplitCommandLine(const char* delimiters) {
  cmd_arg_count = SplitArguments(command_line, cmd_args, delimiters);
  return cmd_arg_count;
}
