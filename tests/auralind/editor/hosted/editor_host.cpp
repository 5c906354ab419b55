/*
 * Plays the host for one plug-in instance and its editor window, calling the module through its
 * VST3 interfaces and the window through an X connection. The constructor prepares display, parent
 * window and instance; open() then attaches a view, whose window child() looks up for pointer
 * events and captures. The editor's timer runs only when a test calls tick(), so input and
 * repainting advance under the test's control. process() works without an open view, as it needs
 * only the instance.
 */
#include "auralind/editor/hosted/editor_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace auralind::testing {

using namespace pelmor::vst3;
using pelmor::testing::Block;
using pelmor::testing::HostInstance;
using pelmor::testing::SharedXvfb;
using pelmor::testing::XClient;
using pelmor::testing::XvfbServer;

// An early return leaves ready_ false, which makes open() refuse. Later members may then still be
// null, and the destructor checks for that.
editorHost::editorHost(IPluginFactory* factory) {
  XvfbServer* server = SharedXvfb(kScreen);
  if (server == nullptr) {
    ADD_FAILURE() << "Xvfb did not start";
    return;
  }
  display_ = std::make_unique<pelmor::testing::DisplayScope>(server->Display());
  x = XClient::Connect(server->Display());
  if (x == nullptr) {
    ADD_FAILURE() << "no connection to Xvfb";
    return;
  }
  // Leaves room for the editor at scale 2, which is 1440 × 600.
  parent = x->CreateWindow(1500, 700);
  frame.confirmResize = true;

  PClassInfo info{};
  if (factory == nullptr || factory->vtbl->getClassInfo(factory, 0, &info) != kResultOk) {
    ADD_FAILURE() << "no class in the module";
    return;
  }
  inst_ = std::make_unique<HostInstance>(factory, Uid::FromBytes(info.cid));
  if (inst_->controller == nullptr) return;
  inst_->Start(512, 48000);
  // A fatal assertion returns only from the function it stands in, so a failure inside the calls
  // above has to be looked up here.
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(inst_->controller->vtbl->setComponentHandler(inst_->controller, &handler), kResultOk);
  ready_ = true;
}

// Tears down in reverse: the view goes before its controller, the handler is detached before this
// object's member dies, and processing stops before the component is deactivated and terminated.
// The parent window is destroyed last.
editorHost::~editorHost() {
  close();
  if (inst_ != nullptr && inst_->controller != nullptr) {
    inst_->controller->vtbl->setComponentHandler(inst_->controller, nullptr);
    inst_->audio->vtbl->setProcessing(inst_->audio, 0);
    inst_->component->vtbl->setActive(inst_->component, 0);
    inst_->component->vtbl->terminate(inst_->component);
  }
  inst_.reset();
  if (x != nullptr && parent != 0) x->Destroy(parent);
}

// After a failure past createView, view_ stays set and attached_ false, so close() still releases
// the view but skips removed(). Call close() before opening again, since view_ holds a single
// view.
bool editorHost::open(float scale) {
  if (!ready_) return false;
  view_ = inst_->controller->vtbl->createView(inst_->controller, kEditorViewType);
  if (view_ == nullptr) {
    ADD_FAILURE() << "createView gave no view";
    return false;
  }
  EXPECT_EQ(view_->vtbl->setFrame(view_, &frame), kResultOk);
  if (scale != 1) {
    auto* scaling = Query<IPlugViewContentScaleSupport>(view_);
    if (scaling == nullptr) {
      ADD_FAILURE() << "the view cannot be scaled";
      return false;
    }
    const tresult r = scaling->vtbl->setContentScaleFactor(scaling, scale);
    // Query handed out a reference of its own; releasing it before the result is examined covers
    // both outcomes.
    Release(scaling);
    if (r != kResultOk) {
      ADD_FAILURE() << "setContentScaleFactor(" << scale << ") gave " << r;
      return false;
    }
  }
  if (view_->vtbl->attached(view_, reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID) !=
      kResultTrue) {
    ADD_FAILURE() << "the view did not attach";
    return false;
  }
  attached_ = true;
  return true;
}

// Does nothing without a view, so the destructor can call it after a test already has. The frame
// is taken away while the view is still held, before the release.
void editorHost::close() {
  if (view_ == nullptr) return;
  if (attached_) {
    EXPECT_EQ(view_->vtbl->removed(view_), kResultTrue);
  }
  attached_ = false;
  view_->vtbl->setFrame(view_, nullptr);
  Release(view_);
  view_ = nullptr;
}

void editorHost::tick(int n) {
  for (int i = 0; i < n; ++i) frame.Fire();
}

// Takes the parent's first child as the editor's window; 0 means that there is none.
xcb_window_t editorHost::child() const {
  const std::vector<xcb_window_t> kids = x->Children(parent);
  return kids.empty() ? 0 : kids.front();
}

editorHost::size editorHost::viewSize() const {
  ViewRect rect{};
  if (view_ == nullptr || view_->vtbl->getSize(view_, &rect) != kResultOk) return {};
  return {rect.right - rect.left, rect.bottom - rect.top};
}

face editorHost::capture() {
  face f;
  const xcb_window_t w = child();
  if (w == 0) return f;
  // The size the host confirmed last (a scaled view asks for its size once
  // it is attached).
  const auto [width, height] = viewSize();
  return captureWindow(*x, w, width, height);
}

face captureWindow(pelmor::testing::XClient& x, xcb_window_t w, int width, int height) {
  face f;
  x.Sync();
  const std::vector<uint8_t> px = x.GetImage(w, width, height);
  // A short or failed read leaves the face empty. At 1440 × 600 the full size is 3,456,000 bytes.
  if (px.size() != size_t(width) * size_t(height) * 4) return f;
  f.width = width;
  f.height = height;
  f.rgba.resize(px.size());
  // A 24-bit TrueColor window: B, G, R and a pad byte per pixel.
  for (size_t i = 0; i < px.size(); i += 4) {
    f.rgba[i] = px[i + 2];
    f.rgba[i + 1] = px[i + 1];
    f.rgba[i + 2] = px[i];
    f.rgba[i + 3] = 255;
  }
  return f;
}

// Compares whole faces and returns the last capture on timeout too, so the caller must still check
// the result.
face editorHost::waitFor(const face& want) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  face got = capture();
  while (got != want && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    got = capture();
  }
  return got;
}

void editorHost::press(int px, int py, uint8_t button) { x->SendButton(child(), true, button, px, py); }

void editorHost::drag(int px, int py) {
  xcb_motion_notify_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_MOTION_NOTIFY;
  ev.root = x->Root();
  ev.event = child();
  ev.event_x = int16_t(px);
  ev.event_y = int16_t(py);
  // Marks button 1 as held, which makes the motion a drag.
  ev.state = XCB_BUTTON_MASK_1;
  ev.same_screen = 1;
  x->SendEvent(child(), ev, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_MOTION);
}

void editorHost::release(int px, int py, uint8_t button) {
  // X reports the buttons as they were just before the event, so a release still carries the mask
  // of button 1 while press() sends none.
  x->SendButton(child(), false, button, px, py, XCB_BUTTON_MASK_1);
}

void editorHost::setParameter(ParamID id, double normalized) {
  EXPECT_EQ(inst_->controller->vtbl->setParamNormalized(inst_->controller, id, normalized), kResultOk);
}

double editorHost::parameter(ParamID id) const {
  return inst_->controller->vtbl->getParamNormalized(inst_->controller, id);
}

double editorHost::plainOf(ParamID id, double normalized) const {
  return inst_->controller->vtbl->normalizedParamToPlain(inst_->controller, id, normalized);
}

double editorHost::normalizedOf(ParamID id, double plain) const {
  return inst_->controller->vtbl->plainParamToNormalized(inst_->controller, id, plain);
}

// Successive calls feed the same running instance, so a test that needs a silent history first
// sends a block without the impulse.
std::vector<std::vector<float>> editorHost::process(int n, bool impulse,
                                                    const std::vector<std::pair<ParamID, double>>& changes) {
  Block b(n);
  for (auto& c : b.in) std::fill(c.begin(), c.end(), 0.0f);
  if (impulse) b.in[0][0] = 1;
  for (const auto& [id, v] : changes) b.changes.Add(id, {{0, v}});
  EXPECT_EQ(inst_->Process(b.data), kResultOk);
  return b.out;
}

}  // namespace auralind::testing
