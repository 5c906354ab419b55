// A window of the native module embedded into a parent window that a test
// client created on a private Xvfb server (tests/support/xvfb_fixture.h);
// the handler records every event.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/xvfb.h"
#include "support/xvfb_fixture.h"
#include "ui/native/window.h"

namespace pelmor::native {

inline std::ostream& operator<<(std::ostream& os, EventKind k) { return os << int(k); }

struct EventLog {
  std::vector<Event> events;
  bool answer = false;  // what the handler reports

  Handler handler() {
    return [this](Window&, const Event& e) {
      events.push_back(e);
      return answer;
    };
  }
  std::vector<EventKind> kinds() const {
    std::vector<EventKind> out;
    for (const Event& e : events) out.push_back(e.Kind);
    return out;
  }
  int count(EventKind k) const {
    int n = 0;
    for (const Event& e : events) n += e.Kind == k;
    return n;
  }
};

// RGBA pixels of a pattern that differs in every channel from pixel to pixel.
std::vector<uint8_t> testPattern(int width, int height, uint32_t seed = 1);

class NativeTest : public testing::XvfbTest {
 protected:
  // Opens a window into `parent` (the fixture's parent when 0).
  std::shared_ptr<Window> open(int width, int height, InputMask input = InputKeyboard | InputFocus,
                               xcb_window_t parent = 0, const std::string& title = "");
  // Pumps the window's events; when it returns, the server has also handled
  // every request the handlers made (an expose's frame, a destroyed helper
  // window), so the test client sees their effect.
  int pump(Window& w) {
    const int n = w.Pump(256);
    w.Pump(0);
    return n;
  }

  EventLog log;
};

}  // namespace pelmor::native
