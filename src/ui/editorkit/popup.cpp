// The content's pop-ups: placed, sized and fed in logical units at the
// scale of the view's window, painted into their own frame buffers.
#include <cmath>

#include "ui/editorkit/view.h"

namespace pelmor::editorkit {

core::Result<std::unique_ptr<Popup>> view::openPopup(PopupOptions options) {
  if (!open()) return core::Error(native::ErrClosed);
  const int32_t logicalWidth = content_->LogicalSize().Width;
  // Window pixels per logical unit, taken from the width alone: 1200 pixels over 800 units give
  // 1.5. A logical width of 0 counts as 1 to avoid dividing by zero.
  const double s = double(win_->Size().Width) / double(logicalWidth != 0 ? logicalWidth : 1);
  native::PopupOptions o;
  o.AtX = int32_t(std::round(options.X * s));
  o.AtY = int32_t(std::round(options.Y * s));
  // Rounded up so that no fraction of a unit is cut off: 101 units at 1.5 are 151.5, hence 152
  // pixels.
  o.Width = int32_t(std::ceil(options.Width * s));
  o.Height = int32_t(std::ceil(options.Height * s));
  o.Title = std::move(options.Title);
  // The scale is captured by value, so the pop-up keeps it even if the view is resized later.
  o.Handler = [s, handler = std::move(options.Handler)](native::Window&, const native::Event& event) {
    Event e = kitEvent(event);
    e.X /= s;
    e.Y /= s;
    return handler != nullptr && handler(e);
  };
  core::Result<std::shared_ptr<native::Window>> opened = win_->OpenPopup(o);
  if (!opened) return opened.Err();
  return std::make_unique<Popup>(std::move(opened).Value(), options.Width, options.Height);
}

void Popup::Present(const std::function<void(Frame&)>& paint) {
  if (Closed() || !sizeFrame(frame_, pixels_, window_->BackingSize())) return;
  frame_.Logical = {int32_t(std::ceil(width_)), int32_t(std::ceil(height_))};
  frame_.ScaleX = double(frame_.RGBA.Width) / width_;
  frame_.ScaleY = double(frame_.RGBA.Height) / height_;
  paint(frame_);
  // The callback may have closed the pop-up, which empties window_, so it is checked again before
  // it is dereferenced.
  if (!Closed()) presentFrame(*window_, frame_);
}

bool Popup::Closed() const { return window_ == nullptr || window_->Closed(); }

void Popup::Close() {
  if (window_ == nullptr) return;
  // Moved out first, so a Close entered again from w->Close() finds window_ null and returns.
  std::shared_ptr<native::Window> w = std::move(window_);
  w->Close();
}

}  // namespace pelmor::editorkit
