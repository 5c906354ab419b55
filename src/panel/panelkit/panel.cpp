/*
 * Builds a panel's widgets from its layout, ties them to parameters and keeps the state they
 * share. Panel forwards to panelState, which needs the window given to Attach() for capture,
 * repaints and pop-up lists until Detach() lets go of it. Values change either through set(), as
 * one complete edit, or through hold(), change() and release(), as a drag. Tick() compares fresh
 * looks with those last painted and asks for a repaint when they differ.
 */
#include "panel/panelkit/panel.h"

#include <cmath>

#include "core/format.h"
#include "panel/panelkit/state.h"
#include "panel/panelkit/theme.h"

namespace pelmor::panelkit {
namespace {

core::Result<base> newBase(const Control& control, const Source& source, const std::string& title) {
  base b;
  b.Common = control.common();
  if (!control.binds()) return b;
  b.param = b.Common.Local ? b.Common.Local.get() : source.Get(b.Common.ID);
  if (b.param == nullptr) return core::Errorf("panelkit: %q has no parameter %d", title, b.Common.ID);
  b.steps = b.param->StepCount;
  if (b.Common.Step != 0) {
    // A Step replaces the parameter's own StepCount. A range of 0 to 10 with a step of 0.5 gives n
    // = 20; a step of 0.3 gives 33.33 and is refused. Because the test below is a negated whole,
    // NaN is refused too.
    const double n = (b.param->Max - b.param->Min) / b.Common.Step;
    // Beyond 2^53 every float is whole: no step that small divides a range.
    if (!(n >= 1 && n <= 0x1p53 && std::fabs(n - std::round(n)) <= 1e-6)) {
      return core::Errorf("panelkit: the step %g does not divide the range of %q", b.Common.Step, b.param->Name);
    }
    b.steps = int64_t(std::round(n));
  }
  return b;
}

}  // namespace

core::Result<std::unique_ptr<Panel>> Panel::New(std::shared_ptr<const Params> params, const Source& source,
                                                const Layout& layout) {
  core::Result<std::unique_ptr<panelState>> state = panelState::New(std::move(params), source, layout);
  if (!state) return state.Err();
  return std::unique_ptr<Panel>(new Panel(std::move(state).Value()));
}

Panel::Panel(std::unique_ptr<panelState> state) : state_(std::move(state)) {}
Panel::~Panel() = default;

const Layout& Panel::layout() const { return state_->layout(); }
void Panel::Attach(Window* window) { state_->Attach(window); }
void Panel::Detach() { state_->Detach(); }
bool Panel::Attached() const { return state_->Attached(); }
void Panel::Paint(const panelskin::Image& image, double scale) { state_->Paint(image, scale); }
void Panel::PaintList(const panelskin::Image& image, double scale) { state_->PaintList(image, scale); }
void Panel::Tick() { state_->Tick(); }
bool Panel::Event(const editorkit::Event& event) { return state_->Event(event); }
bool Panel::ListEvent(const editorkit::Event& event) { return state_->ListEvent(event); }
bool Panel::HostKey(editorkit::EditorKey key, bool down) { return state_->HostKey(key, down); }

panelState& stateOf(Panel& panel) { return *panel.state_; }

core::Result<std::unique_ptr<panelState>> panelState::New(std::shared_ptr<const Params> params, const Source& source,
                                                          const Layout& layout) {
  std::unique_ptr<panelState> p(new panelState);
  p->layout_ = layout;
  p->params_ = std::move(params);
  p->drag_.Params = p->params_;
  // The order of the controls matters later: at() lets the first hit win, Tab walks widgets_ in
  // this order, and painted_ uses the same indices.
  for (const std::shared_ptr<const Control>& control : layout.Controls) {
    core::Result<base> b = newBase(*control, source, layout.Title);
    if (!b) return b.Err();
    core::Result<std::unique_ptr<widget>> w = control->build(std::move(b).Value());
    if (!w) return w.Err();
    p->widgets_.push_back(std::move(w).Value());
  }
  return p;
}

void panelState::Attach(Window* window) {
  window_ = window;
  attachment_ = window != nullptr ? window->Attachment() : editorkit::Token();
  // With no looks on record, the next Tick() finds a difference for a panel with widgets and asks
  // for a paint in the new window.
  painted_.clear();
  if (layout_.OnAttach) layout_.OnAttach();
}

// release() and closeList() need window_ to give back the capture and close the pop-up, so it is
// cleared last. An open entry is dropped, not committed.
void panelState::Detach() {
  if (layout_.Input) layout_.Input->Cancel();
  killChooser(*this);
  entry.reset();
  release();
  closeList();
  focus = nullptr;
  tabbed = false;
  click.reset();
  attachment_ = {};
  window_ = nullptr;
}

void panelState::invalidate() {
  if (window_ != nullptr) window_->Invalidate();
}

void panelState::closeList() {
  if (!list) return;
  // Emptied before CloseList(), so that a close event coming back from the list window finds no
  // list and stops there.
  list.reset();
  if (window_ != nullptr) window_->CloseList();
  invalidate();
}

double panelState::value(const widget& w) const {
  const base& b = w.data();
  double v = 0;
  if (b.Common.Local) {
    v = b.Common.Local->GetNormalized();
  } else if (b.param != nullptr) {
    v = params_->Normalized(b.Common.ID).first;
  }
  return b.Common.Value ? b.Common.Value(v) : v;
}

void panelState::set(widget& w, double v) {
  const base& b = w.data();
  if (b.param == nullptr) return;
  const double snapped = b.snap(v);
  if (snapped == value(w)) return;
  if (!b.keep(snapped)) {
    // A value that keep() does not take goes out as a whole edit of its own. A true result from
    // Begin() means that no edit can follow, so nothing is set or repainted.
    if (drag_.Begin(b.Common.ID, 0, 0)) return;
    drag_.Set(snapped);
    drag_.End();
  }
  invalidate();
}

bool panelState::hold(widget& w) {
  const editorkit::Token at = attachment_;
  const base& b = w.data();
  // Widgets with Local or Edit set start no edit in drag_. For the others the edit opens here and
  // stays open until release(), which is what change() relies on.
  if (b.param != nullptr && !b.Common.Local && !b.Common.Edit) {
    if (drag_.Begin(b.Common.ID, 0, 0) || !drag_.Active() || !at.Live()) return false;
  }
  if (!at.Live()) return false;
  // Set before Capture(), so that release() can undo it on failure and the last test can tell
  // whether the hold was lost during the call.
  held_ = &w;
  if (!window_->Capture()) {
    release();
    return false;
  }
  return at.Live() && held_ == &w;
}

void panelState::change(double v) {
  if (held_ == nullptr || !held_->data().keep(v)) drag_.Set(v);
  invalidate();
}

void panelState::release() {
  widget* w = held_;
  // Cleared before the window is told, so a capture-lost event caused by ReleaseCapture() finds
  // nothing left to release.
  held_ = nullptr;
  if (drag_.Active()) drag_.End();
  if (w != nullptr && window_ != nullptr) window_->ReleaseCapture();
}

std::pair<widget*, int> panelState::at(double x, double y) {
  for (const std::unique_ptr<widget>& w : widgets_) {
    const int part = w->hit(x, y);
    // A disabled widget lets the pointer through to a later one at the same spot.
    if (part != partNone && w->data().enabled()) return {w.get(), part};
  }
  return {nullptr, partNone};
}

void panelState::looks(std::vector<look>& out) const {
  out.resize(widgets_.size());
  for (size_t i = 0; i < widgets_.size(); ++i) {
    const widget* w = widgets_[i].get();
    out[i] = look{value(*w), focus == w, !w->data().enabled(), entry && entry->w == w ? &*entry : nullptr,
                  held_ == w && w->pressed()};
  }
}

const std::vector<State>& panelState::states() {
  states_.resize(painted_.size());
  // The states come from the looks being painted, not from a new reading of the parameters, so
  // they match what Tick() later compares against.
  for (size_t i = 0; i < painted_.size() && i < widgets_.size(); ++i) {
    const look& l = painted_[i];
    State& s = states_[i];
    s.ID = widgets_[i]->data().Common.ID;
    s.Value = l.value;
    s.Text = widgets_[i]->data().shown(l.value);
    s.Focused = l.focused;
    s.Disabled = l.disabled;
    s.Typing = l.entry != nullptr;
    s.Pressed = l.pressed;
  }
  return states_;
}

void panelState::Paint(const panelskin::Image& image, double scale) {
  canvas_.target(image, scale);
  looks(painted_);
  if (layout_.Skin) {
    layout_.Skin->Paint(image, scale, states());
    for (size_t i = 0; i < widgets_.size(); ++i) {
      // An open entry is drawn by the panel itself, on top of what the skin painted.
      if (painted_[i].entry != nullptr) paintEntry(canvas_, *painted_[i].entry, widgets_[i]->field().first);
    }
    return;
  }
  canvas_.clear(colorBackground);
  if (!layout_.Title.empty()) {
    canvas_.text(true, alignLeft, colorText, layout_.Title, 14, 24, sizeTitle);
    canvas_.fill(colorBorder, 14, 35, layout_.Width - 28, 1);
  }
  for (size_t i = 0; i < widgets_.size(); ++i) widgets_[i]->paint(canvas_, painted_[i]);
}

void panelState::Tick() {
  if (window_ == nullptr || !tickInput(*this)) return;
  if (layout_.Skin && layout_.Skin->Tick()) {
    invalidate();
    return;
  }
  looks(fresh_);
  // Parameters changed from elsewhere are noticed here by comparison, without any notice from
  // whoever changed them.
  if (fresh_ != painted_) invalidate();
}

}  // namespace pelmor::panelkit
