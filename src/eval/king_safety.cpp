#include "eval/king_safety.h"

#include <algorithm>
#include <cstdint>

#include "eval/personality.h"

int king_safety_table[kKingSafetyRows][kKingSafetyColumns];

namespace {

constexpr Bitboard kFileA = 0x0101010101010101ull;
constexpr Bitboard kFilesAD = kFileA * 0x0F;
constexpr Bitboard kFilesEH = kFileA * 0xF0;

// The shelter defects of colour's pawn record for a king on file.
int ShelterForFile(const PawnHashEntry& record, int colour, int file) {
  if (file <= 2) return record.defects_abc[colour];
  if (file == 3) return record.defects_d[colour];
  if (file == 4) return record.defects_e[colour];
  return record.defects_fgh[colour];
}

}  // namespace

void BuildKingSafetyTable() {
  for (int a = 0; a < kKingSafetyRows; a++) {
    for (int b = 0; b < kKingSafetyColumns; b++) {
      // 64-bit and bounded: the vectors are user terms, and a value beyond a
      // mate score would mean nothing while a 32-bit overflow would wrap.
      const int64_t shield = king_safety_pawn_shield[a];
      const int64_t tropism = king_safety_tropism[b];
      const int64_t value =
          ((shield * 100 + 10000 + tropism * (shield + 100)) / 100 * 180 - 18000) / 100;
      king_safety_table[a][b] = static_cast<int>(std::clamp<int64_t>(value, -kMate, kMate));
    }
  }
}

void ScoreKingSafety(SearchBlock* block, int colour, int ply) {
  const Position& p = block->position;
  const int enemy = colour ^ 1;
  const int k = p.king_square[colour];
  int mg = 0, eg = 0;
  const Bitboard pawns = p.bitboards[black][pawn] | p.bitboards[white][pawn];
  if (pawns) {
    // A king belongs where the pawns are once the pieces come off.
    const int(*placement)[64] = !(pawns & kFilesEH)   ? king_pst_qside_pawns
                                : !(pawns & kFilesAD) ? king_pst_kside_pawns
                                                      : king_pst_normal;
    eg += placement[colour][k];
  }
  if (block->can_attack_king[enemy]) {
    const PawnHashEntry& record = block->pawn_score;
    const int castle = block->status[ply].castle[colour];
    int defects;
    if (castle < 1) {
      defects = ShelterForFile(record, colour, File(k));
    } else {
      // A king that may still castle is judged by the best shelter it can
      // reach, but never as safe as one already behind its pawns.
      const int e_group = record.defects_e[colour];
      if (castle == 3) {
        defects = std::min({static_cast<int>(record.defects_fgh[colour]), e_group,
                            static_cast<int>(record.defects_abc[colour])});
      } else if (castle == 1) {
        defects = std::min<int>(e_group, record.defects_fgh[colour]);
      } else {
        defects = std::min<int>(e_group, record.defects_abc[colour]);
      }
      defects = std::max(defects, 3);
    }
    // Both indexes stay inside the table whatever the shelter and tropism
    // terms are set to; the clamped tropism is kept for the "score" display.
    defects = std::clamp(defects, 0, kKingSafetyRows - 1);
    const int tropism = std::clamp(block->king_tropism[enemy], 0, kKingSafetyColumns - 1);
    block->king_tropism[enemy] = tropism;
    mg -= king_safety_table[defects][tropism];
  }
  const int sign = 2 * colour - 1;
  block->score_mg += sign * mg;
  block->score_eg += sign * eg;
}
