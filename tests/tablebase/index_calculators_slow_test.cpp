#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "board/tables.h"
#include "tablebase/descriptors.h"
#include "tablebase/index_tables.h"
#include "tablebase/table_positions.h"

namespace {

using tablebase_test::TablePosition;

struct SideCheck {
  uint64_t largest = 0;
  uint64_t beyond = 0;   // legal positions at or past the count
  uint64_t clashes = 0;  // an index shared by positions of two symmetry classes
};

// Every placement of the table's men, with every en-passant square a pawn
// table allows, for one side to move.
SideCheck CheckSide(const TableDescriptor& d, int side) {
  const auto men = tablebase_test::MenOfTable(d.name);
  const bool en_passant = men[0].count[1] && men[1].count[1];
  SideCheck check;
  std::vector<uint64_t> classes(d.positions[side], 0);
  auto visit = [&](const TablePosition& p) {
    if (!tablebase_test::IsLegal(p, men, side)) return;
    const uint64_t index = d.index_fn[side](p.first, p.second, p.enpassant, 0);
    if (index >= d.positions[side]) {
      check.beyond++;
      return;
    }
    check.largest = std::max(check.largest, index);
    const uint64_t symmetry_class = tablebase_test::SymmetryClass(p, men) + 1;
    if (!classes[index]) classes[index] = symmetry_class;
    if (classes[index] != symmetry_class) check.clashes++;
  };
  tablebase_test::ForEachPlacement(men, [&](TablePosition p) {
    visit(p);
    if (!en_passant) return;
    for (int e : {16, 17, 18, 19, 20, 21, 22, 23, 40, 41, 42, 43, 44, 45, 46, 47}) {
      p.enpassant = e;
      visit(p);
    }
  });
  return check;
}

// One table of each layout of the four-men tables, exhaustively: every legal
// position indexes below its side's count, the largest index is the count
// less one, and only symmetric images share an index.
TEST(IndexCalculatorSlowTest, FourMenLayoutsExhaustively) {
  InitBoardTables();
  InitIndexTables();
  const char* tables[] = {"kpkp", "knkp", "kqkr", "kppk", "knpk", "kbnk"};
  struct Result {
    std::string name;
    int side;
    SideCheck check;
    uint64_t positions;
  };
  std::vector<Result> results;
  for (const char* name : tables)
    for (int side = 0; side < 2; side++) results.push_back({name, side, {}, 0});
  // A few workers: the machine is shared with the other tests.
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; w++) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < results.size(); i = next++) {
        Result& result = results[i];
        for (const TableDescriptor& d : table_descriptors) {
          if (result.name != d.name) continue;
          result.check = CheckSide(d, result.side);
          result.positions = d.positions[result.side];
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (const Result& r : results) {
    ASSERT_NE(r.positions, 0u) << r.name;
    EXPECT_EQ(r.check.beyond, 0u) << r.name << " side " << r.side;
    EXPECT_EQ(r.check.largest + 1, r.positions) << r.name << " side " << r.side;
    EXPECT_EQ(r.check.clashes, 0u) << r.name << " side " << r.side;
  }
}

}  // namespace
