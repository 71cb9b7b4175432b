/*
 * Builds, copies, searches, sorts and frees EPD records, which are trees of separate heap blocks:
 * a record holds a doubly linked list of operations, and each operation holds one of operands. The
 * templates at the top do the linking for both levels, so the public calls mostly pick the list
 * they act on. Strings passed in are duplicated, which lets the release calls free each string
 * they find. Whatever is appended belongs to its parent from then on and goes when the parent is
 * released.
 */
#include "epd/kit/epd_record.h"

#include <cstdio>
#include <cstring>

#include "epd/kit/kit_strings.h"

namespace {

// Raw storage will do because the node types are plain structs, but nothing here clears it, so
// each caller fills in every field before handing the block out. No null check is needed, as a
// failed allocation ends the process.
template <typename T>
T* Grab() {
  return static_cast<T*>(EPDMemoryGrab(sizeof(T)));
}

// Links node at the tail of a doubly linked list.
template <typename T>
void LinkAtTail(T*& head, T*& tail, T* node) {
  // Overwrites both links of node, so a node still in some list must be unlinked before it is
  // appended again.
  node->prev = tail;
  node->next = nullptr;
  if (tail)
    tail->next = node;
  else
    head = node;
  tail = node;
}

// A missing neighbour means node was at that end, so head or tail moves instead; taking out the
// sole node leaves both null. Nothing is freed.
template <typename T>
void Unlink(T*& head, T*& tail, T* node) {
  if (node->prev)
    node->prev->next = node->next;
  else
    head = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    tail = node->prev;
}

// A missing string counts as empty, so strcmp never gets null and such nodes sort first.
const char* SortKey(const EPDOperation* operation) {
  return operation->mnemonic ? operation->mnemonic : "";
}
const char* SortKey(const EPDOperand* operand) { return operand->text ? operand->text : ""; }

// Bubble sort that relinks the nodes; equal keys never swap.
template <typename T>
void SortList(T*& head, T*& tail) {
  int count = 0;
  for (T* node = head; node; node = node->next) count++;
  // For c, a, b the first pass carries c to the end (a, c, b, then a, b, c) and the second finds
  // nothing to swap and stops. An empty list gives a bound of -1 and no pass at all.
  for (int pass = 0; pass < count - 1; pass++) {
    bool swapped = false;
    for (T* node = head; node && node->next;) {
      T* after = node->next;
      // Byte order puts capitals before small letters, so "Nf3" comes ahead of "e4".
      if (strcmp(SortKey(node), SortKey(after)) <= 0) {
        node = after;
        continue;
      }
      // node and after trade places; node goes on, one place further.
      Unlink(head, tail, after);
      // Unlink has already joined node to what followed after, and made node the tail if nothing
      // did; only the links in front of node are left to set.
      after->prev = node->prev;
      after->next = node;
      if (node->prev)
        node->prev->next = after;
      else
        head = after;
      node->prev = after;
      swapped = true;
    }
    if (!swapped) break;
  }
}

}  // namespace

EPDRecord* EPDNewRecord() {
  EPDRecord* record = Grab<EPDRecord>();
  // Two squares share a byte, so the code goes in both nibbles: 12 * 16 + 12 = 204.
  memset(record->packed_board.bytes, EPDVacant * 16 + EPDVacant, sizeof record->packed_board.bytes);
  record->active_colour = 2;
  record->castling = 0;
  record->ep_square = EPDNoSquare;
  record->first_operation = record->last_operation = nullptr;
  return record;
}

EPDOperation* EPDAllocOperation() {
  EPDOperation* operation = Grab<EPDOperation>();
  *operation = {nullptr, nullptr, nullptr, nullptr, nullptr};
  return operation;
}

EPDOperand* EPDAllocOperand() {
  EPDOperand* operand = Grab<EPDOperand>();
  *operand = {EPDOperandUnset, nullptr, nullptr, nullptr};
  return operand;
}

// The mnemonic is copied even when it comes from the fixed opcode table, since EPDReleaseOperation
// frees it.
EPDOperation* EPDNewOperationNamed(const char* mnemonic) {
  EPDOperation* operation = EPDAllocOperation();
  operation->mnemonic = EPDStringDuplicate(mnemonic);
  return operation;
}

// The index is not checked and must lie in 0 to EPDOpcodeCount - 1; EPDOpSm, 35, gives "sm".
const char* EPDOpcodeName(int index) { return EPDOpcodeTable[index]; }

EPDOperation* EPDNewOperation(int index) { return EPDNewOperationNamed(EPDOpcodeName(index)); }

EPDOperand* EPDNewSymbolOperand(const char* text) {
  EPDOperand* operand = EPDAllocOperand();
  operand->kind = EPDOperandSymbol;
  operand->text = EPDStringDuplicate(text);
  return operand;
}

EPDOperand* EPDNewIntegerOperand(int64_t value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters and the terminator.
  char text[24];
  snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  return EPDNewSymbolOperand(text);
}

void EPDAppendOperation(EPDRecord* record, EPDOperation* operation) {
  LinkAtTail(record->first_operation, record->last_operation, operation);
}

void EPDAppendOperand(EPDOperation* operation, EPDOperand* operand) {
  LinkAtTail(operation->first_operand, operation->last_operand, operand);
}

void EPDUnlinkOperation(EPDRecord* record, EPDOperation* operation) {
  Unlink(record->first_operation, record->last_operation, operation);
}

void EPDUnlinkOperand(EPDOperation* operation, EPDOperand* operand) {
  Unlink(operation->first_operand, operation->last_operand, operand);
}

void EPDReleaseOperand(EPDOperand* operand) {
  if (!operand) return;
  EPDMemoryRelease(operand->text);
  EPDMemoryRelease(operand);
}

// Does not touch the neighbours, so an operation that sits in a record must be unlinked first, as
// the callers here do.
void EPDReleaseOperation(EPDOperation* operation) {
  if (!operation) return;
  EPDMemoryRelease(operation->mnemonic);
  // Unlinking moves first_operand on to the next operand, which is what ends the loop.
  while (EPDOperand* operand = operation->first_operand) {
    EPDUnlinkOperand(operation, operand);
    EPDReleaseOperand(operand);
  }
  EPDMemoryRelease(operation);
}

void EPDReleaseOperations(EPDRecord* record) {
  if (!record) return;
  while (EPDOperation* operation = record->first_operation) {
    EPDUnlinkOperation(record, operation);
    EPDReleaseOperation(operation);
  }
}

void EPDReleaseRecord(EPDRecord* record) {
  if (!record) return;
  EPDReleaseOperations(record);
  EPDMemoryRelease(record);
}

EPDOperand* EPDCopyOperand(const EPDOperand* operand) {
  EPDOperand* copy = EPDAllocOperand();
  copy->kind = operand->kind;
  copy->text = operand->text ? EPDStringDuplicate(operand->text) : nullptr;
  return copy;
}

// Appending in list order keeps the operands in sequence.
EPDOperation* EPDCopyOperation(const EPDOperation* operation) {
  EPDOperation* copy = EPDAllocOperation();
  if (operation->mnemonic) copy->mnemonic = EPDStringDuplicate(operation->mnemonic);
  for (const EPDOperand* operand = operation->first_operand; operand; operand = operand->next)
    EPDAppendOperand(copy, EPDCopyOperand(operand));
  return copy;
}

EPDRecord* EPDCopyPosition(const EPDRecord* record) {
  EPDRecord* copy = EPDNewRecord();
  copy->packed_board = record->packed_board;
  copy->active_colour = record->active_colour;
  copy->castling = record->castling;
  copy->ep_square = record->ep_square;
  return copy;
}

EPDRecord* EPDCopyRecord(const EPDRecord* record) {
  EPDRecord* copy = EPDCopyPosition(record);
  for (const EPDOperation* operation = record->first_operation; operation;
       operation = operation->next)
    EPDAppendOperation(copy, EPDCopyOperation(operation));
  return copy;
}

// The result still belongs to the record: release it only after unlinking it.
EPDOperation* EPDFindOperation(const EPDRecord* record, const char* mnemonic) {
  for (EPDOperation* operation = record->first_operation; operation; operation = operation->next)
    if (operation->mnemonic && !strcmp(operation->mnemonic, mnemonic)) return operation;
  return nullptr;
}

EPDOperation* EPDFindOperationByIndex(const EPDRecord* record, int index) {
  return EPDFindOperation(record, EPDOpcodeName(index));
}

EPDOperand* EPDFindOperand(const EPDOperation* operation, const char* text) {
  for (EPDOperand* operand = operation->first_operand; operand; operand = operand->next)
    if (operand->text && !strcmp(operand->text, text)) return operand;
  return nullptr;
}

int EPDCountOperations(const EPDRecord* record) {
  int count = 0;
  for (const EPDOperation* operation = record->first_operation; operation;
       operation = operation->next)
    count++;
  return count;
}

int EPDCountOperands(const EPDOperation* operation) {
  int count = 0;
  for (const EPDOperand* operand = operation->first_operand; operand; operand = operand->next)
    count++;
  return count;
}

// The old text is freed before the new one is read, so text must not point into this operand's own
// string.
void EPDReplaceOperandText(EPDOperand* operand, const char* text) {
  EPDMemoryRelease(operand->text);
  operand->text = text ? EPDStringDuplicate(text) : nullptr;
}

void EPDDeleteOperationByIndex(EPDRecord* record, int index) {
  if (EPDOperation* operation = EPDFindOperationByIndex(record, index)) {
    EPDUnlinkOperation(record, operation);
    EPDReleaseOperation(operation);
  }
}

namespace {

// Takes over operand, whose text the callers have already copied; that text may therefore come
// from the very operation deleted here. The new operation goes to the tail, not to the old one's
// place.
void SetSingleOperandOperation(EPDRecord* record, int index, EPDOperand* operand) {
  EPDOperation* operation = EPDNewOperation(index);
  EPDAppendOperand(operation, operand);
  EPDDeleteOperationByIndex(record, index);
  EPDAppendOperation(record, operation);
}

}  // namespace

void EPDSetIntegerOperation(EPDRecord* record, int index, int64_t value) {
  SetSingleOperandOperation(record, index, EPDNewIntegerOperand(value));
}

void EPDSetSymbolOperation(EPDRecord* record, int index, const char* text) {
  SetSingleOperandOperation(record, index, EPDNewSymbolOperand(text));
}

const char* EPDRefcomName(int index) { return EPDRefcomTable[index]; }

// The position in the table is also the EPDRefcom value: "respond" gives 5. The match is exact,
// case included.
int EPDRefcomFromName(const char* text) {
  for (int i = 0; i < EPDRefcomCount; i++)
    if (!strcmp(EPDRefcomTable[i], text)) return i;
  return -1;
}

// A line that could not be decoded arrives as a null record and gives -1, like an unknown command,
// and EPDCommLink ends the link on either.
int EPDRefcomIndex(const EPDRecord* record) {
  if (!record) return -1;
  const EPDOperation* operation = EPDFindOperationByIndex(record, EPDOpRefcom);
  if (!operation || !operation->first_operand || !operation->first_operand->text) return -1;
  return EPDRefcomFromName(operation->first_operand->text);
}

void EPDSortOperations(EPDRecord* record) {
  SortList(record->first_operation, record->last_operation);
}

void EPDSortOperands(EPDOperation* operation) {
  SortList(operation->first_operand, operation->last_operand);
}

// The operands of "am" and "bm" are sets of moves, so sorting them loses nothing. Other operations
// keep their operand order, which can carry meaning, as in the line of play of a "pv".
void EPDSortRecordOperations(EPDRecord* record) {
  EPDSortOperations(record);
  for (EPDOperation* operation = record->first_operation; operation; operation = operation->next)
    if (operation->mnemonic &&
        (!strcmp(operation->mnemonic, "am") || !strcmp(operation->mnemonic, "bm")))
      EPDSortOperands(operation);
}
