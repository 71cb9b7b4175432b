// brenok-tbgen <directory> <table>...: generates endgame tables of three and
// four men (named as the table list names them: kqk krk kbnk kpk ...) and the
// tables their captures and promotions lead to, and writes the plain files
// of every table it made into the directory (made when missing). Prints one
// line per table made.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "tablebase/descriptors.h"
#include "tools/tablebase/table_generator.h"
#include "tools/tablebase/table_tools.h"

namespace {

int Usage(const char* problem) {
  fprintf(stderr, "brenok-tbgen: %s\n", problem);
  fprintf(stderr,
          "usage: brenok-tbgen <directory> <table>...   (tables such as kqk krk kbnk kpk)\n");
  return 2;
}

}  // namespace

int TbgenMain(int argc, char** argv) {
  if (argc < 3) return Usage("a directory and at least one table are needed");
  const std::string directory = argv[1];
  // A directory that is not there yet is made, as a user giving a new one
  // expects; one that cannot be made is reported before any work.
  std::error_code made;
  std::filesystem::create_directories(directory, made);
  if (made) {
    fprintf(stderr, "brenok-tbgen: cannot make directory %s: %s\n", directory.c_str(),
            made.message().c_str());
    return 1;
  }
  const int threads = static_cast<int>(std::thread::hardware_concurrency());
  GeneratedTables tables;
  std::set<int> written;
  for (int arg = 2; arg < argc; arg++) {
    const int table = TableNumberOfName(argv[arg]);
    if (!table) {
      fprintf(stderr, "brenok-tbgen: no table is named \"%s\"\n", argv[arg]);
      return 1;
    }
    std::string error;
    if (!GenerateTable(table, threads, &tables, &error)) {
      fprintf(stderr, "brenok-tbgen: %s: %s\n", argv[arg], error.c_str());
      return 1;
    }
    // The tables a capture or a promotion leads to are written too: without
    // them the engine skips those moves and can call a drawn position won
    // (KBN against K where the king takes the bishop).
    for (const auto& [number, generated] : tables) {
      if (written.count(number)) continue;
      if (!WriteTableFiles(generated, directory, &error)) {
        fprintf(stderr, "brenok-tbgen: %s\n", error.c_str());
        return 1;
      }
      written.insert(number);
    }
  }
  for (const auto& [number, table] : tables) {
    const TableDescriptor& d = table_descriptors[number];
    printf(
        "%-6s %10llu positions in %7.2f s (%.2fM positions/s); longest win %d, longest loss %d\n",
        d.name, static_cast<unsigned long long>(table.positions), table.seconds,
        table.seconds > 0 ? table.positions / table.seconds / 1e6 : 0.0,
        std::max(LongestWin(table.entries[0]), LongestWin(table.entries[1])),
        std::max(LongestLoss(table.entries[0]), LongestLoss(table.entries[1])));
  }
  return 0;
}
