// The widget kinds: dials and switches, and the row-based choice, number
// field and push button.
#pragma once

#include <functional>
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
  void enter(Panel& p) override;
  void press(Panel& p, int part, double px, double py) override;
  bool turn(Panel& p, double n) override;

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
  void enter(Panel& p) override;
  void press(Panel& p, int part, double px, double py) override;
  bool turn(Panel& p, double n) override;

  std::function<bool(double, double)> hitTest;
  double x, y;
};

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
  void enter(Panel& p) override;
  void press(Panel& p, int part, double px, double py) override;
  bool turn(Panel& p, double n) override;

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
  void enter(Panel& p) override;
  void press(Panel& p, int part, double px, double py) override;
  bool turn(Panel& p, double n) override;
};

class button final : public row {
 public:
  button(base b, const Button& d);

  std::pair<rect, bool> field() const override { return {rect{}, false}; }
  int hit(double px, double py) const override;
  void paint(canvas& c, const look& l) override;
  void enter(Panel& p) override;
  void press(Panel& p, int part, double px, double py) override;
  bool turn(Panel& p, double n) override;

  std::function<void()> pushed;
  bool down = false;  // the pointer is held on the button and is inside it
};

}  // namespace pelmor::panelkit
