// Test-only helper: tables made by the project's own generator, once per
// test process, in a directory of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/tablebase/table_generator.h"

namespace tablebase_test {

// The tables generated so far in this process.
inline GeneratedTables& GeneratedSoFar() {
  static GeneratedTables tables;
  return tables;
}

// Generates the named tables (and what they need) and writes the files of
// the named ones into a fresh directory, whose path it returns.
inline std::string GenerateTables(const std::vector<std::string>& names) {
  std::string directory = testing::TempDir() + "generated";
  for (const std::string& name : names) directory += "-" + name;
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  for (const std::string& name : names) {
    const int table = TableNumberOfName(name);
    std::string error;
    EXPECT_TRUE(table && GenerateTable(table, 4, &GeneratedSoFar(), &error))
        << name << ": " << error;
    EXPECT_TRUE(WriteTableFiles(GeneratedSoFar().at(table), directory, &error)) << error;
  }
  return directory;
}

inline const GeneratedTable& Generated(const std::string& name) {
  GenerateTables({name});
  return GeneratedSoFar().at(TableNumberOfName(name));
}

// A fixture whose test suite generates kqk, krk and kpk once (with the
// tables their promotions need) and registers them before every test.
class ThreeMenTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = new std::string(GenerateTables({"kqk", "krk", "kpk"}));
  }
  static void TearDownTestSuite() {
    delete directory_;
    directory_ = nullptr;
  }
  static const std::string& Directory() { return *directory_; }

 private:
  static inline std::string* directory_ = nullptr;
};

}  // namespace tablebase_test
