/*
 * Turns the search's results into console, chess-server and interface text. The functions that
 * print during a search hold output_lock from start to end, build their text in fixed buffers, and
 * send it through PrintMasked, printf and, for new lines and fail highs, KibitzLine. KibitzLine
 * and PrintSearchStatistics take no lock themselves. Functions that show a variation play its
 * moves on the caller's block and take them back before returning. The public formatters each own
 * one buffer per thread, so different formatters can share a printf call, but two results of the
 * same one cannot.
 */
#include "search/output.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/legality.h"
#include "board/moves.h"
#include "board/notation.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "frontend/settings.h"
#include "search/threads.h"
#include "search/time.h"

SpinLock output_lock;
char kibitz_text[kKibitzTextSize];

namespace {

// A score of at least this size, either way, counts as a mate score; above kMate it counts as
// infinite.
constexpr int kMateBound = 32468;
// Nine blanks, five columns for the depth, thirteen for the time, seven for the score and three
// blanks make 37; change it together with the formats in PrintVariation.
constexpr int kWrapIndent = 37;  // the width of the line's head before its moves

// Text built piece by piece into a fixed buffer; what does not fit is cut.
class LineText {
 public:
  LineText(char* buffer, size_t size) : buffer_(buffer), size_(size) { buffer_[0] = 0; }
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    // Without room for one more character beyond the terminator there is nothing to append.
    if (length_ + 1 >= size_) return;
    va_list args;
    va_start(args, format);
    int written = vsnprintf(buffer_ + length_, size_ - length_, format, args);
    va_end(args);
    // vsnprintf returns the length the whole piece would have needed, so the sum is clamped to the
    // terminator's index. With size 10 and length 6, a piece of 8 gives 9, not 14, and later calls
    // return at once.
    if (written > 0) length_ = std::min(size_ - 1, length_ + static_cast<size_t>(written));
  }
  const char* text() const { return buffer_; }
  size_t length() const { return length_; }

 private:
  char* buffer_;
  size_t size_;
  size_t length_ = 0;
};

const char* FormatTimeOnly(unsigned t, char* text, size_t size) {
  // Times are in centiseconds: 5999 gives " 59.99", 6000 gives "  1:00" and 12345 gives "  2:03".
  // Both forms are at least six characters wide, so columns stay aligned.
  if (t >= 6000)
    snprintf(text, size, "%3u:%02u", t / 6000, (t / 100) % 60);
  else
    snprintf(text, size, "%6.2f", t / 100.0);
  return text;
}

// Writes nothing unless bit 64 of display_options is set. The dots stand for White's move when
// Black is to move, as in " 12. ...".
void AddMoveNumber(LineText& text, int wtm, const char* number_format, const char* dots) {
  if (!(display_options & 64)) return;
  text.Add(number_format, move_number);
  if (!wtm) text.Add("%s", dots);
}

// Root moves still to be searched that the root may not prune: more than
// one of them on several threads means the root is being shared out.
int UnsearchedUnprunableRootMoves() {
  int count = 0;
  for (int i = 0; i < root_move_count; i++) {
    uint32_t status = root_moves[i].status;
    if ((status & kRootDoNotPrune) && !(status & kRootPicked)) count++;
  }
  return count;
}

// The side to move at ply p of a line that starts with wtm at ply 1.
int SideAtPly(int wtm, int ply) { return (ply & 1) ? wtm : Flip(wtm); }

// An interface reads a mate in n moves as 100000 + n and being mated in n as
// -100000 - n; taken as centipawns, the search's mate scores would show as
// an advantage of some 327 pawns.
constexpr int kInterfaceMate = 100000;
int InterfaceScore(int score) {
  const int magnitude = std::abs(score);
  // Ordinary scores and infinite ones pass through unchanged; only the mate band is translated.
  if (magnitude < kMateBound || magnitude > kMate) return score;
  // The distance to kMate is in plies, so half of it is moves: kMate - 6 becomes 100003, and its
  // negative -100003.
  const int moves = (kMate - magnitude) / 2;
  return score > 0 ? kInterfaceMate + moves : -kInterfaceMate - moves;
}

}  // namespace

const char* FormatScoreFixed(int score, int wtm) {
  thread_local char text[32];
  // The sign is flipped for Black to move: a score of 150 with Black to move prints as -1.50.
  const int white_view = wtm ? score : -score;
  const int magnitude = std::abs(score);
  // The order of the tests matters: infinite scores and the two mates nearest the root are taken
  // out before the general case, which prints a number of moves. There the sign tells who mates:
  // kMate - 6 with Black to move gives " -Mat03".
  if (magnitude < kMateBound)
    snprintf(text, sizeof text, "%7.2f", white_view / 100.0);
  else if (magnitude > kMate)
    snprintf(text, sizeof text, "%s", white_view < 0 ? " -infnty" : " +infnty");
  else if (score == kMate - 2)
    snprintf(text, sizeof text, "%s", wtm ? "   Mate" : "  -Mate");
  else if (score == 1 - kMate)
    snprintf(text, sizeof text, "%s", wtm ? "  -Mate" : "   Mate");
  else if ((score > 0) == (wtm != 0))
    snprintf(text, sizeof text, "  Mat%.2d", (kMate - magnitude) / 2);
  else
    snprintf(text, sizeof text, " -Mat%.2d", (kMate - magnitude) / 2);
  return text;
}

// Same cases as FormatScoreFixed without the padding, in a buffer of its own.
const char* FormatScore(int score, int wtm) {
  thread_local char text[32];
  const int white_view = wtm ? score : -score;
  const int magnitude = std::abs(score);
  if (magnitude < kMateBound)
    snprintf(text, sizeof text, "%+.2f", white_view / 100.0);
  else if (magnitude > kMate)
    snprintf(text, sizeof text, "%s", white_view < 0 ? "-infnty" : "+infnty");
  else if (score == kMate - 2)
    snprintf(text, sizeof text, "%s", wtm ? "Mate" : "-Mate");
  else if (score == 1 - kMate)
    snprintf(text, sizeof text, "%s", wtm ? "-Mate" : "Mate");
  else if ((score > 0) == (wtm != 0))
    snprintf(text, sizeof text, "Mat%.2d", (kMate - magnitude) / 2);
  else
    snprintf(text, sizeof text, "-Mat%.2d", (kMate - magnitude) / 2);
  return text;
}

const char* FormatCount(uint64_t count) {
  thread_local char text[32];
  // The K form drops the remainder, so 1999 shows as "1K" and 999999 as "999K"; the M form rounds
  // to one decimal.
  if (count < 1000)
    snprintf(text, sizeof text, "%d", static_cast<int>(count));
  else if (count < 1000000)
    snprintf(text, sizeof text, "%dK", static_cast<int>(count / 1000));
  else
    snprintf(text, sizeof text, "%.1fM", count / 1000000.0);
  return text;
}

const char* FormatTimeWithLimit(unsigned centiseconds) {
  thread_local char text[48];
  char elapsed[16];
  FormatTimeOnly(centiseconds, elapsed, sizeof elapsed);
  // A fixed move time is used as it is; otherwise the limit is scaled by difficulty in percent, so
  // 3000 at 50 gives 1500. The product is taken in 64 bits so that it cannot overflow an int.
  const int64_t target = fixed_move_time ? fixed_move_time : int64_t{time_limit} * difficulty / 100;
  char combined[40];
  // 360000 centiseconds are one hour. Below that the limit follows without its leading blanks: 512
  // against 1500 gives "  5.12/15.00".
  if (target < 360000) {
    char limit[16];
    FormatTimeOnly(static_cast<unsigned>(target), limit, sizeof limit);
    snprintf(combined, sizeof combined, "%s/%s", elapsed, limit + strspn(limit, " "));
  } else {
    snprintf(combined, sizeof combined, "%s", elapsed);
  }
  snprintf(text, sizeof text, "%-13s", combined);
  return text;
}

void PrintVariation(SearchBlock* block, int type, int wtm, int elapsed, int score,
                    const PVRecord& line) {
  // The lock covers kibitz_text as well as the printing, so no other thread's line can replace the
  // text before it is sent.
  output_lock.Lock();
  // noise_passed is shared and sticky: once a thread has passed the level, lines from blocks with
  // few nodes of their own are shown too.
  const bool show = noise_passed.load(std::memory_order_relaxed) ||
                    static_cast<int64_t>(block->nodes) > noise_level;
  if (show) noise_passed.store(1, std::memory_order_relaxed);

  // Larger than kibitz_text to leave space for the sharing note, which goes into the printed line
  // only.
  char buffer[kKibitzTextSize + 32];
  LineText text(buffer, sizeof buffer);
  AddMoveNumber(text, wtm, " %d.", " ...");
  int number = move_number;
  // pathl is one past the last ply of the line, so a pathl of 2 means a single move.
  const int end = std::min<int>(line.pathl, kMaxPly);
  int ply = 1;
  for (; ply < end; ply++) {
    const int side = SideAtPly(wtm, ply);
    const Move move = line.path[ply];
    // A hash path entry's key is stored plain, so a line fetched from one may
    // continue with moves of another position: show only what can be played.
    if (!VerifyLegalMove(block, ply, side, move)) break;
    // The number at ply 1 is already written by AddMoveNumber. Starting with Black at move 12 the
    // text runs " 12. ... Nf6 13. e4".
    if (ply > 1 && side == white && (display_options & 64)) text.Add(" %d.", number);
    // The notation is made while the move is still unplayed, since it depends on the position
    // before it.
    text.Add(" %s", MoveToSan(block, move, ply, side));
    ApplyMove(block, ply, move, side);
    if (side == black) number++;
  }
  // This is the first ply not played, one more than the number of moves now standing on the block.
  const int plies_made = ply;
  if (line.pathh == 1) text.Add(" <HT>           ");
  if (line.pathh == 2) text.Add(" <EGTB>         ");
  // Copied before the sharing note is added, and even when nothing is shown, so the text is
  // current for later readers.
  snprintf(kibitz_text, sizeof kibitz_text, "%s", text.text());
  if (max_threads > 1) {
    const int shared = UnsearchedUnprunableRootMoves();
    if (shared > 1) text.Add(" (s=%d)", shared);
  }

  if (show) {
    const int mask = type == 5 ? 4 : 2;
    PrintMasked(mask, "         ");
    PrintMasked(mask, type == 5 ? "%2i-> %s%s   " : "%2i   %s%s   ", iteration_depth,
                FormatTimeWithLimit(elapsed), FormatScoreFixed(score, wtm));
    // Each piece starts with a blank, so the first one is skipped; an empty text has none to skip.
    const char* rest = text.length() ? text.text() + 1 : text.text();
    const size_t width = static_cast<size_t>(std::max(0, line_length - 42));
    // A row is cut at the first blank at or after width, so it may run over by the rest of a move
    // but never splits one. With line_length 80 the width is 38. Without a blank the remainder is
    // printed whole.
    while (strlen(rest) > width) {
      const char* cut = strchr(rest + width, ' ');
      if (!cut) break;
      PrintMasked(mask, "%.*s\n", static_cast<int>(cut - rest), rest);
      PrintMasked(mask, "%*s", kWrapIndent, "");
      rest = cut + 1;
    }
    PrintMasked(mask, "%s\n", rest);
    KibitzLine(type, wtm, iteration_depth, search_clock - search_start_time, score, block->nodes,
               block->egtb_hits, kibitz_text);
  }

  // Must run whether or not the line was shown, and in reverse order, so that the block is handed
  // back in the position it came in.
  for (int p = plies_made - 1; p >= 1; p--) RetractMove(block, p, line.path[p], SideAtPly(wtm, p));
  output_lock.Unlock();
}

// Walks the line with the same stopping rule as PrintVariation, so the two must change together.
// With a pathl of 4 and an illegal third move it returns 2.
int PlayableLineLength(SearchBlock* block, int wtm, const PVRecord& line) {
  const int end = std::min<int>(line.pathl, kMaxPly);
  int ply = 1;
  for (; ply < end; ply++) {
    const int side = SideAtPly(wtm, ply);
    if (!VerifyLegalMove(block, ply, side, line.path[ply])) break;
    ApplyMove(block, ply, line.path[ply], side);
  }
  for (int p = ply - 1; p >= 1; p--) RetractMove(block, p, line.path[p], SideAtPly(wtm, p));
  return ply - 1;
}

void KibitzLine(int type, int wtm, int depth, int elapsed, int score, uint64_t nodes, int tb_hits,
                const char* text) {
  // Nodes per second from centiseconds: 500000 nodes in 250 give 200000. With no time elapsed the
  // node count itself stands in, avoiding a division by zero.
  const uint64_t rate = elapsed > 0 ? nodes * 100 / static_cast<uint64_t>(elapsed) : nodes;
  if (puzzling) return;
  if (!text) text = "";
  char prefix[192];
  // A channel replaces kibitz and whisper. The title is cut at 160 characters so that the prefix
  // keeps its closing bracket and blank.
  if (ics_channel) {
    if (ics_channel_title[0])
      snprintf(prefix, sizeof prefix, "tell %d (%.160s) ", ics_channel, ics_channel_title);
    else
      snprintf(prefix, sizeof prefix, "tell %d", ics_channel);
  } else {
    snprintf(prefix, sizeof prefix, "%s", (kibitz_level & 16) ? "whisper" : "kibitz");
  }
  // The low four bits are the level and bit 16 selects whispering, so 21 whispers at level 5.
  const int level = kibitz_level & 15;
  switch (type) {
    case 1:
      if (level < 1) break;
      // Here score is a count of moves: 3 announces a mate in 3, -3 being mated in 3.
      if (score > 0)
        printf("%s mate in %d moves.\n\n", prefix, score);
      else
        printf("%s mated in %d moves.\n\n", prefix, -score);
      break;
    case 2:
      if (level < 2) break;
      printf("%s ply=%d; eval=%s; nps=%s; time=%s; egtb=%d\n", prefix, depth,
             FormatScore(score, wtm), FormatCount(rate), FormatTimeShort(elapsed), tb_hits);
      if (level >= 3) printf("%s %s\n", prefix, text);
      break;
    case 4:
      if (level >= 4) printf("%s %s\n", prefix, text);
      break;
    case 5:
      if (level < 5 || nodes <= 5000) break;
      printf("%s d%d-> %s/s %s %s %s ", prefix, depth, FormatCount(rate), FormatTimeShort(elapsed),
             FormatScore(score, wtm), text);
      if (tb_hits) printf("egtb=%d", tb_hits);
      printf("\n");
      break;
    case 6:
      if (level < 6 || nodes <= 5000) break;
      printf(wtm ? "%s d%d+ %s/s %s >(%s) %s <re-searching>\n"
                 : "%s d%d+ %s/s %s <(%s) %s <re-searching>\n",
             prefix, depth, FormatCount(rate), FormatTimeShort(elapsed), FormatScore(score, wtm),
             text);
      break;
  }
  // The breaks above leave only the switch, so the thinking line is printed even when kibitz_level
  // silences the server line. A type 1 score is a distance, not an evaluation, and is kept out.
  if (post && type > 1) {
    const char* shown = text;
    // Drops up to ten leading characters of a text that mentions the book; the minimum keeps the
    // pointer inside a shorter one.
    if (strstr(text, "book")) shown += std::min<size_t>(strlen(text), 10);
    // The interface reads the thinking score from the engine's point of view,
    // which is the searching side's: the score as the search gives it, mate
    // scores in the interface's own terms.
    printf("\t%2d  %5d %7d %6" PRIu64 " %s\n", depth, xboard ? InterfaceScore(score) : score,
           elapsed, nodes, shown);
  }
  // Pushes the text out at once, for a program reading through a pipe would otherwise wait for the
  // buffer to fill.
  fflush(stdout);
}

void PrintLiveStatusLine(SearchBlock* block, int wtm, int elapsed, Move root_move) {
  output_lock.Lock();
  // Without a move the text from the previous call stays and is shown again.
  if (root_move)
    snprintf(block->root_move_text, sizeof block->root_move_text, "%-8s",
             MoveToSan(block, root_move, 1, wtm));
  // A question mark after the move counter means pondering, an asterisk a normal search.
  printf(pondering ? "         %2i   %s%7s?  " : "         %2i   %s%7s*  ", iteration_depth,
         FormatTimeWithLimit(elapsed), block->root_move_number_text);
  if ((display_options & 32) && (display_options & 64)) {
    printf("%d. ", move_number);
    if (!wtm) printf("... ");
  }
  // The trailing blanks wipe what a longer earlier line left behind. With no newline the text
  // would stay in the buffer, hence the flush.
  printf("%s(%snps)             \r", block->root_move_text, FormatCount(nodes_per_second));
  fflush(stdout);
  output_lock.Unlock();
}

void PrintRootFailHigh(SearchBlock* block, int wtm, int elapsed, Move move, int bound, int value) {
  output_lock.Lock();
  char san[32];
  // Kept in a local copy because both the printed line and the server line use it.
  snprintf(san, sizeof san, "%s", MoveToSan(block, move, 1, wtm));
  char buffer[256];
  LineText line(buffer, sizeof buffer);
  // The signs are from White's view: a fail high is "++" for White and "--" for Black.
  line.Add("         %2i   %s     %2s   ", iteration_depth, FormatTimeWithLimit(elapsed),
           wtm ? "++" : "--");
  AddMoveNumber(line, wtm, "%d. ", "... ");
  line.Add("%s! ", san);
  line.Add("(%c%s)                  \n", wtm ? '>' : '<', FormatScore(bound, wtm));
  PrintMasked(2, "%s", line.text());
  // Constructing LineText empties kibitz_text, so the previous variation is gone from here on.
  LineText kibitz(kibitz_text, sizeof kibitz_text);
  AddMoveNumber(kibitz, wtm, " %d.", " ...");
  kibitz.Add(" %s!", san);
  KibitzLine(6, wtm, iteration_depth, elapsed, value, block->nodes, block->egtb_hits, kibitz_text);
  output_lock.Unlock();
}

// Mirrors PrintRootFailHigh with the signs reversed, but sends no server line and leaves
// kibitz_text alone.
void PrintRootFailLow(SearchBlock* block, int wtm, int elapsed, Move move, int bound) {
  output_lock.Lock();
  char buffer[256];
  LineText line(buffer, sizeof buffer);
  line.Add("         %2i   %s     %2s   ", iteration_depth, FormatTimeWithLimit(elapsed),
           wtm ? "--" : "++");
  AddMoveNumber(line, wtm, "%d. ", "... ");
  line.Add("%s? ", MoveToSan(block, move, 1, wtm));
  line.Add("(%c%s)                  \n", wtm ? '<' : '>', FormatScore(bound, wtm));
  PrintMasked(4, "%s", line.text());
  output_lock.Unlock();
}

void PrintSearchStatistics(SearchBlock* block, int elapsed, int predicted_moves, int smp_splits,
                           int smp_aborts, int smp_max_blocks_used) {
  // These three lines change the block's counters, so a second call on the same block would add to
  // the fail-high counts again.
  block->evals = std::max<uint64_t>(1, block->evals);
  block->fail_highs += 1;
  block->fail_high_number += 1;
  PrintMasked(8, "        time=%s", FormatTimeShort(elapsed));
  PrintMasked(8, "  n=%" PRIu64, block->nodes);
  // Average position of the move that failed high: totals of 149 and 99 become 150 / 100 and print
  // 1.50.
  PrintMasked(
      8, "  afhm=%.2f",
      static_cast<double>(block->fail_high_number) / static_cast<double>(block->fail_highs));
  PrintMasked(8, "  predicted=%d", predicted_moves);
  PrintMasked(8, "  50move=%d", block->status[0].rule50);
  // Read from the shared nodes_per_second, which must be brought up to date before this call.
  PrintMasked(8, "  nps=%s\n", FormatCount(nodes_per_second));
  PrintMasked(16, "        extended=%s ", FormatCount(block->extensions_done));
  PrintMasked(16, "qchks=%s", FormatCount(block->qchecks_done));
  PrintMasked(16, "  reduced=%s", FormatCount(block->reductions_done));
  PrintMasked(16, "  pruned=%s", FormatCount(block->moves_pruned));
  PrintMasked(16, "  evals=%s\n", FormatCount(block->evals));
  PrintMasked(16, "        EGTBprobes=%s", FormatCount(block->egtb_probes));
  PrintMasked(16, "  hits=%s", FormatCount(block->egtb_hits));
  PrintMasked(16, "  splits=%d  aborts=%d  data=%d/%d\n", smp_splits, smp_aborts,
              smp_max_blocks_used, kSearchBlockSlots - 1);
}
