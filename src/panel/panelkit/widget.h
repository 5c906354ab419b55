// Inside the toolkit: the data every widget holds, the value model and the
// widget interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "panel/panelkit/description.h"

namespace pelmor::panelkit {

class panelState;
class canvas;
struct entry;

// A logical rectangle; (px, py) is inside when x <= px < x + w and y <= py < y + h.
struct rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool inside(double px, double py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// A text split into its leading number and the unit after it.
struct numberAndUnit {
  std::string_view number;  // empty when the text has no number
  std::string_view unit;
};

// The longest leading number of the trimmed text, as
// ^[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?, and the trimmed rest.
numberAndUnit split(std::string_view text);

// The data of a widget and the value operations on it.
struct base {
  panelkit::Common Common;
  param::Parameter* param = nullptr;
  int64_t steps = 0;  // 0: continuous
  int64_t stops = 0;  // when positive, overrides steps for paging and wheel stepping
  double wheel = 0;   // fractional wheel movement carried over

  bool enabled() const;
  // The value goes to the Edit callback or the Local parameter (true), or
  // must go to the host (false).
  bool keep(double v) const;
  double snap(double v) const;
  // v moved by n steps (1 % of the travel each when continuous).
  double moved(double v, double n) const;
  int64_t index(double v) const;
  std::string_view label() const;  // the Label, else the parameter's name
  std::string shown(double v) const;
  std::string editable(double v) const;
  std::pair<double, bool> parse(std::string_view text, double v) const;
  std::pair<double, bool> factor(std::string_view unit, double v) const;
  std::pair<double, bool> plain(bool ok, double x) const;
};

// The state in which a widget is painted.
struct look {
  double value = 0;
  bool focused = false;
  bool disabled = false;
  const panelkit::entry* entry = nullptr;  // the open text entry when it is this widget's
  bool pressed = false;                    // a held push button with the pointer inside
};
// Field by field; two values that are not numbers count as equal.
bool operator==(const look& a, const look& b);

// An open text entry: at most 24 characters, the selection between caret
// and anchor.
struct entry {
  static constexpr size_t maxLength = 24;
  class widget* w = nullptr;
  std::u32string text;
  size_t caret = 0, anchor = 0;
  std::u32string before;  // the text when the entry opened
};

// Parts of a widget under the pointer.
enum part { partNone = 0, partBody = 1, partField = 2, partMinus = 3, partPlus = 4 };

class widget {
 public:
  explicit widget(base b) : b_(std::move(b)) {}
  virtual ~widget() = default;

  base& data() { return b_; }
  const base& data() const { return b_; }
  // The value field and whether it can be typed into.
  virtual std::pair<rect, bool> field() const = 0;
  virtual int hit(double x, double y) const = 0;
  // Draws the widget in the default look.
  virtual void paint(canvas& c, const look& l) = 0;
  // The widget's action for the Enter key.
  virtual void enter(panelState& p) = 0;
  // A left-button press on `part` at (x, y).
  virtual void press(panelState& p, int part, double x, double y) = 0;
  // Moves the value by n steps (keys, wheel); true when that was used.
  virtual bool turn(panelState& p, double n) = 0;

  // Behaviour that differs between the kinds, with the common default.

  // Whether a double click on `part` resets the value to its default.
  virtual bool resets(int part) const;
  // The held widget follows the pointer to (x, y), dy units upwards (a
  // tenth of them with Shift).
  virtual void follow(panelState& p, double x, double y, double dy);
  // The left button went up at (x, y), after the widget's gesture ended.
  virtual void released(double x, double y);
  // One editor tick while the widget is held.
  virtual void heldTick(panelState& p);
  // The Space key on the focused widget; true when used.
  virtual bool space(panelState& p);
  // The turn of Right (Left turns the other way): +1, or -1 for a kind that
  // counts towards its first entry.
  virtual double sense() const { return 1; }
  // The value Home (false) or End (true) sets; none when those keys do nothing.
  virtual std::optional<double> extreme(bool end) const { return end ? 1.0 : 0.0; }
  // Painted pressed: a held push button with the pointer inside.
  virtual bool pressed() const { return false; }

 protected:
  base b_;
};

// The text entry drawn over a widget's field.
void paintEntry(canvas& c, const entry& e, rect box);
// The x of each character boundary 0 … length of the entry's text, drawn
// centred in `box`.
std::vector<double> entryOffsets(const entry& e, rect box);

}  // namespace pelmor::panelkit
