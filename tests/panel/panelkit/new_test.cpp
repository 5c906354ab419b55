/*
 * Checks what building a panel from a layout yields: either an error with an exact message, or a
 * panel with one widget per control. Each test fills a Layout, sends it through the fixture's
 * build together with a parameter source and a fake host, and then reads the error text or the
 * widgets behind the panel. Nothing here attaches a window, so the tests see the result of
 * construction alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "panel/panelkit/panel.h"
#include "panel/panelkit/widgets.h"
#include "panel/panelkit/fakes.h"

namespace pelmor::panelkit {
namespace {

using testing::FakeParams;
using testing::FakeSource;

struct Fixture {
  FakeSource source;
  std::shared_ptr<FakeParams> params = std::make_shared<FakeParams>();
  Fixture() {
    source.Add(param::New(1, "Gain").Range(-15, 0).Unit("dB"));
    source.Add(param::New(2, "Steps").Range(1, 16).Steps(15));
    // The range is 1e-9 short of 15, so a step of 0.1 goes into it 149.99999999 times; only a
    // division check with a tolerance accepts that as 150 steps.
    source.Add(param::New(3, "Attenuation").Range(-15, -1e-9).Unit("dB"));
  }
  core::Result<std::unique_ptr<Panel>> build(const Layout& l) { return Panel::New(params, source, l); }
};

// A step of 0 leaves the stepping to the parameter: "Steps" then gives 15 steps and "Gain" none.
Dial dialOn(uint32_t id, double step = 0) {
  Dial d;
  d.Common.ID = id;
  d.Common.Step = step;
  return d;
}

TEST(New, EachFaultyLayoutGivesItsMessageAndNoPanel) {
  auto identity = [](double v) { return v; };
  struct Case {
    const char* name;
    std::function<void(Layout&)> make;
    std::string want;
  };
  // NaN compares false with everything, so a check made only of "too small" and "too large"
  // comparisons would let it through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"unknown id", [](Layout& l) { l.Add(dialOn(42)); }, "panelkit: \"Test\" has no parameter 42"},
      {"title quoted with escapes",
       [](Layout& l) {
         // Replaces the title the loop sets before it calls make, so the quotes and the line break
         // have to come out escaped in the message.
         l.Title = "Say \"hi\"\n";
         Switch s;
         s.Common.ID = 7;
         l.Add(s);
       },
       "panelkit: \"Say \\\"hi\\\"\\n\" has no parameter 7"},
      {"step not dividing", [](Layout& l) { l.Add(dialOn(1, 0.7)); },
       "panelkit: the step 0.7 does not divide the range of \"Gain\""},
      {"step larger than the range", [](Layout& l) { l.Add(dialOn(1, 20)); },
       "panelkit: the step 20 does not divide the range of \"Gain\""},
      {"negative step", [](Layout& l) { l.Add(dialOn(1, -0.1)); },
       "panelkit: the step -0.1 does not divide the range of \"Gain\""},
      {"tiny step in exponent form", [](Layout& l) { l.Add(dialOn(1, 7e-7)); },
       "panelkit: the step 7e-07 does not divide the range of \"Gain\""},
      {"step too small to count", [](Layout& l) { l.Add(dialOn(1, 1e-300)); },
       "panelkit: the step 1e-300 does not divide the range of \"Gain\""},
      {"step not a number", [nan](Layout& l) { l.Add(dialOn(1, nan)); },
       "panelkit: the step NaN does not divide the range of \"Gain\""},
      {"place without at",
       [identity](Layout& l) {
         Dial d = dialOn(2);
         d.Place = identity;
         l.Add(d);
       },
       "panelkit: the dial of \"Steps\" needs both Place and At"},
      {"at without place",
       [identity](Layout& l) {
         Dial d = dialOn(1);
         d.At = identity;
         l.Add(d);
       },
       "panelkit: the dial of \"Gain\" needs both Place and At"},
      {"the first fault of several, after good controls",
       [](Layout& l) {
         l.Add(dialOn(1, 0.1));
         l.Add(dialOn(2));
         // ID 9 precedes the bad step 0.7, so a message about 9 shows that the earlier fault in
         // layout order is the one reported.
         l.Add(dialOn(9));
         l.Add(dialOn(1, 0.7));
       },
       "panelkit: \"Test\" has no parameter 9"},
  };
  for (const Case& c : cases) {
    Fixture f;
    Layout l;
    l.Title = "Test";
    c.make(l);
    core::Result<std::unique_ptr<Panel>> got = f.build(l);
    // ASSERT, because reading Err() below only makes sense for a failed result.
    ASSERT_FALSE(got.Ok()) << c.name;
    EXPECT_EQ(got.Err().Text(), c.want) << c.name;
  }
}

TEST(New, BuildsOneWidgetPerControlWithItsStepping) {
  Fixture f;
  Layout l;
  l.Title = "Test";
  l.Add(dialOn(1, 0.1));   // -15 .. 0 in 0.1: 150 steps
  l.Add(dialOn(2));        // the parameter's own 15 steps
  l.Add(dialOn(3, 0.1));   // -15 .. -1e-9 divides within tolerance
  l.Add(dialOn(1));        // continuous
  Switch s;
  s.Common.ID = 2;  // a switch has two positions whatever its parameter says
  l.Add(s);
  Dial local;
  local.Common.ID = 99;  // not in the source: bound to its own parameter
  local.Common.Local = param::New(99, "Local").Range(0, 4).Steps(4).MustBuild();
  l.Add(local);
  Button b;  // binds no parameter
  // The source has no 1234 either, but for a button that is no fault.
  b.Common.ID = 1234;
  l.Add(b);
  core::Result<std::unique_ptr<Panel>> got = f.build(l);
  ASSERT_TRUE(got.Ok()) << got.Err().Text();
  panelState& p = stateOf(**got);
  ASSERT_EQ(p.widgets().size(), 7u);
  // Steps are one fewer than positions, so the switch has 1 and the local 0 .. 4 dial has 4. A 0
  // marks a widget without stepping: the continuous dial and the button.
  const int64_t want[] = {150, 15, 150, 0, 1, 4, 0};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(p.widgets()[i]->data().steps, want[i]) << i;
  EXPECT_EQ(p.widgets()[5]->data().param, local.Common.Local.get());
  EXPECT_EQ(p.widgets()[6]->data().param, nullptr);
  EXPECT_FALSE(p.Attached());
  // Building alone must not make any call to the host.
  EXPECT_TRUE(f.params->log.empty());
}

TEST(New, DialDefaultsRadiusAndReadOutLine) {
  Fixture f;
  Layout l;
  Dial plain = dialOn(1);
  plain.X = 100, plain.Y = 50;
  l.Add(plain);
  Dial big = dialOn(1);
  big.X = 300, big.Y = 60, big.Radius = 62, big.ValueY = 245;
  l.Add(big);
  core::Result<std::unique_ptr<Panel>> got = f.build(l);
  ASSERT_TRUE(got.Ok());
  const auto& d0 = dynamic_cast<const dial&>(*stateOf(**got).widgets()[0]);
  EXPECT_EQ(d0.r, 24);
  // Without a ValueY the read-out line lies 14 below the circle: 50 + 24 + 14 = 88.
  EXPECT_EQ(d0.valueY, 50 + 24 + 14);
  EXPECT_EQ(d0.place(0.3), 0.3);  // identity
  const auto& d1 = dynamic_cast<const dial&>(*stateOf(**got).widgets()[1]);
  EXPECT_EQ(d1.r, 62);
  EXPECT_EQ(d1.valueY, 245);
  EXPECT_EQ(d1.fieldWidth(), 140);  // 16 + 2r beats 56
  // 16 + 2 * 24 = 64 beats 56 as well; the minimum only takes over below a radius of 20.
  EXPECT_EQ(d0.fieldWidth(), 64);
}

}  // namespace
}  // namespace pelmor::panelkit
