// EPD records: a position in the four EPD fields and a list of operations,
// each a mnemonic with a list of operands. A record owns its operations, an
// operation its mnemonic and operands, an operand its text; copies are deep,
// and every string handed out is a heap string the caller releases.
#pragma once

#include <cstdint>

#include "epd/kit/kit.h"

enum EPDOperandKind : int16_t {
  EPDOperandUnset = -1,
  EPDOperandQuoted = 0,  // written between double quotes
  EPDOperandSymbol = 1,
};

struct EPDOperand {
  int16_t kind;  // EPDOperandKind
  char* text;    // without the quotes of a quoted string
  EPDOperand* prev;
  EPDOperand* next;
};

struct EPDOperation {
  char* mnemonic;
  EPDOperand* first_operand;
  EPDOperand* last_operand;
  EPDOperation* prev;
  EPDOperation* next;
};

struct EPDRecord {
  EPDPackedBoard packed_board;
  int16_t active_colour;  // 0 white, 1 black, 2 not set
  int16_t castling;       // EPDCastle* bits
  int16_t ep_square;      // -1 none
  EPDOperation* first_operation;
  EPDOperation* last_operation;
};

// Every square empty, colour not set, no castling, no en passant.
EPDRecord* EPDNewRecord();
EPDOperation* EPDAllocOperation();
EPDOperand* EPDAllocOperand();
EPDOperation* EPDNewOperationNamed(const char* mnemonic);
const char* EPDOpcodeName(int index);  // the table's own string
EPDOperation* EPDNewOperation(int index);
EPDOperand* EPDNewSymbolOperand(const char* text);
// Counts of nodes and leaves pass 32 bits, so integers are 64-bit.
EPDOperand* EPDNewIntegerOperand(int64_t value);

void EPDAppendOperation(EPDRecord* record, EPDOperation* operation);
void EPDAppendOperand(EPDOperation* operation, EPDOperand* operand);
// Takes the item out of its list; its own links are left as they were.
void EPDUnlinkOperation(EPDRecord* record, EPDOperation* operation);
void EPDUnlinkOperand(EPDOperation* operation, EPDOperand* operand);

// The release operations ignore null.
void EPDReleaseOperand(EPDOperand* operand);
void EPDReleaseOperation(EPDOperation* operation);
void EPDReleaseOperations(EPDRecord* record);
void EPDReleaseRecord(EPDRecord* record);

EPDOperand* EPDCopyOperand(const EPDOperand* operand);
EPDOperation* EPDCopyOperation(const EPDOperation* operation);
EPDRecord* EPDCopyPosition(const EPDRecord* record);  // without operations
EPDRecord* EPDCopyRecord(const EPDRecord* record);    // with copies of them all

// The first item in list order whose string equals text exactly, or null.
EPDOperation* EPDFindOperation(const EPDRecord* record, const char* mnemonic);
EPDOperation* EPDFindOperationByIndex(const EPDRecord* record, int index);
EPDOperand* EPDFindOperand(const EPDOperation* operation, const char* text);
int EPDCountOperations(const EPDRecord* record);
int EPDCountOperands(const EPDOperation* operation);

// The operand's text becomes a copy of text, or null without one.
void EPDReplaceOperandText(EPDOperand* operand, const char* text);
// Removes the first operation of the standard mnemonic, if any.
void EPDDeleteOperationByIndex(EPDRecord* record, int index);
// Deletes the first operation of the standard mnemonic and appends a new one
// with the single operand given.
void EPDSetIntegerOperation(EPDRecord* record, int index, int64_t value);
void EPDSetSymbolOperation(EPDRecord* record, int index, const char* text);

const char* EPDRefcomName(int index);
int EPDRefcomFromName(const char* text);  // -1 if none
// The refcom value of the record's first "refcom" operation; -1 for a null
// record, no such operation, or one without an operand.
int EPDRefcomIndex(const EPDRecord* record);

// Canonical order: operations by mnemonic, and the operands of "am" and
// "bm" by text, in byte order; equal strings keep their order.
void EPDSortOperations(EPDRecord* record);
void EPDSortOperands(EPDOperation* operation);
void EPDSortRecordOperations(EPDRecord* record);
