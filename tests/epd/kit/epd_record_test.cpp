// Records, operations and operands: building, finding, editing, copying,
// sorting and releasing them.
#include "epd/kit/epd_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "epd/kit/epd_text.h"
#include "epd/kit/kit_strings.h"

namespace {

// Builds and edits the kit's records, in which a record holds a linked list of operations and each
// operation a doubly linked list of operands, and checks who owns and releases each part. Most
// tests decode a line, change it and compare texts: Text() shows the record as it is encoded, with
// its operations in normalised order, while Operands() shows one operation's list as it is linked
// at that moment. The last tests cover what the records rest on: heap strings, character classes
// and the bounded line reader.
std::string Text(EPDRecord* record) {
  char* text = EPDEncode(record);
  std::string copy = text;
  EPDMemoryRelease(text);
  return copy;
}

// Joins the operands with commas in list order. An operand with empty text shows as nothing before
// or after its comma; one whose text is null must not be passed here.
std::string Operands(const EPDOperation* operation) {
  std::string text;
  for (const EPDOperand* operand = operation->first_operand; operand; operand = operand->next) {
    if (operand != operation->first_operand) text += ',';
    text += operand->text;
  }
  return text;
}

TEST(EpdRecordTest, AFreshRecordIsEmpty) {
  EPDRecord* record = EPDNewRecord();
  for (int square = 0; square < 64; square++)
    EXPECT_EQ(EPDPackedSquare(record->packed_board, square), EPDVacant) << square;
  // In the kit 0 is White and 1 is Black, so 2 means that no side is set yet.
  EXPECT_EQ(record->active_colour, 2);
  EXPECT_EQ(record->castling, 0);
  // Square 0 is a real square, so -1 marks the absence of an en passant square.
  EXPECT_EQ(record->ep_square, -1);
  EXPECT_EQ(record->first_operation, nullptr);
  EXPECT_EQ(record->last_operation, nullptr);
  EPDOperand* operand = EPDAllocOperand();
  EXPECT_EQ(operand->kind, EPDOperandUnset);
  EXPECT_EQ(operand->text, nullptr);
  EPDReleaseOperand(operand);
  EPDReleaseRecord(record);
  // Releasing null is allowed for all three kinds and does nothing.
  EPDReleaseRecord(nullptr);
  EPDReleaseOperation(nullptr);
  EPDReleaseOperand(nullptr);
}

TEST(EpdRecordTest, OperandsFromValuesAndTheOpcodeTable) {
  // A number is stored as its decimal text in a symbol operand; there is no separate kind for
  // integers.
  EPDOperand* negative = EPDNewIntegerOperand(-5);
  EXPECT_STREQ(negative->text, "-5");
  EXPECT_EQ(negative->kind, EPDOperandSymbol);
  EPDReleaseOperand(negative);
  // The value is above 2147483647, the largest signed 32-bit number, so a narrower conversion
  // would spoil it.
  EPDOperand* large = EPDNewIntegerOperand(3195901860LL);
  EXPECT_STREQ(large->text, "3195901860");
  EPDReleaseOperand(large);
  // The least 64-bit value has no positive counterpart in its type, so a conversion that simply
  // negated it would overflow.
  EPDOperand* least = EPDNewIntegerOperand(INT64_MIN);
  EXPECT_STREQ(least->text, "-9223372036854775808");
  EPDReleaseOperand(least);
  // Ties the named indices to their places in the table, so that an entry put in without moving
  // the constants is noticed.
  struct {
    int index;
    const char* mnemonic;
  } cases[] = {{EPDOpAcd, "acd"}, {EPDOpAm, "am"},    {EPDOpBm, "bm"},      {EPDOpCe, "ce"},
               {EPDOpFmvn, "fmvn"}, {EPDOpHmvc, "hmvc"}, {EPDOpPtp, "ptp"}, {EPDOpPv, "pv"},
               {EPDOpRefcom, "refcom"}, {EPDOpRefreq, "refreq"}, {50, "v9"}, {18, "draw_accept"}};
  for (const auto& c : cases) EXPECT_STREQ(EPDOpcodeName(c.index), c.mnemonic) << c.mnemonic;
  // Each name must be strictly greater than the one before, which keeps the table in byte order
  // and rules out duplicates.
  for (int i = 1; i < EPDOpcodeCount; i++)
    EXPECT_LT(std::string(EPDOpcodeTable[i - 1]), EPDOpcodeTable[i]) << i;
}

TEST(EpdRecordTest, FindingUnlinkingAndDeletingOperations) {
  EPDRecord* record = EPDDecodeRecord("8/8/8/8/8/8/8/8 w - - bm e4; bm d4; c0 a b c; id x;");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(EPDCountOperations(record), 4);
  // With two "bm" operations in the record, the first is found.
  EPDOperation* bm = EPDFindOperationByIndex(record, EPDOpBm);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(Operands(bm), "e4");
  EXPECT_EQ(EPDFindOperation(record, "BM"), nullptr);
  EPDOperation* c0 = EPDFindOperation(record, "c0");
  EXPECT_EQ(EPDCountOperands(c0), 3);
  EXPECT_EQ(EPDFindOperand(c0, "b"), c0->first_operand->next);
  EXPECT_EQ(EPDFindOperand(c0, "d"), nullptr);

  EPDOperand* middle = c0->first_operand->next;
  // Unlinking only takes the operand out of the list; the caller then owns it and must release it.
  EPDUnlinkOperand(c0, middle);
  EPDReleaseOperand(middle);
  EXPECT_EQ(Operands(c0), "a,c");
  EPDOperand* last = c0->last_operand;
  EPDUnlinkOperand(c0, last);
  EXPECT_EQ(Operands(c0), "a");
  // Removing the tail must move last_operand back as well, or a later append would hang on a node
  // already taken out.
  EXPECT_EQ(c0->last_operand, c0->first_operand);
  EXPECT_EQ(last->prev, c0->first_operand);  // an unlinked node keeps its links
  EPDReleaseOperand(last);

  // Deletes just the first "bm", so "bm d4" is still there afterwards.
  EPDDeleteOperationByIndex(record, EPDOpBm);
  EXPECT_EQ(Text(record), "8/8/8/8/8/8/8/8 w - - bm d4; c0 a; id x;");
  EPDDeleteOperationByIndex(record, EPDOpCe);  // none: nothing happens
  EXPECT_EQ(EPDCountOperations(record), 3);
  EPDReleaseRecord(record);
}

TEST(EpdRecordTest, SettingAnOperationReplacesTheFirstOfItsName) {
  EPDRecord* record = EPDDecodeRecord("8/8/8/8/8/8/8/8 w - - acd 1; acd 2; id x;");
  ASSERT_NE(record, nullptr);
  // The first "acd", with operand 1, is removed and a new one is appended; the second, with
  // operand 2, is left alone.
  EPDSetIntegerOperation(record, EPDOpAcd, 9);
  // The new one stands last until the next normalisation.
  EXPECT_STREQ(record->last_operation->mnemonic, "acd");
  EXPECT_EQ(Operands(record->last_operation), "9");
  EXPECT_EQ(Operands(record->first_operation), "2");
  // Encoding sorts by name, and the two "acd" operations keep their order, 2 before 9.
  EXPECT_EQ(Text(record), "8/8/8/8/8/8/8/8 w - - acd 2; acd 9; id x;");
  EPDSetSymbolOperation(record, EPDOpPv, "Nf3");
  EXPECT_EQ(Text(record), "8/8/8/8/8/8/8/8 w - - acd 2; acd 9; id x; pv Nf3;");
  EPDReplaceOperandText(record->last_operation->first_operand, "e4");
  EXPECT_STREQ(record->last_operation->first_operand->text, "e4");
  // A null text clears the operand's text, but the operand itself stays in the list.
  EPDReplaceOperandText(record->last_operation->first_operand, nullptr);
  EXPECT_EQ(record->last_operation->first_operand->text, nullptr);
  EPDReleaseRecord(record);
}

TEST(EpdRecordTest, CopiesAreDeep) {
  EPDRecord* record = EPDDecodeRecord("4k3/8/8/8/8/8/8/4K3 b - - bm Kd7; c0 \"q\";");
  ASSERT_NE(record, nullptr);
  EPDRecord* position = EPDCopyPosition(record);
  EXPECT_EQ(Text(position), "4k3/8/8/8/8/8/8/4K3 b - -");
  EPDRecord* whole = EPDCopyRecord(record);
  // The original is edited after copying; the copy must still say Kd7, which it could not if they
  // shared operand text.
  EPDReplaceOperandText(record->first_operation->first_operand, "Kf7");
  EXPECT_EQ(Text(whole), "4k3/8/8/8/8/8/8/4K3 b - - bm Kd7; c0 \"q\";");
  EPDOperation* copy = EPDCopyOperation(record->last_operation);
  // The pointers are compared here, not the letters: the copy has a mnemonic of its own, so either
  // operation can be released first.
  EXPECT_NE(copy->mnemonic, record->last_operation->mnemonic);
  EXPECT_STREQ(copy->mnemonic, "c0");
  EXPECT_EQ(copy->first_operand->kind, EPDOperandQuoted);
  EPDReleaseOperation(copy);
  EPDReleaseRecord(position);
  EPDReleaseRecord(whole);
  EPDReleaseRecord(record);
}

TEST(EpdRecordTest, SortingIsStableAndByUnsignedBytes) {
  EPDOperation* operation = EPDNewOperationNamed("bm");
  // The byte 0xE9 is negative where char is signed and would then sort first; compared as unsigned
  // it comes last. The list also holds an empty text, a text that begins another, and a duplicate.
  for (const char* text : {"e4", "Nf3", "e4", "\xe9", "Nf3x", "B", ""}) {
    EPDOperand* operand = EPDNewSymbolOperand(text);
    EPDAppendOperand(operation, operand);
  }
  EPDOperand* first_e4 = operation->first_operand;
  EPDSortOperands(operation);
  EXPECT_EQ(Operands(operation), ",B,Nf3,Nf3x,e4,e4,\xe9");
  // Four texts sort before "e4", so the fifth operand must be the "e4" that was appended first:
  // equal texts keep their order.
  EXPECT_EQ(operation->first_operand->next->next->next->next, first_e4);
  // Sorting must also repair the backward links and both ends of the list, not just the forward
  // chain.
  EXPECT_EQ(operation->last_operand->prev->next, operation->last_operand);
  EXPECT_EQ(operation->first_operand->prev, nullptr);
  EPDReleaseOperation(operation);
}

TEST(EpdRecordTest, RefereeCommandsAreNamedExactly) {
  struct {
    const char* line;
    int index;
  } cases[] = {
      {"8/8/8/8/8/8/8/8 w - - refcom inform;", EPDRefcomInform},
      {"8/8/8/8/8/8/8/8 w - - refcom conclude;", EPDRefcomConclude},
      {"8/8/8/8/8/8/8/8 w - - refcom reset;", EPDRefcomReset},
      {"8/8/8/8/8/8/8/8 w - - refcom Inform;", -1},
      {"8/8/8/8/8/8/8/8 w - - refcom;", -1},
      {"8/8/8/8/8/8/8/8 w - - refreq reply;", -1},
  };
  // A name in the wrong case, a "refcom" without an operand and a different opcode all give -1,
  // just as a null record does.
  for (const auto& c : cases) {
    EPDRecord* record = EPDDecodeRecord(c.line);
    ASSERT_NE(record, nullptr) << c.line;
    EXPECT_EQ(EPDRefcomIndex(record), c.index) << c.line;
    EPDReleaseRecord(record);
  }
  EXPECT_EQ(EPDRefcomIndex(nullptr), -1);
  for (int i = 0; i < EPDRefcomCount; i++) EXPECT_EQ(EPDRefcomFromName(EPDRefcomName(i)), i);
  EXPECT_EQ(EPDRefcomFromName("respond"), EPDRefcomRespond);
  EXPECT_EQ(EPDRefcomFromName(""), -1);
}

TEST(KitStringsTest, HeapStringsAppendAndReleaseTheirFirstArgument) {
  char* text = EPDStringDuplicate("ab");
  // Appending may move the string and releases the one passed in, so the result must replace the
  // old pointer.
  text = EPDStringAppend(text, "cd");
  text = EPDStringAppendChar(text, 'e');
  EXPECT_STREQ(text, "abcde");
  EPDMemoryRelease(text);
  EPDTextBuilder builder;
  EPDTextBegin(builder);
  // A thousand pairs and one last character make 2001 bytes, so the builder has to keep its
  // contents while it grows.
  for (int i = 0; i < 1000; i++) EPDTextPut(builder, "xy");
  EPDTextPutChar(builder, '!');
  char* built = EPDTextFinish(builder);
  ASSERT_EQ(strlen(built), 2001u);
  EXPECT_EQ(std::string(built, 4), "xyxy");
  EXPECT_EQ(std::string(built + 1996), "xyxy!");
  // Finishing hands the buffer to the caller, who must release it; the builder no longer points to
  // it.
  EXPECT_EQ(builder.data, nullptr);
  EPDMemoryRelease(built);
}

TEST(KitStringsTest, CharacterClassesTakeEitherCase) {
  struct {
    char c;
    int file, rank, colour, piece;
  } cases[] = {
      {'a', 0, -1, -1, -1}, {'H', 7, -1, -1, -1}, {'1', -1, 0, -1, -1}, {'8', -1, 7, -1, -1},
      {'9', -1, -1, -1, -1}, {'w', -1, -1, 0, -1}, {'B', 1, -1, 1, 2},  {'b', 1, -1, 1, 2},
      {'k', -1, -1, -1, 5}, {'P', -1, -1, -1, 0}, {'x', -1, -1, -1, -1}, {'0', -1, -1, -1, -1},
  };
  // One character may belong to several classes: 'b' is file 1, colour 1 and piece 2. The value -1
  // means that it is not in the class, and each yes-or-no test must agree with that.
  for (const auto& c : cases) {
    EXPECT_EQ(EPDFileFromChar(c.c), c.file) << c.c;
    EXPECT_EQ(EPDIsFileChar(c.c), c.file >= 0) << c.c;
    EXPECT_EQ(EPDRankFromChar(c.c), c.rank) << c.c;
    EXPECT_EQ(EPDIsRankChar(c.c), c.rank >= 0) << c.c;
    EXPECT_EQ(EPDColorFromChar(c.c), c.colour) << c.c;
    EXPECT_EQ(EPDIsColorChar(c.c), c.colour >= 0) << c.c;
    EXPECT_EQ(EPDPieceFromChar(c.c), c.piece) << c.c;
    EXPECT_EQ(EPDIsPieceChar(c.c), c.piece >= 0) << c.c;
  }
  EXPECT_EQ(EPDCharEqualNoCase('Q', 'q'), 1);
  // '[' and '{' differ by the same single bit as a capital and its small letter, so ignoring that
  // bit for every character would wrongly make them equal.
  EXPECT_EQ(EPDCharEqualNoCase('[', '{'), 0);
}

TEST(KitStringsTest, WholeLinesAreReadUpToTheBound) {
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string long_line(10000, 'q');
  // Exactly as long as the bound allows; the carriage return and newline written behind it must
  // not count towards the length.
  const std::string longest(EPDMaxLineLength, 'z');
  fputs(("first\r\n" + long_line + "\n\n  \n" + longest + "\r\nlast").c_str(), file);
  rewind(file);
  const char* expected[] = {"first", long_line.c_str(), "", "  ", longest.c_str(), "last"};
  // Starts as true, so the reader has to clear it for a good line.
  bool too_long = true;
  for (const char* line : expected) {
    char* read = EPDReadLine(file, &too_long);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read), line);
    EXPECT_FALSE(too_long);
    EPDMemoryRelease(read);
  }
  // Null is returned both at the end of the file and for a refused line, so only the flag tells
  // the two apart.
  EXPECT_EQ(EPDReadLine(file, &too_long), nullptr);
  EXPECT_FALSE(too_long) << "the end of the file is no line too long";
  fclose(file);

  // A line one character past the bound, with or without its end, and a
  // line that never ends (a device of zero bytes, say) are refused, the
  // last after reading no more than the bound of it.
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      {"one character too many", std::string(EPDMaxLineLength + 1, 'z') + "\n"},
      {"a carriage return inside", std::string(EPDMaxLineLength, 'z') + "\rz\n"},
      {"no end", std::string(EPDMaxLineLength + 1, 'z')},
      {"zero bytes without end", std::string(16 * EPDMaxLineLength, '\0')},
  };
  for (const auto& c : refused) {
    file = tmpfile();
    ASSERT_NE(file, nullptr);
    fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    rewind(file);
    too_long = false;
    EXPECT_EQ(EPDReadLine(file, &too_long), nullptr) << c.name;
    EXPECT_TRUE(too_long) << c.name;
    // At most two bytes past the bound may be read. The case with a carriage return needs both:
    // that character could still belong to the line's end, and only the 'z' after it shows that it
    // does not.
    EXPECT_LE(ftell(file), static_cast<long>(EPDMaxLineLength) + 2) << c.name;
    fclose(file);
  }
  EXPECT_TRUE(EPDIsBlankLine(""));
  EXPECT_TRUE(EPDIsBlankLine(" \t\r\v\f"));
  EXPECT_FALSE(EPDIsBlankLine("  x "));
}

}  // namespace
