// Inside the toolkit: the state of a panel, which its value operations, its
// input and its painting share, and the panel's operations on it. A Panel
// keeps one and hands its calls to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/result.h"
#include "panel/panelkit/canvas.h"
#include "panel/panelkit/chooser.h"
#include "panel/panelkit/input.h"
#include "panel/panelkit/description.h"
#include "panel/panelkit/list.h"
#include "panel/panelkit/panel.h"
#include "panel/panelkit/params.h"
#include "panel/panelkit/widget.h"
#include "panel/panelkit/window.h"
#include "panel/panelskin/image.h"

namespace pelmor::panelkit {

class panelState {
 public:
  // Panel's operations (panel.h).
  static core::Result<std::unique_ptr<panelState>> New(std::shared_ptr<const Params> params, const Source& source,
                                                        const Layout& layout);

  panelState(const panelState&) = delete;
  panelState& operator=(const panelState&) = delete;

  const Layout& layout() const { return layout_; }
  void Attach(Window* window);
  void Detach();
  bool Attached() const { return window_ != nullptr; }
  void Paint(const panelskin::Image& image, double scale);
  void PaintList(const panelskin::Image& image, double scale);
  void Tick();
  bool Event(const editorkit::Event& event);
  bool ListEvent(const editorkit::Event& event);
  bool HostKey(editorkit::EditorKey key, bool down);

  // The operations the widgets and the input handling use.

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
  // The token of the attachment the panel is in, never live while it is
  // detached: an operation takes it before it calls out of the panel and
  // goes on only while it is live.
  editorkit::Token attachment() const { return attachment_; }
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
  panelState() = default;

  Layout layout_;
  std::shared_ptr<const Params> params_;
  std::vector<std::unique_ptr<widget>> widgets_;
  Window* window_ = nullptr;
  ParamDrag drag_;
  canvas canvas_, popup_;
  editorkit::Token attachment_;
  widget* held_ = nullptr;
  std::vector<look> painted_, fresh_;
  std::vector<State> states_;
};

// The state of `panel`.
panelState& stateOf(Panel& panel);

}  // namespace pelmor::panelkit
