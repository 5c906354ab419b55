/*
 * These tests drive the fluent parameter builder from New through its chained steps to TryBuild or
 * MustBuild, then inspect the finished parameter. Steps do not stop at bad input: problems are
 * collected along the chain and come out together at the end, so a case can check both the
 * combined text and the error kinds. TryBuild hands back a parameter next to the error, while
 * MustBuild turns a problem into a thrown FatalError. A builder is good for one successful
 * MustBuild; after that its steps throw.
 */
#include "framework/param/builder.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/fatal.h"
#include "framework/param/errors.h"
#include "framework/param/frequency.h"

namespace pelmor::param {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Builder, NewGivesAnAutomatableUnitRangeParameter) {
  auto [p, err] = New(7, "Gain").TryBuild();
  ASSERT_FALSE(err);
  EXPECT_EQ(p->ID, 7u);
  EXPECT_EQ(p->Name, "Gain");
  EXPECT_EQ(p->ShortName, "Gain");
  EXPECT_EQ(p->Unit, "");
  EXPECT_EQ(p->Min, 0);
  EXPECT_EQ(p->Max, 1);
  EXPECT_EQ(p->StepCount, 0);
  EXPECT_EQ(p->Flags, kCanAutomate);
  EXPECT_EQ(p->UnitID, 0);
  EXPECT_EQ(p->DefaultValue, 0);
}

TEST(Builder, StepsSetFieldsAndFlags) {
  // Default takes a plain value but the parameter stores it normalized: 6 in -12..12 is (6 + 12) /
  // 24 = 0.75, which is also the starting value.
  auto p = New(1, "Out").ShortName("O").Unit("dB").Range(-12, 12).Default(6).AddFlags(0x40).TryBuild().first;
  EXPECT_EQ(p->ShortName, "O");
  EXPECT_EQ(p->Unit, "dB");
  EXPECT_EQ(p->DefaultValue, 0.75);
  EXPECT_EQ(p->GetNormalized(), 0.75);
  EXPECT_EQ(p->Flags, kCanAutomate | 0x40u);

  // ReadOnly replaces the automatable flag that New sets; the two are not combined.
  auto ro = New(2, "Type").ReadOnly().TryBuild().first;
  EXPECT_EQ(ro->Flags, kIsReadOnly);

  auto bypass = New(3, "Bypass").Bypass().TryBuild().first;
  EXPECT_EQ(bypass->Flags, kCanAutomate | kIsBypass | kIsList);
  EXPECT_EQ(bypass->StepCount, 1);
  EXPECT_EQ(bypass->Max, 1);

  // Bypass turns a continuous parameter into a two-state list with one step, but must not
  // overwrite steps set earlier in the chain.
  auto steppedBypass = New(4, "B").Range(0, 2).Steps(2).Bypass().TryBuild().first;
  EXPECT_EQ(steppedBypass->StepCount, 2) << "an already stepped parameter keeps its steps";
  EXPECT_EQ(steppedBypass->Max, 2);

  auto noAuto = New(5, "X").RemoveFlags(kCanAutomate).AddFlags(kIsProgramChange).TryBuild().first;
  EXPECT_EQ(noAuto->Flags, kIsProgramChange);
}

TEST(Builder, TryBuildReportsEveryProblemInOrder) {
  struct Case {
    const char* what;
    // Each chain is fully assembled here, so a step that threw on bad input would break the table
    // before the loop could run.
    Builder builder;
    std::string text;
    // One error can carry several kinds at once, and Is must find each of them.
    std::vector<const core::ErrorKind*> kinds;
  };
  Case cases[] = {
      {"empty name before a reversed range", New(1, "").Range(2, 1),
       "parameter name must not be empty\n\"\": min 2, max 1: parameter max must be greater than min",
       {&ErrMissingName, &ErrInvalidRange}},
      {"NaN default is kept out", New(1, "a").Default(kNaN), "default value NaN: invalid number", {&ErrInvalidNumber}},
      {"infinite default", New(1, "a").Default(-kInf), "default value -Inf: invalid number", {&ErrInvalidNumber}},
      {"negative step count", New(1, "a").Steps(-3), "step count -3: invalid step count", {&ErrInvalidStepCount}},
      {"steps not spanning the range", New(1, "s").Range(1, 10).Steps(15),
       "\"s\": range 1..10 does not span 15 steps: invalid step count",
       {&ErrInvalidStepCount}},
      {"logarithmic and stepped", New(1, "l").Range(0, 3).Steps(3).Logarithmic(10),
       "\"l\": logarithmic normalization requires a continuous parameter: invalid step count",
       {&ErrInvalidStepCount}},
      {"logarithmic with an infinite span", New(1, "l").Range(0, kInf).Logarithmic(10),
       "\"l\": logarithmic normalization requires a finite range span: parameter max must be greater than min",
       {&ErrInvalidRange}},
      {"bad logarithmic factor", New(1, "l").Logarithmic(-1), "logarithmic factor -1: invalid number",
       {&ErrInvalidNumber}},
      {"equal range", New(1, "e").Range(5, 5), "\"e\": min 5, max 5: parameter max must be greater than min",
       {&ErrInvalidRange}},
      {"NaN range", New(1, "n").Range(kNaN, 1), "\"n\": min NaN, max 1: parameter max must be greater than min",
       {&ErrInvalidRange}},
  };
  for (Case& c : cases) {
    auto [p, err] = c.builder.TryBuild();
    ASSERT_TRUE(p) << c.what << ": the parameter is returned even on error";
    ASSERT_TRUE(err) << c.what;
    EXPECT_EQ(err.Text(), c.text) << c.what;
    // The joined error is tested per kind as well as by text, so callers can rely on Is without
    // parsing the message.
    for (const core::ErrorKind* k : c.kinds) EXPECT_TRUE(err.Is(*k)) << c.what << " tests as " << k->text;
  }
}

TEST(Builder, InvalidDefaultKeepsThePreviousOne) {
  // The rejected NaN is still reported by TryBuild, but the test takes only the parameter: 5 in
  // 0..10 stays as 0.5.
  auto p = New(1, "a").Range(0, 10).Default(5).Default(kNaN).TryBuild().first;
  EXPECT_EQ(p->DefaultValue, 0.5);
  // A negative step count likewise leaves the earlier 4 in place.
  auto q = New(1, "a").Range(0, 4).Steps(4).Steps(-1).TryBuild().first;
  EXPECT_EQ(q->StepCount, 4);
}

TEST(Builder, MustBuildTreatsProblemsAsFatalAndASpentBuilderCannotBeReused) {
  EXPECT_THROW(New(1, "").MustBuild(), core::FatalError);
  Builder b = New(1, "ok");
  EXPECT_TRUE(b.MustBuild());
  // The successful MustBuild above used up the builder, so even a harmless step such as Unit is
  // now fatal.
  EXPECT_THROW(b.Unit("x"), core::FatalError);
}

}  // namespace
}  // namespace pelmor::param
