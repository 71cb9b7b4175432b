/*
 * Wraps the POSIX descriptor, poll and signal calls, reducing their results to plain integers.
 */
#include "platform/console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

int StreamDescriptor(FILE* stream) { return fileno(stream); }

int DescriptorIsTerminal(int descriptor) { return isatty(descriptor) ? 1 : 0; }

long ReadDescriptor(int descriptor, char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = read(descriptor, buffer, size);
    if (got >= 0) return static_cast<long>(got);
    // An interrupted read has taken no data, so it can simply be repeated.
    if (errno != EINTR) return -1;
  }
}

long BytesWaiting(int descriptor) {
  pollfd entry{descriptor, POLLIN, 0};
  // The zero timeout makes poll return at once; a failed poll also counts as nothing waiting.
  if (poll(&entry, 1, 0) <= 0) return 0;
  // Reported as one byte so that the caller goes on to read and meets the failure there.
  if (entry.revents & (POLLERR | POLLNVAL)) return 1;
  int available = 0;
  if (ioctl(descriptor, FIONREAD, &available) == 0 && available > 0) return available;
  // Readable with nothing buffered: the writer has gone, and the read that
  // follows sees the end of file.
  return (entry.revents & (POLLIN | POLLHUP)) ? 1 : 0;
}

void IgnoreInterruptSignal() { std::signal(SIGINT, SIG_IGN); }
void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }
