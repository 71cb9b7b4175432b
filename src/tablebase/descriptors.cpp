#include "tablebase/descriptors.h"

#include <cstddef>
#include <utility>

#include "tablebase/indexers/indexer_parts.h"

namespace {

template <std::size_t... tables>
constexpr std::array<TableDescriptor, sizeof...(tables)> MakeDescriptors(
    std::index_sequence<tables...>) {
  return {TableDescriptor(static_cast<int>(tables), table_list[tables])...};
}

// The parts' calculators are constants of other files, so they are set into
// the descriptors before main: the parts are constant-initialised, before
// any initialisation that runs code.
bool AttachIndexers() {
  const IndexerPart* const parts[kIndexerParts] = {
      &indexer_part_0, &indexer_part_1, &indexer_part_2,  &indexer_part_3,
      &indexer_part_4, &indexer_part_5, &indexer_part_6,  &indexer_part_7,
      &indexer_part_8, &indexer_part_9, &indexer_part_10, &indexer_part_11};
  for (const IndexerPart* part : parts) {
    for (int i = 0; i < part->count; i++) {
      TableDescriptor& table = table_descriptors[part->first + i];
      table.index_fn[0] = part->sides[i][0];
      table.index_fn[1] = part->sides[i][1];
    }
  }
  return true;
}

}  // namespace

// Each record is made in place: the run-time fields hold locks and atomics,
// which are never copied.
constinit std::array<TableDescriptor, kTableCount> table_descriptors =
    MakeDescriptors(std::make_index_sequence<kTableCount>{});

namespace {
const bool indexers_attached = AttachIndexers();
}  // namespace
