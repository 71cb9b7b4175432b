/*
 * Runs shell commands and gives the process number.
 */
#include "platform/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int RunShellCommand(const char* command) {
  fflush(stdout);
  const int status = std::system(command);
  if (status == -1) return -1;
  // A shell ended by a signal has no exit status and yields -1 below.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }
