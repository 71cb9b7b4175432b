// The index calculators of the whole table list, made in parts: each part
// file instantiates the calculators of one run of tables. In one file their
// hundreds of instances took minutes to compile (most under the
// sanitizers); in parts they compile side by side.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "tablebase/index_calculators.h"
#include "tablebase/indexer.h"
#include "tablebase/six_men/six_men_indexers.h"
#include "tablebase/table_list.h"

constexpr int kIndexerParts = 12;

// Part p holds the tables from IndexerPartFirst(p) up to, not including,
// IndexerPartFirst(p + 1).
constexpr int IndexerPartFirst(int part) { return part * kTableCount / kIndexerParts; }
constexpr int kMaxIndexerPartTables = kTableCount / kIndexerParts + 1;

struct IndexerPart {
  int first;  // the table of sides[0]
  int count;
  // [t - first][side to move] for table t.
  std::array<TableIndexer, 2> sides[kMaxIndexerPartTables];
};

// Defined one to a file, indexers/part_<p>.cpp.
extern const IndexerPart indexer_part_0, indexer_part_1, indexer_part_2, indexer_part_3,
    indexer_part_4, indexer_part_5, indexer_part_6, indexer_part_7, indexer_part_8, indexer_part_9,
    indexer_part_10, indexer_part_11;

namespace indexer_parts {

template <int table, int side>
constexpr TableIndexer IndexerOf() {
  if constexpr (table == 0)
    return nullptr;
  else if constexpr (table < kFirstSixMenTable)
    return &IndexPosition<table, side>;
  else
    return six_men::CalculatorOf<table, side>();
}

template <int first, std::size_t... i>
constexpr IndexerPart MakePart(std::index_sequence<i...>) {
  return {first,
          static_cast<int>(sizeof...(i)),
          {{IndexerOf<first + static_cast<int>(i), 0>(),
            IndexerOf<first + static_cast<int>(i), 1>()}...}};
}

}  // namespace indexer_parts

// The calculators of part p, as a constant.
template <int part>
constexpr IndexerPart MakeIndexerPart() {
  static_assert(part >= 0 && part < kIndexerParts);
  constexpr int first = IndexerPartFirst(part);
  return indexer_parts::MakePart<first>(
      std::make_index_sequence<IndexerPartFirst(part + 1) - first>{});
}
