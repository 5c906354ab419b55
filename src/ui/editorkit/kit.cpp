/*
 * Passes the content's calls on a Kit to the view behind it, and frames each parameter drag as one
 * host edit: Begin opens the edit, Set sends values clamped to 0 … 1, and End closes it.
 */
#include "ui/editorkit/editorkit.h"

#include <algorithm>
#include <cmath>

#include "ui/editorkit/view.h"

namespace pelmor::editorkit {

void Kit::Invalidate() { view_->invalidate(); }
bool Kit::Capture() { return view_->capture(); }
void Kit::ReleaseCapture() { view_->releaseCapture(); }
void Kit::Track(ParamDrag* drag) { view_->track(drag); }
std::shared_ptr<native::Window> Kit::Window() const { return view_->window(); }
bool Kit::Open() const { return view_->open(); }
Token Kit::Attachment() const { return view_->attachment(); }
void Kit::Focus() { view_->focus(); }
core::Error Kit::SetClipboardText(std::string_view text) { return view_->setClipboardText(text); }
void Kit::RequestClipboardText() { view_->requestClipboardText(); }
core::Result<std::unique_ptr<Popup>> Kit::OpenPopup(PopupOptions options) {
  return view_->openPopup(std::move(options));
}

core::Error ParamDrag::Begin(uint32_t id, double x, double y) {
  // A drag that is still active is closed first, so two edits never overlap on one ParamDrag.
  End();
  if (!Params) return ErrUnknownParameter;
  const auto [value, known] = Params->Normalized(id);
  if (!known) return ErrUnknownParameter;
  id_ = id;
  active_ = true;
  value_ = value;
  last_ = Horizontal ? x : -y;
  if (core::Error err = Params->BeginEdit(id)) {
    active_ = false;
    return err;
  }
  return {};
}

void ParamDrag::Set(double v) {
  // NaN has to be dropped here because std::clamp would hand it through unchanged.
  if (!active_ || std::isnan(v)) return;
  value_ = std::clamp(v, 0.0, 1.0);
  Params->PerformEdit(id_, value_);
}

void ParamDrag::End() {
  if (!active_) return;
  // Cleared before the call out, so an End reached again from inside EndEdit does nothing.
  active_ = false;
  Params->EndEdit(id_);
}

}  // namespace pelmor::editorkit
