// The edit-controller operations of the runtime component.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/text.h"
#include "framework/param/registry.h"
#include "runtime/component.h"
#include "runtime/testing/program_component.h"
#include "runtime/testing/test_processor.h"
#include "vst3/error_codes.h"

namespace pelmor::runtime {
namespace {

using testing::kGain;
using testing::kMix;
using testing::kProgramParam;
using testing::ProgramProcessor;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Fixture = testing::ProgramComponent;

// Reads up to the first null but at most n units, so a field without a terminator is not overrun.
std::u16string text16(const char16_t* units, size_t n = 128) {
  std::u16string s;
  for (size_t i = 0; i < n && units[i] != 0; ++i) s.push_back(units[i]);
  return s;
}

TEST(Controller, DescribesEveryParameterInRegistrationOrder) {
  Fixture f;
  EXPECT_EQ(f.c->getParameterCount(), 3) << "two of the processor's and the program-change parameter";
  struct Want {
    uint32_t id;
    std::u16string title;
    int32_t steps;
    double defaultValue;
    int32_t flags;
  };
  // The program parameter has 2 steps for programs 0 to 2, so its default of 0.5 means program 1.
  const Want want[] = {{kGain, u"Gain", 0, 0.5, 1}, {kMix, u"Mix", 0, 0, 1}, {kProgramParam, u"Program", 2, 0.5, 0x8009}};
  for (int32_t i = 0; i < 3; ++i) {
    vst3::ParameterInfo info;
    // Filled with a pattern so that a field left unwritten shows up; in a zeroed struct the empty
    // units and the unit id of 0 would pass by accident.
    std::memset(&info, 0x55, sizeof info);
    ASSERT_TRUE(f.c->getParameterInfo(i, &info).Ok()) << i;
    EXPECT_EQ(info.id, want[i].id);
    EXPECT_EQ(text16(info.title), want[i].title);
    EXPECT_EQ(text16(info.shortTitle), want[i].title) << "the short name defaults to the name";
    EXPECT_EQ(text16(info.units), u"");
    EXPECT_EQ(info.stepCount, want[i].steps);
    EXPECT_EQ(info.defaultNormalizedValue, want[i].defaultValue);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, want[i].flags);
  }
  vst3::ParameterInfo info{};
  // 3 is the first index past the end.
  for (int32_t bad : {-1, 3, 1 << 30}) EXPECT_TRUE(f.c->getParameterInfo(bad, &info).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(f.c->getParameterInfo(0, nullptr).Is(vst3::ErrInvalidArgument));
}

TEST(Controller, FormatsValuesAsDisplayText) {
  Fixture f;
  vst3::String128 text{};
  ASSERT_TRUE(f.c->getParamStringByValue(kGain, 0.25, text).Ok());
  EXPECT_EQ(text16(text), u"0.25");
  // 1.0 over 2 steps is program 2, whose name is "Two".
  ASSERT_TRUE(f.c->getParamStringByValue(kProgramParam, 1.0, text).Ok());
  EXPECT_EQ(text16(text), u"Two");
  EXPECT_TRUE(f.c->getParamStringByValue(kGain, 0.25, nullptr).Ok()) << "a null text still succeeds";
  EXPECT_TRUE(f.c->getParamStringByValue(99, 0.25, text).Is(vst3::ErrInvalidArgument));
  EXPECT_EQ(f.value(kGain), 0.5) << "formatting does not change the value";
}

TEST(Controller, ParsesDisplayTextIntoNormalizedValues) {
  Fixture f;
  auto parse = [&](uint32_t id, const std::u16string& s, double* out) {
    // Zeroed, so any text shorter than 128 units is followed by a null.
    vst3::String128 text{};
    std::copy(s.begin(), s.end(), text);
    return f.c->getParamValueByString(id, text, out);
  };
  double v = -1;
  ASSERT_TRUE(parse(kGain, u"0.75", &v).Ok());
  EXPECT_EQ(v, 0.75);
  ASSERT_TRUE(parse(kProgramParam, u"zero", &v).Ok());
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(f.value(kGain), 0.5) << "parsing does not change the value";

  // 128 units without a terminator are all read: the last digit counts.
  vst3::String128 full;
  // 2 + 125 + 1 characters fill the field exactly. The value is 1e-126; a reader that stopped one
  // unit early would see only zeros and return 0.
  const std::string digits = "0." + std::string(125, '0') + "1";
  ASSERT_EQ(digits.size(), 128u);
  std::copy(digits.begin(), digits.end(), full);
  ASSERT_TRUE(f.c->getParamValueByString(kGain, full, &v).Ok());
  EXPECT_GT(v, 0.0);

  EXPECT_FALSE(parse(kGain, u"loud", &v).Ok());
  // Only the names of existing programs can be parsed, and index 2 is the last.
  EXPECT_FALSE(parse(kProgramParam, u"Three", &v).Ok());
  EXPECT_FALSE(f.c->getParamValueByString(kGain, nullptr, &v).Ok()) << "a null text is empty text";
  EXPECT_TRUE(parse(99, u"0.5", &v).Is(vst3::ErrInvalidArgument));
  EXPECT_TRUE(parse(kGain, u"0.5", nullptr).Is(vst3::ErrInvalidArgument));
}

TEST(Controller, ConvertsBetweenPlainAndNormalizedUnknownIdsUnchanged) {
  Fixture f;
  // With 2 steps the plain value is the program index: 0.5 * 2 = 1, and back again 2 / 2 = 1.
  EXPECT_EQ(f.c->normalizedParamToPlain(kProgramParam, 0.5), 1.0);
  EXPECT_EQ(f.c->plainParamToNormalized(kProgramParam, 2.0), 1.0);
  EXPECT_EQ(f.c->normalizedParamToPlain(kGain, 0.3), 0.3);
  // An unknown id has no range to convert with, so the value comes back as given, even outside 0
  // to 1. Reading the value of an unknown id gives 0 instead.
  EXPECT_EQ(f.c->normalizedParamToPlain(99, 42.5), 42.5);
  EXPECT_EQ(f.c->plainParamToNormalized(99, -7.0), -7.0);
  EXPECT_EQ(f.c->getParamNormalized(kGain), 0.5);
  EXPECT_EQ(f.c->getParamNormalized(99), 0.0);
}

TEST(Controller, SetParamNormalizedClampsIgnoresNonFiniteAndTellsTheProcessor) {
  struct Case {
    double given;
    double stored;
    bool told;
  };
  // Finite values are clamped to 0 to 1 and passed on. NaN and the infinities keep the default of
  // 0.5 and do not reach the processor, yet the call still reports success.
  const Case cases[] = {{0.25, 0.25, true}, {1.5, 1.0, true}, {-2, 0.0, true}, {kNaN, 0.5, false},
                        {kInf, 0.5, false}, {-kInf, 0.5, false}};
  for (const Case& c : cases) {
    // A new component for each case, so the value starts at 0.5 and the list of edits is empty.
    Fixture f;
    ASSERT_TRUE(f.c->setParamNormalized(kGain, c.given).Ok()) << c.given;
    EXPECT_EQ(f.value(kGain), c.stored) << c.given;
    using Edits = std::vector<std::pair<uint32_t, double>>;
    // The processor must be told the clamped value, so 1.5 arrives as 1.0.
    const Edits told = c.told ? Edits{{kGain, c.stored}} : Edits{};
    EXPECT_EQ(f.proc->edits, told) << c.given;
    EXPECT_TRUE(f.proc->applied.empty());
  }
  Fixture f;
  EXPECT_TRUE(f.c->setParamNormalized(99, 0.5).Is(vst3::ErrInvalidArgument));
  // The id is checked even when the value would be ignored: NaN succeeds for a known parameter but
  // not for an unknown one.
  EXPECT_TRUE(f.c->setParamNormalized(99, kNaN).Is(vst3::ErrInvalidArgument));
}

TEST(Controller, SetParamNormalizedOfTheProgramParameterSelectsAProgram) {
  Fixture f;
  // The default is program 1, so 0.0 is a real change.
  ASSERT_TRUE(f.c->setParamNormalized(kProgramParam, 0.0).Ok());
  EXPECT_EQ(f.proc->Indices(), std::vector<int32_t>{0});
  EXPECT_EQ(f.value(kProgramParam), 0.0);
  EXPECT_TRUE(f.proc->edits.empty()) << "a selection is not an ordinary edit";
  // Here NaN is an error, whereas an ordinary parameter ignores it and returns Ok, since no
  // program can be derived from it.
  EXPECT_TRUE(f.c->setParamNormalized(kProgramParam, kNaN).Is(vst3::ErrInvalidArgument));
}

TEST(Controller, KeepsItsStateInTheComponentStateUnlessTheProcessorHasItsOwn) {
  Fixture plain;
  // Null means there is no separate editor state. It depends on the processor: one that implements
  // the editor state interface gives a non-null result below.
  EXPECT_EQ(plain.c->editorState(), nullptr);
  componentImpl own(std::make_unique<testing::EditorStateProcessor>());
  EXPECT_NE(own.editorState(), nullptr);
}

}  // namespace
}  // namespace pelmor::runtime
