/*
 * Checks how the editor's dials translate between their own travel, 0 to 1, and the values of the
 * host's parameters. Ids 5, 6 and 7 have mirror parameters with a range of their own, so a host
 * value is converted on its way to the dial and an edit is converted back on its way out, while
 * the other ids pass through unchanged. The tests run on a fake host that records edits in a list,
 * which has to be cleared before a test counts what one call sent.
 */
#include "auralind/editor/mapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "auralind/editor/fake_host.h"
#include "core/error.h"

namespace auralind {
namespace {

using testing::edit;
using testing::fakeHost;

const double kLn1000 = std::log(1000.0);

struct EditorMapping : ::testing::Test {
  std::shared_ptr<fakeHost> host = std::make_shared<fakeHost>();
  editorParams params;

  EditorMapping() {
    params.Params = host;
    params.host = host->controls;
    params.dials = dialParameters(host->controls);
  }
};

TEST_F(EditorMapping, TheThreeMirrorsHaveTheDialRangesAndTheOthersAreTheHostParameters) {
  // The frequency mirror is linear over 0 to 10000 although hertz run logarithmically: 1400 Hz is
  // 70 times the 20 Hz at the start, so its default is 10000 * ln 70 / ln 1000, about 6150.
  const struct {
    uint32_t id;
    std::string name;
    double min, max, plainDefault;
    std::string unit;
  } mirrors[] = {
      {5, "Filter Frequency", 0, 10000, 10000 * std::log(70.0) / kLn1000, ""},
      {6, "Filter Gain", -15, 0, -10, "dB"},
      {7, "Output Gain", -15, 0, -3, "dB"},
  };
  for (const auto& m : mirrors) {
    const pelmor::param::Parameter* p = params.Get(m.id);
    ASSERT_NE(p, nullptr) << m.id;
    EXPECT_NE(p, host->controls[m.id]) << m.id;
    EXPECT_EQ(p->ID, m.id);
    EXPECT_EQ(p->Name, m.name);
    EXPECT_EQ(p->ShortName, m.name);
    EXPECT_EQ(p->Min, m.min);
    EXPECT_EQ(p->Max, m.max);
    EXPECT_NEAR(p->Denormalize(p->DefaultValue), m.plainDefault, 1e-9) << m.id;
    EXPECT_EQ(p->Unit, m.unit);
    EXPECT_EQ(p->Flags, 1u);
    EXPECT_EQ(p->StepCount, 0);
    EXPECT_FALSE(p->Logarithmic());
  }
  for (uint32_t id : {0u, 1u, 2u, 3u, 4u, 8u, 9u}) EXPECT_EQ(params.Get(id), host->controls[id]) << id;
  for (uint32_t id : {10u, 11u, 0xFFFFFFFFu}) EXPECT_EQ(params.Get(id), nullptr) << id;
}

TEST_F(EditorMapping, HostValuesAppearOnTheDialTravelsUnclamped) {
  // Gain travel is (dB + 15) / 15, so 3 dB gives 1.2 and -20 dB gives -1/3, both beyond the ends
  // of the dial. 632.46 Hz is 20 * sqrt(1000), the middle of the logarithmic travel.
  const struct {
    uint32_t id;
    double plain;
    double travel;
  } cases[] = {
      {5, 1400, std::log(70.0) / kLn1000}, {5, 20, 0},      {5, 20000, 1},     {5, 632.4555320336759, 0.5},
      {6, -10, 1.0 / 3},                   {6, -20, -1.0 / 3}, {6, 3, 1.2},    {6, -15, 0},
      {7, -3, 0.8},                        {7, 3, 1.2},      {7, 0, 1},         {7, -15, 0},
  };
  for (const auto& c : cases) {
    host->setPlain(c.id, c.plain);
    const auto [v, ok] = params.Normalized(c.id);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(v, c.travel, 1e-12) << c.id << " at " << c.plain;
  }
  for (uint32_t id : {0u, 1u, 2u, 3u, 8u}) {
    host->controls[id]->SetNormalized(0.37);
    EXPECT_EQ(params.Normalized(id), std::make_pair(0.37, true)) << id;
  }
  EXPECT_FALSE(params.Normalized(10).second);
}

TEST_F(EditorMapping, EditsReachTheHostAsItsOwnNormalisedValues) {
  const struct {
    uint32_t id;
    double travel;
    double plain;  // what the host parameter holds afterwards
  } cases[] = {
      {5, 0.5, 632.4555320336759}, {5, 0, 20},  {5, 1, 20000},  {6, 0, -15}, {6, 1, 0},
      {6, 1.0 / 3, -10},           {7, 0.8, -3}, {7, 1, 0},     {7, 0, -15},
  };
  for (const auto& c : cases) {
    host->edits.clear();
    EXPECT_TRUE(params.PerformEdit(c.id, c.travel).Ok());
    ASSERT_EQ(host->edits.size(), 1u);
    EXPECT_EQ(host->edits[0].id, c.id);
    // What goes out is the host parameter's own normalised form of the plain value, not the dial
    // travel that came in.
    EXPECT_NEAR(host->edits[0].value, host->controls[c.id]->Normalize(c.plain), 1e-12) << c.id << " " << c.travel;
    EXPECT_NEAR(host->plain(c.id), c.plain, 1e-9) << c.id << " " << c.travel;
  }
  host->edits.clear();
  EXPECT_TRUE(params.PerformEdit(2, 0.25).Ok());
  EXPECT_TRUE(params.BeginEdit(6).Ok());
  EXPECT_TRUE(params.EndEdit(6).Ok());
  // Id 2 has no mirror, so 0.25 goes out as it came in; begin and end carry no value and are
  // recorded with 0.
  EXPECT_EQ(host->edits, (std::vector<edit>{{"perform", 2, 0.25}, {"begin", 6, 0}, {"end", 6, 0}}));
}

TEST_F(EditorMapping, ValuesThatAreNotNumbersReachTheRuntimeUnmapped) {
  // The runtime refuses them; mapped, they would turn into a valid value.
  for (uint32_t id : {5u, 6u, 7u}) {
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
      host->edits.clear();
      params.PerformEdit(id, v);
      ASSERT_EQ(host->edits.size(), 1u);
      EXPECT_FALSE(std::isfinite(host->edits[0].value)) << id << " " << v;
    }
  }
}

TEST(MirrorParameters, AMappedDialWithoutItsHostParameterStaysUnbound) {
  const fakeHost fake;
  // Working on a copy of the table lets one entry be emptied. The gap costs just its own mirror; 5
  // and 7 are still built.
  parameterTable host = fake.controls;
  host[6] = nullptr;
  const parameterTable dial = dialParameters(host).dial;
  EXPECT_EQ(dial[6], nullptr);
  EXPECT_NE(dial[5], nullptr);
  EXPECT_NE(dial[7], nullptr);
}

}  // namespace
}  // namespace auralind
