// SAN out of the kit in its twelve styles, and the tolerant reader: the
// spellings it must take and refuse, and its answers checked against trying
// every style in stepping order, as the reader is defined.
#include "epd/kit/kit_san.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "epd/kit/kit_fixture.h"

namespace {

using KitSanTest = KitTest;

// Marks a move whose origin needs both file and rank to be unambiguous, such as Qh4xe1 with other
// queens on the same file and on the same rank.
constexpr uint16_t kBoth = EPDFlagSanFile | EPDFlagSanRank;

// Builds a move by hand, with no position behind it and no check that it is legal, so the writer
// tests can combine flags freely. The casts are needed because brace initialisation does not allow
// an int variable to narrow to int16_t.
EPDMove Move(uint16_t flags, int from, int to, EPDCode moving, EPDCode captured,
             int special = EPDSpecialRegular) {
  return {flags, static_cast<int16_t>(from), static_cast<int16_t>(to), moving, captured,
          static_cast<int16_t>(special)};
}

// Building the string stops at the first NUL, so the padding after the text does not take part in
// comparisons.
std::string Styled(const EPDMove& move, const EPDSANStyle& style) {
  char text[EPDSANSize];
  EPDMoveToSANStyled(move, text, style);
  return text;
}

// These are plain tests without the kit fixture: no position is loaded, so disambiguation, check
// and mate marks have to come from the flags stored in the move.
TEST(KitSanWriterTest, StandardSanOfEveryKindOfMove) {
  // Squares count from a1 = 0, so 57 to 51 is b8 to d7. The en-passant row has a vacant captured
  // field and still gets its x, which must therefore come from the special code. A move flagged as
  // both check and mate gets the mate mark alone.
  struct {
    const char* name;
    EPDMove move;
    const char* san;
  } cases[] = {
      {"knight with its file", Move(EPDFlagSanFile, 57, 51, EPDBlackKnight, EPDVacant), "Nbd7"},
      {"rook with its rank", Move(EPDFlagSanRank, 4, 12, EPDWhiteRook, EPDVacant), "R1e2"},
      {"queen with both, mating capture",
       Move(kBoth | EPDFlagCheck | EPDFlagCheckmate, 31, 4, EPDBlackQueen, EPDWhiteRook),
       "Qh4xe1#"},
      {"pawn capture", Move(0, 28, 35, EPDWhitePawn, EPDBlackPawn), "exd5"},
      {"en passant", Move(0, 36, 43, EPDWhitePawn, EPDVacant, EPDSpecialEnPassant), "exd6"},
      {"promotion with check",
       Move(EPDFlagCheck, 52, 60, EPDWhitePawn, EPDVacant, EPDSpecialPromoteQueen), "e8=Q+"},
      {"underpromotion capture", Move(0, 9, 0, EPDBlackPawn, EPDWhiteRook, EPDSpecialPromoteKnight),
       "bxa1=N"},
      {"queen-side castling", Move(0, 4, 2, EPDWhiteKing, EPDVacant, EPDSpecialCastleQueen),
       "O-O-O"},
      {"king-side castling, black", Move(0, 60, 62, EPDBlackKing, EPDVacant, EPDSpecialCastleKing),
       "O-O"},
      {"an illegal move", Move(EPDFlagIllegal, 4, 12, EPDWhiteKing, EPDVacant), "*Ke2"},
      {"a stalemating move writes no mark",
       Move(EPDFlagStalemate | EPDFlagDraw, 46, 53, EPDWhiteQueen, EPDVacant), "Qf7"},
  };
  for (const auto& c : cases) EXPECT_EQ(KitSan(c.move), c.san) << c.name;
}

TEST(KitSanWriterTest, EachStyleOptionChangesWhatItNames) {
  // One move per subject, so that a row below differs from standard SAN only by the options it
  // names. The knight needs its file and the rook its rank; the plain knight needs neither and
  // shows when an origin is added without need.
  const EPDMove knight = Move(EPDFlagSanFile, 57, 51, EPDBlackKnight, EPDVacant);
  const EPDMove plain_knight = Move(0, 6, 21, EPDWhiteKnight, EPDVacant);
  const EPDMove rook = Move(EPDFlagSanRank, 4, 12, EPDWhiteRook, EPDVacant);
  const EPDMove push = Move(0, 12, 28, EPDWhitePawn, EPDVacant);
  const EPDMove capture = Move(EPDFlagCheck, 28, 35, EPDWhitePawn, EPDBlackPawn);
  const EPDMove en_passant = Move(0, 36, 43, EPDWhitePawn, EPDVacant, EPDSpecialEnPassant);
  const EPDMove promotion = Move(0, 52, 60, EPDWhitePawn, EPDVacant, EPDSpecialPromoteQueen);
  const EPDMove castling = Move(0, 4, 6, EPDWhiteKing, EPDVacant, EPDSpecialCastleKing);
  const EPDMove long_castling = Move(0, 4, 2, EPDWhiteKing, EPDVacant, EPDSpecialCastleQueen);
  const EPDMove mate = Move(EPDFlagCheck | EPDFlagCheckmate, 39, 53, EPDWhiteQueen, EPDBlackPawn);
  const EPDMove draw = Move(EPDFlagStalemate | EPDFlagDraw, 46, 53, EPDWhiteQueen, EPDVacant);
  const EPDMove king = Move(0, 4, 12, EPDWhiteKing, EPDVacant);
  // Fields that a row leaves out are zero, which stands for the standard form. In the origin
  // options 1 writes the part always and 2 only when the other part is needed, so the rook flagged
  // for its rank becomes Re1e2. A pawn push is its file, the origin rank if asked for, the dash,
  // the target file if the origin file is asked for, and the target rank: hence e-4, ee4, e24 and
  // e2-e4.
  struct {
    const char* name;
    EPDMove move;
    EPDSANStyle style;
    const char* text;
  } cases[] = {
      {"capture mark none", capture, {.capture_mark = 1}, "ed5+"},
      {"capture mark colon", capture, {.capture_mark = 2}, "e:d5+"},
      {"capture mark star", capture, {.capture_mark = 3}, "e*d5+"},
      {"capture mark dash", capture, {.capture_mark = 4}, "e-d5+"},
      {"lower case", knight, {.lower_case = 1}, "nbd7"},
      {"no check mark", capture, {.check_mark = 1}, "exd5"},
      {"check as ch", capture, {.check_mark = 2}, "exd5ch"},
      {"castling with zeros", long_castling, {.castling_form = 1}, "0-0-0"},
      {"castling without dashes", castling, {.castling_form = 2}, "OO"},
      {"castling as zeros without dashes", long_castling, {.castling_form = 3}, "000"},
      {"castling as a king move", castling, {.castling_form = 4}, "Kg1"},
      {"castling as a long king move", castling,
       {.castling_form = 4, .move_dash = 1, .origin_file = 1, .origin_rank = 1}, "Ke1-g1"},
      {"promotion letter alone", promotion, {.promotion_form = 1}, "e8Q"},
      {"promotion after a slash", promotion, {.promotion_form = 2}, "e8/Q"},
      {"promotion in parentheses", promotion, {.promotion_form = 3}, "e8(Q)"},
      {"pawn capture names the file", capture, {.pawn_capture_target = 1}, "exd+"},
      {"no mate mark", mate, {.mate_mark = 1}, "Qxf7"},
      {"mate as check", mate, {.mate_mark = 2}, "Qxf7+"},
      {"mate as double check", mate, {.mate_mark = 3}, "Qxf7++"},
      {"en passant suffix", en_passant, {.ep_suffix = 1}, "exd6ep"},
      {"draw mark", draw, {.draw_mark = 1}, "Qf7="},
      {"dash for a piece", knight, {.move_dash = 1}, "Nb-d7"},
      {"dash for a pawn push", push, {.move_dash = 1}, "e-4"},
      {"no dash for a capture", capture, {.move_dash = 1}, "exd5+"},
      {"origin file always", plain_knight, {.origin_file = 1}, "Ngf3"},
      {"origin file when the rank is needed", rook, {.origin_file = 2}, "Re1e2"},
      {"origin file not needed", plain_knight, {.origin_file = 2}, "Nf3"},
      {"origin rank always", plain_knight, {.origin_rank = 1}, "N1f3"},
      {"origin rank when the file is needed", knight, {.origin_rank = 2}, "Nb8d7"},
      {"pawn push with the target file", push, {.origin_file = 1}, "ee4"},
      {"pawn push with the origin rank", push, {.origin_rank = 1}, "e24"},
      {"pawn push in coordinates", push, {.origin_file = 1, .origin_rank = 1}, "e2e4"},
      {"pawn push with a dash", push, {.move_dash = 1, .origin_file = 1, .origin_rank = 1},
       "e2-e4"},
      {"pawn capture from its square", capture, {.origin_rank = 1}, "e4xd5+"},
      {"king from its file", king, {.origin_file = 1}, "Kee2"},
      {"king in coordinates with a dash", king, {.move_dash = 1, .origin_file = 1, .origin_rank = 1},
       "Ke1-e2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Styled(c.move, c.style), c.text) << c.name;
}

TEST(KitSanWriterTest, TheTextIsPaddedWithNulBytes) {
  char text[EPDSANSize];
  // Filling the buffer with a visible character first means that a zero found later was written by
  // the call and was not there by chance.
  memset(text, 'x', sizeof text);
  EPDMoveToSAN(Move(0, 4, 2, EPDWhiteKing, EPDVacant, EPDSpecialCastleQueen), text);
  EXPECT_EQ(std::string(text, 5), "O-O-O");
  // The padding runs to the end of the buffer, not just to one terminating byte.
  for (int i = 5; i < EPDSANSize; i++) EXPECT_EQ(text[i], 0) << i;
}

TEST(KitSanWriterTest, TheLongestStyledTextFitsItsBuffer) {
  // An illegal capture-promotion with every addition: 14 characters.
  const EPDMove move = Move(EPDFlagIllegal | EPDFlagCheck | EPDFlagCheckmate | EPDFlagDraw, 51,
                            58, EPDWhitePawn, EPDBlackBishop, EPDSpecialPromoteQueen);
  const EPDSANStyle style = {.capture_mark = 2, .promotion_form = 3, .mate_mark = 3,
                             .draw_mark = 1, .origin_rank = 1};
  EXPECT_EQ(Styled(move, style), "*d7:c8(Q)++=");
}

TEST(KitSanOptionsTest, TheOdometerVisitsEveryStyleOnceAndReportsTheTurn) {
  // A limit is the number of values a field takes, so a field with limit 1 stays at zero. Four
  // fields have more than one value here, which gives 5 * 2 * 2 * 3 = 60 styles.
  const int16_t limits[EPDSANStyleFields] = {5, 2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1};
  EPDSANStyle style{};
  std::set<std::vector<int>> seen;
  int steps = 0;
  // The body runs before the first step because the all-zero style counts as a style too. The
  // stepping function returns nonzero when every field has wrapped round to zero, which ends the
  // loop.
  do {
    seen.insert({style.capture_mark, style.lower_case, style.move_dash, style.origin_file});
    EXPECT_EQ(style.check_mark, 0);
    EXPECT_EQ(style.origin_rank, 0);
    steps++;
  } while (!EPDSANOptionsNext(style, limits));
  EXPECT_EQ(steps, 5 * 2 * 2 * 3);
  // As many distinct combinations as steps means that none was visited twice; with the count of 60
  // above, none was left out either.
  EXPECT_EQ(static_cast<int>(seen.size()), steps);
  // The first field turns fastest.
  EPDSANStyle next{};
  // One step from zero changes the first field and reports no wrap. The order matters to the
  // reader, where an earlier style wins when two styles write the same text.
  EXPECT_EQ(EPDSANOptionsNext(next, limits), 0);
  EXPECT_EQ(next.capture_mark, 1);
  EXPECT_EQ(next.lower_case, 0);
}

TEST_F(KitSanTest, TheReaderTakesTheSpellingsOfEveryStyle) {
  // A text is accepted when some style writes it for a move in the list, so a refusal means that
  // no style does. Nd2 is refused because a needed file is never dropped, e4! because no style
  // writes an annotation, and Ra8++ for a simple check because the double plus stands for mate.
  // The last two rows turn on case: bc4 matches the pawn capture as written before any lower-case
  // style is reached, while Bc4 matches the bishop move exactly.
  struct {
    const char* name;
    const char* epd;
    const char* text;
    const char* move;  // null: no move
  } cases[] = {
      {"standard pawn move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e4", "e2e4"},
      {"capital pawn move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "E4", "e2e4"},
      {"coordinates", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e2e4", "e2e4"},
      {"coordinates with a dash", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       "e2-e4", "e2e4"},
      {"target file", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "ee4", "e2e4"},
      {"origin rank", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e24", "e2e4"},
      {"descriptive notation", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "P-K4",
       nullptr},
      {"knight", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "Nf3", "g1f3"},
      {"knight in lower case", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "nf3",
       "g1f3"},
      {"knight in capitals", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "NF3",
       "g1f3"},
      {"knight from its square", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "Ng1f3",
       "g1f3"},
      {"knight with a dash", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "Ng1-f3",
       "g1f3"},
      {"knight dash alone", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "N-f3",
       "g1f3"},
      {"knight with a file not needed", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       "Ngf3", "g1f3"},
      {"an input of sixteen characters", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       "e4              ", nullptr},
      {"an empty input", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "", nullptr},
      {"trailing annotation", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e4!",
       nullptr},
      {"needed file given", "4k3/8/8/8/8/5N2/8/1N2K3 w - -", "Nbd2", "b1d2"},
      {"needed file missing", "4k3/8/8/8/8/5N2/8/1N2K3 w - -", "Nd2", nullptr},
      {"castling", "4k3/8/8/8/8/8/8/4K2R w K -", "O-O", "e1g1"},
      {"castling with zeros", "4k3/8/8/8/8/8/8/4K2R w K -", "0-0", "e1g1"},
      {"castling without dashes", "4k3/8/8/8/8/8/8/4K2R w K -", "OO", "e1g1"},
      {"castling zeros without dashes", "4k3/8/8/8/8/8/8/4K2R w K -", "00", "e1g1"},
      {"castling in lower case", "4k3/8/8/8/8/8/8/4K2R w K -", "o-o", "e1g1"},
      {"castling as a king move", "4k3/8/8/8/8/8/8/4K2R w K -", "Kg1", "e1g1"},
      {"castling as coordinates", "4k3/8/8/8/8/8/8/4K2R w K -", "Ke1g1", "e1g1"},
      {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", "e5d6"},
      {"en passant with its suffix", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6ep", "e5d6"},
      {"en passant without the mark", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "ed6", "e5d6"},
      {"en passant to the file", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd", "e5d6"},
      {"en passant to the file without the mark", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "ed",
       "e5d6"},
      {"en passant from its square", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5xd6", "e5d6"},
      {"en passant with points", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6e.p.", nullptr},
      {"promotion", "8/4P3/8/8/8/8/k7/6K1 w - -", "e8=Q", "e7e8q"},
      {"promotion letter alone", "8/4P3/8/8/8/8/k7/6K1 w - -", "e8Q", "e7e8q"},
      {"promotion after a slash", "8/4P3/8/8/8/8/k7/6K1 w - -", "e8/Q", "e7e8q"},
      {"promotion in parentheses", "8/4P3/8/8/8/8/k7/6K1 w - -", "e8(Q)", "e7e8q"},
      {"promotion in lower case", "8/4P3/8/8/8/8/k7/6K1 w - -", "e8=q", "e7e8q"},
      {"promotion lower case alone", "8/4P3/8/8/8/8/k7/6K1 w - -", "e8q", "e7e8q"},
      {"underpromotion", "8/4P3/8/8/8/8/k7/6K1 w - -", "e8=N", "e7e8n"},
      {"mate", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "Ra8#", "a1a8"},
      {"mate as check", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "Ra8+", "a1a8"},
      {"mate as double check", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "Ra8++", "a1a8"},
      {"mate without a mark", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "Ra8", "a1a8"},
      {"check", "7k/8/8/8/8/8/8/R5K1 w - -", "Ra8+", "a1a8"},
      {"check as ch", "7k/8/8/8/8/8/8/R5K1 w - -", "Ra8ch", "a1a8"},
      {"check without its mark", "7k/8/8/8/8/8/8/R5K1 w - -", "Ra8", "a1a8"},
      {"check as double check", "7k/8/8/8/8/8/8/R5K1 w - -", "Ra8++", nullptr},
      {"mate as a capture", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -",
       "Qxf7#", "h5f7"},
      {"mate as a capture without its marks",
       "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", "Qf7", "h5f7"},
      {"a pawn capture without its mark before a folded bishop move",
       "4k3/8/8/8/2p5/1P6/8/4KB2 w - -", "bc4", "b3c4"},
      {"the bishop in capitals", "4k3/8/8/8/2p5/1P6/8/4KB2 w - -", "Bc4", "f1c4"},
  };
  for (const auto& c : cases) {
    // Loading has to come first for each row, because the reader picks from the moves of the
    // current position and the same text can mean another move elsewhere.
    LoadKitPosition(c.epd);
    const EPDMove* move = EPDSANDecode(c.text);
    if (!c.move) {
      // The message is evaluated only when the expectation fails, so the pointer is dereferenced
      // only when it is not null.
      EXPECT_EQ(move, nullptr) << c.name << ": " << KitCoordinates(*move);
      continue;
    }
    ASSERT_NE(move, nullptr) << c.name;
    EXPECT_EQ(KitCoordinates(*move), c.move) << c.name;
  }
}

// The reader as defined: every style in stepping order, each move in list
// order within it. For one position it maps each text that some style
// writes to the first (style, move) that writes it, once as written and
// once for the folded comparison.
struct Oracle {
  // A pair holds the style's index first and the move's index second, so comparing two pairs finds
  // the earlier style and then the earlier move. Texts of lower-case styles are kept apart because
  // they are matched against the folded input, the others against the input as typed.
  std::unordered_map<std::string, std::pair<int, int>> exact, folded;
};

// Works on the current move list, so the position must be loaded before the call. The answer holds
// move indices, which lose their meaning as soon as another list is generated.
Oracle BuildOracle() {
  Oracle oracle;
  int16_t limits[EPDSANStyleFields];
  // The limits come from the reader's own function, so the oracle steps through the same set of
  // styles in the same order.
  EPDSANDecodeLimits(limits);
  EPDSANStyle style{};
  int index = 0;
  do {
    for (int i = 0; i < EPDCurrentMoveList.count; i++) {
      char text[EPDSANSize];
      EPDMoveToSANStyled(EPDCurrentMoveList.items[i], text, style);
      auto& table = style.lower_case ? oracle.folded : oracle.exact;
      // Inserting with emplace leaves an existing entry alone. As the style index only rises and
      // moves are taken in list order, the entry that stays is the first one.
      table.emplace(text, std::make_pair(index, i));
    }
    // Counted once per style, after all its moves, so that the index stands for the place in the
    // stepping order.
    index++;
  } while (!EPDSANOptionsNext(style, limits));
  return oracle;
}

// Looks the input up in both tables and takes the smaller pair, which is the match a search
// through the styles would meet first. The result is an index into the move list, or -1 for no
// move.
int OracleAnswer(const Oracle& oracle, const std::string& input) {
  std::string fold = input;
  // Only the letters A to Z are folded; digits and marks stay, so 0-0 and O-O remain different
  // texts.
  for (char& c : fold)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // The starting value loses against any real match, and its second part is the answer when
  // neither table has the text.
  std::pair<int, int> best = {INT32_MAX, -1};
  if (auto it = oracle.exact.find(input); it != oracle.exact.end()) best = std::min(best, it->second);
  if (auto it = oracle.folded.find(fold); it != oracle.folded.end()) best = std::min(best, it->second);
  // Each table text was written with its terminator into a buffer of EPDSANSize bytes, so an input
  // of that length or more cannot be one of them.
  return input.size() >= EPDSANSize ? -1 : best.second;
}

TEST_F(KitSanTest, TheReaderAnswersAsTryingEveryStyleInTurnWould) {
  // Each position brings a few of the styles' subjects (the full product of
  // all twelve fields would take the oracle minutes).
  const char* positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // pushes, knights
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",                      // castling, checks, captures
      "4k3/1P4P1/8/2pP4/8/8/8/4K3 w - c6",                     // promotions, en passant
      "7k/8/5KQ1/8/8/8/8/8 w - -",                              // mate, stalemate
      "6k1/5ppp/8/8/8/1Q6/8/RR4K1 w - -",                      // disambiguation
      "4k3/8/8/8/2p5/1P6/8/B3KB2 w - -",                       // pawn and bishop to c4
  };
  // The seed fixes the numbers drawn, but they are applied to texts in the order of an unordered
  // map, so another standard library may test other variants.
  std::mt19937 random(7);
  for (const char* epd : positions) {
    LoadKitPosition(epd);
    // Built once for each position and then used for all its inputs, since the move list does not
    // change in between.
    const Oracle oracle = BuildOracle();
    std::vector<std::string> inputs;
    for (const auto& [text, where] : oracle.exact) inputs.push_back(text);
    for (const auto& [text, where] : oracle.folded) inputs.push_back(text);
    // Mixed case, a character dropped or doubled, and text of no move.
    const size_t written = inputs.size();
    for (size_t i = 0; i < written; i++) {
      std::string text = inputs[i];
      // About half of the lower-case letters become capitals. Other characters are left as they
      // are, including letters that are capitals already.
      for (char& c : text)
        if (random() % 2) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
      inputs.push_back(text);
      // Dropping a character from a text of length one would leave it empty, and the empty input
      // is in the fixed list below.
      if (inputs[i].size() > 1) {
        std::string shorter = inputs[i];
        shorter.erase(random() % shorter.size(), 1);
        inputs.push_back(shorter);
        std::string longer = inputs[i];
        const size_t at = random() % longer.size();
        // Inserting the character at its own position doubles it, so e4 becomes ee4 or e44. The
        // first of these can be a valid spelling, which is why the oracle decides and not the
        // test.
        longer.insert(at, 1, longer[at]);
        inputs.push_back(longer);
      }
    }
    // None of these needs to be wrong in each position, because the expected answer is looked up
    // for them as well.
    for (const char* junk : {"", "-", "x", "O-O-O-O", "Kxe8", "a9", "exd6e.p.", "Qh4xe1##"})
      inputs.push_back(junk);
    for (const std::string& input : inputs) {
      const EPDMove* move = EPDSANDecodeFlexible(input.c_str());
      const int expected = OracleAnswer(oracle, input);
      // The reader returns a pointer into the current move list, so the difference from its start
      // is the move's index. Null becomes -1, the oracle's value for no move.
      const int got = move ? static_cast<int>(move - EPDCurrentMoveList.items) : -1;
      // An assertion and not an expectation, so that the first difference ends the test with its
      // position and input instead of thousands of messages.
      ASSERT_EQ(got, expected) << epd << " \"" << input << "\"";
    }
  }
}

TEST_F(KitSanTest, GeneratedFlagsAreCopiedOnlyFromAnEqualMove) {
  LoadKitPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
  // A copy is taken so that clearing its flags leaves the generated move intact; that move is the
  // source from which they are to be restored.
  EPDMove mate = *FindKitMove("a1a8");
  mate.flags = 0;
  EPDCopyGeneratedFlags(mate);
  // The mate mark can only have come back from the list, as the copy's flags were zero before the
  // call.
  EXPECT_EQ(KitSan(mate), "Ra8#");
  EPDMove missing = mate;
  // Square 63 is h8, which the rook on a1 cannot reach, so no move in the list equals this one and
  // the flag set beforehand must stay as it is.
  missing.to = 63;
  missing.flags = EPDFlagIllegal;
  EPDCopyGeneratedFlags(missing);
  EXPECT_EQ(missing.flags, EPDFlagIllegal);
}

}  // namespace
