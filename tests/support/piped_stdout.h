// Standard output into a pipe for the life of the object: the capture file
// that GoogleTest uses would itself be cut short by a full disk (a file-size
// limit), a pipe is not.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class PipedStdout {
 public:
  PipedStdout() {
    fflush(stdout);
    if (pipe(ends_) != 0) {
      ADD_FAILURE() << "no pipe for standard output";
      return;
    }
    saved_ = dup(1);
    dup2(ends_[1], 1);
    close(ends_[1]);
  }
  PipedStdout(const PipedStdout&) = delete;
  PipedStdout& operator=(const PipedStdout&) = delete;
  ~PipedStdout() { Finish(); }

  // Everything written since the start (a pipe's worth at most: 64 KB);
  // standard output is itself again.
  std::string Finish() {
    if (saved_ < 0) return text_;
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
    char buffer[4096];
    ssize_t got;
    while ((got = read(ends_[0], buffer, sizeof buffer)) > 0) text_.append(buffer, got);
    close(ends_[0]);
    return text_;
  }

 private:
  int ends_[2] = {-1, -1};
  int saved_ = -1;
  std::string text_;
};
