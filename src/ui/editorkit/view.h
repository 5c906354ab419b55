// The editor view of the kit: the window, the timer, the frame buffer and
// the generation whose token every step checks after calling out (into the
// content, the host or the window), because any such call may remove or
// re-attach the view underneath it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/plugin/editor.h"
#include "ui/editorkit/editorkit.h"
#include "ui/native/event.h"
#include "ui/native/window.h"

namespace pelmor::editorkit {

class view : public plugin::EditorView,
             public plugin::ScalableEditor,
             public plugin::EditorInput,
             public plugin::NativeEditor {
 public:
  view(const plugin::EditorContext& ctx, std::unique_ptr<Content> content, Options opts);
  ~view() override;
  view(const view&) = delete;
  view& operator=(const view&) = delete;

  // EditorView.
  core::Error Attach(plugin::EditorPlatform platform, uintptr_t parent) override;
  EditorSize InitialSize() override { return target_; }
  void Remove() override;
  core::Error Resize(EditorSize size) override;
  bool SupportsPlatform(plugin::EditorPlatform platform) override;
  // ScalableEditor.
  core::Error SetScaleFactor(float factor) override;
  // EditorInput.
  void OnFocus(bool focused) override;
  bool OnKey(EditorKey key, bool down) override;
  bool OnWheel(float distance) override;
  // NativeEditor.
  uintptr_t NativeWindow() override { return open() ? uintptr_t(win_->NativeID()) : 0; }

  // Kit services.
  void invalidate() { dirty_ = true; }
  bool capture();
  void releaseCapture();
  void track(ParamDrag* drag);
  std::shared_ptr<native::Window> window() const { return win_; }
  bool open() const { return win_ && !win_->Closed(); }
  Token attachment() const { return gen_.Now(); }
  void focus();
  core::Error setClipboardText(std::string_view text);
  void requestClipboardText();
  core::Result<std::unique_ptr<Popup>> openPopup(PopupOptions options);

 protected:
  const Options& options() const { return opts_; }

 private:
  core::Error startTimer(Token gen);
  // The native window's event handler.
  bool handle(native::Window& window, const native::Event& event);
  // The timer callback: pump, tick the content, flush.
  void tick();
  // Paints a dirty content into the frame buffer and presents it.
  void flush();
  void endTracked();
  bool deliver(const Event& event) { return content_->Event(kit_, event); }

  plugin::EditorContext ctx_;
  std::unique_ptr<Content> content_;
  Options opts_;
  Kit kit_{this};
  std::shared_ptr<native::Window> win_;
  plugin::TimerStop stop_;
  Generation gen_;
  bool dirty_ = false;
  double scale_ = 1;
  EditorSize size_;
  EditorSize target_;
  Frame frame_;
  std::vector<uint8_t> pixels_;  // frame_.RGBA's
  bool painting_ = false;    // inside content.Paint
  bool dropFrame_ = false;   // removed while painting: drop the buffer after Paint
  std::vector<ParamDrag*> tracked_;
  int32_t pointerX_ = 0;  // window pixels
  int32_t pointerY_ = 0;
};

// A window's event as the kit's own, its position still in window pixels.
Event kitEvent(const native::Event& event);

// Sizes frame.RGBA to `size` over `pixels`, keeping them while the size
// stays the same (new ones start transparent black); false for an empty size.
bool sizeFrame(Frame& frame, std::vector<uint8_t>& pixels, native::Size size);
// Drops the frame and its pixels.
void dropFrame(Frame& frame, std::vector<uint8_t>& pixels);
// Presents frame.RGBA in `window`.
core::Error presentFrame(native::Window& window, const Frame& frame);

// A view the host may resize: sizes pass through Options.Constrain.
class resizableView final : public view, public plugin::ResizableEditor {
 public:
  using view::view;
  EditorSize ConstrainSize(EditorSize size) override;
};

}  // namespace pelmor::editorkit
