// The editor kit: turns drawable, event-driven Content into an editor view
// for the runtime. The view opens a native child window inside the host's
// window, keeps one RGBA frame buffer, pumps the window's events on the
// host's timer, converts their positions to logical units, repaints dirty
// content and presents each finished frame. ParamDrag brackets a parameter
// gesture with the begin/perform/end edit calls. Content may open pop-ups
// over the window in its logical units.
//
// Everything runs on the one thread the host uses for editor calls and timer
// ticks. Content must not keep the Kit or a Frame for use on another thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/image.h"
#include "core/result.h"
#include "framework/plugin/editor.h"
#include "ui/editorkit/event.h"

namespace pelmor::native {
class Window;
}

namespace pelmor::editorkit {

inline constexpr core::ErrorKind ErrInvalidAttachment{"editorkit: invalid attachment"};
inline constexpr core::ErrorKind ErrRemovedDuringAttachment{"editorkit: view removed during attachment"};
inline constexpr core::ErrorKind ErrParentDestroyed{"editorkit: parent destroyed during attachment"};
inline constexpr core::ErrorKind ErrRemovedDuringTimer{"editorkit: view removed during timer registration"};
inline constexpr core::ErrorKind ErrInvalidSize{"editorkit: invalid size"};
inline constexpr core::ErrorKind ErrFixedSize{"editorkit: the editor has a fixed size"};
inline constexpr core::ErrorKind ErrScalingNotSupported{"editorkit: content scaling not supported"};
inline constexpr core::ErrorKind ErrScaleOutOfRange{"editorkit: scale out of range"};
inline constexpr core::ErrorKind ErrUnknownParameter{"editorkit: unknown parameter"};

// The editor contract's records and the parameter edits.
using plugin::EditorKey;
using plugin::EditorSize;
using Params = plugin::EditorParams;

// What a view asks of its window. Zero: pointer buttons only; any other
// value: keyboard, pointer, crossing and focus input.
using InputMask = uint8_t;
inline constexpr InputMask InputPointer = 1;
inline constexpr InputMask InputKeyboard = 2;
inline constexpr InputMask InputFocus = 4;

// What Paint receives. RGBA is the view's frame buffer (rows of 4 × Width
// bytes), reused between paints while its size stays the same (the content
// repaints every pixel it needs); a new one starts transparent black.
struct Frame {
  core::ImageView RGBA;
  EditorSize Logical;  // the content's logical size at this paint
  double ScaleX = 0;   // frame pixels per logical unit
  double ScaleY = 0;
};

class Kit;

// The content a view drives.
class Content {
 public:
  virtual ~Content() = default;
  // One window event, its position in logical units; true when used.
  virtual bool Event(Kit& kit, const editorkit::Event& event) = 0;
  // The content's size in logical units; asked at every paint and event.
  virtual EditorSize LogicalSize() = 0;
  // Paints the whole frame.
  virtual void Paint(editorkit::Frame& frame) = 0;
};

// Optional facets of Content, discovered when they are needed.

// Called after the window is up and after it is gone.
class Attacher {
 public:
  virtual ~Attacher() = default;
  virtual void Attached(Kit& kit) = 0;
  virtual void Detached(Kit& kit) = 0;
};

// Called once per timer tick, after the pending window events.
class Ticker {
 public:
  virtual ~Ticker() = default;
  virtual void Tick(Kit& kit) = 0;
};

// Keys that the host forwards through the view; true when used.
class HostKeys {
 public:
  virtual ~HostKeys() = default;
  virtual bool HostKey(Kit& kit, EditorKey key, bool down) = 0;
};

struct Options {
  // Platform types accepted besides the built-in check ("X11EmbedWindowID");
  // empty: any that passes it.
  std::vector<std::string> Platforms;
  std::string Title;  // the native window's title
  // Zero: pointer buttons only; non-zero: keyboard, pointer and focus input.
  InputMask Input = 0;
  // Timer interval; zero or negative: 16 ms.
  std::chrono::nanoseconds Tick{0};
  bool Scalable = false;  // the host may scale the content
  // Accepted scale range; zero or negative: 0.5 and 8.
  double MinScale = 0;
  double MaxScale = 0;
  // When set the view is host-resizable and sizes pass through it.
  std::function<EditorSize(EditorSize)> Constrain;
  // The frame buffer has the window's backing-pixel size, not its plain size.
  bool BackingResolution = false;
};

// A view over `content`. The panel toolkit's editors pass Title, Input 6,
// Scalable and BackingResolution: a fixed-size, scalable editor.
std::unique_ptr<plugin::EditorView> New(const plugin::EditorContext& ctx, std::unique_ptr<Content> content,
                                        Options options);

// One parameter gesture: Begin opens it (BeginEdit), Set sends values
// (PerformEdit), End closes it (EndEdit). A view ends tracked gestures on
// focus loss and on removal.
class ParamDrag {
 public:
  std::shared_ptr<const editorkit::Params> Params;
  double Range = 0;  // the owner's settings; not read here
  double Fine = 0;
  bool Horizontal = false;

  // Closes an open gesture first (its EndEdit error is ignored). Fails with
  // ErrUnknownParameter, or BeginEdit's error, leaving no gesture open.
  core::Error Begin(uint32_t id, double x, double y);
  // Clamps `v` to 0..1 and sends it; nothing without a gesture or for NaN.
  void Set(double v);
  // Closes an open gesture.
  void End();
  bool Active() const { return active_; }
  uint32_t ID() const { return id_; }
  // The last normalised value sent (the value at Begin until the first Set).
  double Value() const { return value_; }
  // The pointer coordinate at Begin: x when Horizontal, else -y.
  double Last() const { return last_; }

 private:
  uint32_t id_ = 0;
  bool active_ = false;
  double value_ = 0;
  double last_ = 0;
};

class view;
class Generation;

// A view's generation as it was when the token was taken. Any call out of
// the kit or its content (into the host, the content or the window) may
// remove or re-attach the view underneath it: a step takes a token before
// such a call and goes on only while the token is live.
class Token {
 public:
  Token() = default;  // never live
  // Neither removed nor attached anew since the token was taken.
  bool Live() const;

 private:
  friend class Generation;
  Token(const Generation* of, uint64_t at) : of_(of), at_(at) {}
  const Generation* of_ = nullptr;
  uint64_t at_ = 0;
};

// The view's generation: it moves on at every attach and every removal. It
// outlives the tokens that are checked against it.
class Generation {
 public:
  Token Now() const { return Token(this, count_); }
  void Advance() { ++count_; }

 private:
  friend class Token;
  uint64_t count_ = 0;
};

inline bool Token::Live() const { return of_ != nullptr && of_->count_ == at_; }

// A pop-up the content opens over the view's window (a list, a menu):
// placed and sized in the content's logical units.
struct PopupOptions {
  double X = 0, Y = 0;  // top left, in the content's logical units
  double Width = 0, Height = 0;
  std::string Title;
  // The pop-up's events, positions in its own logical units; true when used.
  std::function<bool(const editorkit::Event&)> Handler;
};

// An open pop-up; closed when it goes.
class Popup {
 public:
  Popup(std::shared_ptr<native::Window> window, double width, double height)
      : window_(std::move(window)), width_(width), height_(height) {}
  ~Popup() { Close(); }
  Popup(const Popup&) = delete;
  Popup& operator=(const Popup&) = delete;

  // Has `paint` fill a frame of the pop-up's size (Logical rounded up,
  // ScaleX and ScaleY frame pixels per logical unit) and presents it;
  // nothing once the pop-up is closed.
  void Present(const std::function<void(editorkit::Frame&)>& paint);
  void Close();
  bool Closed() const;

 private:
  std::shared_ptr<native::Window> window_;
  double width_, height_;  // logical units
  editorkit::Frame frame_;
  std::vector<uint8_t> pixels_;  // frame_.RGBA's
};

// The content's handle on its view.
class Kit {
 public:
  explicit Kit(view* v) : view_(v) {}
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // Repaint at the next flush.
  void Invalidate();
  // Grabs the pointer for the window; false when detached or closed.
  bool Capture();
  // Releases the grab; nothing when detached or closed.
  void ReleaseCapture();
  // Ends `drag`'s open gesture on focus loss and on removal; once per drag.
  // The drag must outlive the view or its content.
  void Track(ParamDrag* drag);
  // The platform's window, for its host-side identity; empty while
  // detached. Content uses the services below instead.
  std::shared_ptr<native::Window> Window() const;
  // The window is up and not closed.
  bool Open() const;
  // The token of the view's current attachment.
  Token Attachment() const;
  // Asks for keyboard focus; nothing when detached or closed.
  void Focus();
  // The window's clipboard: native::ErrClosed when detached or closed.
  core::Error SetClipboardText(std::string_view text);
  // The answer arrives as EventClipboardText; nothing when detached or closed.
  void RequestClipboardText();
  // Opens a pop-up over the window at the view's scale; native::ErrClosed
  // when detached or closed.
  core::Result<std::unique_ptr<Popup>> OpenPopup(PopupOptions options);

 private:
  view* view_;
};

}  // namespace pelmor::editorkit
