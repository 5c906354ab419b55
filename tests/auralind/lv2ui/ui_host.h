// A host of the shipped editor module Auralind_ui.so, loaded the way an LV2
// host loads it (dlopen and lv2ui_descriptor only): the editor instantiated
// into a window of an Xvfb server, the host's port events and idle calls,
// and the face the window shows.
#pragma once

#include <xcb/xcb.h>

#include <lv2/ui/ui.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "auralind/editor/hosted/editor_host.h"
#include "lv2ui/fake_host.h"
#include "support/xvfb.h"

namespace auralind::testing {

using pelmor::lv2ui::testing::fakeHost;
using pelmor::lv2ui::testing::hostCall;

// dlopen of the module; dlclose when it goes.
class uiModule {
 public:
  uiModule();
  ~uiModule();
  uiModule(const uiModule&) = delete;
  uiModule& operator=(const uiModule&) = delete;
  const LV2UI_Descriptor* descriptor() const { return descriptor_; }
  // The module is mapped into the process (RTLD_NOLOAD).
  static bool Mapped();

 private:
  void* lib_ = nullptr;
  const LV2UI_Descriptor* descriptor_ = nullptr;
};

// Plain port values, by port index.
using portValues = std::map<uint32_t, float>;
// The ports at a factory program's values (enabled: 1).
portValues factoryPorts(int program);

class uiHost {
 public:
  // A parent window on the X server of `display` (the tests' shared server
  // when empty); the host offers `offer` with that parent (unless the offer
  // has none).
  explicit uiHost(fakeHost::offer offer = {}, const std::string& display = "");
  ~uiHost();
  uiHost(const uiHost&) = delete;
  uiHost& operator=(const uiHost&) = delete;

  // instantiate for the effect; false when the UI refused.
  bool open();
  // cleanup.
  void close();
  // What idle returned (n calls).
  int idle(int n = 1);
  void portEvent(uint32_t port, float value);
  void set(const portValues& values);

  // The editor window's pixels now (after the server handled all requests
  // sent before the last idle).
  face capture();
  // Idles (when the host offers the idle interface) and captures until the
  // window shows `want` (bounded).
  face waitFor(const face& want);
  // The editor window's top-left corner on the root window.
  std::pair<int, int> origin();

  std::unique_ptr<uiModule> module;
  std::unique_ptr<pelmor::testing::XClient> x;
  xcb_window_t parent = 0;
  std::unique_ptr<fakeHost> host;
  LV2UI_Handle handle = nullptr;
  LV2UI_Widget widget = nullptr;

 private:
  std::unique_ptr<pelmor::testing::DisplayScope> display_;
  bool idles_ = true;  // the host drives the editor with idle calls
};

}  // namespace auralind::testing
