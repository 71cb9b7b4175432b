#include "book/book.h"

#include <algorithm>

int book_search_active = 0;
int move_from_book = 0;

// No book is read yet: every position is out of book.
int ProbeBook(SearchBlock*, int, int) { return 0; }

int32_t book_cluster_offset = 0;
uint64_t book_move_key = 0;
int32_t book_moves_found = 0;

void LearnBook() {}

int ComputeLearnValue(int score, int depth, int rating_difference, int negative) {
  // A weaker engine learns much from a good score and little from a bad one,
  // a stronger engine the reverse.
  static constexpr float kFactors[2][11] = {
      {0.25f, 0.2f, 0.15f, 0.1f, 0.05f, 0.025f, 0.012f, 0.006f, 0.003f, 0.001f, 0.0f},
      {0.00625f, 0.0125f, 0.025f, 0.05f, 0.075f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f}};
  const int position = std::clamp(rating_difference / 200, -5, 5) + 5;
  const int plies = std::clamp(depth - 10, 0, 19);
  const float factor = kFactors[negative ? 1 : 0][position] * static_cast<float>(plies);
  return static_cast<int>(static_cast<float>(std::clamp(score, -600, 600)) * factor);
}

float book_freq_weight = 1.0f;
float book_eval_weight = 0.1f;
float book_learn_weight = 1.0f;
