// The number pattern is checked against std::regex itself, whose inlined
// internals GCC 12 misreads as uninitialised under the sanitizers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/format.h"
#include "core/text.h"
#include "framework/param/builder.h"
#include "panel/panelkit/widget.h"

namespace pelmor::panelkit {
namespace {

// param is a plain pointer, so Local has to keep the parameter alive: some tests pass in a
// temporary. Zero steps means a continuous control.
base baseOf(std::shared_ptr<param::Parameter> p, int64_t steps = 0) {
  base b;
  b.Common.Local = p;
  b.param = p.get();
  b.steps = steps;
  return b;
}

// Whatever follows the number becomes the unit, with the white space around it removed. An
// exponent counts only with digits after it, so "1e" splits into "1" and "e".
TEST(Split, TakesTheLongestLeadingNumberAsTheAnchoredPatternDoes) {
  struct Case {
    std::string text, number, unit;
  };
  const Case cases[] = {
      {"  -6 dB ", "-6", "dB"},   {"1.5m", "1.5", "m"},       {",5 s", ",5", "s"},
      {"0,5 s", "0,5", "s"},      {"1e3Hz", "1e3", "Hz"},     {"1e", "1", "e"},
      {"2E-3x", "2E-3", "x"},     {"1.5e+3 kHz", "1.5e+3", "kHz"}, {"1e+", "1", "e+"},
      {"+.5", "+.5", ""},         {"5.", "5.", ""},           {"5.e2", "5.e2", ""},
      {"-", "", "-"},             {"+", "", "+"},             {".x", "", ".x"},
      {"abc 5", "", "abc 5"},     {"1,5,3", "1,5", ",3"},     {"--5", "", "--5"},
      {"\xef\xbc\x91", "", "\xef\xbc\x91"},  // a full-width digit is no digit
      {"", "", ""},               {"  \t ", "", ""},          {"12 345", "12", "345"},
      {"Off", "", "Off"},         {"-0.0", "-0.0", ""},
  };
  // The fraction may lack digits after the separator only if there are digits before it: "5." is a
  // number, ".x" is not. Comma and point are equal.
  const std::regex pattern("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?");
  for (const Case& c : cases) {
    const numberAndUnit got = split(c.text);
    EXPECT_EQ(got.number, c.number) << c.text;
    EXPECT_EQ(got.unit, c.unit) << c.text;
    // The same answer as the regular expression on the trimmed text.
    std::smatch m;
    // The match results point into this string, so it needs a name and must outlive them.
    const std::string trimmed(core::TrimSpace(c.text));
    // No match stands for an empty number, which is what split reports when the whole text is the
    // unit.
    const std::string viaRegex = std::regex_search(trimmed, m, pattern) ? m.str(0) : "";
    EXPECT_EQ(viaRegex, c.number) << c.text;
  }
}

TEST(Stepping, SnapsMovesAndIndexes) {
  auto p = param::New(1, "P").MustBuild();
  const base ten = baseOf(p, 10), continuous = baseOf(p, 0), fine = baseOf(p, 150);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Snap {
    const base* b;
    double v, want;
  };
  const Snap snaps[] = {
      {&ten, 0.123, 0.1}, {&ten, 0.15, 0.2}, {&ten, 1.7, 1},     {&ten, -0.2, 0},
      {&ten, nan, 0},     {&continuous, 0.123, 0.123}, {&continuous, 1.5, 1},
  };
  // With ten steps 0.15 lies at 1.5 and rounds up to 2, hence 0.2. Values outside 0..1 are clamped
  // and NaN becomes 0; without steps only the clamping remains.
  for (const Snap& c : snaps) EXPECT_DOUBLE_EQ(c.b->snap(c.v), c.want) << c.v;
  // A continuous control moves 0.01 per notch and a stepped one by 1/steps, so the 150-step
  // control goes from 75/150 to 76/150.
  EXPECT_DOUBLE_EQ(continuous.moved(0.5, 1), 0.51);
  EXPECT_DOUBLE_EQ(continuous.moved(0.5, -0.1), 0.499);
  EXPECT_DOUBLE_EQ(fine.moved(0.5, 1), fine.snap(0.5 + 1.0 / 150));
  EXPECT_DOUBLE_EQ(ten.moved(0.96, 1), 1);  // clamped
  // 0.123 less a tenth is 0.023, which snaps to 0: the move starts from the raw value and the
  // result is snapped.
  EXPECT_DOUBLE_EQ(ten.moved(0.123, -1), 0);
  // index rounds to the nearest step as snap does: 1.5 gives 2 and 8.49 gives 8.
  EXPECT_EQ(ten.index(0.15), 2);
  EXPECT_EQ(ten.index(0.849), 8);
  EXPECT_EQ(fine.index(1), 150);
  // A switch: two positions.
  const base sw = baseOf(param::New(2, "S").Range(0, 3).Steps(3).MustBuild(), 1);
  // The steps of the base decide, not the three of its parameter: with one step everything below
  // 0.5 goes to 0.
  EXPECT_EQ(sw.snap(0.4), 0);
  EXPECT_EQ(sw.snap(0.7), 1);
}

TEST(DisplayText, AddsTheUnitOnceAndOffersTheNumberForEditing) {
  // The formatter ignores the value and returns a fixed text, so the 0.5 passed below has no
  // influence on the result.
  auto db = [](std::string text) {
    return param::New(1, "Gain").Range(-15, 0).Unit("dB").Formatter([text](double) { return text; }, nullptr)
        .MustBuild();
  };
  struct Case {
    std::string formatted, shown, editable;
  };
  const Case cases[] = {
      {"-6", "-6 dB", "-6"},
      {"-6 dB", "-6 dB", "-6"},
      {"  -6\t", "-6 dB", "-6"},
      {"Off", "Off dB", "Off dB"},  // no number: the whole text
      {"-inf dB", "-inf dB", "-inf dB"},
  };
  for (const Case& c : cases) {
    const base b = baseOf(db(c.formatted));
    // The text is trimmed and the unit appended only if it is not there yet. For editing the unit
    // is dropped again, provided that the text starts with a number.
    EXPECT_EQ(b.shown(0.5), c.shown) << c.formatted;
    EXPECT_EQ(b.editable(0.5), c.editable) << c.formatted;
  }
  base withFormat = baseOf(db("x"));
  // The dial's own Format replaces the parameter's formatter and its unit. It receives the
  // normalized 0.25, not the plain -11.25.
  withFormat.Common.Format = [](double v) { return core::Format("%v%%", v * 100); };
  EXPECT_EQ(withFormat.shown(0.25), "25%");
  // Without a parameter there is no value to show, so the label stands in for it.
  base none;
  none.Common.Label = "Reset";
  EXPECT_EQ(none.shown(0.5), "Reset");
  EXPECT_EQ(none.label(), "Reset");
  // With no label of its own, the control takes the parameter's name.
  EXPECT_EQ(baseOf(db("x")).label(), "Gain");
  const base noUnit = baseOf(param::New(1, "Mix").Range(0, 100).MustBuild());
  EXPECT_EQ(noUnit.shown(0.5), "50.00");
}

TEST(TypedText, ReadsNumbersWithUnitsAndRefusesTheRest) {
  auto hz = param::New(1, "Cutoff").Range(20, 20000).Unit("Hz").MustBuild();
  auto ms = param::New(2, "Delay").Range(0, 1000).Unit("ms").MustBuild();
  auto db = param::New(3, "Gain").Range(-15, 15).Unit("dB").MustBuild();
  auto onOff = param::New(4, "Power")
                   .Toggle()
                   .Formatter([](double v) { return v > 0.5 ? std::string("On") : std::string("Off"); },
                              [](std::string_view t) -> core::Result<double> {
                                if (core::EqualFold(t, "on")) return 1.0;
                                // This parser would accept "nan" as 0. The case below expects a
                                // refusal all the same, so parse must not leave that text to the
                                // parser.
                                if (core::EqualFold(t, "off") || core::EqualFold(t, "nan")) return 0.0;
                                return core::Errorf("no");
                              })
                   .MustBuild();
  struct Case {
    std::shared_ptr<param::Parameter> p;
    std::string text;
    bool ok;
    double plain;  // expected plain value when ok
  };
  const Case cases[] = {
      {hz, "2k", true, 2000},        {hz, "2 kHz", true, 2000}, {hz, "2 KHZ", true, 2000},
      {hz, "440", true, 440},        {hz, "440 hz", true, 440}, {hz, "1,5k", true, 1500},
      {hz, "3 dB", false, 0},        {hz, "inf", false, 0},     {hz, "  NaN ", false, 0},
      {hz, "1e999", false, 0},       {hz, "fast", false, 0},    {hz, "50000", true, 20000},  // clamped
      {ms, "0,5 s", true, 500},      {ms, "250", true, 250},    {ms, "0.5 S", false, 0},     // only "s" exactly
      {db, "3 dB", true, 3},         {db, "3 Hz", false, 0},    {db, "-6", true, -6},
      {db, "+4.5 db", true, 4.5},    {db, "-1e1 dB", true, -10},
      {onOff, "on", true, 1},        {onOff, " Off ", true, 0}, {onOff, "NaN", false, 0},
      {onOff, "maybe", false, 0},
  };
  // Numbers are read in the parameter's unit unless a prefix or a related unit scales them: "1,5k"
  // on Cutoff is 1.5 x 1000 = 1500 Hz, and "0,5 s" on Delay is 500 ms.
  for (const Case& c : cases) {
    const base b = baseOf(c.p);
    const auto [v, ok] = b.parse(c.text, 0.5);
    EXPECT_EQ(ok, c.ok) << c.p->Name << " " << c.text;
    // The value means something only when ok is set. It is normalized, so it is turned back into a
    // plain value before comparing.
    if (ok && c.ok) {
      EXPECT_NEAR(c.p->Denormalize(v), c.plain, 1e-9) << c.p->Name << " " << c.text;
    }
  }
}

TEST(TypedText, TheDialsOwnParseAndTheShownUnitDecide) {
  auto db = param::New(3, "Gain").Range(-15, 15).Unit("dB").MustBuild();
  base b = baseOf(db, 300);
  b.Common.Parse = [](std::string_view t) { return std::make_pair(t == "max" ? 15.0 : 0.0, t == "max"); };
  // The callback returns a plain value: 15 is the top of -15..15 and so becomes 1.
  EXPECT_EQ(b.parse("max", 0.5), std::make_pair(1.0, true));
  EXPECT_EQ(b.parse("3 dB", 0.5).second, false);  // the callback replaces the built-in reading
  b.Common.Parse = [](std::string_view) { return std::make_pair(std::numeric_limits<double>::infinity(), true); };
  EXPECT_EQ(b.parse("x", 0.5).second, false);  // infinite plain values are refused

  // A unit that is neither the parameter's nor "k" is accepted when the dial shows it.
  auto level = param::New(5, "Level").Range(0, 100).Formatter([](double v) { return core::Format("%v pt", v); },
                                                             nullptr).MustBuild();
  const base shownUnit = baseOf(level);
  // The unit is compared without regard to case with the one in the text shown at the given value,
  // 0.5.
  EXPECT_EQ(shownUnit.factor("PT", 0.5), std::make_pair(1.0, true));
  EXPECT_EQ(shownUnit.factor("k", 0.5), std::make_pair(1000.0, true));
  EXPECT_EQ(shownUnit.factor("kpt", 0.5), std::make_pair(0.0, false));  // "k" + unit needs the parameter's unit
  EXPECT_EQ(shownUnit.parse("40 pt", 0.5).first, 0.4);
}

TEST(PlainValue, RefusesWhatIsNotAFiniteNumberAndSnaps) {
  const base b = baseOf(param::New(1, "P").Range(0, 10).MustBuild(), 10);
  // 3.4 in 0..10 is 0.34, which snaps to 0.3. A value beyond the range, such as 12, is clamped
  // rather than refused.
  EXPECT_EQ(b.plain(true, 3.4), std::make_pair(0.3, true));
  EXPECT_EQ(b.plain(true, 12), std::make_pair(1.0, true));
  // Every refusal gives the pair (0, false), also when the number itself would have been fine.
  EXPECT_EQ(b.plain(false, 3), std::make_pair(0.0, false));
  EXPECT_EQ(b.plain(true, std::numeric_limits<double>::quiet_NaN()), std::make_pair(0.0, false));
  EXPECT_EQ(b.plain(true, -std::numeric_limits<double>::infinity()), std::make_pair(0.0, false));
}

}  // namespace
}  // namespace pelmor::panelkit
