// The "personality list" output. It goes straight to the stream, not through
// the masked printer, so it is shown whatever the display mask says.
#include <cstdio>

#include "eval/personality.h"

namespace {

const char kBoardFooter[] =
    "    ----------------------------------       ---------------------------------\n"
    "      a   b   c   d   e   f   g   h        "
    "      a   b   c   d   e   f   g   h\n";

// Two boards side by side, rank 8 at the top.
void PrintTwoBoards(std::FILE* out, const int* left, const int* right) {
  std::fputs("    ----------- Middlegame -----------   ", out);
  std::fputs("    ------------- Endgame -----------\n", out);
  for (int rank = 7; rank >= 0; rank--) {
    std::fputs("    ", out);
    // Squares count from a1, so rank * 8 + file starts at a8, index 56, on the first printed row.
    // Both arrays must hold 64 values.
    for (int file = 0; file < 8; file++) std::fprintf(out, "%3d ", left[rank * 8 + file]);
    std::fprintf(out, "  |  %d  |", rank + 1);
    std::fputs("  ", out);
    for (int file = 0; file < 8; file++) std::fprintf(out, "%3d ", right[rank * 8 + file]);
    std::fputs("\n", out);
  }
  std::fputs(kBoardFooter, out);
}

}  // namespace

// A piece/square term's White middlegame board beside its White endgame one.
void PrintTermBoardsSecond(std::FILE* out, const PersonalityTerm& term) {
  // The layout is [phase][colour][square] with White second: White's middlegame board starts at
  // 64, and its endgame board at 128 + 64 = 192. The term must therefore have 256 values.
  PrintTwoBoards(out, term.value + 64, term.value + 192);
}

void PrintTermBoards(std::FILE* out, const PersonalityTerm& term) {
  PrintTwoBoards(out, term.value, term.value + 64);
}

// Prints exactly term.size values. A size of 0 is not read as one value here, so a vector term
// must state its real length.
void PrintTermRow(std::FILE* out, const PersonalityTerm& term) {
  std::fputs("   ", out);
  for (int i = 0; i < term.size; i++) std::fprintf(out, "%4d ", term.value[i]);
  std::fputs("\n", out);
}

// Reads 16 values without looking at term.size, so each type 6 slot must point at 16 or more.
void PrintTermRows(std::FILE* out, const PersonalityTerm& term) {
  std::fputs("    ----------- Middlegame ------------ ", out);
  std::fputs("    ------------- Endgame ------------\n", out);
  std::fputs("    ", out);
  for (int i = 0; i < 8; i++) std::fprintf(out, "%3d ", term.value[i]);
  std::fputs("  |     |", out);
  std::fputs("  ", out);
  for (int i = 8; i < 16; i++) std::fprintf(out, "%3d ", term.value[i]);
  std::fputs("\n", out);
}

void ListPersonalityTerms(std::FILE* out) {
  const char rule[] = "==================================================\n";
  std::fputs("\n", out);
  for (int slot = 0; slot < kPersonalityTerms; slot++) {
    const PersonalityTerm& term = personality_terms[slot];
    // Skips empty slots, including the zeroed ones after the last defined term. Headings pass this
    // test although their value pointer is null; case 0 prints only the description and never
    // touches value.
    if (term.description == nullptr) continue;
    switch (term.type) {
      case 0:
        std::fputs(rule, out);
        std::fprintf(out, "=         %s  =\n", term.description);
        std::fputs(rule, out);
        break;
      case 1:
        std::fprintf(out, "%3d  %s %7d\n", slot, term.description, term.value[0]);
        break;
      case 2:
        std::fprintf(out, "%3d  %s %7d (mg) %7d (eg)\n", slot, term.description, term.value[0],
                     term.value[1]);
        break;
      // Types 3 to 6 share the title line, and then the type picks the one listing that knows the
      // layout of their values.
      default:
        std::fprintf(out, "%3d  %s\n", slot, term.description);
        if (term.type == 3) PrintTermBoardsSecond(out, term);
        if (term.type == 4) PrintTermBoards(out, term);
        if (term.type == 5) PrintTermRow(out, term);
        if (term.type == 6) PrintTermRows(out, term);
        break;
    }
  }
  std::fputs("\n", out);
}
