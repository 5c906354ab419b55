/*
 * Points a test at an Xvfb server: DISPLAY first, then the host client, clean input and the parent
 * window.
 */
#include "support/xvfb_fixture.h"

namespace pelmor::testing {

void XvfbTest::SetUp() {
  PELMOR_REQUIRE_XVFB();
  useServer(SharedXvfb());
}

void XvfbTest::useServer(XvfbServer* s) {
  ASSERT_NE(s, nullptr) << "Xvfb did not start";
  server = s;
  // The old scope must end first; ending after the new one began, it would overwrite DISPLAY.
  display.reset();
  display = std::make_unique<DisplayScope>(server->Display());
  host = XClient::Connect(server->Display());
  ASSERT_NE(host, nullptr) << "cannot connect to " << server->Display();
  host->ResetInput();
  parent = host->CreateWindow(parentWidth_, parentHeight_);
}

}  // namespace pelmor::testing
