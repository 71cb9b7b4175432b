/*
 * Rewrites EPD files through one shared loop that decodes each line, lets a small change function
 * edit the record and writes it out as text again. A tool consists of such a function and, where
 * needed, a context pointer that carries its argument or collects its result. The command
 * functions only check the parameters and pass on the names. Repairs and leaf counts work on the
 * kit's one current position, so the record's position has to be loaded there before any move text
 * is read.
 */
#include "epd/epd_file_tools.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "epd/epd_files.h"
#include "epd/epd_hook.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_legal.h"
#include "epd/kit/kit_moves.h"
#include "epd/kit/kit_position.h"
#include "epd/kit/kit_san.h"
#include "epd/kit/kit_strings.h"
#include "frontend/named_files.h"

namespace {

// What a loop does to each record; false stops the loop with failure.
using RecordChange = bool (*)(EPDRecord* record, const void* context);

// Decides whether a failed open is reported to the user; with kNone the caller sees just the
// result 0.
enum class OpenMessages { kNone, kNamed };

// The loop every tool shares: records in, changed, canonical text out.
int ProcessFile(const char* input, const char* output, RecordChange change, const void* context,
                OpenMessages messages = OpenMessages::kNone) {
  // Tested before anything is opened, since opening the output for writing would empty an input of
  // the same name.
  if (EGRefuseSameFile(input, output)) return 0;
  // The input is refused before the output is opened: a refusal must not
  // cost the output file's old contents.
  EGRecordFile in;
  if (!EGOpenRecordFile(&in, input, messages == OpenMessages::kNamed)) return 0;
  // From here on the input is open, so each early return has to close it.
  if (RefuseEngineFileAsOutput(output)) {
    EGCloseRecordFile(&in);
    return 0;
  }
  FILE* out = fopen(output, "w");
  if (!out) {
    if (messages == OpenMessages::kNamed) EGPrint("Can't open %s for writing\n", output);
    EGCloseRecordFile(&in);
    return 0;
  }
  int ok = 1;
  while (char* line = EGReadRecordLine(&in, nullptr)) {
    EPDRecord* record = EPDDecodeRecord(line);
    EPDMemoryRelease(line);
    if (!record || !change(record, context)) {
      EPDReleaseRecord(record);
      ok = 0;
      break;
    }
    char* text = EPDEncode(record);
    // A failed write ends the loop too, but only after the text and the record have been released.
    if (fprintf(out, "%s\n", text) < 0) ok = 0;
    EPDMemoryRelease(text);
    EPDReleaseRecord(record);
    if (!ok) break;
  }
  // A refused input ends the loop like the end of the file does, and only this flag tells them
  // apart.
  if (in.refused) ok = 0;
  EGCloseRecordFile(&in);
  // Closing writes out text still in the buffer, so an error such as a full disk may show up only
  // here.
  if (fclose(out) != 0) ok = 0;
  return ok;
}

bool KeepAsIs(EPDRecord*, const void*) { return true; }

bool Repair(EPDRecord* record, const void*) { return EPDRepairRecord(record) == 1; }

// The context is the mnemonic. A record without that operation passes unchanged, and one that has
// it is unlinked before the release so the record keeps no pointer to freed memory.
bool PurgeOpcode(EPDRecord* record, const void* context) {
  if (EPDOperation* operation = EPDFindOperation(record, static_cast<const char*>(context))) {
    EPDUnlinkOperation(record, operation);
    EPDReleaseOperation(operation);
  }
  return true;
}

// Builds the reduced record on a copy of the position, with ce before pv, and then moves its list
// into the caller's record, because the loop goes on using that same pointer.
bool KeepScoreAndLine(EPDRecord* record, const void*) {
  EPDRecord* kept = EPDCopyPosition(record);
  for (const int index : {EPDOpCe, EPDOpPv})
    if (const EPDOperation* operation = EPDFindOperationByIndex(record, index))
      EPDAppendOperation(kept, EPDCopyOperation(operation));
  // The record becomes the kept one: its operations are traded.
  EPDReleaseOperations(record);
  record->first_operation = kept->first_operation;
  record->last_operation = kept->last_operation;
  // Without this, releasing the copy would also free the operations the record has just taken
  // over.
  kept->first_operation = kept->last_operation = nullptr;
  EPDReleaseRecord(kept);
  return true;
}

// The depth is the same for all records, while the total grows from one record to the next.
struct Enumeration {
  int depth;
  int64_t total;
};

// Writes through the const context, which is allowed because EPDFileEnumerate passes a variable
// that is not const. For the initial array at depth 2 the record gets acd 2 and acn 400, and two
// such records bring the total to 800.
bool Enumerate(EPDRecord* record, const void* context) {
  Enumeration& run = *static_cast<Enumeration*>(const_cast<void*>(context));
  EPDClearHistory();
  EPDSetCurrentFromRecord(record);
  if (!EPDIsLegalPosition()) return false;
  const time_t start = time(nullptr);
  const int64_t count = EPDCountLeafNodes(run.depth);
  const time_t end = time(nullptr);
  // A negative count signals failure, so it is caught before it can reach the total or the record.
  if (count < 0) {
    EGPrint("Depth %d is beyond what the kit's move tree holds\n", run.depth);
    return false;
  }
  run.total += count;
  EPDSetIntegerOperation(record, EPDOpAcd, run.depth);
  EPDSetIntegerOperation(record, EPDOpAcn, count);
  EPDSetIntegerOperation(record, EPDOpAcs, static_cast<int64_t>(difftime(end, start)));
  EPDSortRecordOperations(record);
  return true;
}

// The standard SAN of the current list's move that text names, or null.
const char* StandardSan(const char* text, char san[EPDSANSize]) {
  // Depends on the moves already generated for the current position. The result points into the
  // caller's buffer and lives no longer than that.
  const EPDMove* move = text ? EPDSANDecode(text) : nullptr;
  if (!move) return nullptr;
  EPDMoveToSAN(*move, san);
  return san;
}

// Text that cannot be read as a move is left as it stands, and text already in standard form is
// not replaced.
void RepairOperand(EPDOperand* operand) {
  char san[EPDSANSize];
  if (StandardSan(operand->text, san) && strcmp(san, operand->text) != 0)
    EPDReplaceOperandText(operand, san);
}

}  // namespace

// The operands are alternatives in the same position, so no move is played between them.
void EPDRepairMoveList(EPDOperation* operation) {
  for (EPDOperand* operand = operation->first_operand; operand; operand = operand->next)
    RepairOperand(operand);
}

void EPDRepairMove(EPDOperation* operation) {
  if (operation->first_operand) RepairOperand(operation->first_operand);
}

// Each operand is read in the position reached by the ones before it. The walk stops at the first
// unreadable move and leaves it and the rest unchanged.
void EPDRepairVariation(EPDOperation* operation) {
  for (EPDOperand* operand = operation->first_operand; operand; operand = operand->next) {
    const EPDMove* found = operand->text ? EPDSANDecode(operand->text) : nullptr;
    if (!found) break;
    // Must come before the move is played, because the SAN is formed from the moves of the
    // position before it.
    RepairOperand(operand);
    EPDMove* move = EPDFindGeneratedMove(*found);
    EPDCurrentMoveList.current = move;
    // A line longer than the kit's history or move tree ends the walk there.
    if (!move || !EPDExecute(move)) break;
    if (!GenerateKitMoves()) break;
  }
  // Goes back to the record's position, where the repairs that follow, such as "sm" after "pv",
  // read their moves.
  EPDUnwindAllMoves();
}

// Returns 0 before any operand is touched when the position is illegal or its moves cannot be
// generated. The history is cleared first so that unwinding a variation ends at this record.
int EPDRepairRecord(EPDRecord* record) {
  EPDClearHistory();
  EPDSetCurrentFromRecord(record);
  if (!EPDIsLegalPosition() || !GenerateKitMoves()) return 0;
  struct {
    const char* mnemonic;
    void (*repair)(EPDOperation*);
  } steps[] = {{"am", EPDRepairMoveList}, {"bm", EPDRepairMoveList}, {"pm", EPDRepairMove},
               {"pv", EPDRepairVariation}, {"sm", EPDRepairMove},     {"sv", EPDRepairVariation}};
  for (const auto& step : steps)
    if (EPDOperation* operation = EPDFindOperation(record, step.mnemonic)) step.repair(operation);
  return 1;
}

int EPDFileNormalize(const char* input, const char* output) {
  return ProcessFile(input, output, KeepAsIs, nullptr);
}

int EPDFileRepair(const char* input, const char* output) {
  return ProcessFile(input, output, Repair, nullptr);
}

int EPDFilePurgeOpcode(const char* mnemonic, const char* input, const char* output) {
  return ProcessFile(input, output, PurgeOpcode, mnemonic);
}

// The total is set even on failure and then holds the sum up to the record that stopped the run.
int EPDFileEnumerate(int depth, const char* input, const char* output, int64_t* total) {
  Enumeration run = {depth, 0};
  const int ok = ProcessFile(input, output, Enumerate, &run);
  *total = run.total;
  return ok;
}

int16_t EGCmdPfdn() {
  if (!EGParameterCountIs(2)) return 0;
  return static_cast<int16_t>(EPDFileNormalize(EPDTokenAt(1), EPDTokenAt(2)));
}

int16_t EGCmdPfdr() {
  if (!EGParameterCountIs(2)) return 0;
  return static_cast<int16_t>(EPDFileRepair(EPDTokenAt(1), EPDTokenAt(2)));
}

int16_t EGCmdPfop() {
  if (!EGParameterCountIs(3)) return 0;
  return static_cast<int16_t>(EPDFilePurgeOpcode(EPDTokenAt(1), EPDTokenAt(2), EPDTokenAt(3)));
}

int16_t EGCmdBfix() {
  if (!EGParameterCountIs(2)) return 0;
  return static_cast<int16_t>(
      ProcessFile(EPDTokenAt(1), EPDTokenAt(2), KeepScoreAndLine, nullptr, OpenMessages::kNamed));
}

int16_t EGCmdEnum() {
  if (!EGParameterCountIs(3)) return 0;
  // A word that is no number ("abc") is refused, not read as depth 0.
  const char* word = EPDTokenAt(1);
  char* end = nullptr;
  const long depth = strtol(word, &end, 10);
  // Refuses an empty word, trailing characters as in "4x", negative numbers and depths above
  // EPDMaxPly. The range is checked while the value is still a long, so the later cast to int
  // cannot cut it short.
  if (end == word || *end || depth < 0 || depth > EPDMaxPly) {
    PrintGlueLine("The depth must be a number of plies, 0 or more.");
    return 0;
  }
  int64_t total = 0;
  if (!EPDFileEnumerate(static_cast<int>(depth), EPDTokenAt(2), EPDTokenAt(3), &total)) return 0;
  EGPrint("Enumeration to depth %ld totals %lld\n", depth, static_cast<long long>(total));
  return 1;
}
