// A test fixture on a private Xvfb server: DISPLAY names the server, and a
// test client on its own connection plays the host with a mapped top-level
// parent window at the origin. Every test starts from the same server state,
// whatever ran before it: the pointer parked in the screen's bottom-right
// corner (outside the windows tests make at the origin) with no button held,
// and the input focus following the pointer.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/xvfb.h"

namespace pelmor::testing {

class XvfbTest : public ::testing::Test {
 public:
  // Skips without Xvfb; uses the binary's shared server.
  void SetUp() override;
  // Uses `server` instead: a new host client, parent and DISPLAY.
  void useServer(XvfbServer* server);

  XvfbServer* server = nullptr;
  std::unique_ptr<DisplayScope> display;
  std::unique_ptr<XClient> host;
  xcb_window_t parent = 0;

 protected:
  explicit XvfbTest(int parentWidth = 1000, int parentHeight = 700)
      : parentWidth_(parentWidth), parentHeight_(parentHeight) {}

 private:
  int parentWidth_, parentHeight_;
};

}  // namespace pelmor::testing
