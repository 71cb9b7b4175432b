// A generator of endgame tables of up to four men, for testing the engine's
// tablebase code with tables of our own: it numbers positions through the
// engine's own index calculators, plays moves with the engine's own move
// generator, and solves each table by retrograde analysis. Not part of the
// engine.
//
// Entries are the plain-file bytes: a win in n moves (the side to move mates
// with its n-th move) is 127 - n (n = 1..126, -128 for 127), a loss in n
// moves (mated after n moves, 0 when mated now) is n - 126 (n = 0..125, -127
// for 126), a draw 0, and 127 an index no legal position reaches.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GeneratedTable {
  int table = 0;
  std::vector<int8_t> entries[2];  // side 0, and side 1 unless symmetric
  uint64_t positions = 0;          // entries of both stored sides
  double seconds = 0;              // to solve this table, its subtables not counted
};

// Tables generated so far, by table number; the tables a capture or a
// promotion leads to are generated first and kept here too.
using GeneratedTables = std::map<int, GeneratedTable>;

// The largest tables the generator makes.
constexpr int kMaxGeneratedMen = 4;

// The number of the table named name ("kbnk"), or 0.
int TableNumberOfName(const std::string& name);

// Generates table `table` and every table it depends on that `tables` does
// not hold yet, on up to `threads` threads. False, with the reason in
// *error, for a table of more than four men.
bool GenerateTable(int table, int threads, GeneratedTables* tables, std::string* error);

// Writes a generated table's files into directory: "name.nbw" for side 0 and,
// unless the table is symmetric, "name.nbb" for side 1. Each file replaces
// the old one only when it is complete; false, with the file and the
// system's reason in *error, when one cannot be written (the old file, or
// none, is left).
bool WriteTableFiles(const GeneratedTable& table, const std::string& directory, std::string* error);

// The longest win stored in a side's entries, in moves (0 when none), and
// whether any entry of a side is a win.
int LongestWin(const std::vector<int8_t>& entries);
int LongestLoss(const std::vector<int8_t>& entries);
