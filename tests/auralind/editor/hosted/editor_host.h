// A DAW's side of the crosstalk editor, for tests that drive a module only
// through its VST3 interfaces (linked into the test or loaded from the
// bundle): one instance of the module's class, its editor embedded in a
// window of a private Xvfb server, the host's frame and run loop whose timer
// the test fires, a component handler recording the edits, and audio blocks.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bridge/host/instance.h"
#include "runtime/testing/fake_frame.h"
#include "runtime/testing/fake_host.h"
#include "support/xvfb.h"
#include "vst3/vst3.h"

namespace auralind::testing {

namespace vst3 = pelmor::vst3;

// The window's pixels: R, G, B, A (opaque), rows of 4 × width bytes.
struct face {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool operator==(const face&) const = default;
};

// What `w` (a 24-bit TrueColor window) shows over width × height pixels; an
// empty face when it cannot be read.
face captureWindow(pelmor::testing::XClient& x, xcb_window_t w, int width, int height);

// Parameter IDs as the host sees them.
inline constexpr vst3::ParamID kSpeakerID = 0, kListenerID = 1, kStepsID = 2, kAttenuationID = 3,
                               kFrequencyID = 5, kFilterGainID = 6, kOutputGainID = 7, kBypassID = 8,
                               kProgramID = 10;

class editorHost {
 public:
  // The first class of `factory`, initialised and processing at 48 kHz, its
  // handler set. Failures are test failures; ready() tells whether to go on.
  explicit editorHost(vst3::IPluginFactory* factory);
  ~editorHost();
  editorHost(const editorHost&) = delete;
  editorHost& operator=(const editorHost&) = delete;
  bool ready() const { return ready_; }

  // createView("editor"), setFrame, setContentScaleFactor when `scale` is
  // not 1, attached to the host's window. False (with a test failure) when
  // any step fails.
  bool open(float scale = 1);
  // removed and the last release.
  void close();
  vst3::IPlugView* view() const { return view_; }
  struct size {
    int width = 0, height = 0;
    bool operator==(const size&) const = default;
  };
  // getSize of the view.
  size viewSize() const;

  // The host's run loop firing the editor's timer `n` times.
  void tick(int n = 1);
  // What the editor window shows now, once the server has handled every
  // request the editor sent before the last tick returned.
  face capture();
  // Captures without ticking until the window shows `want` (bounded by a
  // few seconds); the last capture.
  face waitFor(const face& want);

  // The pointer in the editor window (window pixels), as the X server
  // delivers it.
  void press(int x, int y, uint8_t button = 1);
  void drag(int x, int y);
  void release(int x, int y, uint8_t button = 1);

  // The host's controller calls.
  void setParameter(vst3::ParamID id, double normalized);
  double parameter(vst3::ParamID id) const;
  double plainOf(vst3::ParamID id, double normalized) const;
  double normalizedOf(vst3::ParamID id, double plain) const;

  // One block of `n` samples: the left input an impulse at sample 0, the
  // right input silent, with optional automation points (sample offset 0).
  // The two outputs.
  std::vector<std::vector<float>> process(int n, bool impulse,
                                          const std::vector<std::pair<vst3::ParamID, double>>& changes = {});

  pelmor::testing::FakeHandler handler;
  pelmor::testing::FakeFrame frame;
  std::unique_ptr<pelmor::testing::XClient> x;
  xcb_window_t parent = 0;

 private:
  xcb_window_t child() const;

  bool ready_ = false;
  std::unique_ptr<pelmor::testing::DisplayScope> display_;
  std::unique_ptr<pelmor::testing::HostInstance> inst_;
  vst3::IPlugView* view_ = nullptr;
  bool attached_ = false;
};

// The screen of the tests' shared Xvfb server: room for the editor at twice
// its size.
inline constexpr const char* kScreen = "1600x900x24";

}  // namespace auralind::testing
