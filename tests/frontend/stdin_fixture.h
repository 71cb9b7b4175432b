// Standard input replaced, for the life of the object, by a pipe the test
// writes into (or by a descriptor it hands over, such as a pseudo-terminal),
// with the command reader's state fresh on both sides.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/commands.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/output.h"

class StdinReplacement {
 public:
  StdinReplacement() {
    saved_ = dup(0);
    int ends[2];
    if (pipe(ends) != 0) ADD_FAILURE() << "pipe";
    dup2(ends[0], 0);
    close(ends[0]);
    writer_ = ends[1];
    ResetReader();
  }
  // Standard input becomes the descriptor given (taken over).
  explicit StdinReplacement(int descriptor) {
    saved_ = dup(0);
    dup2(descriptor, 0);
    close(descriptor);
    ResetReader();
  }
  StdinReplacement(const StdinReplacement&) = delete;
  StdinReplacement& operator=(const StdinReplacement&) = delete;
  ~StdinReplacement() {
    CloseWriter();
    dup2(saved_, 0);
    close(saved_);
    ResetReader();
  }
  void Write(const std::string& text) {
    ASSERT_EQ(write(writer_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void CloseWriter() {
    if (writer_ >= 0) close(writer_);
    writer_ = -1;
  }
  // Reads all written bytes into pending_input (each read takes at most 2048).
  void Pull(size_t bytes) {
    const size_t start = strlen(pending_input);
    while (strlen(pending_input) < start + bytes)
      if (!ReadInputChunk()) break;
  }
  // Sends line as typed input and takes it as the game loop does; false when
  // no line came.
  bool Type(const std::string& line) {
    Write(line + "\n");
    return ReadLine(command_line) == 1;
  }

 private:
  static void ResetReader() {
    FlushInputBuffer();
    input_stream = stdin;
    xboard = 0;
    batch_mode = 0;
    input_mode_known = 0;
    display_options = 3327;
  }
  int saved_ = -1;
  int writer_ = -1;
};
