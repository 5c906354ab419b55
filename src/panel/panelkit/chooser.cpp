// The file chooser's slot: its result, polled by the tick, and its end.
#include "panel/panelkit/chooser.h"

#include "panel/panelkit/state.h"

namespace pelmor::panelkit {

void chosenPath::Put(std::string path) {
  std::lock_guard lock(mu_);
  path_ = std::move(path);
}

std::optional<std::string> chosenPath::Take() {
  std::lock_guard lock(mu_);
  std::optional<std::string> out = std::move(path_);
  // A moved-from optional still holds a value, so without this the next Take would deliver a
  // second, meaningless path.
  path_.reset();
  return out;
}

bool pollChooser(panelState& p) {
  if (!p.files) return true;
  std::optional<std::string> path = p.files->result->Take();
  if (!path) return true;
  const fileChooser done = std::move(*p.files);
  // The slot is emptied before the completion runs, so the completion finds it free.
  p.files.reset();
  if (!path->empty() && done.done && done.attachment.Live()) {
    const editorkit::Token at = p.attachment();
    done.done(*path);
    // The completion may have ended this attachment, so the panel is not touched again.
    if (!at.Live()) return false;
  }
  p.invalidate();
  return true;
}

void killChooser(panelState& p) {
  if (!p.files) return;
  const fileChooser gone = std::move(*p.files);
  p.files.reset();
  if (gone.kill) gone.kill();
}

}  // namespace pelmor::panelkit
