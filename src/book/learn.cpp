// Book learning: the game's result, or the scores of its first moves out of
// book, written back into the learned values of the book moves it played.
#include <algorithm>
#include <cmath>

#include "book/book.h"
#include "book/book_files.h"
#include "frontend/draw_resign.h"
#include "frontend/game_state.h"
#include "frontend/output.h"

namespace {

// Values this close to 0 count as never learned.
constexpr double kUnlearned = 0.0001;

}  // namespace

int ComputeLearnValue(int score, int depth, int rating_difference, int negative) {
  // A weaker engine learns much from a good score and little from a bad one,
  // a stronger engine the reverse.
  static constexpr float kFactors[2][11] = {
      {0.25f, 0.2f, 0.15f, 0.1f, 0.05f, 0.025f, 0.012f, 0.006f, 0.003f, 0.001f, 0.0f},
      {0.00625f, 0.0125f, 0.025f, 0.05f, 0.075f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f}};
  const int position = std::clamp(rating_difference / 200, -5, 5) + 5;
  const int plies = std::clamp(depth - 10, 0, 19);
  const float factor = kFactors[negative ? 1 : 0][position] * static_cast<float>(plies);
  const int clamped = std::clamp(score, -kLearnValueLimit, kLearnValueLimit);
  return static_cast<int>(static_cast<float>(clamped) * factor);
}

void LearnBook() {
  if (!book_file || !book_learning) return;
  book_learning = 0;
  PrintMasked(128, "Updating book database\n");
  const float value = static_cast<float>(learn_value) / 100.0f;
  // The value is spread over the positions where the book had a choice,
  // growing towards the end of the book line, where the game was decided.
  int choices = 0;
  for (int j = 0; j < kBookLearnSlots; j++)
    if (book_learn_choices[j] > 1) choices++;
  if (choices == 0) choices = 1;
  int choices_so_far = 0;
  for (int j = 0; j < kBookLearnSlots; j++) {
    if (book_learn_choices[j] > 1) choices_so_far++;
    const int32_t offset = book_learn_offset[j];
    if (offset == 0) break;
    if (offset < 0) continue;
    const float target = static_cast<float>(choices_so_far) * value / static_cast<float>(choices);
    BookCluster cluster;
    if (!ReadBookClusterAt(book_file, offset, &cluster)) break;
    BookRecord* record = std::find_if(book_buffer, book_buffer + cluster.count,
                                      [j](const BookRecord& r) { return r.key == book_learn_key[j]; });
    if (record == book_buffer + cluster.count) break;
    if (std::fabs(static_cast<double>(record->learn)) < kUnlearned)
      record->learn = target;
    else
      record->learn = (target + record->learn) * 0.5f;
    // A book opened read-only takes no learning: the write fails unreported.
    RewriteBookCluster(book_file, cluster);
  }
}

int ClearBookLearning() {
  if (!book_file) return 1;
  static unsigned char index[kBookIndexBytes];
  if (fseek(book_file, 0, SEEK_SET) != 0 ||
      fread(index, 1, sizeof index, book_file) != sizeof index) {
    PrintMasked(4095, "ERROR!  unable to read the book index, learned values kept\n");
    return 0;
  }
  int cleared = 1;
  for (int slot = 0; slot < kBookIndexSlots; slot++) {
    const int32_t offset = UnpackInt32(index + 4 * slot);
    if (offset < 1) continue;
    BookCluster cluster;
    if (!ReadBookClusterAt(book_file, offset, &cluster)) {
      cleared = 0;
      continue;
    }
    for (int i = 0; i < cluster.count; i++) book_buffer[i].learn = 0.0f;
    if (!RewriteBookCluster(book_file, cluster)) {
      PrintMasked(4095, "ERROR!  write failed, learned values not cleared\n");
      return 0;
    }
  }
  return cleared;
}
