/*
 * Guards a platform backend behind a window object: calls check that the window is open and has a
 * backend, the sizes passed to Open, Resize and OpenPopup must be positive, and the work then goes
 * to impl_. Events travel the other way, through deliver into the handler. Both directions share
 * closed_: once it is set, operations answer ErrClosed, zero, false or nothing, and the handler
 * hears no more events.
 */
#include "ui/native/window.h"

#include "ui/native/backend.h"

namespace pelmor::native {

std::shared_ptr<Window> backend::newWindow(Handler handler, std::weak_ptr<Window> owner) {
  return std::make_shared<Window>(Window::token{}, std::move(handler), std::move(owner));
}

void backend::adopt(Window& window, std::unique_ptr<backend> impl) { window.impl_ = std::move(impl); }

bool backend::deliver(Window& window, const Event& event) {
  // An event that arrives after Close, or for a window without a handler, counts as unused.
  if (window.closed_ || !window.handler_) return false;
  // The handler may drop the last reference to the window.
  std::shared_ptr<Window> keep = window.shared_from_this();
  return window.handler_(window, event);
}

Window::Window(token, native::Handler handler, std::weak_ptr<Window> owner)
    : handler_(std::move(handler)), owner_(std::move(owner)) {}

Window::~Window() { Close(); }

core::Result<std::shared_ptr<Window>> Window::Open(std::string_view platform, uint64_t parent,
                                                   const Options& options) {
  if (parent == 0 || options.Width <= 0 || options.Height <= 0) return ErrInvalidParent;
  if (platform != PlatformX11) return ErrUnsupported;
  // The window exists before its backend because openX11Child takes a reference to it; impl_ stays
  // null until that call succeeds.
  auto w = std::make_shared<Window>(token{}, options.Handler, std::weak_ptr<Window>());
  core::Result<std::unique_ptr<backend>> impl = openX11Child(*w, parent, options);
  if (!impl.Ok()) {
    // Marks the half-built window closed, so its destructor's Close returns at once.
    w->closed_ = true;
    return impl.Err();
  }
  w->impl_ = std::move(impl).Value();
  return w;
}

void Window::Close() {
  if (closed_) return;
  // Set before the backend closes, so a nested Close returns early and deliver drops whatever the
  // backend might still report.
  closed_ = true;
  if (impl_) impl_->close();
}

bool Window::Alive() { return !closed_ && impl_ && impl_->alive(); }

Size Window::Size() {
  if (closed_ || !impl_) return {};
  return impl_->size();
}

Size Window::BackingSize() {
  if (closed_ || !impl_) return {};
  const native::Size s = impl_->size();
  const double scale = impl_->backingScale();
  // Adding 0.5 before the cast rounds to the nearest pixel: a width of 101 at scale 1.5 gives 152.
  return {int32_t(double(s.Width) * scale + 0.5), int32_t(double(s.Height) * scale + 0.5)};
}

core::Error Window::Resize(native::Size size) {
  if (closed_ || !impl_) return ErrClosed;
  if (size.Width <= 0 || size.Height <= 0) return ErrInvalidSize;
  return impl_->resize(size);
}

core::Error Window::Present(const core::ImageView& image) { return PresentRect(image, image.Bounds()); }

core::Error Window::PresentRect(const core::ImageView& image, core::Rect rect) {
  if (closed_ || !impl_) return ErrClosed;
  return impl_->present(image, rect);
}

int Window::Pump(int limit) {
  if (closed_ || !impl_) return 0;
  // A handler may close the window or drop the last reference to it.
  std::shared_ptr<Window> keep = shared_from_this();
  // The reference held above keeps impl_ alive until its pump has returned, even if a handler
  // released the window.
  return impl_->pump(limit);
}

bool Window::Capture() { return !closed_ && impl_ && impl_->capture(); }

void Window::ReleaseCapture() {
  if (!closed_ && impl_) impl_->releaseCapture();
}

void Window::Focus() {
  if (!closed_ && impl_) impl_->focus();
}

core::Error Window::SetClipboardText(std::string_view text) {
  if (closed_ || !impl_) return ErrClosed;
  return impl_->setClipboardText(text);
}

void Window::RequestClipboardText() {
  if (!closed_ && impl_) impl_->requestClipboardText();
}

core::Result<std::shared_ptr<Window>> Window::OpenPopup(const PopupOptions& options) {
  if (closed_ || !impl_) return ErrClosed;
  if (options.Width <= 0 || options.Height <= 0) return ErrInvalidPopupSize;
  return impl_->openPopup(*this, options);
}

uint64_t Window::NativeID() {
  if (closed_ || !impl_) return 0;
  return impl_->id();
}

}  // namespace pelmor::native
