/*
 * Plays the LV2 host for an editor module, calling it through its C descriptor alone. A uiHost
 * connects to the X server, makes a parent window, builds the fake host and loads the module;
 * open() then creates the editor, whose handle idle() and portEvent() pass on. waitFor() joins the
 * parts: it idles, captures the window and compares until the picture fits or time runs out.
 */
#include "auralind/lv2ui/ui_host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "auralind/controls/controls.h"

namespace auralind::testing {

using pelmor::testing::SharedXvfb;
using pelmor::testing::XClient;

#ifdef PELMOR_LV2_UI
constexpr const char* kModule = PELMOR_LV2_UI;
#else
constexpr const char* kModule = "";
#endif

uiModule::uiModule() {
  lib_ = dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
  if (lib_ == nullptr) {
    ADD_FAILURE() << "dlopen: " << dlerror();
    return;
  }
  auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(lib_, "lv2ui_descriptor"));
  if (entry == nullptr) {
    ADD_FAILURE() << "no lv2ui_descriptor";
    return;
  }
  descriptor_ = entry(0);
  // Hosts count indices up until they get null, so this holds the module to a single UI.
  EXPECT_EQ(entry(1), nullptr);
}

uiModule::~uiModule() {
  if (lib_ != nullptr) dlclose(lib_);
}

bool uiModule::Mapped() {
  void* again = dlopen(kModule, RTLD_NOW | RTLD_NOLOAD);
  if (again == nullptr) return false;
  // RTLD_NOLOAD succeeds only for a library already loaded, but still adds a reference; without
  // this dlclose the probe itself would keep the module mapped.
  dlclose(again);
  return true;
}

portValues factoryPorts(int program) {
  const controlValues& v = factoryValues[program];
  // The port says enabled where the control says bypass, hence 1 - kBypass: bypass 0 goes out as
  // 1.
  return {{4, float(v[kLoudspeakerDistance])}, {5, float(v[kListenerDistance])}, {6, float(v[kRecursionSteps])},
          {7, float(v[kAttenuation])},         {8, float(v[kFilterFrequency])},  {9, float(v[kFilterGain])},
          {10, float(v[kOutputGain])},         {11, float(1 - v[kBypass])},      {12, float(v[kAGC])}};
}

uiHost::uiHost(fakeHost::offer offer, const std::string& display) {
  const std::string d = display.empty() ? SharedXvfb(kScreen)->Display() : display;
  display_ = std::make_unique<pelmor::testing::DisplayScope>(d);
  x = XClient::Connect(d);
  if (x == nullptr) {
    ADD_FAILURE() << "no connection to " << d;
    return;
  }
  parent = x->CreateWindow(1500, 700);
  // A nonzero parent in the offer serves as a flag and gives way to the real window; 0 stays, for
  // a host without a parent.
  if (offer.parent != 0) offer.parent = parent;
  idles_ = offer.idle;
  host = std::make_unique<fakeHost>(offer);
  module = std::make_unique<uiModule>();
}

uiHost::~uiHost() {
  // The editor's cleanup code lives in the module and its window may sit in the parent, so the
  // handle goes first, then the library, then the window.
  close();
  module.reset();
  if (x != nullptr && parent != 0) x->Destroy(parent);
}

bool uiHost::open() {
  const LV2UI_Descriptor* d = module ? module->descriptor() : nullptr;
  if (d == nullptr) return false;
  handle = d->instantiate(d, "urn:tarnwick:auralind:crosstalk-cancellation", "/bundle/", fakeHost::Write,
                          host.get(), &widget, host->Features());
  return handle != nullptr;
}

void uiHost::close() {
  if (handle == nullptr) return;
  module->descriptor()->cleanup(handle);
  handle = nullptr;
}

int uiHost::idle(int n) {
  const auto* iface =
      static_cast<const LV2UI_Idle_Interface*>(module->descriptor()->extension_data(LV2_UI__idleInterface));
  int r = 0;
  for (int i = 0; i < n; ++i) r = iface->idle(handle);
  return r;
}

void uiHost::portEvent(uint32_t port, float value) {
  module->descriptor()->port_event(handle, port, sizeof value, 0, &value);
}

void uiHost::set(const portValues& values) {
  for (const auto& [port, v] : values) portEvent(port, v);
}

face uiHost::capture() {
  face f;
  const xcb_window_t w = xcb_window_t(reinterpret_cast<uintptr_t>(widget));
  if (w == 0) return f;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(x->Conn(), xcb_get_geometry(x->Conn(), w), nullptr);
  if (g == nullptr) return f;
  const int width = g->width, height = g->height;
  free(g);
  return captureWindow(*x, w, width, height);
}

face uiHost::waitFor(const face& want) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  if (idles_) idle();
  face got = capture();
  while (got != want && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (idles_) idle();
    got = capture();
  }
  // After five seconds the last picture goes back even if it differs, so the caller has to compare
  // it.
  return got;
}

std::pair<int, int> uiHost::origin() { return x->RootPosition(xcb_window_t(reinterpret_cast<uintptr_t>(widget))); }

}  // namespace auralind::testing
