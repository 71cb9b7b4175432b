// The EPD file tools: one EPD file into another, record by record, with the
// kit alone: canonical text, moves repaired into standard SAN, one
// operation purged, only "ce" and "pv" kept, leaf counts recorded.
#pragma once

#include <cstdint>

#include "epd/kit/epd_record.h"

int16_t EGCmdPfdn();  // "epdpfdn" input output
int16_t EGCmdPfdr();  // "epdpfdr" input output
int16_t EGCmdPfop();  // "epdpfop" mnemonic input output
int16_t EGCmdBfix();  // "epdbfix" input output
int16_t EGCmdEnum();  // "epdenum" depth input output

// The file loops: 1 when every record was written, 0 when a file cannot be
// opened (or is one file named twice), a line is no record or its change
// fails; the records written before stay in the output. Blank lines are
// skipped.
int EPDFileNormalize(const char* input, const char* output);
int EPDFileRepair(const char* input, const char* output);
int EPDFilePurgeOpcode(const char* mnemonic, const char* input, const char* output);
// total receives the sum of the records' counts.
int EPDFileEnumerate(int depth, const char* input, const char* output, int64_t* total);

// Repairs the move operands of the record in place ("am", "bm", "pm", "pv",
// "sm", "sv"): each text the tolerant reader takes becomes standard SAN; 0
// when the record's position is not legal.
int EPDRepairRecord(EPDRecord* record);
void EPDRepairMoveList(EPDOperation* operation);   // every operand, one position
void EPDRepairMove(EPDOperation* operation);       // the first operand
void EPDRepairVariation(EPDOperation* operation);  // the operands as a line of play
