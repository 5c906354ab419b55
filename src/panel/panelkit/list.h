// Inside the toolkit: a choice's pop-up list, its state in the panel and
// the operations on it.
#pragma once

#include "panel/panelkit/input.h"
#include "ui/editorkit/editorkit.h"

namespace pelmor::panelkit {

class panelState;
class choice;

// An open pop-up list of a choice: one row per entry, inside a pad.
struct list {
  static constexpr double rowHeight = 24;
  static constexpr double pad = 4;  // above the first row, below the last and beside each

  choice* of = nullptr;
  double width = 0, height = 0;
  int hover = 0;
  int down = -1;
};

// The choice whose list a click elsewhere dismissed, and when.
struct dismissedList {
  choice* of = nullptr;
  Clock::time_point time;
};

// Opens c's pop-up list below its box.
void openList(panelState& p, choice& c);
// A key while a list is open.
bool listKey(panelState& p, const editorkit::Event& e);
// Closes the list after a click elsewhere, remembering which it was.
void dismissList(panelState& p);

}  // namespace pelmor::panelkit
