// Pointer, wheel, keyboard and text-entry input of a panel.
#include "panel/panelkit/panel.h"

namespace pelmor::panelkit {

// The panel does not take input yet: every event is left to the window.
bool Panel::Event(const editorkit::Event&) { return false; }

}  // namespace pelmor::panelkit
