// A live panel built from a Layout: one widget per control, values read
// from the host side on every paint and tick, every change sent to the host
// as an edit gesture (begin, perform, end) through the editor's Params.
#pragma once

#include <memory>

#include "core/result.h"
#include "panel/panelkit/description.h"
#include "panel/panelkit/params.h"
#include "panel/panelskin/image.h"
#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

class panelState;
class Window;

class Panel {
 public:
  // Validates the layout and builds one widget per control; the first
  // faulty control gives its error and no panel. `params` reads values and
  // takes edits; `source` gives the parameter of every control without a
  // Local one (its parameters must outlive the panel).
  static core::Result<std::unique_ptr<Panel>> New(std::shared_ptr<const Params> params, const Source& source,
                                                   const Layout& layout);

  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  const Layout& layout() const;

  // The window the panel is shown in; `window` must stay valid until Detach.
  void Attach(Window* window);
  // Drops the text entry unapplied, ends the gestures, closes the list and
  // forgets focus.
  void Detach();
  bool Attached() const;

  // Paints the whole face into `image`, `scale` image pixels per unit.
  void Paint(const panelskin::Image& image, double scale);
  // Paints the open pop-up list into its own image.
  void PaintList(const panelskin::Image& image, double scale);
  // Once per editor tick: asks for a repaint when the skin animates or
  // when what would be shown differs from what was painted.
  void Tick();
  // Every event of the editor window, positions in logical units; true
  // when used.
  bool Event(const editorkit::Event& event);
  // Every event of the pop-up list's window, positions in the list's
  // logical units; true when used.
  bool ListEvent(const editorkit::Event& event);
  // A key the host forwards instead of the window; true when used.
  bool HostKey(editorkit::EditorKey key, bool down);

 private:
  friend panelState& stateOf(Panel& panel);
  explicit Panel(std::unique_ptr<panelState> state);

  std::unique_ptr<panelState> state_;  // everything the toolkit keeps
};

}  // namespace pelmor::panelkit
