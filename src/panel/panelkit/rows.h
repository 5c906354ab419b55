// The boxed widget kinds, which no control of this system's layout builds:
// the choice, the number field and the push button.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panel/panelkit/canvas.h"
#include "panel/panelkit/widget.h"

namespace pelmor::panelkit {

// The common part of the boxed kinds.
class row : public widget {
 public:
  row(base b, const RowControl& d) : widget(std::move(b)), box{d.X, d.Y, d.W, d.H}, labelX(d.LabelX) {}

  rect box;
  double labelX;

 protected:
  // The label, the focus halo and the bordered box.
  void paintLabel(canvas& c, const look& l) const;
};

class choice final : public row {
 public:
  choice(base b, const Choice& d);

  std::pair<rect, bool> field() const override;
  int hit(double px, double py) const override;
  void paint(canvas& c, const look& l) override;
  void enter(panelState& p) override;
  void press(panelState& p, int part, double px, double py) override;
  bool turn(panelState& p, double n) override;
  bool space(panelState& p) override;
  double sense() const override { return -1; }  // Right goes towards the first entry
  std::optional<double> extreme(bool end) const override;

  // The entries that can be chosen: every name, or as many as have values.
  int count() const;
  // The entry whose value is nearest to v, -1 when there are none.
  int nearest(double v) const;
  // The entry that v is (exactly, after snapping), -1 when none is.
  int chosen(double v) const;
  // The value of entry i.
  double valueOf(int i) const;

  std::vector<std::string> names;
  std::vector<double> values;
};

class numberField final : public row {
 public:
  numberField(base b, const NumberField& d);

  std::pair<rect, bool> field() const override;
  int hit(double px, double py) const override;
  void paint(canvas& c, const look& l) override;
  void enter(panelState& p) override;
  void press(panelState& p, int part, double px, double py) override;
  bool turn(panelState& p, double n) override;
  bool resets(int part) const override { return part == partField; }
  void heldTick(panelState& p) override;  // auto-repeat
};

class button final : public row {
 public:
  button(base b, const Button& d);

  std::pair<rect, bool> field() const override { return {rect{}, false}; }
  int hit(double px, double py) const override;
  void paint(canvas& c, const look& l) override;
  void enter(panelState& p) override;
  void press(panelState& p, int part, double px, double py) override;
  bool turn(panelState& p, double n) override;
  void follow(panelState& p, double px, double py, double dy) override;
  void released(double px, double py) override;
  std::optional<double> extreme(bool) const override { return std::nullopt; }
  bool pressed() const override { return down; }

  std::function<void()> pushed;
  bool down = false;  // the pointer is held on the button and is inside it
};

// One auto-repeat step of the held number field.
void nudgeHeld(panelState& p);

}  // namespace pelmor::panelkit
