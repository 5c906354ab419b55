#include "panel/panelkit/listwindow.h"

#include <cmath>

#include "core/log.h"

namespace pelmor::panelkit {

bool listWindow::Open(const std::shared_ptr<editorkit::Window>& owner, Panel& panel, double x, double y, double w,
                      double h) {
  Close();
  if (owner == nullptr) return false;
  const int layoutWidth = panel.layout().Width != 0 ? panel.layout().Width : 1;
  const double s = double(owner->Size().Width) / double(layoutWidth);
  native::PopupOptions options;
  options.AtX = int32_t(std::round(x * s));
  options.AtY = int32_t(std::round(y * s));
  options.Width = int32_t(std::ceil(w * s));
  options.Height = int32_t(std::ceil(h * s));
  options.Title = panel.layout().Title;
  options.Handler = [&panel, s](editorkit::Window&, const editorkit::Event& event) {
    editorkit::Event e = event;
    e.X /= s;
    e.Y /= s;
    return panel.ListEvent(e);
  };
  core::Result<std::shared_ptr<editorkit::Window>> popup = owner->OpenPopup(options);
  if (!popup) {
    core::Logf("panelkit: open a list: %v", popup.Err());
    return false;
  }
  popup_ = std::move(popup).Value();
  Invalidate(panel);
  return true;
}

void listWindow::Invalidate(Panel& panel) {
  if (popup_ == nullptr || popup_->Closed() || !panel.list) return;
  const native::Size size = popup_->BackingSize();
  if (size.Width <= 0 || size.Height <= 0) return;
  if (frame_.Width() != size.Width || frame_.Height() != size.Height) frame_ = panelskin::Image(size.Width, size.Height);
  panel.PaintList(frame_, double(size.Width) / panel.list->width);
  const size_t bytes = size_t(frame_.Stride()) * size_t(frame_.Height());
  popup_->Present(native::Image{{frame_.Pixels(), bytes}, frame_.Width(), frame_.Height(), frame_.Stride()});
}

void listWindow::Close() {
  if (popup_ == nullptr) return;
  std::shared_ptr<editorkit::Window> popup = std::move(popup_);
  popup->Close();
}

}  // namespace pelmor::panelkit
