/*
 * Joins a panel to the editor kit in both directions: the kit's callbacks are handed on to the
 * panel, and the panel's window requests are handed back to the kit. Attached stores the kit that
 * those requests go to, and the pointer stays set after Detached, so requests that need a live
 * window also ask whether the kit is open. NewView builds the adapter, which owns the panel from
 * then on.
 */
#include "panel/panelkit/editor.h"

#include <algorithm>

#include "core/log.h"
#include "panel/panelkit/listwindow.h"
#include "panel/panelkit/state.h"
#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {
namespace {

// The adapter between a panel and the editor kit: the kit's content and
// the panel's window service.
class editor final : public editorkit::Content,
                     public editorkit::Attacher,
                     public editorkit::Ticker,
                     public editorkit::HostKeys,
                     public panelkit::Window {
 public:
  explicit editor(std::unique_ptr<Panel> panel) : panel_(std::move(panel)) {}

  plugin::EditorSize LogicalSize() override {
    return plugin::EditorSize{panel_->layout().Width, panel_->layout().Height};
  }

  void Attached(editorkit::Kit& kit) override {
    // Set before the panel attaches, because the panel is given this object as its window and may
    // call it at once.
    kit_ = &kit;
    nativeKeys_ = false;
    kit.Track(&stateOf(*panel_).drag());
    panel_->Attach(this);
  }

  void Detached(editorkit::Kit&) override { panel_->Detach(); }

  void Paint(editorkit::Frame& frame) override {
    const panelskin::Image image = frameImage(frame);
    // The smaller scale keeps the face undistorted and inside the frame: scales of 2 and 1.5 paint
    // at 1.5.
    if (!image.Empty()) panel_->Paint(image, std::min(frame.ScaleX, frame.ScaleY));
  }

  void Tick(editorkit::Kit&) override { panel_->Tick(); }

  bool Event(editorkit::Kit&, const editorkit::Event& event) override {
    // A key-down proves that the window gets keys itself, whether or not the panel uses it. A key
    // equivalent counts only when used, and losing the focus lets the host's forwarded keys in
    // again.
    if (event.Kind == editorkit::EventKeyDown) nativeKeys_ = true;
    if (event.Kind == editorkit::EventFocusOut) nativeKeys_ = false;
    const bool used = panel_->Event(event);
    if (event.Kind == editorkit::EventKeyEquivalent && used) nativeKeys_ = true;
    return used;
  }

  // Keys forwarded by the host count only while the window gets none itself.
  bool HostKey(editorkit::Kit&, editorkit::EditorKey key, bool down) override {
    // Refused keys never reach the panel, so a key that arrives by both routes does not act twice.
    return !nativeKeys_ && panel_->HostKey(key, down);
  }

  // The panel's window service.

  editorkit::Token Attachment() const override { return kit_ != nullptr ? kit_->Attachment() : editorkit::Token(); }
  void Invalidate() override {
    if (kit_ != nullptr) kit_->Invalidate();
  }
  bool Capture() override { return open() && kit_->Capture(); }
  void ReleaseCapture() override {
    if (open()) kit_->ReleaseCapture();
  }
  void Focus() override {
    if (open()) kit_->Focus();
  }
  void RequestClipboardText() override {
    if (open()) kit_->RequestClipboardText();
  }
  void SetClipboardText(std::string_view text) override {
    if (kit_ == nullptr) return;  // never attached: the panel has no window to ask
    if (const core::Error err = kit_->SetClipboardText(text)) core::Logf("panelkit: copy: %v", err);
  }
  bool OpenList(double x, double y, double w, double h) override {
    // A null kit tells the list that there is no open window to attach to.
    return list_.Open(open() ? kit_ : nullptr, stateOf(*panel_), x, y, w, h);
  }
  void InvalidateList() override { list_.Invalidate(stateOf(*panel_)); }
  void CloseList() override { list_.Close(); }

 private:
  // The editor's window is open.
  bool open() const { return kit_ != nullptr && kit_->Open(); }

  std::unique_ptr<Panel> panel_;
  // Declared after the panel, so it is destroyed while the panel still exists.
  listWindow list_;  // the open list's pop-up
  // Not owned; null until the first Attached.
  editorkit::Kit* kit_ = nullptr;
  bool nativeKeys_ = false;  // key events arrive from the native window itself
};

}  // namespace

std::unique_ptr<plugin::EditorView> NewView(const plugin::EditorContext& ctx, std::unique_ptr<Panel> panel) {
  if (panel == nullptr) return nullptr;
  editorkit::Options options;
  // Read here because the panel is moved into the adapter below.
  options.Title = panel->layout().Title;
  options.Input = editorkit::InputKeyboard | editorkit::InputFocus;
  options.Scalable = true;
  options.BackingResolution = true;
  return editorkit::New(ctx, std::make_unique<editor>(std::move(panel)), std::move(options));
}

}  // namespace pelmor::panelkit
