/*
 * Runs the automation parser from single time tokens up to whole texts. ParseTime is tried alone
 * with accepted and refused tokens; ParseAutomation is then given complete texts and must return
 * one entry per change, in file order. A parsed time stays independent of the sample rate until
 * ToSample is called with one. Refusals must carry ErrAutomation, and for a whole text also the
 * file name and the line.
 */
#include "tools/cli/automation.h"

#include <gtest/gtest.h>

namespace pelmor::cli {
namespace {

TEST(Automation, TimesInSecondsMillisecondsAndSamples) {
  struct Case {
    const char* token;
    int64_t at48k;  // -1: refused
  };
  // The two tiny times pin the rounding to the nearest sample: 0.00001 s is 0.48 samples and gives
  // 0, 0.00002 s is 0.96 and gives 1. Units ignore case, a sample index must be whole, and 1e400
  // is refused because it does not fit a double.
  const Case cases[] = {
      {"0", 0},       {"1.5", 72000},   {"1.5s", 72000}, {"250ms", 12000}, {"250MS", 12000},
      {"12345smp", 12345}, {"0.00001", 0}, {"0.00002", 1}, {"-1", -1},     {"1.5smp", -1},
      {"abc", -1},    {"s", -1},        {"ms", -1},      {"smp", -1},      {"1e400", -1},
      {"nan", -1},    {"inf", -1},      {"2m", -1},      {"-5smp", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    core::Result<AutomationTime> t = ParseTime(c.token);
    if (c.at48k < 0) {
      ASSERT_FALSE(t.Ok());
      EXPECT_TRUE(t.Err().Is(ErrAutomation));
    } else {
      ASSERT_TRUE(t.Ok()) << t.Err().Text();
      EXPECT_EQ(t->ToSample(48000), c.at48k);
    }
  }
  // A time in seconds follows the file's rate; a sample index does not.
  EXPECT_EQ(ParseTime("1")->ToSample(44100), 44100);
  EXPECT_EQ(ParseTime("100smp")->ToSample(44100), 100);
}

TEST(Automation, BothLineFormsCommentsAndBlankLines) {
  const std::string text =
      "# listener moves closer\n"
      "\n"
      "0      Listener Distance = 1 m\n"
      "  2.5s\tListener Distance=1.5 m  \r\n"
      "3000ms, 8, 1\n"
      "4, Filter Frequency, 2 kHz\n"
      "100smp Gain=a=b\n";
  core::Result<std::vector<AutomationLine>> r = ParseAutomation(text, "auto.txt");
  ASSERT_TRUE(r.Ok()) << r.Err().Text();
  struct Want {
    int line;
    int64_t sample;
    const char* parameter;
    const char* value;
  };
  const Want want[] = {
      {3, 0, "Listener Distance", "1 m"},        {4, 120000, "Listener Distance", "1.5 m"},
      {5, 144000, "8", "1"},                      {6, 192000, "Filter Frequency", "2 kHz"},
      {7, 100, "Gain", "a=b"},
  };
  // This must stop the test on a mismatch, because the loop indexes want by the size of the
  // result.
  ASSERT_EQ(r->size(), std::size(want));
  for (size_t i = 0; i < r->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*r)[i].line, want[i].line);
    EXPECT_EQ((*r)[i].time.ToSample(48000), want[i].sample);
    EXPECT_EQ((*r)[i].parameter, want[i].parameter);
    EXPECT_EQ((*r)[i].value, want[i].value);
  }
}

TEST(Automation, AMalformedLineIsReportedWithFileAndLineNumber) {
  struct Case {
    const char* bad;
    const char* text;
  };
  // A comma after the time selects the TIME, NAME, TEXT form, and the message then names that form
  // instead of NAME=TEXT.
  const Case cases[] = {
      {"1.0", "a.txt line 2: expected TIME NAME=TEXT: \"1.0\""},
      {"1.0 Gain 3", "a.txt line 2: expected TIME NAME=TEXT: \"1.0 Gain 3\""},
      {"1.0, Gain", "a.txt line 2: expected TIME, NAME, TEXT: \"1.0, Gain\""},
      {"x Gain=1", "a.txt line 2: bad time \"x\" (use seconds, ms or smp)"},
      {"-2 Gain=1", "a.txt line 2: bad time \"-2\" (use seconds, ms or smp)"},
      {"1 =3", "a.txt line 2: missing parameter name: \"1 =3\""},
      {"1 Gain=", "a.txt line 2: missing value: \"1 Gain=\""},
      {"1, , 3", "a.txt line 2: missing parameter name: \"1, , 3\""},
  };
  for (const Case& c : cases) {
    core::Result<std::vector<AutomationLine>> r = ParseAutomation(std::string("0 Gain=1\n") + c.bad + "\n", "a.txt");
    ASSERT_FALSE(r.Ok()) << c.bad;
    EXPECT_TRUE(r.Err().Is(ErrAutomation));
    EXPECT_EQ(r.Err().Text(), c.text);
  }
}

TEST(Automation, AnEmptyFileHasNoChanges) {
  core::Result<std::vector<AutomationLine>> r = ParseAutomation("# nothing\n\n", "a.txt");
  ASSERT_TRUE(r.Ok());
  EXPECT_TRUE(r->empty());
}

}  // namespace
}  // namespace pelmor::cli
