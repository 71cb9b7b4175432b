// Benchmark work on EPD files: the engine's analysis of every record, the
// mating cooks of an analysis file, and its score report.
#pragma once

#include <cstdint>

int16_t EGCmdPfga();  // "epdpfga" input output
int16_t EGCmdPflc();  // "epdpflc" file
int16_t EGCmdScor();  // "epdscor" file

// The counts of an analysis file. A presence flag stays 1 while every
// counted record had that operation with an operand.
struct EGScoreStatistics {
  int16_t acd_present, acn_present, acs_present;
  int64_t total, solve, unsol;
  int64_t total_acd, solve_acd, unsol_acd;
  int64_t total_acn, solve_acn, unsol_acn;
  int64_t total_acs, solve_acs, unsol_acs;
};

// 1 when the whole file was read; 0 when it cannot be opened or a line is no
// record (the statistics then hold what was counted before).
int EPDFileScoreAnalysis(const char* name, EGScoreStatistics* statistics);
