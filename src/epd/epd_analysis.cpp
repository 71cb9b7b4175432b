/*
 * Runs the engine's search over the records of an EPD file, and reads analysed files back to list
 * unexpected mating lines or to add up solved and unsolved records. A position goes from the
 * record to the kit and on to the engine; after the search it is copied back to the kit, where the
 * engine's line is turned into SAN. The results are stored as acd, acn, acs, ce and pv, which the
 * two reading commands then look up. Search block 0, the kit's current position and input_status
 * are shared state, so the order of steps within one record matters.
 */
#include "epd/epd_analysis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "epd/epd_bridge.h"
#include "epd/epd_files.h"
#include "epd/epd_hook.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"
#include "epd/kit/kit_strings.h"
#include "frontend/game_loop.h"
#include "frontend/game_state.h"
#include "frontend/input.h"
#include "frontend/named_files.h"
#include "frontend/output.h"
#include "search/search_block.h"

namespace {

// A forced mate for the side to move, in "ce" terms.
constexpr long long kMateCeBound = 30719;

// The first operand's text of the operation, or null.
const char* FirstOperand(const EPDRecord* record, int index) {
  // An operation that has no operand gives null, just like a missing one, so callers need a single
  // test.
  const EPDOperation* operation = EPDFindOperationByIndex(record, index);
  return operation && operation->first_operand ? operation->first_operand->text : nullptr;
}

// Null gives 0, and so does text that does not begin with a number; callers that must tell a
// missing value from a real 0 test the text first.
long long OperandValue(const char* text) { return text ? strtoll(text, nullptr, 10) : 0; }

// "   ID: <id>" of a record with an id, for the progress and cook lines.
const char* IdText(const EPDRecord* record) { return FirstOperand(record, EPDOpId); }

// The root line of the engine's last search as a "pv" operation of SAN moves,
// read in the kit from its position (which the line leaves as it was).
EPDOperation* LineAsVariation() {
  // Needs the kit to hold the searched position. Each move is converted, written and then played,
  // because both the conversion and the SAN depend on the position reached so far.
  EPDOperation* pv = EPDNewOperation(EPDOpPv);
  const PVRecord& line = search_blocks[0]->pv[0];
  // Moves are read from path[1] up to path[pathl - 1], so a pathl of 4 gives at most three SAN
  // operands. The second test keeps the index inside the array.
  for (int ply = 1; ply < line.pathl && ply < kPlyArraySize; ply++) {
    if (!GenerateKitMoves()) break;
    EPDMove move;
    EGEngineMoveToKit(move, line.path[ply]);
    // Its SAN carries the check and mate marks of the generated move.
    EPDCopyGeneratedFlags(move);
    // A move the kit does not generate ends the line here; the operands already added are kept.
    if (!EPDFindGeneratedMove(move)) break;
    char san[EPDSANSize];
    EPDMoveToSAN(move, san);
    EPDAppendOperand(pv, EPDNewSymbolOperand(san));
    if (!EPDExecuteUpdate(move)) break;
  }
  // Takes back whatever was played, also after an early break.
  EPDUnwindAllMoves();
  return pv;
}

// One record analysed by the engine; false when its position is illegal.
bool AnalyseRecord(EPDRecord* record, long number) {
  // The history is emptied before the record's position is set, so the unwinding in
  // LineAsVariation ends at this position and not at an earlier record's.
  EPDClearHistory();
  EPDSetCurrentFromRecord(record);
  if (!EPDIsLegalPosition()) return false;
  const char* id = IdText(record);
  EGPrint("PFGA: EPD record: %ld", number);
  if (id) EGPrint("   ID: %s", id);
  PrintGlueLine("");
  fflush(stdout);
  if (log_file) {
    fprintf(log_file, "PFGA: EPD record: %ld", number);
    if (id) fprintf(log_file, "   ID: %s", id);
    fprintf(log_file, "\n");
    fflush(log_file);
  }
  // Fills the board and status[0] of block 0, so the copy into status[1] below must come after it
  // or it would carry the previous record's castling, en-passant and clock state.
  EGLoadEngineFromKit();
  SearchBlock* block = search_blocks[0];
  block->status[1] = block->status[0];
  // Cleared so that the acd stored below cannot be the depth of an earlier search.
  iteration_depth = 0;
  ponder_enabled = 0;

  const time_t start = time(nullptr);
  // The engine's own search: a line typed meanwhile is refused or stops it,
  // as during any search for a move, and never runs inside it.
  thinking = 1;
  // Reset before the search, so a value of 2 seen afterwards by EGCmdPfga belongs to this record's
  // search.
  input_status = 0;
  const int score = EGSearchKitPosition(EGActiveColorToWtm(EPDCurrentEnvironment.active_colour));
  thinking = 0;
  const time_t end = time(nullptr);
  // The line is read from the engine's block, so the kit is given the engine's own position before
  // LineAsVariation replays it.
  EGSyncKit();

  // Zero is stored as 1: a search that starts and ends within the same clock second has a time
  // difference of 0 and is recorded as acs 1.
  auto at_least_one = [](long long value) { return value ? value : 1; };
  EPDSetIntegerOperation(record, EPDOpAcd, at_least_one(iteration_depth));
  EPDSetIntegerOperation(record, EPDOpAcn, at_least_one(static_cast<long long>(block->nodes)));
  EPDSetIntegerOperation(record, EPDOpAcs,
                         at_least_one(static_cast<long long>(difftime(end, start))));
  // Whole: a mate in one scores 32768, beyond 16 bits.
  EPDSetIntegerOperation(record, EPDOpCe, EGScoreToCE(score));
  // Old pm and pv operations are dropped, so the new line does not stand beside a move from an
  // earlier analysis.
  EPDDeleteOperationByIndex(record, EPDOpPm);
  EPDDeleteOperationByIndex(record, EPDOpPv);
  EPDAppendOperation(record, LineAsVariation());
  return true;
}

// A missing operation counts as not holding the text, so a record without "am" cannot fail on it.
bool HasOperandText(const EPDOperation* operation, const char* text) {
  return operation && EPDFindOperand(operation, text) != nullptr;
}

}  // namespace

// Returns 1 when the input was read to its end or a typed line stopped the run, and 0 on a refused
// file, an undecodable line or an illegal position. Both names and both files are released at the
// single exit.
int16_t EGCmdPfga() {
  if (!EGParameterCountIs(2)) return 0;
  // Copied: lines typed during the searches rebuild the token list.
  char* input = EPDStringDuplicate(EPDTokenAt(1));
  char* output = EPDStringDuplicate(EPDTokenAt(2));
  int16_t status = 0;
  EGRecordFile in;
  FILE* out = nullptr;
  // The checks run from left to right and all come before fopen, because mode "w" empties an
  // existing output file.
  if (EGRefuseSameFile(input, output) || !EGOpenRecordFile(&in, input, true) ||
      RefuseEngineFileAsOutput(output)) {
  } else if (!(out = fopen(output, "w"))) {
    EGPrint("Can't open %s for writing\n", output);
  } else {
    status = 1;
    long number = 0;
    while (char* line = EGReadRecordLine(&in, &number)) {
      EPDRecord* record = EPDDecodeRecord(line);
      EPDMemoryRelease(line);
      if (!record || !AnalyseRecord(record, number)) {
        EPDReleaseRecord(record);
        status = 0;
        break;
      }
      char* text = EPDEncode(record);
      fprintf(out, "%s\n", text);
      // Flushed after each record, so finished analyses are handed to the system during a long
      // run.
      fflush(out);
      EPDMemoryRelease(text);
      EPDReleaseRecord(record);
      // Tested after the record is written, so the record whose search was stopped still reaches
      // the output.
      if (input_status == 2) {
        // A line that stops a search ("new", a thread count ...) ends the
        // run; it is run as soon as the command is done.
        EGPrint("PFGA: stopped after record %ld by: %s\n", number, command_line);
        DeferLine(command_line);
        input_status = 0;
        break;
      }
    }
    // The reader also returns null when it refuses the input, so the end of the loop alone does
    // not mean success.
    if (in.refused) status = 0;
  }
  EGCloseRecordFile(&in);
  if (out) fclose(out);
  EPDMemoryRelease(input);
  EPDMemoryRelease(output);
  return status;
}

int16_t EGCmdPflc() {
  if (!EGParameterCountIs(1)) return 0;
  EGRecordFile in;
  if (!EGOpenRecordFile(&in, EPDTokenAt(1), true)) return 0;
  int16_t status = 1;
  long number = 0;
  while (char* line = EGReadRecordLine(&in, &number)) {
    EPDRecord* record = EPDDecodeRecord(line);
    EPDMemoryRelease(line);
    if (!record) {
      status = 0;
      break;
    }
    const char* ce = FirstOperand(record, EPDOpCe);
    const char* candidate = FirstOperand(record, EPDOpPv);
    const EPDOperation* bm = EPDFindOperationByIndex(record, EPDOpBm);
    // Reported when ce is above the bound and the first pv move is not among the bm operands. With
    // ce 32760, pv starting "Qh7+" and bm "Rd8" the record is printed; with bm "Qh7+", or with ce
    // exactly 30719, it is not.
    if (ce && OperandValue(ce) > kMateCeBound && candidate && bm && !HasOperandText(bm, candidate)) {
      EGPrint("PFLC: record %ld:   cook: %s", number, candidate);
      if (const char* id = IdText(record)) EGPrint("   ID: %s", id);
      PrintGlueLine("");
    }
    EPDReleaseRecord(record);
  }
  if (in.refused) status = 0;
  EGCloseRecordFile(&in);
  return status;
}

int EPDFileScoreAnalysis(const char* name, EGScoreStatistics* s) {
  *s = {};
  // The flags start at 1 and are only ever cleared, so one counted record without the operation
  // hides that figure for the whole file.
  s->acd_present = s->acn_present = s->acs_present = 1;
  EGRecordFile in;
  if (!EGOpenRecordFile(&in, name, false)) return 0;
  int ok = 1;
  while (char* line = EGReadRecordLine(&in, nullptr)) {
    EPDRecord* record = EPDDecodeRecord(line);
    EPDMemoryRelease(line);
    if (!record) {
      ok = 0;
      break;
    }
    const EPDOperation* am = EPDFindOperationByIndex(record, EPDOpAm);
    const EPDOperation* bm = EPDFindOperationByIndex(record, EPDOpBm);
    // The move judged is the first operand found in the order pv, pm, sv, sm.
    const char* result = FirstOperand(record, EPDOpPv);
    if (!result) result = FirstOperand(record, EPDOpPm);
    if (!result) result = FirstOperand(record, EPDOpSv);
    if (!result) result = FirstOperand(record, EPDOpSm);
    // A record with neither am nor bm, or with no move to judge, is passed over without an error
    // and is not part of the total.
    if ((am || bm) && result) {
      // The move must not be listed in am and, where bm exists, must be listed there. With am
      // "Qxb7" and no bm, "Nf3" is solved; add bm "Rd1" and it is unsolved.
      const bool solved = !HasOperandText(am, result) && (!bm || HasOperandText(bm, result));
      // One row for each measured quantity, pointing into the statistics, so the loop below treats
      // all three alike.
      struct {
        int index;
        int16_t* present;
        int64_t *total, *solve, *unsol;
      } sums[] = {
          {EPDOpAcd, &s->acd_present, &s->total_acd, &s->solve_acd, &s->unsol_acd},
          {EPDOpAcn, &s->acn_present, &s->total_acn, &s->solve_acn, &s->unsol_acn},
          {EPDOpAcs, &s->acs_present, &s->total_acs, &s->solve_acs, &s->unsol_acs},
      };
      s->total++;
      for (const auto& sum : sums) {
        const char* text = FirstOperand(record, sum.index);
        if (!text) *sum.present = 0;
        // Once a flag is cleared its sums stop growing and are incomplete; PrintGroup skips them
        // by the same flag.
        if (!*sum.present) continue;
        const long long value = OperandValue(text);
        *sum.total += value;
        *(solved ? sum.solve : sum.unsol) += value;
      }
      (solved ? s->solve : s->unsol)++;
    }
    EPDReleaseRecord(record);
  }
  if (in.refused) ok = 0;
  EGCloseRecordFile(&in);
  return ok;
}

namespace {

// The sums and means of one group of records ("total", "solve", "unsol").
void PrintGroup(const char* group, const EGScoreStatistics& s, int64_t count, int64_t acd,
                int64_t acn, int64_t acs) {
  // The count must not be 0, since the means divide by it; EGCmdScor tests it before each call.
  const double n = static_cast<double>(count);
  if (s.acd_present)
    EGPrint("%s acd: %lld   mean %s acd: %.2f\n", group, static_cast<long long>(acd), group,
            static_cast<double>(acd) / n);
  if (s.acn_present)
    EGPrint("%s acn: %lld   mean %s acn: %.2f\n", group, static_cast<long long>(acn), group,
            static_cast<double>(acn) / n);
  if (s.acs_present)
    EGPrint("%s acs: %lld   mean %s acs: %.2f\n", group, static_cast<long long>(acs), group,
            static_cast<double>(acs) / n);
  // Needs both sums and a nonzero time: 5000 nodes in 10 seconds print as 500.00 Hz.
  if (s.acn_present && s.acs_present && acs != 0)
    EGPrint("%s mean node frequency: %.2f Hz\n", group,
            static_cast<double>(acn) / static_cast<double>(acs));
}

}  // namespace

int16_t EGCmdScor() {
  if (!EGParameterCountIs(1)) return 0;
  EGScoreStatistics s;
  if (!EPDFileScoreAnalysis(EPDTokenAt(1), &s)) return 0;
  EGPrint("total: %lld\n", static_cast<long long>(s.total));
  // A file with nothing to count prints only its total of 0 and still succeeds, which also avoids
  // dividing by zero below.
  if (s.total == 0) return 1;
  PrintGroup("total", s, s.total, s.total_acd, s.total_acn, s.total_acs);
  const double total = static_cast<double>(s.total);
  EGPrint("solve: %lld   solve percent: %.2f\n", static_cast<long long>(s.solve),
          100.0 * static_cast<double>(s.solve) / total);
  // Either group can be empty while the total is not: 4 solved of 4 print 100.00 percent and no
  // unsol means.
  if (s.solve) PrintGroup("solve", s, s.solve, s.solve_acd, s.solve_acn, s.solve_acs);
  EGPrint("unsol: %lld   unsol percent: %.2f\n", static_cast<long long>(s.unsol),
          100.0 * static_cast<double>(s.unsol) / total);
  if (s.unsol) PrintGroup("unsol", s, s.unsol, s.unsol_acd, s.unsol_acn, s.unsol_acs);
  return 1;
}
