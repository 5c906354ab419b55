// The widget kinds of a layout's controls: dials and switches.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panel/panelkit/canvas.h"
#include "panel/panelkit/widget.h"

namespace pelmor::panelkit {

// Where a dial's end caption is drawn.
struct caption {
  std::string_view text;
  align a = alignCentre;
  double anchor = 0, baseline = 0;

  // The box its text takes (width 0 for an empty text).
  rect area() const;
};

class dial final : public widget {
 public:
  dial(base b, const Dial& d);

  std::pair<rect, bool> field() const override;
  int hit(double x, double y) const override;
  void paint(canvas& c, const look& l) override;
  void enter(panelState& p) override;
  void press(panelState& p, int part, double px, double py) override;
  bool turn(panelState& p, double n) override;
  bool resets(int part) const override { return part == partBody; }
  void follow(panelState& p, double px, double py, double dy) override;

  double x, y, r;  // centre and radius after defaults
  double valueY;
  std::string low, high;
  std::function<double(double)> place, at;  // identity when the description had neither

  // The width of the read-out, max(56, 16 + 2r).
  double fieldWidth() const;
  // The low and high captions: centred below the ends of the scale, or
  // beside the dial when they would crowd each other or the read-out.
  std::pair<caption, caption> captions() const;
};

class toggle final : public widget {
 public:
  toggle(base b, const Switch& s);

  std::pair<rect, bool> field() const override { return {rect{}, false}; }
  int hit(double px, double py) const override;
  void paint(canvas& c, const look& l) override;
  void enter(panelState& p) override;
  void press(panelState& p, int part, double px, double py) override;
  bool turn(panelState& p, double n) override;
  std::optional<double> extreme(bool) const override { return std::nullopt; }

  std::function<bool(double, double)> hitTest;
  double x, y;
};

}  // namespace pelmor::panelkit
