/*
 * Plays the host and the content around a real view, and writes what happens to one shared log so
 * that tests can compare exact call order. The view is built from the fake host's context, whose
 * callbacks record a request, run the test's hook, and then refuse or carry it out. No timer runs
 * by itself: time passes when a test calls Tick. The callbacks and contents keep raw pointers to
 * the host and the log, so both must outlive the view.
 */
#include "ui/editorkit/kit_fixture.h"

#include <cstring>

#include "core/format.h"

namespace pelmor::editorkit {

namespace {
inline constexpr core::ErrorKind ErrNoTimer{"test: no timer here"};
}

// Logged before the answer, so a refused edit shows up in the log as well.
core::Error FakeParams::BeginEdit(uint32_t id) const {
  log_->push_back(core::Format("BeginEdit %d", id));
  return beginError;
}
core::Error FakeParams::EndEdit(uint32_t id) const {
  log_->push_back(core::Format("EndEdit %d", id));
  return {};
}
std::pair<double, bool> FakeParams::Normalized(uint32_t id) const {
  auto it = values.find(id);
  if (it == values.end()) return {0, false};
  return {it->second, true};
}
// Records the edit but leaves values alone, so Normalized keeps answering the old number.
core::Error FakeParams::PerformEdit(uint32_t id, double value) const {
  log_->push_back(core::Format("PerformEdit %d %v", id, value));
  return {};
}

plugin::EditorContext FakeHost::Context() {
  // Each context gets new parameters, so a test must fetch params after make, not before.
  params = std::make_shared<FakeParams>(log_);
  plugin::EditorContext ctx;
  ctx.Parameters = params;
  ctx.resize = [this](EditorSize s) -> core::Error {
    log_->push_back(core::Format("RequestResize %dx%d", s.Width, s.Height));
    resizes.push_back(s);
    if (duringResize) duringResize();
    if (resizeError) return resizeError;
    // The confirmation comes back into the view while its own resize request is still running, so
    // the view must stand such re-entry.
    if (confirmResize && view != nullptr) return view->Resize(s);
    return {};
  };
  ctx.startTimer = [this](std::chrono::nanoseconds i, plugin::TimerTick t) -> core::Result<plugin::TimerStop> {
    log_->push_back("StartTimer");
    interval = i;
    if (duringStart) duringStart();
    if (timerError) return timerError;
    if (tick_) return core::Error(ErrNoTimer);
    ++timersStarted;
    tick_ = std::move(t);
    // The stop function remembers its timer's number. If timer 1 is stopped again after timer 2
    // has started, 1 differs from 2 and the newer timer keeps running.
    return plugin::TimerStop([this, n = timersStarted] {
      if (n != timersStarted || !tick_) return;
      log_->push_back("StopTimer");
      ++timersStopped;
      tick_ = nullptr;
    });
  };
  return ctx;
}

bool FakeHost::Tick() {
  if (!tick_) return false;
  const plugin::TimerTick t = tick_;  // the tick may stop its own timer
  t();
  return true;
}

bool PlainContent::Event(Kit& k, const editorkit::Event& event) {
  kit = &k;
  events.push_back(event);
  log_->push_back(core::Format("Event %d", int(event.Kind)));
  if (onEvent) onEvent(k, event);
  return answer;
}

void PlainContent::Paint(editorkit::Frame& frame) {
  log_->push_back("Paint");
  frames.push_back(&frame);
  buffers.push_back(frame.RGBA.Pix.data());
  paintSizes.push_back({frame.RGBA.Width, frame.RGBA.Height});
  paintScales.push_back({frame.ScaleX, frame.ScaleY});
  uint32_t first = 0;
  // Read before the fill below, to show what the buffer held when the kit handed it over.
  if (frame.RGBA.Pix.size() >= 4) std::memcpy(&first, frame.RGBA.Pix.data(), 4);
  firstPixels.push_back(first);
  if (onPaint) onPaint();
  // This still writes after onPaint has removed the view, so the frame must stay valid until Paint
  // returns.
  for (size_t i = 0; i + 3 < frame.RGBA.Pix.size(); i += 4) std::memcpy(&frame.RGBA.Pix[i], color, 4);
}

void FullContent::Attached(Kit& k) {
  kit = &k;
  ++attached;
  log_->push_back("Attached");
  if (onAttached) onAttached(k);
}
void FullContent::Detached(Kit& k) {
  kit = &k;
  ++detached;
  log_->push_back("Detached");
}
void FullContent::Tick(Kit& k) {
  kit = &k;
  ++ticks;
  if (onTick) onTick(k);
}
bool FullContent::HostKey(Kit& k, EditorKey key, bool down) {
  kit = &k;
  keys.push_back(key);
  log_->push_back(core::Format("HostKey %d %v", key.Code, down));
  return answer;
}

Options PanelOptions() {
  Options o;
  o.Title = "Test Panel";
  o.Input = 6;
  o.Scalable = true;
  o.BackingResolution = true;
  return o;
}

void KitTest::TearDown() {
  // The view goes first, while its parent window still exists.
  v.reset();
  if (host != nullptr && parent != 0) host->Destroy(parent);
}

void KitTest::make(EditorSize logical, Options options, bool plain) {
  std::unique_ptr<PlainContent> c;
  if (plain) {
    c = std::make_unique<PlainContent>(&log, logical);
    full = nullptr;
  } else {
    auto f = std::make_unique<FullContent>(&log, logical);
    full = f.get();
    c = std::move(f);
  }
  content = c.get();
  // The view now owns the content; content and full are borrowed and dangle once the view is
  // destroyed. An earlier view is destroyed by this assignment, after the new one was built.
  v = New(runtime.Context(), std::move(c), std::move(options));
  runtime.view = v.get();
}

uint32_t KitTest::pixelAt(xcb_window_t window, int x, int y) {
  // A round trip on the view's own connection: the server has drawn what it sent.
  if (full != nullptr && full->kit != nullptr) {
    if (std::shared_ptr<native::Window> w = full->kit->Window()) w->Alive();
  }
  host->Sync();
  // Fetches the area from the origin to the pixel, which makes the pixel its last: (299, 199)
  // needs 300 x 200 and lies at byte (199 * 300 + 299) * 4 = 239996 of 240000.
  const std::vector<uint8_t> px = host->GetImage(window, x + 1, y + 1);
  // The failure value has a non-zero top byte, so it cannot equal a real result, which is masked
  // to 24 bits.
  if (px.size() < size_t(4 * (x + 1) * (y + 1))) return 0xDEADBEEF;
  const size_t at = (size_t(y) * size_t(x + 1) + size_t(x)) * 4;
  uint32_t p;
  std::memcpy(&p, &px[at], 4);
  return p & 0xFFFFFF;
}

}  // namespace pelmor::editorkit
