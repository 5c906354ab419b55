/*
 * Runs an editor inside a host's window. Attach opens the native window, starts the timer and
 * hands the kit to the content; after that, window events arrive in handle and timer calls in
 * tick, and both end in flush, which paints only when dirty_ is set. size_ is the size in effect,
 * while target_ is the one wanted or asked of the host. Attach and Remove advance the generation,
 * so a token taken before a call out shows whether the same attachment still stands afterwards.
 */
#include "ui/editorkit/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelmor::editorkit {

namespace {

constexpr std::chrono::nanoseconds kDefaultTick = std::chrono::milliseconds(16);
constexpr double kDefaultMinScale = 0.5;
constexpr double kDefaultMaxScale = 8;
constexpr int kPumpLimit = 256;

Options withDefaults(Options o) {
  if (o.Tick <= std::chrono::nanoseconds::zero()) o.Tick = kDefaultTick;
  if (o.MinScale <= 0) o.MinScale = kDefaultMinScale;
  if (o.MaxScale <= 0) o.MaxScale = kDefaultMaxScale;
  return o;
}

// Truncated toward zero, within 32 bits.
int32_t truncated(double v) {
  // The negated test also catches NaN, which gives 0, while anything at or below the lower limit
  // gives the minimum. Both limits must be handled before the cast, which is undefined for values
  // outside 32 bits.
  if (!(v > -2147483648.0)) return v < 0 ? std::numeric_limits<int32_t>::min() : 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Rounded half away from zero, within 32 bits.
int32_t rounded(double v) { return truncated(std::round(v)); }

// Relies on the kinds from EventButtonDown (2) to EventWheel (7) being consecutive; a kind
// inserted between them would count as a pointer event.
bool isPointer(EventKind k) { return k >= EventButtonDown && k <= EventWheel; }

}  // namespace

std::unique_ptr<plugin::EditorView> New(const plugin::EditorContext& ctx, std::unique_ptr<Content> content,
                                        Options options) {
  // Only this type implements ResizableEditor, so a view without Constrain does not offer the host
  // free resizing.
  if (options.Constrain) return std::make_unique<resizableView>(ctx, std::move(content), std::move(options));
  return std::make_unique<view>(ctx, std::move(content), std::move(options));
}

view::view(const plugin::EditorContext& ctx, std::unique_ptr<Content> content, Options opts)
    : ctx_(ctx), content_(std::move(content)), opts_(withDefaults(std::move(opts))) {
  size_ = target_ = content_->LogicalSize();
}

// The members still exist while the destructor's body runs, so Remove can end drags and call
// Detached on the content.
view::~view() { Remove(); }

bool view::SupportsPlatform(plugin::EditorPlatform platform) {
  if (platform != plugin::kX11EmbedPlatform) return false;
  if (opts_.Platforms.empty()) return true;
  return std::find(opts_.Platforms.begin(), opts_.Platforms.end(), platform) != opts_.Platforms.end();
}

core::Error view::Attach(plugin::EditorPlatform platform, uintptr_t parent) {
  if (!SupportsPlatform(platform) || parent == 0 || win_) return ErrInvalidAttachment;
  gen_.Advance();
  const Token gen = gen_.Now();
  native::Options o;
  o.Width = size_.Width;
  o.Height = size_.Height;
  o.Title = opts_.Title;
  o.Input = opts_.Input;
  o.Handler = [this](native::Window& w, const native::Event& e) { return handle(w, e); };
  core::Result<std::shared_ptr<native::Window>> opened = native::Window::Open(platform, parent, o);
  if (!opened) return opened.Err();
  win_ = std::move(*opened);
  if (core::Error err = startTimer(gen)) return err;
  if (!(target_ == size_)) {
    // A scale set before attaching leaves target_ different from size_, so the host is asked now.
    // If it refuses and nothing has changed target_ meanwhile, the view settles for size_.
    const EditorSize asked = target_;
    if (ctx_.RequestResize(asked) && gen.Live() && target_ == asked) target_ = size_;
  }
  if (!gen.Live()) return ErrRemovedDuringAttachment;
  if (!win_ || win_->Closed() || !win_->Alive()) {
    Remove();
    return ErrParentDestroyed;
  }
  if (auto* a = dynamic_cast<Attacher*>(content_.get())) {
    a->Attached(kit_);
    if (!gen.Live()) return ErrRemovedDuringAttachment;
  }
  dirty_ = true;
  flush();
  return {};
}

core::Error view::startTimer(Token gen) {
  core::Result<plugin::TimerStop> started = ctx_.StartTimer(opts_.Tick, [this] { tick(); });
  if (!gen.Live()) {
    // A Remove during StartTimer found stop_ still empty and could not stop this timer, so it is
    // stopped here.
    if (started) (*started)();
    return ErrRemovedDuringTimer;
  }
  if (!started) {
    Remove();
    return started.Err();
  }
  stop_ = std::move(*started);
  return {};
}

void view::Remove() {
  if (!win_) return;
  // The timer and window are moved into locals and the generation advanced before anything is
  // called, so a nested Remove returns at once and events sent by Close are ignored by handle. The
  // local pointer also keeps the window alive through Close.
  plugin::TimerStop stop = std::move(stop_);
  gen_.Advance();
  std::shared_ptr<native::Window> w = std::move(win_);
  win_.reset();
  stop_ = nullptr;
  if (painting_) {
    dropFrame_ = true;  // the content is still writing into it
  } else {
    dropFrame(frame_, pixels_);
  }
  if (stop) stop();
  if (!w->Closed()) w->Close();
  endTracked();
  if (auto* a = dynamic_cast<Attacher*>(content_.get())) a->Detached(kit_);
}

core::Error view::Resize(EditorSize size) {
  if (size.Width <= 0 || size.Height <= 0) return ErrInvalidSize;
  // Without Constrain only the size already in target_ is accepted, which is how the host carries
  // out a scale change: SetScaleFactor sets target_, and the host then calls Resize with it.
  if (!opts_.Constrain && !(size == target_)) return ErrFixedSize;
  if (win_) {
    if (core::Error err = win_->Resize({size.Width, size.Height})) return err;
  }
  size_ = size;
  if (opts_.Constrain) target_ = size;
  dirty_ = true;
  flush();
  return {};
}

EditorSize resizableView::ConstrainSize(EditorSize size) {
  EditorSize c = options().Constrain(size);
  // Resize refuses sizes of 0 or less, so whatever Constrain returns is raised to at least 1 × 1.
  c.Width = std::max(c.Width, 1);
  c.Height = std::max(c.Height, 1);
  return c;
}

core::Error view::SetScaleFactor(float f) {
  const double factor = f;
  if (!opts_.Scalable) return factor == 1 ? core::Error{} : core::Error(ErrScalingNotSupported);
  // Written as a negation so that NaN is refused as well.
  if (!(factor >= opts_.MinScale && factor <= opts_.MaxScale)) return ErrScaleOutOfRange;
  const Token gen = gen_.Now();
  const EditorSize previousTarget = target_;
  const double previousScale = scale_;
  const EditorSize logical = content_->LogicalSize();
  // Stored before the host is asked, because a Resize made from within RequestResize must already
  // match target_. A logical 800 × 600 at 1.25 becomes 1000 × 750. Without a window the request
  // waits for Attach.
  target_ = {rounded(logical.Width * factor), rounded(logical.Height * factor)};
  scale_ = factor;
  if (win_ && !(target_ == size_)) {
    const EditorSize asked = target_;
    if (core::Error err = ctx_.RequestResize(asked)) {
      // Roll back only what this call set; a nested call may have chosen another target or scale,
      // or begun a new attachment.
      if (gen.Live() && target_ == asked && scale_ == factor) {
        target_ = previousTarget;
        scale_ = previousScale;
      }
      return err;
    }
  }
  return {};
}

void view::OnFocus(bool focused) {
  if (!win_) return;
  native::Event e;
  e.Kind = focused ? native::EventFocusIn : native::EventFocusOut;
  handle(*win_, e);
}

bool view::OnWheel(float distance) {
  if (!win_) return false;
  native::Event e;
  e.Kind = native::EventWheel;
  e.WheelY = distance;
  // The host gives no position for the wheel, so the last pointer position is used. It was saved
  // in window pixels, and handle converts it to logical units just once.
  e.X = pointerX_;
  e.Y = pointerY_;
  return handle(*win_, e);
}

bool view::OnKey(EditorKey key, bool down) {
  auto* keys = dynamic_cast<HostKeys*>(content_.get());
  if (keys == nullptr || !win_) return false;
  const bool used = keys->HostKey(kit_, key, down);
  flush();
  return used;
}

bool view::handle(native::Window& window, const native::Event& event) {
  // Events from a window that Remove has let go, or that a later Attach has replaced, end here.
  if (!win_ || &window != win_.get()) return false;
  Event e = kitEvent(event);
  if (isPointer(e.Kind)) {
    pointerX_ = truncated(e.X);
    pointerY_ = truncated(e.Y);
  }
  if (size_.Width > 0 && size_.Height > 0) {
    const EditorSize logical = content_->LogicalSize();
    // From window pixels to logical units: with a logical width of 800 in a window 1200 wide, x =
    // 600 becomes 400.
    e.X = logical.Width * e.X / size_.Width;
    e.Y = logical.Height * e.Y / size_.Height;
  }
  const Token gen = gen_.Now();
  bool used = false;
  switch (e.Kind) {
    case EventFocusOut:
    case EventCaptureLost:
      // Ends open parameter edits before the content hears of the loss, since no button release
      // may follow.
      endTracked();
      if (!gen.Live()) return false;
      used = deliver(e);
      break;
    case EventClose:
      deliver(e);
      // The content may already have removed or re-attached the view while handling the event;
      // removing again would tear down the new attachment.
      if (gen.Live()) Remove();
      return true;
    case EventRepaint:
      dirty_ = true;
      used = deliver(e);
      break;
    default:
      used = deliver(e);
      break;
  }
  if (gen.Live()) flush();
  return used;
}

void view::tick() {
  if (!win_ || win_->Closed()) return;
  const Token gen = gen_.Now();
  win_->Pump(kPumpLimit);
  if (!gen.Live()) return;
  if (auto* t = dynamic_cast<Ticker*>(content_.get())) {
    t->Tick(kit_);
    if (!gen.Live()) return;
  }
  flush();
}

void view::flush() {
  if (!dirty_ || !win_ || painting_) return;
  // Cleared before Paint, so an invalidate() made while painting stays set for a later flush. A
  // flush nested in Paint returns above and leaves dirty_ alone.
  dirty_ = false;
  const native::Size s = opts_.BackingResolution ? win_->BackingSize() : win_->Size();
  if (!sizeFrame(frame_, pixels_, s)) return;
  frame_.Logical = content_->LogicalSize();
  frame_.ScaleX = double(s.Width) / double(frame_.Logical.Width);
  frame_.ScaleY = double(s.Height) / double(frame_.Logical.Height);
  const Token gen = gen_.Now();
  painting_ = true;
  // The destructor clears painting_ even if Paint throws, and frees the buffer when Remove ran
  // during Paint and had to leave it in place.
  struct painted {
    view& v;
    ~painted() {
      v.painting_ = false;
      if (v.dropFrame_) {
        dropFrame(v.frame_, v.pixels_);
        v.dropFrame_ = false;
      }
    }
  };
  {
    painted done{*this};
    content_->Paint(frame_);
  }
  if (!gen.Live() || !win_ || win_->Closed()) return;
  presentFrame(*win_, frame_);
}

bool sizeFrame(Frame& frame, std::vector<uint8_t>& pixels, native::Size size) {
  if (size.Width <= 0 || size.Height <= 0) return false;
  const core::ImageView& img = frame.RGBA;
  // The pointer comparison catches a frame that no longer refers to this buffer. A new 300 × 200
  // frame takes 240000 bytes.
  if (img.Width != size.Width || img.Height != size.Height || img.Pix.data() != pixels.data()) {
    pixels.assign(size_t(size.Width) * size_t(size.Height) * 4, 0);
    frame.RGBA = core::ImageView::Packed(pixels, size.Width, size.Height);
  }
  return true;
}

void dropFrame(Frame& frame, std::vector<uint8_t>& pixels) {
  frame = Frame{};
  pixels = std::vector<uint8_t>();
}

core::Error presentFrame(native::Window& window, const Frame& frame) { return window.Present(frame.RGBA); }

void view::endTracked() {
  // Iterates over a copy, because End calls out and a nested track() could reallocate tracked_.
  // Pointers are never taken out of the list, so a tracked drag must live as long as the view can
  // call this.
  const std::vector<ParamDrag*> drags = tracked_;
  for (ParamDrag* d : drags) {
    if (!d->Active()) continue;
    d->End();
    if (win_ && !win_->Closed()) win_->ReleaseCapture();
  }
}

bool view::capture() { return win_ && win_->Capture(); }

void view::focus() {
  if (open()) win_->Focus();
}

core::Error view::setClipboardText(std::string_view text) {
  if (!open()) return native::ErrClosed;
  return win_->SetClipboardText(text);
}

void view::requestClipboardText() {
  if (open()) win_->RequestClipboardText();
}

void view::releaseCapture() {
  if (win_) win_->ReleaseCapture();
}

void view::track(ParamDrag* drag) {
  if (drag == nullptr || std::find(tracked_.begin(), tracked_.end(), drag) != tracked_.end()) return;
  tracked_.push_back(drag);
}

}  // namespace pelmor::editorkit
