// The built program run as a user runs it: through two pipes, as an
// interface does, or on a pseudo-terminal, as at the console; with its own
// environment and working directory.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "frontend/scratch_directory.h"

class RunningProgram {
 public:
  struct Options {
    std::vector<std::string> args;
    std::vector<std::string> environment;  // "NAME=value"
    std::string directory;
    bool terminal = false;
    // Long enough for a loaded machine; only a hang ever waits this long.
    int patience_ms = 30000;
  };

  // The directory settings all in scratch, which is also the working
  // directory, so that no file of the machine is read or written.
  static Options InScratch(const ScratchDirectory& scratch, std::vector<std::string> args = {}) {
    Options options;
    options.args = std::move(args);
    options.environment = {"BRENOK_LOG_PATH=" + scratch.Path(), "BRENOK_RC_PATH=" + scratch.Path(),
                           "BRENOK_BOOK_PATH=" + scratch.Path(),
                           "BRENOK_TB_PATH=" + scratch.Path() + "/TB"};
    options.directory = scratch.Path();
    return options;
  }

  explicit RunningProgram(const Options& options)
      : terminal_(options.terminal), patience_ms_(options.patience_ms) {
    signal(SIGPIPE, SIG_IGN);  // a write to a program that has ended must not end the test
    std::vector<std::string> args = {BRENOK_BINARY_DIR "/brenok"};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = options.environment;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (options.terminal) {
      int master = -1;
      pid_ = forkpty(&master, nullptr, nullptr, nullptr);
      if (pid_ == 0) Exec(options.directory, argv, envp);
      to_program_ = from_program_ = master;
    } else {
      int input[2], output[2];
      if (pipe(input) != 0 || pipe(output) != 0) return;
      pid_ = fork();
      if (pid_ == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        dup2(output[1], 2);
        close(input[0]);
        close(input[1]);
        close(output[0]);
        close(output[1]);
        Exec(options.directory, argv, envp);
      }
      close(input[0]);
      close(output[1]);
      to_program_ = input[1];
      from_program_ = output[0];
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  ~RunningProgram() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseInput();
    CloseOutput();
  }

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  void Send(const std::string& text) {
    if (write(to_program_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      ADD_FAILURE() << "could not send " << text;
  }

  // Ends the program's standard input (a pipe only; a terminal has one
  // descriptor for both ways).
  void CloseInput() {
    if (to_program_ >= 0 && to_program_ != from_program_) close(to_program_);
    if (to_program_ != from_program_) to_program_ = -1;
  }
  void CloseOutput() {
    if (from_program_ >= 0) close(from_program_);
    if (to_program_ == from_program_) to_program_ = -1;
    from_program_ = -1;
  }

  // Reads until the output since the mark holds text and moves the mark past
  // it; part, when given, receives what came from the old mark to the end of
  // text. False when the program ends or the patience (the program's, or
  // patience_ms when given) runs out first.
  bool ReadUntil(const std::string& text, std::string* part = nullptr, int patience_ms = 0) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(patience_ms > 0 ? patience_ms : patience_ms_);
    while (output_.find(text, mark_) == std::string::npos) {
      if (!ReadSome(deadline)) {
        if (part) *part = output_.substr(mark_);
        return false;
      }
    }
    const size_t end = output_.find(text, mark_) + text.size();
    if (part) *part = output_.substr(mark_, end - mark_);
    mark_ = end;
    return true;
  }

  // Waits for the end of the program, reading its output meanwhile; the
  // raw wait status, or -1 when it did not end in time (it is then killed).
  int Wait() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(patience_ms_);
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = status;
        // What it wrote last is still in the pipe.
        while (from_program_ >= 0 && ReadSome(std::chrono::steady_clock::now())) {
        }
        return status;
      }
      if (std::chrono::steady_clock::now() > deadline) return -1;
      if (from_program_ < 0 ||
          !ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(50)))
        usleep(10000);
    }
  }

  // Exit code after a normal end, -1 after a signal or a hang.
  int ExitCode() {
    const int status = Wait();
    if (status < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  // Everything the program wrote; on a terminal without the carriage
  // returns that the terminal puts before each line feed.
  const std::string& Output() const { return output_; }

 private:
  [[noreturn]] static void Exec(const std::string& directory, std::vector<char*>& argv,
                                std::vector<char*>& envp) {
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (from_program_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd entry{from_program_, POLLIN, 0};
    if (poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0) <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(from_program_, buffer, sizeof buffer);
    // A terminal whose program has ended reports an error rather than the
    // end of file.
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; i++)
      if (!terminal_ || buffer[i] != '\r') output_ += buffer[i];
    return true;
  }

  bool terminal_ = false;
  int patience_ms_ = 30000;
  pid_t pid_ = -1;
  int status_ = -1;
  int to_program_ = -1;
  int from_program_ = -1;
  std::string output_;
  size_t mark_ = 0;
};
