#include "epd/epd_hook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EpdHookTest, InitializePrintsTheRevisionLine) {
  testing::internal::CaptureStdout();
  EGInitialize();
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EPD Kit revision date: 2026.12.20\n");
}

TEST(EpdHookTest, TokensAreSplitAtWhiteSpaceOnly) {
  EGInitialize();
  struct {
    const char* name;
    const char* line;
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {"empty line", "", 0, nullptr, nullptr},
      {"white space only", " \t\r\n", 0, nullptr, nullptr},
      {"quotes mean nothing", "epdstpv Event \"a b\"", 4, "epdstpv", "b\""},
      {"every white space separates", "epdlrec\tx.epd\v3\r", 3, "epdlrec", "3"},
      {"other separators stay inside", "epdpfop a=b;c/d", 2, "epdpfop", "a=b;c/d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EGRecognizeCommand(c.line), 0) << c.name << ": no command word is known yet";
    EXPECT_EQ(EPDTokenCount(), c.count) << c.name;
    if (c.count) {
      EXPECT_STREQ(EPDTokenAt(0), c.first) << c.name;
      EXPECT_STREQ(EPDTokenAt(c.count - 1), c.last) << c.name;
    }
    EXPECT_EQ(EPDTokenAt(c.count), nullptr) << c.name;
  }
}

TEST(EpdHookTest, WordsAddedToTheTableAreRecognisedExactly) {
  EGInitialize();
  EGCommandNames[22] = "epdshow";
  EXPECT_EQ(EPDGlueCommandIndex("epdshow"), 22);
  EXPECT_EQ(EGRecognizeCommand("epdshow"), 1);
  EXPECT_EQ(EGRecognizeCommand("  epdshow  x"), 1);
  EXPECT_EQ(EGRecognizeCommand("epdsho"), 0);
  EXPECT_EQ(EGRecognizeCommand("EPDSHOW"), 0);
  EXPECT_EQ(EGRecognizeCommand("epdshows"), 0);
  EGCommandNames[22] = nullptr;
  EXPECT_EQ(EGRecognizeCommand("epdshow"), 0);
}

TEST(EpdHookTest, DispatchOfAnUnknownLineIsAFault) {
  EGInitialize();
  testing::internal::CaptureStdout();
  EXPECT_EQ(EGDispatchCommand("epdshow"), 0);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EG fault: can't locate valid EG command\n");
}

}  // namespace
