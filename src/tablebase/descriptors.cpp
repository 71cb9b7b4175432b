#include "tablebase/descriptors.h"

#include <cstddef>
#include <utility>

#include "tablebase/index_calculators.h"
#include "tablebase/six_men/six_men_indexers.h"

namespace {

template <int Table, int Side>
constexpr TableIndexer IndexerOf() {
  if constexpr (Table == 0)
    return nullptr;
  else if constexpr (Table < kFirstSixMenTable)
    return &IndexPosition<Table, Side>;
  else
    return SixMenIndexer(Table, Side);
}

template <int Table>
constexpr TableDescriptor MakeDescriptor() {
  return TableDescriptor(Table, table_list[Table], IndexerOf<Table, 0>(), IndexerOf<Table, 1>());
}

// Each record is made in place: the run-time fields hold locks and atomics,
// which are never copied.
template <std::size_t... Tables>
constexpr std::array<TableDescriptor, sizeof...(Tables)> MakeDescriptors(
    std::index_sequence<Tables...>) {
  return {MakeDescriptor<static_cast<int>(Tables)>()...};
}

}  // namespace

constinit std::array<TableDescriptor, kTableCount> table_descriptors =
    MakeDescriptors(std::make_index_sequence<kTableCount>{});
