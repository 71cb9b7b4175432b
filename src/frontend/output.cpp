#include "frontend/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "platform/console.h"
#include "platform/files.h"

int display_options = 3327;
FILE* log_file = nullptr;
FILE* history_file = nullptr;

void PrintMasked(int mask, const char* format, ...) {
  va_list args;
  if (mask & display_options) {
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
  }
  fflush(stdout);
  if (log_file) {
    va_start(args, format);
    vfprintf(log_file, format, args);
    va_end(args);
    fflush(log_file);
    CheckLogWrites();
  }
}

void LogPrintf(const char* format, ...) {
  if (!log_file) return;
  va_list args;
  va_start(args, format);
  vfprintf(log_file, format, args);
  va_end(args);
  fflush(log_file);
  CheckLogWrites();
}

void CheckLogWrites() {
  // The log whose failure was reported; a new log is watched anew.
  static FILE* reported = nullptr;
  if (!log_file || !ferror(log_file) || log_file == reported) return;
  reported = log_file;
  printf("ERROR.  unable to write the log file %s (%s); the log is incomplete\n",
         log_file_name[0] ? log_file_name : "log.NNN", strerror(errno ? errno : EIO));
  fflush(stdout);
}

// Search threads format times too, so each thread has its own buffers.
const char* FormatTime(unsigned t) {
  thread_local char text[16];
  if (t < 6000)
    snprintf(text, sizeof text, "%6.2f", static_cast<float>(t) / 100.0f);
  else
    snprintf(text, sizeof text, "%3u:%02u", t / 6000, (t / 100) % 60);
  return text;
}

const char* FormatTimeShort(unsigned t) {
  thread_local char text[16];
  if (t < 6000)
    snprintf(text, sizeof text, "%.2f", static_cast<float>(t) / 100.0f);
  else
    snprintf(text, sizeof text, "%u:%02u", t / 6000, (t / 100) % 60);
  return text;
}

const char* FormatTimeHMS(unsigned t) {
  thread_local char text[24];
  snprintf(text, sizeof text, "%3u:%02u:%02u", t / 360000, (t / 6000) % 60, (t / 100) % 60);
  return text;
}

const char* FormatByteSize(uint64_t n) {
  thread_local char text[24];
  constexpr uint64_t kKilo = 1024, kMega = 1048576;
  if (n < kKilo)
    snprintf(text, sizeof text, "%d", static_cast<int>(n));
  else if (n < kMega || n % kMega != 0)
    snprintf(text, sizeof text, "%dK", static_cast<int>(n / kKilo));
  else
    snprintf(text, sizeof text, "%dM", static_cast<int>(n / kMega));
  return text;
}

void PrintBoard(FILE* stream, const Position& position) {
  static const char* const kWhiteCells[7] = {"", "-P-", "-N-", "-B-", "-R-", "-Q-", "-K-"};
  static const char* const kBlackCells[7] = {"", "<P>", "<N>", "<B>", "<R>", "<Q>", "<K>"};
  static const char kRule[] = "       +---+---+---+---+---+---+---+---+\n";
  fprintf(stream, "\n%s", kRule);
  for (int rank = 7; rank >= 0; rank--) {
    fprintf(stream, "   %2d  ", rank + 1);
    for (int file = 0; file < 8; file++) {
      const int code = position.board[rank * 8 + file];
      const char* cell;
      // The audit prints corrupted positions too, so a code off the table
      // shows as a mark instead of reading past the cell texts.
      if (code > 6 || code < -6)
        cell = " ? ";
      else if (code > 0)
        cell = kWhiteCells[code];
      else if (code < 0)
        cell = kBlackCells[-code];
      else
        cell = ((rank + file) % 2 == 0) ? " . " : "   ";  // a1 is dark
      fprintf(stream, "|%s", cell);
    }
    fprintf(stream, "|\n%s", kRule);
  }
  fprintf(stream, "         a   b   c   d   e   f   g   h\n\n");
}

int FileIsBeingWritten(FILE* file) {
  const int descriptor = StreamDescriptor(file);
  // Only a plain file grows under its reader; a terminal that is both the
  // input and the output is read as usual.
  if (!IsRegularFile(descriptor)) return 0;
  for (FILE* written : {log_file, history_file, stdout, stderr}) {
    if (written && SameFile(descriptor, StreamDescriptor(written))) return 1;
  }
  return 0;
}

int NameIsBeingWritten(const char* name) {
  for (FILE* written : {log_file, history_file, stdout, stderr}) {
    if (written && NameLeadsToOpenFile(name, StreamDescriptor(written))) return 1;
  }
  return 0;
}

void RecordPass() {
  const int slot = CurrentSlot();
  char previous[kSlotTextSize];
  if (slot > 0 && ReadGameSlot(slot - 1, previous) && !strcmp(previous, "pass")) {
    // Two passes in a row cancel: the earlier one is taken back.
    if (side_to_move) move_number--;
  } else {
    WriteGameSlot(slot, "pass");
    if (!side_to_move) move_number++;
  }
  side_to_move = Flip(side_to_move);
}
