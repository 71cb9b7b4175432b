// A fresh, empty directory under the test's temporary directory, removed
// with the object: the log, game, rc and book files of one test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class ScratchDirectory {
 public:
  // stem names the test in the directory's name, so that a directory left
  // behind by a crash says where it came from.
  explicit ScratchDirectory(const std::string& stem) {
    std::random_device random;
    path_ = std::filesystem::path(testing::TempDir()) / (stem + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Path() const { return path_.string(); }
  std::filesystem::path File(const std::string& name) const { return path_ / name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  // The whole file, empty when it is missing.
  std::string Read(const std::string& name) const {
    std::ifstream file(File(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
  }

 private:
  std::filesystem::path path_;
};
