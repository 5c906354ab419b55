// The declarative description of a fixed-size editor panel: a title, a
// logical size, controls bound to parameters by ID and an optional skin
// that paints the whole face. All geometry is in the layout's logical units
// (origin top left, y down); values are normalised (0..1).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"
#include "framework/param/parameter.h"
#include "panel/panelskin/image.h"
#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

class widget;
struct base;

// The fields every bound control carries.
struct Common {
  uint32_t ID = 0;
  std::string Label;                         // empty: the parameter's Name
  std::function<bool()> Enabled;             // absent: enabled
  std::function<double(double)> Value;       // maps the host's value before it is shown or used
  std::function<std::string(double)> Format;  // replaces the parameter's formatting
  // Typed text to a plain value: (value, ok); replaces the built-in parsing.
  std::function<std::pair<double, bool>(std::string_view)> Parse;
  std::function<void(double)> Edit;          // when present, edits go here instead of the host
  std::shared_ptr<param::Parameter> Local;   // a parameter of the layout's own, edited in place
  // Plain units; 0: the parameter's own StepCount. Otherwise the range must
  // be a whole multiple of Step, which gives the number of steps.
  double Step = 0;
};

// A control description; New builds one widget from each.
class Control {
 public:
  virtual ~Control() = default;
  virtual core::Result<std::unique_ptr<widget>> build(base b) const = 0;
  virtual Common common() const = 0;
  // False for descriptions that bind no parameter.
  virtual bool binds() const { return true; }
};

// A rotary dial centred on (X, Y).
struct Dial final : Control {
  panelkit::Common Common;
  double X = 0, Y = 0;
  double Radius = 0;  // 0: 24
  double ValueY = 0;  // baseline region of the read-out; 0: Y + radius + 14
  // Value to travel (0..1) and back; both absent means identity.
  std::function<double(double)> Place, At;
  std::string Low, High;  // captions of the two ends of the scale

  core::Result<std::unique_ptr<widget>> build(base b) const override;
  panelkit::Common common() const override { return Common; }
};

// An on/off switch whose 28 x 16 track has its top-left corner at (X, Y).
struct Switch final : Control {
  std::function<bool(double, double)> Hit;  // replaces the built-in hit test
  panelkit::Common Common;
  double X = 0, Y = 0;

  core::Result<std::unique_ptr<widget>> build(base b) const override;
  panelkit::Common common() const override { return Common; }
};

// The common part of the boxed controls: a box (X, Y, W, H) and a label
// left of it at LabelX (0 or less: none).
struct RowControl : Control {
  panelkit::Common Common;
  double X = 0, Y = 0, W = 0, H = 24;
  double LabelX = 0;

  panelkit::Common common() const override { return Common; }
};

// A list of named entries with a pop-up list. Without Values entry i is the
// value i / steps; with them the box also has a typed field and the entries
// are those values.
struct Choice final : RowControl {
  std::vector<std::string> Names;
  std::vector<double> Values;

  core::Result<std::unique_ptr<widget>> build(base b) const override;
};

// A typed value between a minus and a plus button.
struct NumberField final : RowControl {
  core::Result<std::unique_ptr<widget>> build(base b) const override;
};

// A push button captioned with Common.Label; it binds no parameter and
// calls Pushed when clicked.
struct Button final : RowControl {
  std::function<void()> Pushed;

  core::Result<std::unique_ptr<widget>> build(base b) const override;
  bool binds() const override { return false; }
};

// Supplies the parameter of every control without a Local one.
class Source {
 public:
  virtual ~Source() = default;
  // Null when unknown; the parameter must outlive the panel.
  virtual param::Parameter* Get(uint32_t id) const = 0;
};

// What a skin learns about one widget.
struct State {
  uint32_t ID = 0;
  double Value = 0;  // the value as the widget shows it
  std::string Text;  // the widget's display text
  bool Focused = false;
  bool Disabled = false;
  bool Typing = false;  // a text entry is open on the widget
  bool Pressed = false;
  friend bool operator==(const State&, const State&) = default;
};

// Paints the whole face instead of the default look.
class Skin {
 public:
  virtual ~Skin() = default;
  // One state per widget, in widget order; `scale` is image pixels per unit.
  virtual void Paint(const panelskin::Image& image, double scale, std::span<const State> states) = 0;
  // Whether the skin is animating and wants another paint.
  virtual bool Tick() = 0;
};

class Window;

// A hook that sees events before the widgets.
class Input {
 public:
  virtual ~Input() = default;
  // The panel is being detached.
  virtual void Cancel() = 0;
  // True when the event was used.
  virtual bool Event(Window& window, const editorkit::Event& event) = 0;
};

struct Layout {
  std::string Title;
  int Width = 0, Height = 0;
  std::vector<std::shared_ptr<const Control>> Controls;  // widget, hit-test and focus order
  std::shared_ptr<panelkit::Skin> Skin;
  std::shared_ptr<panelkit::Input> Input;
  std::function<void()> OnAttach;
  // A left press that hits no enabled widget; the answer is the event's.
  std::function<bool(double x, double y)> BackgroundPress;

  template <class C>
  Layout& Add(C control) {
    Controls.push_back(std::make_shared<const C>(std::move(control)));
    return *this;
  }
};

}  // namespace pelmor::panelkit
