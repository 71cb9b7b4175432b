/*
 * Maps the men of a position to a signed table number through a ten-level tree, one level per
 * piece count. Registration parses a table's name into counts and writes its number into the leaf
 * they lead to; lookup walks the same path and reads it. Both go through LeafSlot, which builds
 * the tree on first use.
 */
#include "tablebase/material.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

uint64_t egtb_table_memory = 0;

namespace {

// A node of level l allows the counts 0..limit, limit being what is left of
// a budget of four men after the counts on the way down; the tenth level's
// slots hold table numbers.
struct MaterialTreeNode {
  int32_t limit;
  // Nothing in the node tells which member is live; only the depth does.
  union Slot {
    MaterialTreeNode* child;
    int32_t table;
  } slots[5];
};

constexpr int kMenBesideKings = 4;

MaterialTreeNode* material_root = nullptr;

// Each count taken lowers the limit of the subtree below it, so only materials within the budget
// get a path.
MaterialTreeNode* AllocMaterialTreeNode(int limit, int levels_below) {
  MaterialTreeNode* node = new (std::nothrow) MaterialTreeNode{};
  if (!node) {
    printf("*** Cannot allocate %d bytes of memory\n", static_cast<int>(sizeof(MaterialTreeNode)));
    exit(1);
  }
  egtb_table_memory += sizeof(MaterialTreeNode);
  node->limit = limit;
  for (int count = 0; count <= limit; count++) {
    if (levels_below > 0)
      node->slots[count].child = AllocMaterialTreeNode(limit - count, levels_below - 1);
    else
      node->slots[count].table = 0;
  }
  return node;
}

// The leaf slot of counts, or null when a count is more than its level
// allows (or less than none).
int32_t* LeafSlot(const int32_t counts[kMaterialCounts]) {
  InitMaterialTree();
  MaterialTreeNode* node = material_root;
  for (int level = 0; level < kMaterialCounts; level++) {
    const int32_t count = counts[level];
    // Must precede the descent, since slots above the limit have no child. Three queens against
    // two fail here: the first three leave a limit of 1 at the last level.
    if (count < 0 || count > node->limit) return nullptr;
    if (level == kMaterialCounts - 1) return &node->slots[count].table;
    node = node->slots[count].child;
  }
  return nullptr;
}

}  // namespace

const char* CountNamePieces(int32_t counts[5], const char* text) {
  for (int kind = 0; kind < 5; kind++) counts[kind] = 0;
  for (; *text && *text != 'k'; text++) {
    switch (*text) {
      case 'n':
        counts[1]++;
        break;
      case 'b':
        counts[2]++;
        break;
      case 'r':
        counts[3]++;
        break;
      case 'q':
        counts[4]++;
        break;
      default:
        counts[0]++;
        break;
    }
  }
  return text;
}

const char* ParseTableName(int32_t counts[kMaterialCounts], const char* name) {
  // Skips the first king; counting then stops on the second. A name without one leaves the last
  // five counts zero.
  const char* second_king = CountNamePieces(counts, name + 1);
  return CountNamePieces(counts + 5, *second_king ? second_king + 1 : second_king);
}

void InitMaterialTree() {
  static std::once_flag built;
  std::call_once(built, [] { material_root = AllocMaterialTreeNode(kMenBesideKings, 9); });
}

int StoreMaterialKey(int32_t number, const int32_t counts[kMaterialCounts]) {
  int32_t* slot = LeafSlot(counts);
  if (!slot) return 0;
  *slot = number;
  return 1;
}

int RegisterMaterialKey(const TableDescriptor& table) {
  int32_t counts[kMaterialCounts];
  ParseTableName(counts, table.name);
  if (!StoreMaterialKey(table.number, counts)) return 0;
  // With equal sides the exchanged counts lead to the same leaf, and -number would overwrite
  // +number.
  if (table.flags & kSymmetric) return 1;
  int32_t exchanged[kMaterialCounts];
  for (int i = 0; i < 5; i++) {
    exchanged[i] = counts[i + 5];
    exchanged[i + 5] = counts[i];
  }
  return StoreMaterialKey(-table.number, exchanged);
}

// A material too large for the tree also gives 0, just like an unregistered one.
int TablebaseIndexLookup(const int32_t counts[kMaterialCounts]) {
  const int32_t* slot = LeafSlot(counts);
  return slot ? *slot : 0;
}
