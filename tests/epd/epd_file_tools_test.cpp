// The EPD file tools: normalise, repair, purge, keep ce and pv, enumerate.
#include "epd/epd_file_tools.h"

#include <gtest/gtest.h>

#include <string>

#include "epd/epd_command_fixture.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_strings.h"

namespace {

using EpdFileToolsTest = EpdCommandTest;

// The blank line and the line of white space must vanish from the output. Operations and the moves
// of "bm" stand out of order, and the "pv" moves are in lower case to show that normalising does
// not rewrite them.
constexpr const char* kRecords =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - id \"start\"; bm e4 Nf3;\n"
    "\n"
    "   \t\n"
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - id \"mate\"; pv ra8 kh7; bm Ra8;\n";

// Operations come out sorted by name. The moves of "bm" are a set and are sorted by character
// code, so "Nf3" precedes "e4", while "pv" is a line of play and keeps its order, "ra8" before
// "kh7".
TEST_F(EpdFileToolsTest, NormalisingGivesCanonicalRecordsAndIsSteady) {
  Write("in.epd", kRecords);
  EXPECT_EQ(Say("epdpfdn " + File("in.epd") + " " + File("out.epd")), "");
  EXPECT_EQ(Read("out.epd"),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm Nf3 e4; id \"start\";\n"
            "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8; id \"mate\"; pv ra8 kh7;\n");
  // A second run on the tool's own output must change nothing.
  EXPECT_EQ(Say("epdpfdn " + File("out.epd") + " " + File("again.epd")), "");
  EXPECT_EQ(Read("again.epd"), Read("out.epd"));
}

// The third line is a good record, so its absence from the output shows that a tool stops at the
// bad line and does not skip it. What was written before remains in the file.
TEST_F(EpdFileToolsTest, ABadLineStopsEveryToolAfterTheRecordsBeforeIt) {
  Write("in.epd",
        "4k3/8/8/8/8/8/8/4K3 w - - id a;\n"
        "no record here\n"
        "4k3/8/8/8/8/8/8/4K3 b - - id b;\n");
  struct {
    const char* command;
  } cases[] = {{"epdpfdn "}, {"epdpfdr "}, {"epdpfop c0 "}, {"epdbfix "}, {"epdenum 1 "}};
  for (const auto& c : cases) {
    const std::string line = std::string(c.command) + File("in.epd") + " " + File("out.epd");
    // Some entries carry an argument after the name, so the seven letters of the command word are
    // cut out for the fault line.
    const std::string word = std::string(c.command).substr(0, 7);
    EXPECT_EQ(Say(line), Fault(word)) << c.command;
    const std::string out = Read("out.epd");
    // The 25 characters are exactly the four position fields. The operations are not compared
    // because the tools treat them differently: "epdenum" adds its counts and "epdbfix" drops
    // "id".
    EXPECT_EQ(out.substr(0, 25), "4k3/8/8/8/8/8/8/4K3 w - -") << c.command;
    EXPECT_EQ(out.find("id b"), std::string::npos) << c.command;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.command;
  }
}

TEST_F(EpdFileToolsTest, OneFileForInputAndOutputIsRefused) {
  Write("in.epd", kRecords);
  const std::string message = "Input and output are the same file: ";
  struct {
    std::string line;
    // The output name as typed, which the message must repeat even when it spells the input's path
    // differently, as the "/./" case does. That case also shows that comparing the two names as
    // text is not enough.
    std::string output;
  } cases[] = {
      {"epdpfdn " + File("in.epd") + " " + File("in.epd"), File("in.epd")},
      {"epdpfdr " + File("in.epd") + " " + File("in.epd"), File("in.epd")},
      {"epdpfop id " + File("in.epd") + " " + File("in.epd"), File("in.epd")},
      {"epdbfix " + File("in.epd") + " " + scratch_.Path() + "/./in.epd",
       scratch_.Path() + "/./in.epd"},
      {"epdenum 1 " + File("in.epd") + " " + File("in.epd"), File("in.epd")},
      {"epdpfga " + File("in.epd") + " " + File("in.epd"), File("in.epd")},
  };
  for (const auto& c : cases) {
    const std::string word = c.line.substr(0, 7);
    EXPECT_EQ(Say(c.line), message + c.output + "\n" + Fault(word)) << c.line;
    // Opening the output for writing would empty the input, so the refusal has to come before
    // that.
    EXPECT_EQ(Read("in.epd"), kRecords) << c.line;
  }
}

// A word that is no move, such as "xyz", stays as it is. In "pv" each move is read in the position
// after the one before it, and what follows the unreadable "zz" is left as written. "0-0" stays
// too, since the bishop on f1 still blocks castling.
TEST_F(EpdFileToolsTest, RepairTurnsMovesOfAnyStyleIntoStandardSan) {
  Write("in.epd",
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm ra8 Ra1a2 xyz; am Ra1-a7; pm R-a8; sm Ra8++;\n"
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - "
        "pv bb5 a7a6 ba4 zz e4e5; sv 0-0;\n");
  EXPECT_EQ(Say("epdpfdr " + File("in.epd") + " " + File("out.epd")), "");
  EXPECT_EQ(Read("out.epd"),
            "6k1/5ppp/8/8/8/8/8/R5K1 w - - am Ra7; bm Ra2 Ra8# xyz; pm Ra8#; sm Ra8#;\n"
            "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - "
            "pv Bb5 a6 Ba4 zz e4e5; sv 0-0;\n");
}

TEST_F(EpdFileToolsTest, RepairStopsAtAnImpossiblePosition) {
  // The second record is well formed but has two white kings. Only the first is written, with
  // "kd2" already repaired, and the good third one is not reached.
  Write("in.epd",
        "4k3/8/8/8/8/8/8/4K3 w - - bm kd2;\n"
        "4k3/8/8/8/8/8/8/3KK3 w - - bm Kd2;\n"
        "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2;\n");
  EXPECT_EQ(Say("epdpfdr " + File("in.epd") + " " + File("out.epd")), Fault("epdpfdr"));
  EXPECT_EQ(Read("out.epd"), "4k3/8/8/8/8/8/8/4K3 w - - bm Kd2;\n");
}

// Only one of the two "id" operations goes, and a record without any passes through.
TEST_F(EpdFileToolsTest, PurgingRemovesTheFirstOperationOfThatName) {
  Write("in.epd", "8/8/8/8/8/8/8/8 w - - id a; c0 x; id b;\n8/8/8/8/8/8/8/8 b - - c1 y;\n");
  EXPECT_EQ(Say("epdpfop id " + File("in.epd") + " " + File("out.epd")), "");
  EXPECT_EQ(Read("out.epd"), "8/8/8/8/8/8/8/8 w - - c0 x; id b;\n8/8/8/8/8/8/8/8 b - - c1 y;\n");
  // Purging a name that is not present still rewrites the record in canonical order: "id a; c0 x;
  // id b;" becomes "c0 x; id a; id b;".
  EXPECT_EQ(Say("epdpfop zz " + File("in.epd") + " " + File("out.epd")), "");
  EXPECT_EQ(Read("out.epd"),
            "8/8/8/8/8/8/8/8 w - - c0 x; id a; id b;\n8/8/8/8/8/8/8/8 b - - c1 y;\n");
}

// A record with neither operation is kept as its bare four fields. Unlike the tools that fail with
// the fault line alone, this one names the file it could not open.
TEST_F(EpdFileToolsTest, BookupDataKeepsOnlyScoreAndLine) {
  Write("in.epd",
        "8/8/8/8/8/8/8/8 w - - id a; pv e4 e5; ce 20; acd 9;\n8/8/8/8/8/8/8/8 b - - id b;\n");
  EXPECT_EQ(Say("epdbfix " + File("in.epd") + " " + File("out.epd")), "");
  EXPECT_EQ(Read("out.epd"), "8/8/8/8/8/8/8/8 w - - ce 20; pv e4 e5;\n8/8/8/8/8/8/8/8 b - -\n");
  EXPECT_EQ(Say("epdbfix " + File("missing.epd") + " " + File("out.epd")),
            "Can't open " + File("missing.epd") + " for reading\n" + Fault("epdbfix"));
  EXPECT_EQ(Say("epdbfix " + File("in.epd") + " " + File("no/dir/out.epd")),
            "Can't open " + File("no/dir/out.epd") + " for writing\n" + Fault("epdbfix"));
}

TEST_F(EpdFileToolsTest, EnumerationRecordsEachCountAndTheTotal) {
  Write("in.epd",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - acn 1; id \"i\";\n"
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - id \"k\";\n");
  // The total is the sum over the records: 400 positions after two plies from the start position
  // and 2039 from the second make 2439. The old "acn 1" is replaced, not added to.
  EXPECT_EQ(Say("epdenum 2 " + File("in.epd") + " " + File("out.epd")),
            "Enumeration to depth 2 totals 2439\n");
  EXPECT_EQ(Read("out.epd"),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - acd 2; acn 400; acs 0; id \"i\";\n"
            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - acd 2; acn 2039; acs "
            "0; id \"k\";\n");
  // At depth 0 each position counts as one, so two records total 2. A negative depth is refused
  // with a message.
  EXPECT_EQ(Say("epdenum 0 " + File("in.epd") + " " + File("out.epd")),
            "Enumeration to depth 0 totals 2\n");
  EXPECT_EQ(Say("epdenum -1 " + File("in.epd") + " " + File("out.epd")),
            "The depth must be a number of plies, 0 or more.\n" + Fault("epdenum"));
  Write("bad.epd", "4k3/8/8/8/8/8/8/4KK2 w - -\n");
  EXPECT_EQ(Say("epdenum 1 " + File("bad.epd") + " " + File("out.epd")), Fault("epdenum"));
}

TEST_F(EpdFileToolsTest, TheToolsFailQuietlyOnFilesTheyCannotOpen) {
  // Only the fault line is expected here, without any word about the file.
  for (const char* command : {"epdpfdn ", "epdpfdr ", "epdpfop id ", "epdenum 1 "}) {
    const std::string word = std::string(command).substr(0, 7);
    EXPECT_EQ(Say(command + File("missing.epd") + " " + File("out.epd")), Fault(word)) << command;
  }
}

}  // namespace
