/*
 * Opens, paints and closes the pop-up window of a panel's list. Open() closes any former window,
 * routes the new one's events to the panel's ListEvent() and paints at once; Invalidate() lets the
 * panel draw straight into the frame's pixels. The event handler holds the panel by reference, so
 * the panel must outlive the window.
 */
#include "panel/panelkit/listwindow.h"

#include "core/log.h"

namespace pelmor::panelkit {

panelskin::Image frameImage(editorkit::Frame& frame) {
  if (!frame.RGBA.Valid()) return {};
  return panelskin::Image::Wrap(frame.RGBA);
}

bool listWindow::Open(editorkit::Kit* kit, panelState& panel, double x, double y, double w, double h) {
  Close();
  if (kit == nullptr) return false;
  editorkit::PopupOptions options;
  options.X = x;
  options.Y = y;
  options.Width = w;
  options.Height = h;
  options.Title = panel.layout().Title;
  options.Handler = [&panel](const editorkit::Event& e) { return panel.ListEvent(e); };
  core::Result<std::unique_ptr<editorkit::Popup>> popup = kit->OpenPopup(std::move(options));
  if (!popup) {
    core::Logf("panelkit: open a list: %v", popup.Err());
    return false;
  }
  popup_ = std::move(popup).Value();
  Invalidate(panel);
  return true;
}

void listWindow::Invalidate(panelState& panel) {
  if (popup_ == nullptr || !panel.list) return;
  popup_->Present([&panel](editorkit::Frame& frame) {
    const panelskin::Image image = frameImage(frame);
    if (!image.Empty()) panel.PaintList(image, frame.ScaleX);
  });
}

void listWindow::Close() {
  if (popup_ == nullptr) return;
  // popup_ is emptied before the window closes, so a nested Close() finds nothing to do.
  std::unique_ptr<editorkit::Popup> popup = std::move(popup_);
  popup->Close();
}

}  // namespace pelmor::panelkit
