// EPD lines in and out: what the reader takes and refuses, the canonical
// form the writer gives, and round trips.
#include "epd/kit/epd_text.h"

#include <gtest/gtest.h>

#include <string>

#include "epd/kit/kit_fixture.h"
#include "epd/kit/kit_strings.h"

namespace {

// The record's text, or "null" when the line does not read.
std::string Reencode(const std::string& line) {
  EPDRecord* record = EPDDecodeRecord(line.c_str());
  // A record's text always has slashes between its ranks, so this word cannot be mistaken for one.
  if (!record) return "null";
  char* text = EPDEncode(record);
  std::string copy = text;
  EPDMemoryRelease(text);
  EPDReleaseRecord(record);
  return copy;
}

constexpr const char* kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Reading is looser than writing. Runs of empty squares are added up, so 44, 53 and 35 each become
// 8, and small slips of case or spacing are mended. Operations are sorted by name in byte order,
// which puts "0x" before "Zz_9". Operands are sorted for am and bm alone, since the order of a
// line of play such as pv carries meaning.
TEST(EpdTextTest, LinesReadAndComeBackInCanonicalForm) {
  struct {
    const char* name;
    const char* line;
    const char* text;
  } cases[] = {
      {"initial position", kInitial, kInitial},
      {"with a line feed", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n", kInitial},
      {"surrounded by white space", " \t rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\tw  KQkq \r-\r\n",
       kInitial},
      {"no kings needed", "8/8/8/8/8/8/8/8 w - -", "8/8/8/8/8/8/8/8 w - -"},
      {"runs that add up", "44/53/35/8/8/8/8/8 b - -", "8/8/8/8/8/8/8/8 b - -"},
      {"capital colour letter", "8/8/8/8/8/8/8/8 W - -", "8/8/8/8/8/8/8/8 w - -"},
      {"black to move", "8/8/8/8/8/8/8/8 B - -", "8/8/8/8/8/8/8/8 b - -"},
      {"some castling", "r3k2r/8/8/8/8/8/8/R3K2R w Kq -", "r3k2r/8/8/8/8/8/8/R3K2R w Kq -"},
      {"en passant in capitals", "4k3/8/8/8/4P3/8/8/4K3 b - E3", "4k3/8/8/8/4P3/8/8/4K3 b - e3"},
      {"en passant square on any rank", "8/8/8/8/8/8/8/8 w - a1", "8/8/8/8/8/8/8/8 w - a1"},
      {"operations sorted", "8/8/8/8/8/8/8/8 w - - id \"x\"; bm e4 Nf3; acd 5;",
       "8/8/8/8/8/8/8/8 w - - acd 5; bm Nf3 e4; id \"x\";"},
      {"operand sorting only for am and bm", "8/8/8/8/8/8/8/8 w - - pv e4 Nf3; am d4 Bb5;",
       "8/8/8/8/8/8/8/8 w - - am Bb5 d4; pv e4 Nf3;"},
      {"an operation without operands", "8/8/8/8/8/8/8/8 w - - noop;", "8/8/8/8/8/8/8/8 w - - noop;"},
      {"white space before the semicolon", "8/8/8/8/8/8/8/8 w - - c0 a  ;",
       "8/8/8/8/8/8/8/8 w - - c0 a;"},
      {"no white space needed after a mnemonic", "8/8/8/8/8/8/8/8 w - - bm-e4;",
       "8/8/8/8/8/8/8/8 w - - bm -e4;"},
      {"quoted operand with a blank and a semicolon", "8/8/8/8/8/8/8/8 w - - c0 \"a b; c\";",
       "8/8/8/8/8/8/8/8 w - - c0 \"a b; c\";"},
      {"quoted operand runs into a symbol", "8/8/8/8/8/8/8/8 w - - c0 \"a\"b;",
       "8/8/8/8/8/8/8/8 w - - c0 \"a\" b;"},
      {"empty quoted operand", "8/8/8/8/8/8/8/8 w - - c0 \"\";", "8/8/8/8/8/8/8/8 w - - c0 \"\";"},
      {"two bm operations in reading order", "8/8/8/8/8/8/8/8 w - - bm e4; bm d4;",
       "8/8/8/8/8/8/8/8 w - - bm e4; bm d4;"},
      {"mnemonics outside the table", "8/8/8/8/8/8/8/8 w - - Zz_9 1; 0x;",
       "8/8/8/8/8/8/8/8 w - - 0x; Zz_9 1;"},
      {"the example", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 id \"test 1\"; bm e5;",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 bm e5; id \"test 1\";"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reencode(c.line), c.text) << c.name;
}

// Each rank must come to exactly eight files: 54 makes nine, and a 9 or a 0 is refused outright.
// Castling letters must keep the order KQkq without repeats. The en passant field has to end at
// white space or the end of the line, so "-;" fails. In the unclosed quote the semicolon is part
// of the operand and ends nothing.
TEST(EpdTextTest, MalformedLinesAreRefused) {
  struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"empty", ""},
      {"white space only", " \t\n"},
      {"a short last rank", "8/8/8/8/8/8/8/7 w - -"},
      {"a slash after the last rank", "8/8/8/8/8/8/8/8/ w - -"},
      {"nine ranks", "8/8/8/8/8/8/8/8/8 w - -"},
      {"a rank too long", "8/8/8/8/8/8/8/54 w - -"},
      {"a nine", "8/8/8/8/8/8/8/9 w - -"},
      {"a zero", "8/8/8/8/8/8/8/08 w - -"},
      {"a ninth man", "8/8/8/8/8/8/8/PPPPPPPPP w - -"},
      {"a letter that is no man", "8/8/8/8/8/8/8/7x w - -"},
      {"a short rank before a slash", "7/8/8/8/8/8/8/8 w - -"},
      {"placement alone", "8/8/8/8/8/8/8/8"},
      {"no castling field", "8/8/8/8/8/8/8/8 w"},
      {"a colour that is no colour", "8/8/8/8/8/8/8/8 x - -"},
      {"colour run on", "8/8/8/8/8/8/8/8 wb - -"},
      {"the line ends after castling", "8/8/8/8/8/8/8/8 w KQkq"},
      {"the line ends after castling and blanks", "8/8/8/8/8/8/8/8 w - "},
      {"castling letters run on", "8/8/8/8/8/8/8/8 w KQkqx -"},
      {"castling out of order", "8/8/8/8/8/8/8/8 w qk -"},
      {"castling repeated", "8/8/8/8/8/8/8/8 w KK -"},
      {"en passant without a rank", "8/8/8/8/8/8/8/8 w - e"},
      {"en passant off the board", "8/8/8/8/8/8/8/8 w - e9"},
      {"en passant run into a semicolon", "8/8/8/8/8/8/8/8 w - -;"},
      {"an operation without its semicolon", "8/8/8/8/8/8/8/8 w - - bm e4"},
      {"an operation with its symbol at the end", "8/8/8/8/8/8/8/8 w - - bm e4;  bm"},
      {"a quoted operand never closed", "8/8/8/8/8/8/8/8 w - - c0 \"abc;"},
      {"a mnemonic that starts with punctuation", "8/8/8/8/8/8/8/8 w - - ;"},
      {"a mnemonic of a dash", "8/8/8/8/8/8/8/8 w - - -a;"},
  };
  for (const auto& c : cases) EXPECT_EQ(EPDDecodeRecord(c.line), nullptr) << c.name;
}

TEST(EpdTextTest, RecordsHoldThePositionSquareBySquare) {
  // The castling letters claim a black rook that is not on the board, and the line still reads:
  // the fields are taken as written and not checked against the position.
  EPDRecord* record = EPDDecodeRecord("4k3/8/8/3pP3/8/8/8/4K2R w Kq d6 hmvc 0;");
  ASSERT_NE(record, nullptr);
  // Squares count from a1 as 0 along the ranks, so a square is its file plus eight times its rank.
  // e1 is 4, h1 is 7, e5 is 4 + 4 * 8 = 36 and e8 is 4 + 7 * 8 = 60.
  EXPECT_EQ(EPDPackedSquare(record->packed_board, 4), EPDWhiteKing);
  EXPECT_EQ(EPDPackedSquare(record->packed_board, 7), EPDWhiteRook);
  EXPECT_EQ(EPDPackedSquare(record->packed_board, 35), EPDBlackPawn);
  EXPECT_EQ(EPDPackedSquare(record->packed_board, 36), EPDWhitePawn);
  EXPECT_EQ(EPDPackedSquare(record->packed_board, 60), EPDBlackKing);
  EXPECT_EQ(EPDPackedSquare(record->packed_board, 0), EPDVacant);
  EXPECT_EQ(record->active_colour, EPDWhite);
  EXPECT_EQ(record->castling, EPDCastleWhiteKing | EPDCastleBlackQueen);
  // d6 is file 3 on rank index 5, so 3 + 5 * 8 = 43.
  EXPECT_EQ(record->ep_square, 43);
  ASSERT_EQ(EPDCountOperations(record), 1);
  EXPECT_STREQ(record->first_operation->mnemonic, "hmvc");
  EPDReleaseRecord(record);
}

TEST(EpdTextTest, EncodingNormalisesTheRecordInPlace) {
  EPDRecord* record = EPDNewRecord();
  // A new record starts with a colour that is neither side, so one is chosen before the record is
  // encoded.
  record->active_colour = EPDWhite;
  // The operations go in as pv, acd, bm, and the bm operands as e4, Bb5, so neither list is in
  // canonical order yet.
  EPDSetSymbolOperation(record, EPDOpPv, "e4");
  EPDSetIntegerOperation(record, EPDOpAcd, 7);
  EPDOperation* bm = EPDNewOperation(EPDOpBm);
  EPDAppendOperand(bm, EPDNewSymbolOperand("e4"));
  EPDAppendOperand(bm, EPDNewSymbolOperand("Bb5"));
  // From here on the record owns bm and its operands, which are released with it at the end. The
  // pointer is kept to look at the operation again after encoding.
  EPDAppendOperation(record, bm);
  char* text = EPDEncode(record);
  EXPECT_STREQ(text, "8/8/8/8/8/8/8/8 w - - acd 7; bm Bb5 e4; pv e4;");
  EPDMemoryRelease(text);
  // Encoding has a lasting effect on its argument: the operations and the bm operands are now
  // sorted in the record itself. Code that holds on to first_operation or last_operation must read
  // them again after a call.
  EXPECT_STREQ(record->first_operation->mnemonic, "acd");
  EXPECT_STREQ(record->last_operation->mnemonic, "pv");
  EXPECT_STREQ(bm->first_operand->text, "Bb5");
  EPDReleaseRecord(record);
}

TEST(EpdTextTest, LongLinesHaveNoLimit) {
  // The comment appears twice, once quoted and once as a symbol, so the line is more than 200000
  // characters long and both kinds of operand are tried far beyond a usual buffer.
  std::string comment(100000, 'a');
  const std::string line = std::string(kInitial) + " c0 \"" + comment + "\"; id " + comment + ";";
  // The line is already canonical, with c0 before id, so it must come back unchanged.
  EXPECT_EQ(Reencode(line), line);
}

TEST(EpdTextTest, EncodedRecordsReadBackToTheSameText) {
  const char* lines[] = {
      "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R b KQkq - bm O-O; c0 \"x\";",
      "8/8/8/8/8/8/8/8 b - e6 a 1 2 3; b \"\" 4;",
      "K7/8/8/8/8/8/8/7k w - - ce -32765; dm -2; pv Kb8 Kg1;",
  };
  // The first pass may change the line, but its result must be a fixed point: reading and writing
  // it again gives the same text. The lines cover castling moves, an empty quoted operand and
  // negative numbers.
  for (const char* line : lines) {
    const std::string once = Reencode(line);
    // This check is needed because a refused line gives "null", which is itself refused and gives
    // "null" again, so the comparison below would pass.
    ASSERT_NE(once, "null") << line;
    EXPECT_EQ(Reencode(once), once) << line;
  }
}

}  // namespace
