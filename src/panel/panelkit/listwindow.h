// The native pop-up window that shows a panel's open list: placed below
// its control in the editor window, painted from the panel, and feeding its
// events back to the panel in the list's logical units.
#pragma once

#include <memory>

#include "panel/panelkit/panel.h"
#include "panel/panelskin/image.h"
#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

class listWindow {
 public:
  listWindow() = default;
  listWindow(const listWindow&) = delete;
  listWindow& operator=(const listWindow&) = delete;
  ~listWindow() { Close(); }

  // Closes any previous list window, then opens one over `owner` (the
  // editor window, null when there is none) at (x, y) of the panel's
  // layout, w × h logical units, and paints it. A window that cannot be
  // opened is logged; the answer is whether the list is shown.
  bool Open(const std::shared_ptr<editorkit::Window>& owner, Panel& panel, double x, double y, double w, double h);
  // Paints the panel's open list into the window.
  void Invalidate(Panel& panel);
  void Close();

 private:
  std::shared_ptr<editorkit::Window> popup_;
  panelskin::Image frame_;
};

}  // namespace pelmor::panelkit
