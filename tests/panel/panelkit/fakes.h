// Test doubles for panels: parameter edits recorded as text, a parameter
// source, a window that counts what it is asked and plays the editor kit's
// generation, a test layout with every widget kind, and fixtures with a
// panel over them.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/fatal.h"
#include "core/format.h"
#include "framework/param/builder.h"
#include "panel/panelkit/events.h"
#include "panel/panelkit/description.h"
#include "panel/panelkit/panel.h"
#include "panel/panelkit/params.h"
#include "panel/panelkit/state.h"
#include "panel/panelkit/widget.h"
#include "panel/panelkit/window.h"

namespace pelmor::panelkit::testing {

inline constexpr core::ErrorKind ErrRefused{"host: refused"};

// Values by ID; every call is logged as "begin 3", "perform 3 0.5", "end 3".
class FakeParams final : public editorkit::Params {
 public:
  mutable std::map<uint32_t, double> values;
  mutable std::vector<std::string> log;
  bool refuseBegin = false;
  std::function<void()> onBegin;  // runs inside BeginEdit

  core::Error BeginEdit(uint32_t id) const override {
    log.push_back(core::Format("begin %d", id));
    if (onBegin) onBegin();
    if (refuseBegin) return ErrRefused;
    return {};
  }
  core::Error EndEdit(uint32_t id) const override {
    log.push_back(core::Format("end %d", id));
    return {};
  }
  std::pair<double, bool> Normalized(uint32_t id) const override {
    auto it = values.find(id);
    if (it == values.end()) return {0.25, false};
    return {it->second, true};
  }
  core::Error PerformEdit(uint32_t id, double v) const override {
    log.push_back(core::Format("perform %d %v", id, v));
    values[id] = v;
    return {};
  }
  std::vector<std::string> take() const {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
};

class FakeSource final : public Source {
 public:
  std::map<uint32_t, std::shared_ptr<param::Parameter>> params;

  param::Parameter* Get(uint32_t id) const override {
    auto it = params.find(id);
    return it == params.end() ? nullptr : it->second.get();
  }
  param::Parameter& Add(param::Builder b) {
    std::shared_ptr<param::Parameter> p = b.MustBuild();
    params[p->ID] = p;
    return *p;
  }
};

class FakeWindow final : public Window {
 public:
  int invalidates = 0;
  bool refuseCapture = false;
  bool refuseList = false;
  std::vector<std::string> log;
  editorkit::Generation generation;  // moved on by the fixtures as the kit would

  editorkit::Token Attachment() const override { return generation.Now(); }
  bool Capture() override {
    log.push_back("capture");
    return !refuseCapture;
  }
  void CloseList() override { log.push_back("close list"); }
  void Focus() override { log.push_back("focus"); }
  void Invalidate() override { ++invalidates; }
  void InvalidateList() override { log.push_back("invalidate list"); }
  bool OpenList(double x, double y, double w, double h) override {
    log.push_back(core::Format("open list %v %v %v %v", x, y, w, h));
    return !refuseList;
  }
  void ReleaseCapture() override { log.push_back("release capture"); }
  void RequestClipboardText() override { log.push_back("request clipboard"); }
  void SetClipboardText(std::string_view text) override { log.push_back("copy " + std::string(text)); }
};

// Parameters of the test layout: 1 Gain (-15..0 dB), 2 Width (0..100 %),
// 3 Drive (0..10, read-only), 4 Mode (a 3-step choice), 5 Bypass, 6 Link
// (disabled), 7 Cutoff (20..20000 Hz), 8 Voices (1..8 in 7 steps).
inline void AddTestParameters(FakeSource& source, FakeParams& params) {
  source.Add(param::New(1, "Gain").Range(-15, 0).Unit("dB").Default(-6));
  source.Add(param::New(2, "Width").Range(0, 100).Unit("%").Default(50));
  source.Add(param::New(3, "Drive").Range(0, 10).ReadOnly());
  source.Add(param::New(4, "Mode").Range(0, 2).Steps(2));
  source.Add(param::New(5, "Bypass").Toggle());
  source.Add(param::New(6, "Link").Toggle());
  source.Add(param::New(7, "Cutoff").Range(20, 20000).Unit("Hz").Default(1000));
  source.Add(param::New(8, "Voices").Range(1, 8).Steps(7));
  params.values = {{1, 0.6}, {2, 0.35}, {3, 0.8}, {4, 0.5}, {5, 1}, {6, 1}, {7, 980.0 / 19980}, {8, 3.0 / 7}};
}

// A 420 x 250 layout with every widget kind: three dials (one with end
// captions, one read-only), three switches (on, off-and-disabled), two
// choices (stepped, and with values), a number field and a push button.
inline Layout TestLayout() {
  Layout l;
  l.Title = "Test Panel";
  l.Width = 420;
  l.Height = 250;
  Dial gain;
  gain.Common.ID = 1;
  gain.Common.Step = 0.1;
  gain.X = 60, gain.Y = 90, gain.Radius = 26;
  gain.Low = "-15", gain.High = "0";
  l.Add(gain);
  Dial width;
  width.Common.ID = 2;
  width.Common.Label = "Stereo Width";
  width.X = 160, width.Y = 90;
  l.Add(width);
  Dial drive;
  drive.Common.ID = 3;
  drive.X = 260, drive.Y = 90, drive.Radius = 20;
  l.Add(drive);
  Switch bypass;
  bypass.Common.ID = 5;
  bypass.X = 320, bypass.Y = 60;
  l.Add(bypass);
  Switch link;
  link.Common.ID = 6;
  link.Common.Enabled = [] { return false; };
  link.X = 320, link.Y = 90;
  l.Add(link);
  Choice mode;
  mode.Common.ID = 4;
  mode.X = 90, mode.Y = 160, mode.W = 110;
  mode.LabelX = 24;
  mode.Names = {"Soft", "Medium", "Hard"};
  l.Add(mode);
  Choice cutoff;
  cutoff.Common.ID = 7;
  cutoff.X = 290, cutoff.Y = 160, cutoff.W = 110;
  cutoff.LabelX = 234;
  cutoff.Names = {"100 Hz", "1 kHz", "10 kHz"};
  cutoff.Values = {80.0 / 19980, 980.0 / 19980, 9980.0 / 19980};
  l.Add(cutoff);
  NumberField voices;
  voices.Common.ID = 8;
  voices.X = 90, voices.Y = 200, voices.W = 110;
  voices.LabelX = 24;
  l.Add(voices);
  Button reset;
  reset.Common.Label = "Reset";
  reset.X = 290, reset.Y = 200, reset.W = 110;
  l.Add(reset);
  return l;
}

// A panel over fake parameters (the test parameters and `more`), attached
// to a fake window. The tests drive the panel's state.
struct PanelFixture {
  FakeSource source;
  std::shared_ptr<FakeParams> params = std::make_shared<FakeParams>();
  FakeWindow window;
  std::unique_ptr<Panel> owner;
  panelState* panel = nullptr;  // the owner's

  explicit PanelFixture(const Layout& l = TestLayout(), std::vector<param::Builder> more = {}) {
    AddTestParameters(source, *params);
    for (param::Builder& b : more) source.Add(std::move(b));
    core::Result<std::unique_ptr<Panel>> p = Panel::New(params, source, l);
    if (!p) core::Fatal("test layout: " + p.Err().String());
    owner = std::move(p).Value();
    panel = &stateOf(*owner);
    panel->Attach(&window);
  }
  // Detaches the panel as the editor kit does: the attachment ends first.
  void detach() {
    window.generation.Advance();
    panel->Detach();
  }
  // Attaches the panel to `to` as the kit does, in a new attachment.
  void attach(FakeWindow& to) {
    to.generation.Advance();
    panel->Attach(&to);
  }
  widget& w(size_t i) { return *panel->widgets()[i]; }
  // The values sent to parameter `id`, from the edits since the last take().
  std::vector<double> sent(uint32_t id) {
    std::vector<double> out;
    for (const std::string& line : params->take()) {
      unsigned got = 0;
      double v = 0;
      if (std::sscanf(line.c_str(), "perform %u %lf", &got, &v) == 2 && got == id) out.push_back(v);
    }
    return out;
  }
};

// A PanelFixture on a clock that the test moves, with events sent as the
// window sends them.
struct ClockedFixture : PanelFixture {
  ManualClock clock;

  explicit ClockedFixture(const Layout& l = TestLayout()) : PanelFixture(l) { clock.Use(*panel); }
  bool send(const editorkit::Event& e) { return panel->Event(e); }
  // A click: press and release at the same place.
  void click(double x, double y) {
    send(Press(x, y));
    send(Release(x, y));
  }
};

}  // namespace pelmor::panelkit::testing
