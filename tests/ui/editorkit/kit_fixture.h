// Test doubles for the editor kit: parameters and a host context that
// record what the view asks of them (the host's run loop is the test calling
// Tick), content that records events and paints, and a fixture with a
// private Xvfb server whose test client plays the host's parent window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/xvfb.h"
#include "support/xvfb_fixture.h"
#include "ui/editorkit/editorkit.h"
#include "ui/native/window.h"  // the view's window, for round trips and its id

namespace pelmor::editorkit {

// One shared record of what happened, in order, across params, host and content.
using Log = std::vector<std::string>;

class FakeParams : public Params {
 public:
  explicit FakeParams(Log* log) : log_(log) {}
  core::Error BeginEdit(uint32_t id) const override;
  core::Error EndEdit(uint32_t id) const override;
  std::pair<double, bool> Normalized(uint32_t id) const override;
  core::Error PerformEdit(uint32_t id, double value) const override;

  std::map<uint32_t, double> values{{1, 0.25}, {2, 0.5}};
  core::Error beginError;

 private:
  Log* log_;
};

// The runtime side of a view: resize requests and one timer at a time.
class FakeHost {
 public:
  explicit FakeHost(Log* log) : log_(log) {}
  plugin::EditorContext Context();
  // The host's run loop firing the timer; false when none runs.
  bool Tick();
  bool Running() const { return static_cast<bool>(tick_); }

  plugin::EditorView* view = nullptr;  // resize confirmations go here
  bool confirmResize = true;           // answer a request with view->Resize
  core::Error resizeError;             // refuse resize requests with this
  core::Error timerError;              // refuse timers with this
  std::function<void()> duringStart;   // runs inside StartTimer
  std::function<void()> duringResize;  // runs inside RequestResize
  std::vector<EditorSize> resizes;
  std::chrono::nanoseconds interval{0};
  int timersStarted = 0;
  int timersStopped = 0;
  std::shared_ptr<FakeParams> params;

 private:
  Log* log_;
  plugin::TimerTick tick_;
};

// Content that only paints a solid colour and records events.
class PlainContent : public Content {
 public:
  PlainContent(Log* log, EditorSize logical) : logical(logical), log_(log) {}
  bool Event(Kit& kit, const editorkit::Event& event) override;
  EditorSize LogicalSize() override { return logical; }
  void Paint(editorkit::Frame& frame) override;

  EditorSize logical;
  uint8_t color[4] = {0x20, 0xA0, 0xE0, 0xFF};
  bool answer = true;
  std::vector<editorkit::Event> events;
  std::vector<editorkit::Frame*> frames;       // the frame of each paint
  std::vector<const uint8_t*> buffers;         // its pixel storage
  std::vector<std::pair<int32_t, int32_t>> paintSizes;
  std::vector<std::pair<double, double>> paintScales;
  std::vector<uint32_t> firstPixels;  // the buffer's first pixel before each paint (R in the low byte)
  std::function<void(Kit&, const editorkit::Event&)> onEvent;
  std::function<void()> onPaint;
  Kit* kit = nullptr;  // the kit of the last call

 protected:
  Log* log_;
};

// With every optional facet.
class FullContent : public PlainContent, public Attacher, public Ticker, public HostKeys {
 public:
  using PlainContent::PlainContent;
  void Attached(Kit& k) override;
  void Detached(Kit& k) override;
  void Tick(Kit& k) override;
  bool HostKey(Kit& k, EditorKey key, bool down) override;

  int attached = 0;
  int detached = 0;
  int ticks = 0;
  std::function<void(Kit&)> onAttached;
  std::function<void(Kit&)> onTick;
  std::vector<EditorKey> keys;
};

// The panel toolkit's options: a fixed-size, scalable editor with input.
Options PanelOptions();

class KitTest : public testing::XvfbTest {
 public:
  void TearDown() override;
  // A view over a new content of `logical` size (FullContent unless `plain`).
  void make(EditorSize logical, Options options = PanelOptions(), bool plain = false);
  core::Error attach(xcb_window_t in = 0) {
    return v->Attach(plugin::kX11EmbedPlatform, in != 0 ? in : parent);
  }
  // The view's child windows in the parent.
  std::vector<xcb_window_t> children() const { return host->Children(parent); }
  // The bytes of pixel (x, y) of `window` as the server stores them.
  uint32_t pixelAt(xcb_window_t window, int x, int y);

  Log log;
  FakeHost runtime{&log};
  ParamDrag drag;  // outlives the view that tracks it
  PlainContent* content = nullptr;
  FullContent* full = nullptr;
  std::unique_ptr<plugin::EditorView> v;
};

}  // namespace pelmor::editorkit
