#include "frontend/draw_resign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/notation.h"
#include "book/book.h"
#include "book/book_files.h"
#include "eval/draw_rules.h"
#include "eval/personality.h"
#include "frontend/clocks.h"
#include "frontend/cmd_display.h"
#include "frontend/game_loop.h"
#include "frontend/game_record.h"
#include "frontend/game_state.h"
#include "frontend/output.h"

int learn_scores[kLearnScores];
int learn_depths[kLearnScores + 1];
int32_t book_learn_offset[kBookLearnSlots];
uint64_t book_learn_key[kBookLearnSlots];
int32_t book_learn_choices[kBookLearnSlots];

namespace {

// The mate scores: below -32753 the engine is mated within 14 plies; a
// larger mate distance may still be a search artefact and counts as no loss.
constexpr int kCloseMatedBound = -32753;
constexpr int kMatedBound = -32468;
constexpr int kLearnedLoss = -300;

int Opponent() { return Flip(engine_is_white); }

void OfferDraw() {
  draw_offered = 1;
  if (xboard) {
    PrintMasked(4095, "offer draw\n");
  } else {
    PrintMasked(128, "\nI offer a draw.\n\n");
    SoundAlarm();
    SpeakWord("Drawoffer");
  }
}

void Resign() {
  learn_value = kLearnedLoss;
  LearnBook();
  if (xboard) PrintMasked(4095, "resign\n");
  // A bell before the result line would reach the interface glued to it.
  if (!xboard) SoundAlarm();
  SpeakWord("Resign");
  if (engine_is_white) {
    PrintMasked(4095, "0-1 {White resigns}\n");
    SetTagText(pgn_result, kResultSize, "0-1");
  } else {
    PrintMasked(4095, "1-0 {Black resigns}\n");
    SetTagText(pgn_result, kResultSize, "1-0");
  }
}

}  // namespace

int AnswerDrawOffer(int value) {
  draw_offer_received = 0;
  // Early in the game, or with draws declined, only a clearly lost engine
  // takes the draw.
  const int threshold = move_number < 40 || !accept_draws ? -300 : abs_draw_score;
  if (value <= threshold && (tc_increment != 0 || tc_time_remaining[Opponent()] >= 1000)) {
    if (xboard) {
      PrintMasked(4095, "offer draw\n");
    } else {
      PrintMasked(128, "Draw accepted.\n");
      SoundAlarm();
      SpeakWord(" Drawaccept");
    }
    PrintMasked(4095, "1/2-1/2 {Draw agreed}\n");
    SetTagText(pgn_result, kResultSize, "1/2-1/2");
    return 1;
  }
  if (!xboard) PrintMasked(4095, "Draw declined.\n");
  return 0;
}

int DecideResignOrDraw(SearchBlock* block, int value) {
  int decision = DrawnByMaterial(block, value) == kDrawish ? kOfferedDraw : kPlayOn;
  bool counted_out = false;  // the drawish run reached its count: no other decision stands
  bool offer_now = false;
  // With the opponent short of time the game is decided on the board.
  if (tc_increment > 200 || tc_time_remaining[Opponent()] >= 3000) {
    if (resign_threshold) {
      if (value < kCloseMatedBound || (value > kMatedBound && value < -100 * resign_threshold)) {
        if (++resign_counter >= resign_count) decision = kResigned;
      } else {
        resign_counter = 0;
      }
    }
    if (std::abs(std::abs(value) - std::abs(draw_score[engine_is_white])) <= 1 &&
        moves_out_of_book > 3) {
      if (++draw_counter >= draw_count) {
        draw_counter = 0;
        counted_out = true;
        offer_now = offer_draws != 0;
      }
    } else {
      draw_counter = 0;
    }
  }
  int done = kPlayOn;
  if (offer_now) {
    OfferDraw();
    done = kOfferedDraw;
  } else if (!counted_out) {
    if (decision == kResigned) {
      Resign();
      done = kResigned;
    } else if (decision == kOfferedDraw && offer_draws) {
      OfferDraw();
      done = kOfferedDraw;
    }
  }
  if (done != kOfferedDraw) draw_offered = 0;
  return done;
}

void RecordBookUse(SearchBlock* block) {
  if (move_from_book) {
    predicted_moves++;
    moves_out_of_book = 0;
    if (ponder_move)
      snprintf(book_ponder_text, sizeof book_ponder_text, "%s",
               MoveToSan(block, ponder_move, 0, side_to_move));
  } else {
    moves_out_of_book++;
  }
}

void RecordLearning() {
  if (book_learning && moves_out_of_book && !learn_value && book_file) {
    const int k = moves_out_of_book;
    // The depth as the predicted-reply shift left it, two plies back.
    const int depth = last_pv.pathd + 2;
    if (k <= kLearnScores) {
      learn_scores[k - 1] = last_search_value;
      learn_depths[k] = depth;
    } else if (k == kLearnScores + 1) {
      PrintMasked(128, "LearnBook() executed\n");
      const LearnedScore learned = ChooseLearnedScore(learn_scores, learn_depths, depth);
      learn_value = ComputeLearnValue(learned.score, learned.depth, own_rating - opponent_rating,
                                      learned.score < 0 ? 1 : 0);
    }
  }
  // Only the engine's own book moves are learned from: the probe's values
  // belong to the move it chose.
  if (move_from_book && book_learn_count < kBookLearnLimit) {
    book_learn_offset[book_learn_count] = book_cluster_offset;
    book_learn_key[book_learn_count] = book_move_key;
    book_learn_choices[book_learn_count] = book_moves_found;
    book_learn_count++;
  }
}

void ForgetBookLearningPositions() {
  book_learn_count = 0;
  std::fill(book_learn_offset, book_learn_offset + kBookLearnSlots, 0);
  std::fill(book_learn_key, book_learn_key + kBookLearnSlots, 0);
  std::fill(book_learn_choices, book_learn_choices + kBookLearnSlots, 0);
}

void ClearLearningRecords() {
  learn_value = 0;
  ForgetBookLearningPositions();
}

LearnedScore ChooseLearnedScore(const int scores[kLearnScores], const int depths[kLearnScores + 1],
                                int current_depth) {
  const int best = *std::max_element(scores, scores + kLearnScores);
  const int* first_worst = std::min_element(scores, scores + kLearnScores);
  // A line that recovered after its worst moment is judged by its best, one
  // that fell away after its best by its worst.
  const bool recovered =
      std::find(first_worst, scores + kLearnScores, best) != scores + kLearnScores;
  LearnedScore learned{recovered ? best : *first_worst, current_depth};
  for (int k = 0; k < kLearnScores; k++)
    if (scores[k] == learned.score) learned.depth = std::max(learned.depth, depths[k + 1]);
  return learned;
}
