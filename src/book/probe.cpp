// The book probe: which book moves the position has, how they are screened
// and ranked, and how one of them is chosen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/game.h"
#include "board/legality.h"
#include "board/movegen.h"
#include "board/moves.h"
#include "board/notation.h"
#include "board/random.h"
#include "book/book.h"
#include "book/book_files.h"
#include "eval/evaluate.h"
#include "frontend/game_state.h"
#include "frontend/output.h"
#include "search/iterate.h"
#include "search/output.h"
#include "search/root.h"
#include "search/time.h"

int book_search_active = 0;
int move_from_book = 0;

int32_t book_cluster_offset = 0;
uint64_t book_move_key = 0;
int32_t book_moves_found = 0;

float book_freq_weight = 1.0f;
float book_eval_weight = 0.1f;
float book_learn_weight = 1.0f;

int book_random = 1;
int book_trigger = 20;
int book_accept_mask = ~(kMarkBlunder | kMarkMistake);
int book_reject_mask = kMarkBlunder | kMarkMistake;
int show_book = 0;

namespace {

constexpr int kMaxCandidates = 200;
constexpr int kBadMarks = kMarkBlunder | kMarkMistake;
constexpr int kGoodMarks = kMarkGood | kMarkBrilliant;
constexpr int kResults = kBlackWon | kDrawn | kWhiteWon;
// The indent of the probe's lines, under the search's columns.
constexpr const char* kIndent = "               ";

// One book move of the position being probed.
struct BookCandidate {
  Move move;
  uint64_t key;
  int status;        // status byte of both books, plus the screening's marks
  int played;        // book.bin count (0 for a start-book move only)
  int learn;         // learned value in centipawns
  int score;         // static evaluation after the move less the material, mover's view
  int start_weight;  // start-book percentage, 0 when the move is not there
  float sortv;
};

// The working lists of one probe.
struct ProbeLists {
  BookRecord start[kMaxCandidates];
  int start_count = 0;
  // book.bin's cluster with the start-book moves it lacks appended.
  BookRecord combined[kBookBufferRecords + kMaxCandidates];
  int combined_count = 0;
  BookCandidate candidates[kMaxCandidates];
  int candidate_count = 0;
  int total_played = 0;
};

ProbeLists lists;

const BookRecord* FindRecord(const BookRecord* records, int count, uint64_t key) {
  for (int i = 0; i < count; i++)
    if (records[i].key == key) return &records[i];
  return nullptr;
}

int StatusByte(uint32_t status) { return static_cast<int>(status >> 24); }
int CountOf(uint32_t status) { return static_cast<int>(status & kBookCountMask); }

const char* MarkText(int status) {
  if (status & kMarkBlunder) return "??";
  if (status & kMarkMistake) return "? ";
  if (status & kMarkEqual) return "= ";
  if (status & kMarkGood) return "! ";
  if (status & kMarkBrilliant) return "!!";
  return "  ";
}

// The one mark a chosen move is announced with: its first accepted mark.
const char* ChosenMarkText(int status) {
  const int marks = status & book_accept_mask & ~kResults;
  if (marks & kMarkBlunder) return "??";
  if (marks & kMarkMistake) return "?";
  if (marks & kMarkEqual) return "=";
  if (marks & kMarkGood) return "!";
  if (marks & kMarkBrilliant) return "!!";
  return "";
}

int Percent(int played, int total) { return played * 100 / std::max(total, 1); }

// Makes each root move in turn and hands it to visit with its book key;
// 0 as soon as a move repeats a position of the game (the book would walk
// into a repetition), 1 when all were visited.
template <typename Visit>
int ForEachRootMove(SearchBlock* block, int wtm, Visit visit) {
  for (int i = 0; i < root_move_count; i++) {
    const Move move = root_moves[i].move;
    const uint64_t before = block->position.hash_key;
    ApplyMove(block, 1, move, wtm);
    if (IsRepeatedPosition(block, 2, Flip(wtm))) {
      RetractMove(block, 1, move, wtm);
      return 0;
    }
    visit(move, BookKey(before, block->position.hash_key, wtm));
    RetractMove(block, 1, move, wtm);
  }
  return 1;
}

// Reads a cluster into book_buffer: its count, 0 when the book has none for
// the position or the cluster is damaged. offset gets the index entry (-1
// for no usable cluster), so that learning passes over such positions.
int ReadCluster(FILE* file, const SearchBlock* block, int32_t* offset) {
  BookCluster cluster;
  const int read = ReadBookCluster(file, block->position.hash_key, &cluster);
  if (offset) *offset = read && cluster.offset > 0 ? cluster.offset : -1;
  return read ? cluster.count : 0;
}

// The candidates of the root moves found in records; 0 when a root move
// repeats a position.
int CollectCandidates(SearchBlock* block, int wtm, const BookRecord* records, int count) {
  lists.candidate_count = 0;
  lists.total_played = 0;
  return ForEachRootMove(block, wtm, [&](Move move, uint64_t key) {
    const BookRecord* record = FindRecord(records, count, key);
    if (!record || lists.candidate_count == kMaxCandidates) return;
    BookCandidate& c = lists.candidates[lists.candidate_count++];
    c.move = move;
    c.key = key;
    c.status = StatusByte(record->status);
    c.played = CountOf(record->status) + (puzzling ? 1 : 0);
    lists.total_played += c.played;
    c.learn = static_cast<int>(static_cast<double>(record->learn) * 100.0);
    const int material = wtm ? block->position.material : -block->position.material;
    c.score = ScorePosition(block, 2, wtm, -99999, 99999) - material;
    c.start_weight = 0;
    if (const BookRecord* start = FindRecord(lists.start, lists.start_count, key)) {
      c.start_weight = CountOf(start->status);
      c.status |= StatusByte(start->status);
    }
  });
}

// The marks of the screening: moves that lose for their side, are played far
// less than the most popular, or have learned a bad value count as "?";
// start-book moves and moves that learned a good value count as "!".
void ScreenCandidates(int wtm, int most_played) {
  const int win = wtm ? kWhiteWon : kBlackWon;
  for (int i = 0; i < lists.candidate_count; i++) {
    BookCandidate& c = lists.candidates[i];
    if (c.start_weight == 0 && !(c.status & kGoodMarks)) {
      if (c.learn <= -80) c.status |= kMarkMistake;
      if (!(c.status & win)) c.status |= kMarkMistake;
      if (book_random && c.played < most_played / 10) c.status |= kMarkMistake;
    }
    if (c.start_weight > 0) c.status |= kMarkGood;
    if (c.learn >= 100 && !(c.status & kBadMarks)) c.status |= kMarkGood;
  }
}

void ComputeSortValues(int most_played) {
  int learn_min = 0, learn_max = 0, score_min = 0, score_max = 0;
  bool any = false;
  for (int i = 0; i < lists.candidate_count; i++) {
    const BookCandidate& c = lists.candidates[i];
    if (c.status & kMarkMistake) continue;
    if (!any) {
      learn_min = learn_max = c.learn;
      score_min = score_max = c.score;
      any = true;
    }
    learn_min = std::min(learn_min, c.learn);
    learn_max = std::max(learn_max, c.learn);
    score_min = std::min(score_min, c.score);
    score_max = std::max(score_max, c.score);
  }
  const double frequency = book_freq_weight * 1000.0;
  const double learning = book_learn_weight * 1000.0;
  const double evaluation = book_eval_weight * 1000.0;
  bool any_good = false;
  for (int i = 0; i < lists.candidate_count; i++) {
    BookCandidate& c = lists.candidates[i];
    const float share = static_cast<float>(c.played) / static_cast<float>(most_played + 1);
    c.sortv = static_cast<float>(share * frequency + 1.0);
    if (learn_min < learn_max) {
      const float part = static_cast<float>(c.learn - learn_min) /
                         static_cast<float>(learn_max - learn_min);
      c.sortv = static_cast<float>(c.sortv + part * learning);
    }
    if (score_min < score_max) {
      const float part = static_cast<float>(c.score - score_min) /
                         static_cast<float>(std::max(score_max - score_min, 50));
      c.sortv = static_cast<float>(c.sortv + part * evaluation);
    }
    if (c.status & kGoodMarks) any_good = true;
  }
  // Marked moves come before every unmarked one, and clean moves before
  // those marked bad.
  if (!any_good) return;
  for (int i = 0; i < lists.candidate_count; i++) {
    BookCandidate& c = lists.candidates[i];
    if (c.status & kGoodMarks) c.sortv += 8000.0f;
    if (!(c.status & kBadMarks)) c.sortv += 4000.0f;
  }
}

bool RanksAbove(const BookCandidate& a, const BookCandidate& b) {
  if (a.start_weight != b.start_weight) return a.start_weight > b.start_weight;
  return a.sortv > b.sortv;
}

// Neighbour swaps until nothing moves: equal candidates keep their order.
void SortCandidates(BookCandidate* list, int count) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < count; i++) {
      if (RanksAbove(list[i + 1], list[i])) {
        std::swap(list[i], list[i + 1]);
        swapped = true;
      }
    }
  }
}

// The P column: whether the move may be played under the masks.
bool Playable(const BookCandidate& c, int win, bool first_table) {
  const bool accepted = c.status & book_accept_mask;
  const bool rejected = c.status & book_reject_mask;
  if (accepted && !rejected) return true;
  if (accepted || rejected) return false;
  if (c.status & win) return true;
  return first_table && (c.start_weight > 0 || (c.status & kGoodMarks));
}

void PrintTable(SearchBlock* block, int wtm, const BookCandidate* list, int count,
                bool first_table) {
  const int win = wtm ? kWhiteWon : kBlackWon;
  if (first_table) {
    PrintMasked(128, "  after screening, the following moves can be played\n");
    PrintMasked(128, "  move     played    %%  score    learn    sortv   P%%  P\n");
  } else {
    PrintMasked(128, "  move     played    %%  score     sortv  P%%  P\n");
  }
  for (int i = 0; i < count; i++) {
    const BookCandidate& c = list[i];
    PrintMasked(128, "%6s", MoveToSan(block, c.move, 1, wtm));
    PrintMasked(128, "%s   %6d  %3d%s", MarkText(c.status), c.played,
                Percent(c.played, lists.total_played), FormatScoreFixed(c.score, wtm));
    if (first_table) PrintMasked(128, "%9.2f", c.learn / 100.0);
    PrintMasked(128, " %9.1f %3d%s\n", c.sortv, c.start_weight,
                Playable(c, win, first_table) ? "  Y" : "  N");
  }
}

void PrintMoveList(SearchBlock* block, int wtm, const char* title, const BookCandidate* list,
                   int count) {
  PrintMasked(128, "%s%s {", kIndent, title);
  for (int i = 0; i < count; i++)
    PrintMasked(128, "%s%s", i ? ", " : "", MoveToSan(block, list[i].move, 1, wtm));
  PrintMasked(128, "}\n");
}

void SetKibitzText(SearchBlock* block, int wtm, const BookCandidate* list, int count) {
  kibitz_text[0] = 0;
  if (count == 0) return;
  size_t used = snprintf(kibitz_text, kKibitzTextSize, "book moves (");
  for (int i = 0; i < count && used < kKibitzTextSize; i++) {
    used += snprintf(kibitz_text + used, kKibitzTextSize - used, "%s%s %d%%", i ? ", " : "",
                     MoveToSan(block, list[i].move, 1, wtm),
                     Percent(list[i].played, lists.total_played));
  }
  if (used < kKibitzTextSize) snprintf(kibitz_text + used, kKibitzTextSize - used, ")\n");
}

// Keeps the candidates of list that pass; returns their count.
template <typename Pass>
int Keep(const BookCandidate* from, int count, BookCandidate* to, Pass pass) {
  int kept = 0;
  for (int i = 0; i < count; i++)
    if (pass(from[i])) to[kept++] = from[i];
  return kept;
}

// Each start-book move takes its own percentage of the total weight; the
// other considered moves share the rest.
void ApplyStartBookShares(BookCandidate* list, int count) {
  int weights = 0;
  double others = 0;
  for (int i = 0; i < count; i++) {
    weights += list[i].start_weight;
    if (list[i].start_weight == 0) others += list[i].sortv;
  }
  const double total_percent = std::min(weights, 99);
  if (std::fabs(others) < 0.0001) others = 1000;
  for (int i = 0; i < count; i++) {
    if (list[i].start_weight > 0)
      list[i].sortv = static_cast<float>(others / (1.0 - total_percent / 100.0) *
                                         list[i].start_weight / 100.0);
  }
}

// The root line of a move decided without a search.
void SetBookLine(SearchBlock* block, Move move) {
  PVRecord& line = block->pv[0];
  line.path[1] = move;
  line.pathl = 2;
  line.pathd = 0;
  line.pathh = 0;
}

// Runs the search among the root moves now in the list, inside the book.
int SearchAmongRootMoves(int wtm) {
  last_pv.pathd = 0;
  book_search_active = 1;
  const int value = IterativeDeepening(wtm, 1, 1);
  book_search_active = 0;
  return value;
}

// A weighted random choice: a start-book move by its share, any other by the
// square of its sort value, so that a clearly better-ranked move is played
// much more often.
int ChooseAtRandom(const BookCandidate* list, int count) {
  uint32_t r = NextRandom();
  const unsigned draws = static_cast<unsigned>(ClockCentiseconds() / 100) % 13;
  for (unsigned i = 0; i < draws; i++) r = NextRandom();
  const bool by_share = list[0].start_weight > 0;
  auto weight = [&](const BookCandidate& c) {
    const double v = c.sortv;
    return static_cast<int64_t>(by_share ? v : v * v);
  };
  int64_t total = 0;
  for (int i = 0; i < count; i++) total += weight(list[i]);
  int64_t left = static_cast<int64_t>(r) % std::max<int64_t>(total, 1);
  for (int i = 0; i < count; i++) {
    left -= weight(list[i]);
    if (left < 0) return i;
  }
  return count - 1;
}

int PlayRandomChoice(SearchBlock* block, int wtm, const BookCandidate* considered, int count) {
  const BookCandidate& chosen = considered[ChooseAtRandom(considered, count)];
  SetBookLine(block, chosen.move);
  Move reply = 0;
  if (tournament_mode != 1) {
    ApplyMove(block, 1, chosen.move, wtm);
    reply = ChooseBookPonderMove(block, Flip(wtm));
    if (reply) {
      block->pv[0].path[2] = reply;
      block->pv[0].pathl = 3;
    }
    RetractMove(block, 1, chosen.move, wtm);
  }
  if (!puzzling) book_move_key = chosen.key;
  PrintMasked(128, "%sbook   0.0s    %3d%%   ", kIndent,
              Percent(chosen.played, lists.total_played));
  PrintMasked(128, " %s%s", MoveToSan(block, chosen.move, 1, wtm), ChosenMarkText(chosen.status));
  if (reply) {
    ApplyMove(block, 1, chosen.move, wtm);
    PrintMasked(128, " %s", MoveToSan(block, reply, 2, Flip(wtm)));
    RetractMove(block, 1, chosen.move, wtm);
  }
  PrintMasked(128, "\n");
  return 1;
}

// The book key of the move the probe decided on, for learning.
void NoteDecidedMove(SearchBlock* block) {
  if (puzzling || block->pv[0].pathl < 2) return;
  for (int i = 0; i < lists.candidate_count; i++)
    if (lists.candidates[i].move == block->pv[0].path[1]) book_move_key = lists.candidates[i].key;
}

// No book move was given: a root list the caller had built comes back.
struct SavedRootList {
  RootMoveEntry moves[kMaxRootMoves];
  int count;
  void Save() {
    count = root_move_count;
    std::copy(root_moves, root_moves + count, moves);
  }
  void Restore() const {
    root_move_count = count;
    std::copy(moves, moves + count, root_moves);
  }
};

SavedRootList saved_root_list;

// The tournament answer to a puzzle: search the moves the book does not
// know, so that the opponent's expected reply is not a book move it could
// have prepared.
int SearchNonBookMoves(SearchBlock* block, int wtm, const BookCandidate* considered, int count,
                       const BookCandidate& first_selected) {
  BuildRootMoveList(wtm);
  int left = 0;
  for (int i = 0; i < root_move_count; i++) {
    bool in_book = false;
    for (int j = 0; j < count; j++)
      if (considered[j].move == root_moves[i].move) in_book = true;
    if (!in_book) root_moves[left++] = root_moves[i];
  }
  root_move_count = left;
  PrintMasked(128, "%smoves considered {only non-book moves}\n", kIndent);
  if (left > 1) {
    SearchAmongRootMoves(wtm);
    return 1;
  }
  SetBookLine(block, first_selected.move);
  return 1;
}

int Decide(SearchBlock* block, int wtm, int root_list_ready) {
  if (moves_out_of_book > 6) return 0;
  if (!root_list_ready) BuildRootMoveList(wtm);

  // Start book first: its records say which moves it holds and with what
  // weight; they join book.bin's list below.
  lists.start_count = 0;
  if (start_book_file) {
    const int count = ReadCluster(start_book_file, block, nullptr);
    const int complete = ForEachRootMove(block, wtm, [&](Move, uint64_t key) {
      const BookRecord* record = FindRecord(book_buffer, count, key);
      if (record && lists.start_count < kMaxCandidates) lists.start[lists.start_count++] = *record;
    });
    if (!complete) return 0;
  }
  if (!book_file) return 0;
  int32_t offset = -1;
  const int count = ReadCluster(book_file, block, &offset);
  if (count == 0 && lists.start_count == 0) return 0;
  if (!puzzling) book_cluster_offset = offset;
  std::copy(book_buffer, book_buffer + count, lists.combined);
  lists.combined_count = count;
  for (int i = 0; i < lists.start_count; i++) {
    const BookRecord& start = lists.start[i];
    if (FindRecord(lists.combined, count, start.key)) continue;
    BookRecord& added = lists.combined[lists.combined_count++];
    added = start;
    added.status &= ~kBookCountMask;
  }

  // A repetition anywhere makes the whole probe give way to the search.
  if (!CollectCandidates(block, wtm, lists.combined, lists.combined_count)) return 0;
  if (lists.candidate_count == 0) return 0;
  if (!puzzling) book_moves_found = lists.candidate_count;
  BookCandidate* candidates = lists.candidates;
  const int n = lists.candidate_count;

  int most_played = -999999;
  for (int i = 0; i < n; i++)
    if (!(candidates[i].status & kMarkMistake)) most_played = std::max(most_played, candidates[i].played);
  ScreenCandidates(wtm, most_played);
  ComputeSortValues(most_played);
  SortCandidates(candidates, n);
  if (show_book) PrintTable(block, wtm, candidates, n, true);

  static BookCandidate kept[kMaxCandidates];
  const bool any_start = std::any_of(candidates, candidates + n,
                                     [](const BookCandidate& c) { return c.start_weight > 0; });
  const int kept_count = Keep(candidates, n, kept, [&](const BookCandidate& c) {
    return any_start ? c.start_weight > 0 : !(c.status & kBadMarks);
  });
  for (int i = 0; i < kept_count; i++) kept[i].sortv = std::trunc(kept[i].sortv);
  if (!puzzling) SetKibitzText(block, wtm, kept, kept_count);

  static BookCandidate selected[kMaxCandidates];
  int selected_count = 0;
  bool marked = false;
  if (puzzling) {
    selected_count = Keep(kept, kept_count, selected, [](const BookCandidate&) { return true; });
  } else {
    const int steps[] = {kMarkBrilliant, kMarkGood, kMarkEqual};
    for (int bit : steps) {
      if (!(book_accept_mask & bit)) continue;
      selected_count = Keep(kept, kept_count, selected,
                            [bit](const BookCandidate& c) { return (c.status & bit) != 0; });
      if (selected_count) {
        marked = bit != kMarkEqual;
        break;
      }
    }
    if (!selected_count)
      selected_count = Keep(kept, kept_count, selected, [](const BookCandidate& c) {
        return (c.status & book_accept_mask) != 0;
      });
    if (!selected_count)
      selected_count = Keep(kept, kept_count, selected, [](const BookCandidate&) { return true; });
  }
  if (selected_count == 0) return 0;
  PrintMoveList(block, wtm, "book moves", selected, selected_count);

  const int good = static_cast<int>(std::count_if(
      selected, selected + selected_count, [](const BookCandidate& c) { return c.status & kMarkGood; }));
  const int considered = std::max(std::min(selected_count, book_width), good);
  if (show_book && considered > 0)
    PrintMoveList(block, wtm, "moves considered", selected, considered);
  ApplyStartBookShares(selected, considered);
  if (show_book) PrintTable(block, wtm, selected, considered, false);

  if (considered == 0) {
    if (tournament_mode == 1 && puzzling)
      return SearchNonBookMoves(block, wtm, selected, considered, selected[0]);
    return 0;
  }
  if (puzzling) {
    if (tournament_mode == 1)
      return SearchNonBookMoves(block, wtm, selected, considered, selected[0]);
    return PlayRandomChoice(block, wtm, selected, considered);
  }
  if (book_random && (tournament_mode != 1 || selected[considered - 1].played >= book_trigger))
    return PlayRandomChoice(block, wtm, selected, considered);
  if (marked) {
    SetBookLine(block, selected[0].move);
    return 1;
  }
  for (int i = 0; i < considered; i++) {
    root_moves[i].move = selected[i].move;
    root_moves[i].status = 0;
  }
  root_move_count = considered;
  const int value = SearchAmongRootMoves(wtm);
  abort_search.store(0, std::memory_order_relaxed);
  if (value < -50) {
    last_pv.pathd = 0;
    return 0;
  }
  return 1;
}

}  // namespace

int ProbeBook(SearchBlock* block, int wtm, int root_list_ready) {
  if (!puzzling) {
    book_cluster_offset = 0;
    book_move_key = 0;
    book_moves_found = 0;
  }
  if (root_list_ready) saved_root_list.Save();
  const int decided = Decide(block, wtm, root_list_ready);
  if (decided) {
    NoteDecidedMove(block);
  } else if (root_list_ready) {
    // The caller's own list, not one the book narrowed, is what it searches.
    saved_root_list.Restore();
  }
  return decided;
}

Move ChooseBookPonderMove(SearchBlock* block, int side) {
  if (!book_file) return 0;
  const int count = ReadCluster(book_file, block, nullptr);
  if (count == 0) return 0;
  Move moves[kMaxPositionMoves];
  Move* end = ListCaptureMoves(block, 2, side, moves);
  end = ListQuietMoves(block, 2, side, end);
  int best_count = -1;
  Move best = 0;
  for (const Move* m = moves; m < end; m++) {
    const uint64_t before = block->position.hash_key;
    ApplyMove(block, 2, *m, side);
    // A move that leaves its king attacked is no reply, booked or not.
    const bool legal = !SquareAttacked(block, block->position.king_square[side], Flip(side));
    const BookRecord* record =
        legal ? FindRecord(book_buffer, count, BookKey(before, block->position.hash_key, side))
              : nullptr;
    if (record && CountOf(record->status) > best_count) {
      best_count = CountOf(record->status);
      best = *m;
    }
    RetractMove(block, 2, *m, side);
  }
  return best;
}
