// The services a panel asks of the window it is attached to. Coordinates
// are the layout's logical units.
#pragma once

#include <string_view>

#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

class Window {
 public:
  virtual ~Window() = default;
  // The token of the editor's attachment, asked when the panel is attached:
  // it dies when the panel is detached or attached anew (the editor kit's
  // generation moves on first).
  virtual editorkit::Token Attachment() const = 0;
  virtual bool Capture() = 0;  // grab the pointer
  virtual void CloseList() = 0;
  virtual void Focus() = 0;       // ask for keyboard focus
  virtual void Invalidate() = 0;  // repaint the face at the next flush
  virtual void InvalidateList() = 0;
  virtual bool OpenList(double x, double y, double w, double h) = 0;
  virtual void ReleaseCapture() = 0;
  virtual void RequestClipboardText() = 0;  // the text arrives as a clipboard event
  virtual void SetClipboardText(std::string_view text) = 0;
};

}  // namespace pelmor::panelkit
