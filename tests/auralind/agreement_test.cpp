// The editor shows what the audio runs: for every control, over its range and
// next to every step boundary, the value the processor applies, the dial's
// read-out and the diagram agree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "auralind/controls/controls.h"
#include "auralind/editor/diagram.h"
#include "auralind/editor/graphite.h"
#include "auralind/editor/layout.h"
#include "auralind/editor/switches.h"
#include "auralind/processor.h"
#include "framework/process/context.h"
#include "panel/panelkit/panel.h"

namespace auralind {
namespace {

namespace panelkit = pelmor::panelkit;
using pelmor::panelskin::Image;

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The runtime's side of an editor over a processor's own parameters.
class processorParams final : public pelmor::plugin::EditorParams {
 public:
  explicit processorParams(const processor& p) : p_(p) {}
  pelmor::core::Error BeginEdit(uint32_t) const override { return {}; }
  pelmor::core::Error EndEdit(uint32_t) const override { return {}; }
  std::pair<double, bool> Normalized(uint32_t id) const override {
    if (id >= kControlCount) return {0, false};
    return {p_.control(id).GetNormalized(), true};
  }
  pelmor::core::Error PerformEdit(uint32_t, double) const override { return {}; }

 private:
  const processor& p_;
};

// Keeps the states of the last paint instead of painting.
class recordingSkin final : public panelkit::Skin {
 public:
  void Paint(const Image&, double, std::span<const panelkit::State> states) override {
    painted.assign(states.begin(), states.end());
  }
  bool Tick() override { return false; }
  std::vector<panelkit::State> painted;
};

// A processor with the crosstalk editor's panel over its parameters; the
// panel's skin records what graphite would be given.
struct editedProcessor {
  editedProcessor() {
    parameterTable host{};
    for (uint32_t id = 0; id < kControlCount; ++id) host[id] = &p.control(id);
    auto mapping = std::make_shared<editorParams>();
    mapping->Params = std::make_shared<processorParams>(p);
    mapping->host = host;
    mapping->dials = dialParameters(host);
    panelkit::Layout layout = crosstalkLayout(mapping);
    layout.Skin = skin;
    auto built = panelkit::Panel::New(mapping, *mapping, layout);
    EXPECT_TRUE(built.Ok()) << built.Err().String();
    if (built.Ok()) panel = std::move(built).Value();
  }

  // The skin's states of the face as it stands now.
  const std::vector<panelkit::State>& states() {
    panel->Paint(frame, 1);
    return skin->painted;
  }

  processor p;
  std::shared_ptr<recordingSkin> skin = std::make_shared<recordingSkin>();
  std::unique_ptr<panelkit::Panel> panel;
  Image frame{720, 300};
};

// Normalised values across 0 … 1 and, for a control of `steps` steps, next
// to each boundary (k + 0.5) / steps between two of them: the doubles around
// it, and the 32-bit values around it with the doubles around the midpoints
// between them (where a value's 32-bit form changes).
std::vector<double> sweep(int steps) {
  std::vector<double> v;
  for (int i = 0; i <= 1000; ++i) v.push_back(i / 1000.0);
  for (int k = 0; k < steps; ++k) {
    const double boundary = (k + 0.5) / steps;
    double d = boundary;
    for (int i = 0; i < 4; ++i) d = std::nextafter(d, 0.0);
    for (int i = 0; i < 9; ++i, d = std::nextafter(d, 1.0)) v.push_back(d);
    float f = static_cast<float>(boundary);
    for (int i = 0; i < 4; ++i) f = std::nextafter(f, 0.0f);
    for (int i = 0; i < 9; ++i) {
      const float g = std::nextafter(f, 1.0f);
      const double mid = (static_cast<double>(f) + static_cast<double>(g)) / 2;
      for (double x : {static_cast<double>(f), std::nextafter(mid, 0.0), mid, std::nextafter(mid, 1.0)}) v.push_back(x);
      f = g;
    }
  }
  return v;
}

// The number a read-out shows, in its control's unit: "1.234 m" is 123.4 cm,
// "1.4 kHz" 1400 Hz.
double shownNumber(const std::string& text) {
  size_t used = 0;
  const double n = std::stod(text, &used);
  const std::string unit = text.substr(used);
  if (unit == " m") return n * 100;
  if (unit == " kHz") return n * 1000;
  return n;
}

double decibels(float factor) { return 20 * std::log10(static_cast<double>(factor)); }

// Whether a block of a tone comes out as it went in.
bool passesThrough(processor& p) {
  std::vector<float> inL(16), inR(16), outL(16), outR(16);
  for (size_t i = 0; i < inL.size(); ++i) inL[i] = inR[i] = 0.25f + 0.01f * static_cast<float>(i);
  pelmor::process::Context ctx({.BlockSize = 16}, nullptr);
  ctx.Input = {inL, inR};
  ctx.Output = {outL, outR};
  p.ProcessAudio(ctx);
  return outL == inL && outR == inR;
}

// Whether graphite paints the Bypass switch on for these states: the amber
// outline between the switch and its rim.
bool paintedOn(graphite& skin, const std::vector<panelkit::State>& states) {
  const Image image(1440, 600);
  skin.Paint(image, 2, states);
  const facePlace& place = rowOf(kBypass).editor.place;
  const double x = place.x - kSwitchHalfWidth - 0.5;  // half a unit outside the picture
  const std::uint8_t* p = image.At(static_cast<int>(2 * x), static_cast<int>(2 * place.y));
  return p[0] > 200 && p[1] > 140 && p[2] < 170 && p[0] > p[2] + 60;
}

TEST(EditorAndAudio, AgreeOnEveryControlOverItsRangeAndAtItsStepBoundaries) {
  struct row {
    uint32_t id;
    // What the processor runs, in the control's unit (NaN: nothing).
    double (*applied)(editedProcessor&);
    // How far the read-out may lie from it: half its last digit, and the
    // 32-bit arithmetic of the audio (NaN: no read-out).
    double (*resolution)(double applied);
    // What the diagram shows of the control (NaN: nothing).
    double (*drawn)(const diagram&);
    double drawnWithin;
  };
  const row rows[] = {
      {kLoudspeakerDistance, [](editedProcessor& e) { return double(e.p.network().speaker); },
       [](double) { return 0.05 + 1e-4; }, [](const diagram& d) { return d.speaker; }, 1e-4},
      {kListenerDistance, [](editedProcessor& e) { return double(e.p.network().listener); },
       [](double) { return 0.05 + 1e-4; }, [](const diagram& d) { return d.listener; }, 1e-4},
      {kRecursionSteps, [](editedProcessor& e) { return double(e.p.network().count); }, [](double) { return 0.0; },
       [](const diagram& d) { return double(d.steps); }, 0},
      {kAttenuation, [](editedProcessor& e) { return decibels(e.p.network().attenuation); },
       [](double) { return 0.05 + 1e-5; }, [](const diagram& d) { return d.db; }, 1e-5},
      {kFilterType, [](editedProcessor&) { return kNone; }, [](double) { return kNone; },
       [](const diagram&) { return kNone; }, 0},
      {kFilterFrequency, [](editedProcessor& e) { return double(e.p.network().frequency); },
       [](double hz) { return 0.5 * std::pow(10.0, std::floor(std::log10(hz)) - 2) + 0.01; },
       [](const diagram&) { return kNone; }, 0},
      {kFilterGain, [](editedProcessor& e) { return double(e.p.network().gain); }, [](double) { return 0.05 + 1e-5; },
       [](const diagram&) { return kNone; }, 0},
      {kOutputGain, [](editedProcessor& e) { return decibels(e.p.network().output); },
       [](double) { return 0.05 + 1e-5; }, [](const diagram&) { return kNone; }, 0},
      {kBypass, [](editedProcessor& e) { return passesThrough(e.p) ? 1.0 : 0.0; }, [](double) { return kNone; },
       [](const diagram& d) { return d.bypass ? 1.0 : 0.0; }, 0},
      {kAGC, [](editedProcessor&) { return kNone; }, [](double) { return kNone; }, [](const diagram&) { return kNone; },
       0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(rowOf(r.id).name);
    editedProcessor e;
    ASSERT_NE(e.panel, nullptr);
    const cascade before = e.p.network();
    diagram still;
    for (const panelkit::State& s : e.states()) still.feed(s.ID, s.Value);
    int grid = 0;
    graphite face;
    for (const double v : sweep(e.p.control(r.id).StepCount)) {
      SCOPED_TRACE(testing::Message() << "at " << std::hexfloat << v << std::defaultfloat << " (" << v << ")");
      e.p.AutomationParameterChanged(r.id, v);
      const std::vector<panelkit::State>& states = e.states();
      diagram shown;  // as graphite feeds it
      const panelkit::State* widget = nullptr;
      for (const panelkit::State& s : states) {
        shown.feed(s.ID, s.Value);
        if (s.ID == r.id) widget = &s;
      }
      const double applied = r.applied(e);
      if (std::isnan(applied)) {
        // Acts on nothing and draws nothing.
        EXPECT_EQ(e.p.network().count, before.count);
        EXPECT_EQ(e.p.network().stage(0, 0).seconds, before.stage(0, 0).seconds);
        EXPECT_FALSE(passesThrough(e.p));
        EXPECT_EQ(shown, still);
        continue;
      }
      const double resolution = r.resolution(applied);
      if (!std::isnan(resolution)) {
        ASSERT_NE(widget, nullptr);
        EXPECT_NEAR(shownNumber(widget->Text), applied, resolution) << widget->Text;
      }
      const double drawn = r.drawn(shown);
      if (!std::isnan(drawn)) {
        EXPECT_NEAR(drawn, applied, r.drawnWithin);
      }
      // The switch as graphite paints it: next to the boundary, and now and then.
      if (r.id == kBypass && (std::fabs(v - 0.5) < 1e-6 || ++grid % 100 == 0)) {
        EXPECT_EQ(paintedOn(face, states), applied == 1);
      }
    }
  }
}

}  // namespace
}  // namespace auralind
