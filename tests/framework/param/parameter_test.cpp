/*
 * These tests pin down how a parameter moves between its normalized 0..1 value, its plain value
 * and its text. The stored value is the normalized one; plain reads, smoother targets and
 * formatting are derived from it through the range and the steps. Writers clamp finite input and
 * ignore the rest, whereas the mapping functions must give a defined result for NaN and infinities
 * too. Formatting and parsing work on the values passed to them and leave the stored value alone.
 */
#include "framework/param/parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include "core/format.h"
#include <limits>

#include "framework/param/builder.h"
#include "framework/param/errors.h"

namespace pelmor::param {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The build error is dropped on purpose, because some cases need a parameter with an equal,
// reversed or NaN range.
std::unique_ptr<Parameter> Continuous(double min, double max) { return New(1, "p").Range(min, max).TryBuild().first; }
// The range is made as wide as the step count, so each step is exactly 1 plain unit: min 1 with 15
// steps covers 1..16.
std::unique_ptr<Parameter> Stepped(double min, int32_t steps) {
  return New(1, "p").Range(min, min + steps).Steps(steps).TryBuild().first;
}

TEST(ParameterMapping, NormalizeAndDenormalizeFollowRangeAndSteps) {
  struct Case {
    const char* what;
    std::unique_ptr<Parameter> p;
    double plain;
    double normalized;
  };
  // Linear cases compute (plain - min) / (max - min), so 5 in -10..10 is 15 / 20 = 0.75. A range
  // whose max is not above its min gives 0 rather than dividing by zero. Stepped parameters use
  // the same formula without rounding, so 1.5 of 4 gives 0.375.
  const Case normalize[] = {
      {"NaN gives 0", Continuous(-10, 10), kNaN, 0},
      {"+inf clamps to 1", Continuous(-10, 10), kInf, 1},
      {"-inf clamps to 0", Continuous(-10, 10), -kInf, 0},
      {"linear midpoint", Continuous(-10, 10), 5, 0.75},
      {"below min clamps", Continuous(-10, 10), -50, 0},
      {"stepped 9 of 1..16", Stepped(1, 15), 9, 8.0 / 15},
      {"stepped below min clamps", Stepped(1, 15), 0.3, 0},
      {"stepped between steps is not rounded", Stepped(0, 4), 1.5, 0.375},
      {"stepped NaN gives 0", Stepped(1, 15), kNaN, 0},
      {"max equal to min gives 0", Continuous(3, 3), 3, 0},
      {"max below min gives 0", Continuous(3, 1), 2, 0},
      {"NaN range gives 0", Continuous(kNaN, 1), 0.5, 0},
  };
  for (const Case& c : normalize) EXPECT_EQ(c.p->Normalize(c.plain), c.normalized) << c.what;

  // In this table normalized is the input and plain the expected result. Stepped values round to
  // the nearest whole step before min is added: 0.5 * 15 = 7.5 becomes 8, and 1 + 8 = 9.
  const Case denormalize[] = {
      {"stepped 0.5 rounds half up (7.5 -> 8 steps)", Stepped(1, 15), 9, 0.5},
      {"toggle 0.5 is on", Stepped(0, 1), 1, 0.5},
      {"toggle 0.49 is off", Stepped(0, 1), 0, 0.49},
      {"stepped NaN is the first step", Stepped(1, 15), 1, kNaN},
      {"stepped above 1 is the last step", Stepped(1, 15), 16, 7},
      {"continuous linear", Continuous(-10, 10), 5, 0.75},
      {"continuous NaN is min", Continuous(-10, 10), -10, kNaN},
      {"continuous -inf is min", Continuous(-10, 10), -10, -kInf},
      {"continuous +inf is max", Continuous(-10, 10), 10, kInf},
  };
  for (const Case& c : denormalize) EXPECT_EQ(c.p->Denormalize(c.normalized), c.plain) << c.what;
}

TEST(ParameterMapping, LogarithmicMappingIsInverseAndHitsTheEnds) {
  auto [p, err] = New(1, "freq").Range(20, 20000).Logarithmic(1000).TryBuild();
  ASSERT_FALSE(err) << err.Text();
  // Both ends are compared exactly, since rounding in the logarithm must not keep a parameter from
  // reaching its limits. Values in between only need to survive the round trip within 1e-12.
  EXPECT_EQ(p->Denormalize(0), 20);
  EXPECT_EQ(p->Denormalize(1), 20000);
  EXPECT_EQ(p->Normalize(20), 0);
  EXPECT_EQ(p->Normalize(20000), 1);
  for (double n : {0.001, 0.1, 0.25, 0.5, 0.9, 0.999}) {
    EXPECT_NEAR(p->Normalize(p->Denormalize(n)), n, 1e-12) << n;
  }
  // Logarithmic: the midpoint sits far below the linear midpoint.
  EXPECT_LT(p->Denormalize(0.5), 1000);
}

TEST(ParameterValue, WritersClampAndIgnoreNonFiniteInput) {
  auto p = New(1, "gain").Range(-24, 24).Default(0).TryBuild().first;
  EXPECT_EQ(p->GetNormalized(), 0.5) << "starts at its default";
  struct Step {
    double set;
    double expect;
  };
  // The steps share one parameter, so each ignored write must show the value left by the step
  // before it: NaN and both infinities keep 0.25. Infinity is ignored here, although Normalize
  // would clamp it.
  const Step steps[] = {{0.25, 0.25}, {kNaN, 0.25}, {kInf, 0.25}, {-kInf, 0.25}, {1.5, 1}, {-2, 0}, {0.75, 0.75}};
  for (const Step& s : steps) {
    p->SetNormalized(s.set);
    EXPECT_EQ(p->GetNormalized(), s.expect) << "after SetNormalized(" << s.set << ")";
  }
  p->SetPlain(kNaN);
  EXPECT_EQ(p->GetNormalized(), 0.75);
  p->SetPlain(kInf);
  EXPECT_EQ(p->GetNormalized(), 0.75);
  // Plain 12 in -24..24 is 36 / 48 = 0.75.
  p->SetPlain(12);
  EXPECT_EQ(p->GetNormalized(), 0.75);
  EXPECT_EQ(p->GetPlain(), 12);
  p->SetPlain(100);
  EXPECT_EQ(p->GetNormalized(), 1);
}

TEST(ParameterValue, StoredValueIsNotQuantisedButReadsAreWholeSteps) {
  auto p = Stepped(1, 15);
  // Stored as given, 0.51 still reads as a whole step: 0.51 * 15 = 7.65 rounds to 8, plus min 1
  // gives 9. A host that reads back the normalized value therefore gets what it wrote.
  p->SetNormalized(0.51);
  EXPECT_EQ(p->GetNormalized(), 0.51);
  EXPECT_EQ(p->GetPlain(), 9);
}

TEST(ParameterValue, SmootherReceivesTheDenormalisedTarget) {
  // The smoother is shared with the parameter, so the test can watch the targets it receives
  // through its own pointer.
  auto smoother = std::make_shared<Smoother>(0, 0.5);
  auto p = New(1, "gain").Range(0, 10).WithSmoother(smoother).TryBuild().first;
  p->SetNormalized(0.02);  // 0.2 is within the threshold of the target 0
  EXPECT_FALSE(smoother->Ramping());
  // The target is in plain units: 0.5 of 0..10 is 5, far enough from 0 to start a ramp.
  p->SetNormalized(0.5);
  EXPECT_TRUE(smoother->Ramping());
  EXPECT_EQ(smoother->Target(), 5);
  // A NaN target is ignored and the last good one stays.
  smoother->SetTarget(kNaN);
  EXPECT_EQ(smoother->Target(), 5);
}

TEST(ParameterText, DefaultFormattingAndParsing) {
  // With no Default call the parameter starts at plain 0, which is normalized 0.5 in -24..24; the
  // checks on the current value below count on this.
  auto gain = New(1, "gain").Range(-24, 24).TryBuild().first;
  auto steps = Stepped(1, 15);
  EXPECT_EQ(gain->FormatValue(gain->Normalize(-6)), "-6.00");
  EXPECT_EQ(gain->FormatValue(1), "24.00");
  EXPECT_EQ(steps->FormatValue(steps->Normalize(8)), "8");
  EXPECT_EQ(gain->GetNormalized(), 0.5) << "formatting never reads the current value";

  struct Case {
    const char* text;
    bool ok;
    double normalized;
  };
  // The whole text must be one decimal number, with no blanks, unit or hex form. Results are
  // normalized and clamped: "1e1" gives (10 + 24) / 48 and "100" gives 1. A number too small for a
  // double counts as 0 and is accepted, giving 0.5, while one too large is rejected.
  const Case cases[] = {
      {"-6", true, 0.375},   {"12.0", true, 0.75},  {"+24", true, 1},     {"1e1", true, 34.0 / 48},
      {"100", true, 1},      {"-1e9", true, 0},     {"1e-400", true, 0.5}, {" 6", false, 0},
      {"6 ", false, 0},      {"", false, 0},        {"abc", false, 0},    {"nan", false, 0},
      {"inf", false, 0},     {"1e999", false, 0},   {"1.2.3", false, 0},  {"--1", false, 0},
      {".", false, 0},       {"1e", false, 0},      {"0x10", false, 0},   {"6dB", false, 0},
  };
  for (const Case& c : cases) {
    auto r = gain->ParseValue(c.text);
    ASSERT_EQ(r.Ok(), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(*r, c.normalized) << c.text;
    } else {
      EXPECT_TRUE(r.Err().Is(ErrInvalidNumber)) << c.text << ": " << r.Err().Text();
    }
  }
  EXPECT_EQ(gain->GetNormalized(), 0.5) << "parsing never changes the value";
}

TEST(ParameterText, CustomFunctionsAreUsedAndTheirErrorsPassUnchanged) {
  // Static storage lets the lambda use the kind without capturing it, and keeps it alive for
  // errors that point to it.
  static constexpr core::ErrorKind kBad{"test: bad"};
  auto p = New(1, "dist")
               .Range(0, 10)
               .Formatter([](double plain) { return core::FormatFixed(plain, 1) + " m"; },
                          [](std::string_view t) -> core::Result<double> {
                            if (t == "far") return 10.0;
                            return kBad;
                          })
               .TryBuild()
               .first;
  // The formatter receives the plain value, 0.25 * 10 = 2.5, not the normalized one.
  EXPECT_EQ(p->FormatValue(0.25), "2.5 m");
  // The custom parser also works in plain units; its 10 is normalized to 1 on the way out.
  EXPECT_EQ(*p->ParseValue("far"), 1);
  auto bad = p->ParseValue("near");
  ASSERT_FALSE(bad.Ok());
  // Comparing addresses proves that the parser's own error came through and was not replaced by
  // ErrInvalidNumber.
  EXPECT_EQ(bad.Err().Kind(), &kBad);
}

}  // namespace
}  // namespace pelmor::param
