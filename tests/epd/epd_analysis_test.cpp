// Engine analysis of EPD files, mating cooks, and the score report.
#include "epd/epd_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "epd/epd_command_fixture.h"
#include "epd/kit/epd_text.h"
#include "epd/kit/kit_strings.h"

namespace {

using EpdAnalysisTest = EpdCommandTest;

// The operation's operands of the line's record, joined by blanks; "none"
// when it has no such operation.
std::string Operands(const std::string& line, const char* mnemonic) {
  EPDRecord* record = EPDDecodeRecord(line.c_str());
  if (!record) return "no record";
  const EPDOperation* operation = EPDFindOperation(record, mnemonic);
  // An operation without operands gives an empty string, not "none", so "pv;" and no pv at all can
  // be told apart.
  std::string text = operation ? "" : "none";
  for (const EPDOperand* o = operation ? operation->first_operand : nullptr; o; o = o->next) {
    if (!text.empty()) text += ' ';
    text += o->text;
  }
  EPDReleaseRecord(record);
  return text;
}

// Splits at each newline and leaves it out: "a\n\nb\n" gives a, an empty string and b, and empty
// text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST_F(EpdAnalysisTest, EachRecordGetsTheEnginesAnalysis) {
  // The pm, pv, acd and acs already present are stale values that the analysis must remove or
  // replace, while bm and c0 must come through. The blank second line is no record, so four lines
  // of input give three records.
  Write("suite.epd",
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - id \"mate in one\"; bm Ra8#; pm Kf1; pv Kf2 Kf8; c0 x;\n"
        "\n"
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - acd 99; acs 1000;\n"
        "4k3/8/8/8/8/8/8/4K2R b K - id \"no move\";\n");
  const std::string out = Say("epdpfga " + File("suite.epd") + " " + File("out.epd"));
  EXPECT_EQ(out.find("PFGA: EPD record: 1   ID: mate in one\n"), 0u) << out;
  EXPECT_NE(out.find("PFGA: EPD record: 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("PFGA: EPD record: 3   ID: no move\n"), std::string::npos) << out;
  const std::vector<std::string> lines = Lines(Read("out.epd"));
  ASSERT_EQ(lines.size(), 3u) << Read("out.epd");
  for (const std::string& line : lines) {
    // The fixture limits the search to depth 2, so acd is 2 in every record, also where the input
    // said 99.
    EXPECT_EQ(Operands(line, "acd"), "2") << line;
    EXPECT_GE(std::stoll(Operands(line, "acn")), 1) << line;
    EXPECT_GE(std::stoll(Operands(line, "acs")), 1) << line;  // never 0
    EXPECT_EQ(Operands(line, "pm"), "none") << line;
    // The record comes out in canonical order.
    char* text = nullptr;
    // Decoding and encoding again must reproduce the line exactly, which holds only if it was
    // already written in the encoder's order and spacing.
    EPDRecord* record = EPDDecodeRecord(line.c_str());
    text = EPDEncode(record);
    EXPECT_EQ(std::string(text), line);
    EPDMemoryRelease(text);
    EPDReleaseRecord(record);
  }
  EXPECT_EQ(Operands(lines[0], "pv"), "Ra8#");
  EXPECT_GT(std::stoll(Operands(lines[0], "ce")), 32000);
  EXPECT_EQ(Operands(lines[0], "c0"), "x");
  EXPECT_EQ(Operands(lines[0], "bm"), "Ra8#");
  EXPECT_EQ(Operands(lines[1], "pv").find(' ') != std::string::npos, true) << lines[1];
  // The last record's position stays the engine's game position.
  EXPECT_EQ(Say("epdshow"), "4k3/8/8/8/8/8/8/4K2R b K -\n");
  EXPECT_EQ(ponder_enabled, 0);
  EXPECT_EQ(thinking, 0);
}

TEST_F(EpdAnalysisTest, AnalysisStopsAtABadRecordAndKeepsWhatWasWritten) {
  // Record b has two white kings, so processing ends there: record a is already in the output
  // file, and record c is not reached.
  Write("suite.epd",
        "4k3/8/8/8/8/8/8/R3K3 w - - id a;\n"
        "4k3/8/8/8/8/8/8/R3KK2 w - - id b;\n"
        "4k3/8/8/8/8/8/8/R3K3 b - - id c;\n");
  const std::string out = Say("epdpfga " + File("suite.epd") + " " + File("out.epd"));
  EXPECT_EQ(out.substr(out.size() - Fault("epdpfga").size()), Fault("epdpfga"));
  EXPECT_EQ(Lines(Read("out.epd")).size(), 1u);
  EXPECT_EQ(Say("epdpfga " + File("missing.epd") + " " + File("out.epd")),
            "Can't open " + File("missing.epd") + " for reading\n" + Fault("epdpfga"));
  EXPECT_EQ(Say("epdpfga " + File("suite.epd") + " " + File("no/dir.epd")),
            "Can't open " + File("no/dir.epd") + " for writing\n" + Fault("epdpfga"));
}

TEST_F(EpdAnalysisTest, TheProgressLineGoesToTheLogToo) {
  log_file = tmpfile();
  Write("suite.epd", "4k3/8/8/8/8/8/8/R3K3 w - - id \"rook\";\n");
  Say("epdpfga " + File("suite.epd") + " " + File("out.epd"));
  // The stream was last written to, and C requires repositioning before it is read; the line
  // checked is also the first one in the log.
  rewind(log_file);
  char line[256] = "";
  ASSERT_NE(fgets(line, sizeof line, log_file), nullptr);
  EXPECT_STREQ(line, "PFGA: EPD record: 1   ID: rook\n");
  fclose(log_file);
  log_file = nullptr;
}

TEST_F(EpdAnalysisTest, CooksAreMatesThatTheBestMovesDoNotName) {
  // A ce of 30720 is enough to count as a mate, 30719 is not. Record 3 names its pv move second in
  // bm, and records 4 and 5 lack bm or pv. Record 6 has no mate sign in its pv, but its ce makes
  // it a cook, and it keeps its number in the file.
  Write("result.epd",
        "8/8/8/8/8/8/8/8 w - - ce 30720; pv Qh7#; bm Qg7#; id \"cook\";\n"
        "8/8/8/8/8/8/8/8 w - - ce 30719; pv Qh7#; bm Qg7#;\n"
        "8/8/8/8/8/8/8/8 w - - ce 32766; pv Qg7#; bm Qh7# Qg7#;\n"
        "8/8/8/8/8/8/8/8 w - - ce 32766; pv Qh7#;\n"
        "8/8/8/8/8/8/8/8 w - - ce 32766; bm Qg7#;\n"
        "8/8/8/8/8/8/8/8 w - - ce 32000; pv Rd8; bm Qg7#;\n");
  EXPECT_EQ(Say("epdpflc " + File("result.epd")),
            "PFLC: record 1:   cook: Qh7#   ID: cook\nPFLC: record 6:   cook: Rd8\n");
  EXPECT_EQ(Say("epdpflc " + File("missing.epd")),
            "Can't open " + File("missing.epd") + " for reading\n" + Fault("epdpflc"));
}

TEST_F(EpdAnalysisTest, TheScoreReportCountsSolvedAndUnsolvedRecords) {
  // Records 1 and 2 are judged by pv against bm. Record 3 is solved because its pm e4 is not the
  // avoided d4; record 4 fails because its sv e4 is avoided. Record 5 has neither bm nor am and
  // record 6 no move to judge, so the total is 4 and the acd of 99 is not in the 28.
  Write("result.epd",
        "8/8/8/8/8/8/8/8 w - - bm e4; pv e4 e5; acd 10; acn 1000; acs 2;\n"
        "8/8/8/8/8/8/8/8 w - - bm e4; pv d4; acd 8; acn 3000; acs 1;\n"
        "8/8/8/8/8/8/8/8 w - - am d4; pm e4; acd 6; acn 500; acs 1;\n"
        "8/8/8/8/8/8/8/8 w - - am d4 e4; pv; sv e4; acd 4; acn 500; acs 0;\n"
        "8/8/8/8/8/8/8/8 w - - pv e4; acd 99;\n"
        "8/8/8/8/8/8/8/8 w - - bm e4;\n");
  // Frequencies divide the group's summed nodes by its summed seconds, not record by record: 1500
  // / 3 gives 500.00 for the solved ones.
  EXPECT_EQ(Say("epdscor " + File("result.epd")),
            "total: 4\n"
            "total acd: 28   mean total acd: 7.00\n"
            "total acn: 5000   mean total acn: 1250.00\n"
            "total acs: 4   mean total acs: 1.00\n"
            "total mean node frequency: 1250.00 Hz\n"
            "solve: 2   solve percent: 50.00\n"
            "solve acd: 16   mean solve acd: 8.00\n"
            "solve acn: 1500   mean solve acn: 750.00\n"
            "solve acs: 3   mean solve acs: 1.50\n"
            "solve mean node frequency: 500.00 Hz\n"
            "unsol: 2   unsol percent: 50.00\n"
            "unsol acd: 12   mean unsol acd: 6.00\n"
            "unsol acn: 3500   mean unsol acn: 1750.00\n"
            "unsol acs: 1   mean unsol acs: 0.50\n"
            "unsol mean node frequency: 3500.00 Hz\n");
}

TEST_F(EpdAnalysisTest, AMissingOperationDropsItsLinesFromTheReport) {
  // The second record has no acs, so the acs lines and the frequencies that need them go, while
  // acd is still averaged: 18 / 2 = 9.00. With no unsolved record there is nothing to average, and
  // that group shows just its count and percentage.
  Write("result.epd",
        "8/8/8/8/8/8/8/8 w - - bm e4; pv e4; acd 10; acn 1000; acs 2;\n"
        "8/8/8/8/8/8/8/8 w - - bm e4; pv e4; acd 8; acn 3000;\n");
  EXPECT_EQ(Say("epdscor " + File("result.epd")),
            "total: 2\n"
            "total acd: 18   mean total acd: 9.00\n"
            "total acn: 4000   mean total acn: 2000.00\n"
            "solve: 2   solve percent: 100.00\n"
            "solve acd: 18   mean solve acd: 9.00\n"
            "solve acn: 4000   mean solve acn: 2000.00\n"
            "unsol: 0   unsol percent: 0.00\n");
  Write("none.epd", "8/8/8/8/8/8/8/8 w - - pv e4;\n");
  EXPECT_EQ(Say("epdscor " + File("none.epd")), "total: 0\n");
  Write("bad.epd", "8/8/8/8/8/8/8/8 w - - bm e4; pv e4;\nbad\n");
  // A bad record voids the report: the valid record before it yields no partial totals.
  EXPECT_EQ(Say("epdscor " + File("bad.epd")), Fault("epdscor"));
  EXPECT_EQ(Say("epdscor " + File("missing.epd")), Fault("epdscor"));
}

TEST_F(EpdAnalysisTest, SumsPassThirtyTwoBits) {
  // Each acn still fits an unsigned 32-bit number, but their sum of 6000000000 exceeds 4294967295.
  Write("result.epd",
        "8/8/8/8/8/8/8/8 w - - bm e4; pv e4; acd 20; acn 3000000000; acs 100;\n"
        "8/8/8/8/8/8/8/8 w - - bm e4; pv e4; acd 20; acn 3000000000; acs 100;\n");
  EGScoreStatistics statistics;
  ASSERT_EQ(EPDFileScoreAnalysis(File("result.epd").c_str(), &statistics), 1);
  EXPECT_EQ(statistics.total_acn, 6000000000LL);
  EXPECT_EQ(statistics.solve, 2);
}

}  // namespace
