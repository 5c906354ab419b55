// The pop-up window that shows a panel's open list: placed below its
// control in the editor window, painted from the panel, and feeding its
// events back to the panel in the list's logical units.
#pragma once

#include <memory>

#include "panel/panelkit/state.h"
#include "panel/panelskin/image.h"
#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

// The pixels of a frame of the editor kit as a skin image; empty when the
// frame's buffer does not hold its size.
panelskin::Image frameImage(editorkit::Frame& frame);

class listWindow {
 public:
  listWindow() = default;
  listWindow(const listWindow&) = delete;
  listWindow& operator=(const listWindow&) = delete;
  ~listWindow() { Close(); }

  // Closes any previous list window, then opens one through `kit` (null
  // when the editor has no open window) at (x, y) of the panel's layout,
  // w × h logical units, and paints it. A window that cannot be opened is
  // logged; the answer is whether the list is shown.
  bool Open(editorkit::Kit* kit, panelState& panel, double x, double y, double w, double h);
  // Paints the panel's open list into the window.
  void Invalidate(panelState& panel);
  void Close();

 private:
  std::unique_ptr<editorkit::Popup> popup_;
};

}  // namespace pelmor::panelkit
