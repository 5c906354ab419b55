// A live panel built from a Layout: one widget per control, values read
// from the host side on every paint and tick, every change sent to the host
// as an edit gesture (begin, perform, end) through the editor's Params.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/result.h"
#include "panel/panelkit/canvas.h"
#include "panel/panelkit/input.h"
#include "panel/panelkit/layout.h"
#include "panel/panelkit/params.h"
#include "panel/panelkit/widget.h"
#include "panel/panelkit/window.h"
#include "panel/panelskin/image.h"

namespace pelmor::panelkit {

class Panel {
 public:
  // Validates the layout and builds one widget per control; the first
  // faulty control gives its error and no panel. `params` reads values and
  // takes edits; `source` gives the parameter of every control without a
  // Local one (its parameters must outlive the panel).
  static core::Result<std::unique_ptr<Panel>> New(std::shared_ptr<const Params> params, const Source& source,
                                                   const Layout& layout);

  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  const Layout& layout() const { return layout_; }

  // The window the panel is shown in; `window` must stay valid until Detach.
  void Attach(Window* window);
  // Drops the text entry unapplied, ends the gestures, closes the list and
  // forgets focus.
  void Detach();
  bool Attached() const { return window_ != nullptr; }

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

  // Toolkit internals, used by the widgets and the input handling.

  std::vector<std::unique_ptr<widget>>& widgets() { return widgets_; }
  // The value as widget w shows it.
  double value(const widget& w) const;
  // A complete one-shot edit: BeginEdit, PerformEdit, EndEdit (nothing when
  // the snapped value is the one shown).
  void set(widget& w, double v);
  // Starts a pointer gesture on w: opens the host gesture and captures the
  // pointer; false when either fails or the panel went away meanwhile.
  bool hold(widget& w);
  // One step of a pointer gesture.
  void change(double v);
  // Ends the pointer gesture.
  void release();
  // The first enabled widget under (x, y) and the part hit.
  std::pair<widget*, int> at(double x, double y);
  // The looks of every widget now, and the skin states of the last paint.
  void looks(std::vector<look>& out) const;
  const std::vector<State>& states();
  void invalidate();
  // Forgets the open list, closes its window and repaints.
  void closeList();

  Window* window() const { return window_; }
  uint64_t attachment() const { return attachment_; }
  // Still attached as at attachment `at`: neither detached nor re-attached
  // since (the check after every call out of the panel).
  bool attachedAs(uint64_t at) const { return window_ != nullptr && attachment_ == at; }
  ParamDrag& drag() { return drag_; }
  widget* held() const { return held_; }

  widget* focus = nullptr;
  bool tabbed = false;
  double raw = 0;  // unsnapped travel of the dial being dragged
  double lastX = 0, lastY = 0;
  std::optional<panelkit::entry> entry;
  std::optional<panelkit::list> list;
  std::optional<recordedClick> click;   // the last click, for double clicks
  std::optional<dismissedList> closed;  // the list a click elsewhere dismissed last
  Clock::time_point repeat;             // the held number field's next auto-repeat step
  int step = 0;                         // its direction, +1 or -1
  std::optional<fileChooser> files;     // the outstanding file chooser
  std::function<Clock::time_point()> now = [] { return Clock::now(); };

 private:
  Panel() = default;

  Layout layout_;
  std::shared_ptr<const Params> params_;
  std::vector<std::unique_ptr<widget>> widgets_;
  Window* window_ = nullptr;
  ParamDrag drag_;
  canvas canvas_, popup_;
  uint64_t attachment_ = 0;
  widget* held_ = nullptr;
  std::vector<look> painted_, fresh_;
  std::vector<State> states_;
};

}  // namespace pelmor::panelkit
