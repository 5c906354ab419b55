/*
 * Builds the control list with buildControls() and holds it to fixed tables: the static properties
 * first, then the factory programs, then values shown as text and text read back. The later tests
 * index the list by id, which works because the first one requires position i to carry ID i. Each
 * test that needs controls builds its own set, so no value carries over.
 */
#include "auralind/controls/controls.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/param/parameter.h"

namespace auralind {
namespace {

namespace param = pelmor::param;

TEST(Controls, TheTenParametersHaveTheirNamesRangesStepsAndFlags) {
  const struct {
    uint32_t id;
    std::string name, shortName;
    double min, max, plainDefault;
    int32_t steps;
    std::string unit;
    uint32_t flags;
  } table[] = {
      {0, "Loudspeaker Distance", "Loudspe", 1, 500, 100, 0, "", 1},
      {1, "Listener Distance", "Listene", 1, 500, 100, 0, "", 1},
      {2, "Recursion Steps", "Steps", 1, 16, 8, 15, "", 1},
      {3, "Attenuation", "Att.", -15, 1e-9, -6, 0, "dB", 1},
      {4, "Filter Type", "Filter", 0, 1, 0, 0, "", 2},
      {5, "Filter Frequency", "HS Freq", 20, 20000, 1400, 0, "", 1},
      {6, "Filter Gain", "HS Gain", -20, 3, -10, 0, "dB", 1},
      {7, "Output Gain", "Output", -15, 3, -3, 0, "dB", 1},
      {8, "Bypass", "Bypass", 0, 1, 0, 1, "", 1 + 8 + 0x10000},
      {9, "AGC", "AGC", 0, 1, 0, 1, "", 1},
  };
  const auto controls = buildControls();
  // A longer list would send the loop past the end of the table, so a count mismatch ends the test
  // here.
  ASSERT_EQ(controls.size(), std::size(table));
  for (size_t i = 0; i < controls.size(); ++i) {
    const param::Parameter& p = *controls[i];
    const auto& want = table[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(p.ID, want.id);
    EXPECT_EQ(p.Name, want.name);
    EXPECT_EQ(p.ShortName, want.shortName);
    EXPECT_EQ(p.Min, want.min);
    EXPECT_EQ(p.Max, want.max);
    // Min and Max are in plain units but DefaultValue is normalised, so the plain default passes
    // through the parameter's own Normalize before the exact comparison.
    EXPECT_EQ(p.DefaultValue, p.Normalize(want.plainDefault));
    EXPECT_EQ(p.GetNormalized(), p.DefaultValue);
    EXPECT_EQ(p.StepCount, want.steps);
    EXPECT_EQ(p.Unit, want.unit);
    EXPECT_EQ(p.Flags, want.flags);
    EXPECT_EQ(p.UnitID, 0);
    EXPECT_FALSE(p.Logarithmic());
    EXPECT_EQ(p.AttachedSmoother(), nullptr);
  }
}

TEST(Controls, TheFactoryProgramsHoldTheirPlainValues) {
  // The values stand in id order, so this row repeats the plainDefault column of the table above.
  const controlValues defaults{100, 100, 8, -6, 0, 1400, -10, -3, 0, 0};
  const controlValues tavrin{77, 65, 8, -1, 0, 1000, -10, -6, 0, 0};
  EXPECT_EQ(factoryValues[0], defaults);
  EXPECT_EQ(factoryValues[1], tavrin);
  EXPECT_EQ(programNames[0], "Default");
  EXPECT_EQ(programNames[1], "Tavrin's Space");
}

TEST(Controls, ValuesShowTheirDisplayTexts) {
  const auto controls = buildControls();
  const struct {
    uint32_t id;
    double plain;
    std::string text;
  } cases[] = {
      {0, 100, "1 m"},      {1, 100, "1 m"},       {0, 77, "77 cm"},      {1, 65, "65 cm"},
      {1, 155.5, "1.56 m"}, {0, 500, "5 m"},       {0, 1, "1 cm"},        {2, 8, "8"},
      {2, 16, "16"},        {3, -6, "-6.00"},      {3, -1, "-1.00"},      {3, 1e-9, "0.00"},
      {4, 0, "Simple Highpass"}, {4, 1, "Simple Highpass"}, {5, 1400, "1.4 kHz"}, {5, 1000, "1 kHz"},
      {5, 20000, "20 kHz"}, {5, 440, "440 Hz"},    {5, 20, "20 Hz"},      {6, -10, "-10.00"},
      {7, -3, "-3.00"},     {7, -6, "-6.00"},      {8, 0, "0"},           {8, 1, "1"},
      {9, 0, "0"},          {9, 1, "1"},
  };
  for (const auto& c : cases) {
    const param::Parameter& p = *controls[c.id];
    // The text has to survive the trip to a normalised value and back: 155.5 cm still shows as
    // 1.56 m, and an attenuation at its maximum of 1e-9 shows as 0.00.
    EXPECT_EQ(p.FormatValue(p.Normalize(c.plain)), c.text) << p.Name << " " << c.plain;
  }
  // Step rounding of the text takes halves upwards: 7.5 steps show as 9.
  EXPECT_EQ(controls[kRecursionSteps]->FormatValue(0.5), "9");
}

TEST(Controls, TextsParseBackToNormalisedValues) {
  const auto controls = buildControls();
  const struct {
    uint32_t id;
    std::string text;
    double plain;
  } cases[] = {
      {0, "1.5 m", 150}, {1, "150cm", 150}, {1, "2", 2},     {0, "9 m", 500},  {5, "2.5 kHz", 2500},
      {5, " 440Hz ", 440}, {5, "1000", 1000}, {3, "-6", -6}, {2, "12", 12},    {4, "0", 0},
      {6, "-20", -20},   {7, "3", 3},
  };
  for (const auto& c : cases) {
    const param::Parameter& p = *controls[c.id];
    const auto got = p.ParseValue(c.text);
    // Ends the test before a failed result is dereferenced. A text beyond the range is expected at
    // the limit: 9 m is 900 cm and gives Normalize(500).
    ASSERT_TRUE(got.Ok()) << p.Name << " " << c.text << ": " << got.Err().String();
    EXPECT_DOUBLE_EQ(*got, p.Normalize(c.plain)) << p.Name << " " << c.text;
  }
  // Parsing returns a result without storing it, so after a failure each control still holds its
  // default.
  for (uint32_t id : {0u, 1u, 5u, 3u, 4u}) {
    EXPECT_FALSE(controls[id]->ParseValue("loud").Ok()) << controls[id]->Name;
    EXPECT_EQ(controls[id]->GetNormalized(), controls[id]->DefaultValue);
  }
  // Filter Type shows a name but reads a number: "0" parses above, its own display text does not.
  EXPECT_FALSE(controls[kFilterType]->ParseValue("Simple Highpass").Ok());
}

}  // namespace
}  // namespace auralind
