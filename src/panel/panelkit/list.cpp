// A choice's pop-up list: opening below the control, its own window's
// pointer and key events, choosing an entry, dismissing the list and
// painting it.
#include "panel/panelkit/list.h"

#include <algorithm>
#include <cmath>

#include "panel/panelkit/canvas.h"
#include "panel/panelkit/rows.h"
#include "panel/panelkit/state.h"
#include "panel/panelkit/theme.h"

namespace pelmor::panelkit {
namespace {

// Closes the list, then sets the choice to entry i when there is one.
void choose(panelState& p, int i) {
  // The reference is taken first because closeList() empties p.list; the choice itself is a widget
  // of the panel and stays.
  choice& c = *p.list->of;
  p.closeList();
  if (i < 0 || i >= c.count()) return;
  p.set(c, c.valueOf(i));
}

}  // namespace

void openList(panelState& p, choice& c) {
  p.closeList();
  if (!p.Attached()) return;
  // press() dismisses the list and then presses the widget under the pointer. Without this check a
  // click on the control of an open list would close the list and at once reopen it.
  if (p.closed && p.closed->of == &c && p.now() - p.closed->time < reopenDelay) return;
  double width = c.box.w;
  // Names are drawn from x = 24, so the 36 leaves 12 units on the right: a name 100 wide asks for
  // 136. The control's own width is the minimum.
  for (const std::string& name : c.names) width = std::max(width, textWidth(true, name, sizeText) + 36);
  // Five entries give 24 * 5 + 2 * 4 = 128.
  const double height = list::rowHeight * double(c.names.size()) + 2 * list::pad;
  p.list = list{&c, width, height, c.nearest(p.value(c)), -1};
  const editorkit::Token at = p.attachment();
  // p.list is filled before the window opens, so a paint during the opening finds a list to draw.
  // A failed opening empties it again, unless the attachment ended meanwhile.
  if (!p.window()->OpenList(c.box.x, c.box.y + c.box.h + 2, width, height) && at.Live()) p.list.reset();
}

void dismissList(panelState& p) {
  if (!p.list) return;
  p.closed = dismissedList{p.list->of, p.now()};
  p.closeList();
}

bool listKey(panelState& p, const editorkit::Event& e) {
  list& l = *p.list;
  const int last = int(l.of->names.size()) - 1;
  switch (e.Key) {
    case editorkit::KeyUp:
      l.hover = std::max(0, l.hover - 1);
      break;
    case editorkit::KeyDown:
      l.hover = std::min(last, l.hover + 1);
      break;
    case editorkit::KeyHome:
      l.hover = 0;
      break;
    case editorkit::KeyEnd:
      l.hover = last;
      break;
    case editorkit::KeyEnter:
    case editorkit::KeySpace:
      choose(p, l.hover);
      return true;
    case editorkit::KeyEscape:
      p.closeList();
      return true;
    default:
      return false;
  }
  p.window()->InvalidateList();
  return true;
}

bool panelState::ListEvent(const editorkit::Event& e) {
  if (!list || !Attached()) return false;
  const double w = list->width, h = list->height;
  constexpr double pad = panelkit::list::pad, rowHeight = panelkit::list::rowHeight;
  // Each row includes its top edge but not its bottom one: with five rows and h = 128, y = 4 gives
  // row 0, 28 gives row 1, 123 gives row 4, and 124 is already padding, so -1.
  const int row =
      e.X >= 0 && e.X < w && e.Y >= pad && e.Y < h - pad ? int(std::floor((e.Y - pad) / rowHeight)) : -1;
  switch (e.Kind) {
    case editorkit::EventExpose:
    case editorkit::EventRepaint:
      window_->InvalidateList();
      return true;
    case editorkit::EventButtonDown:
      if (e.X < 0 || e.Y < 0 || e.X >= w || e.Y >= h) {
        dismissList(*this);
      } else if (e.Button == editorkit::ButtonLeft) {
        list->down = row;
      }
      return true;
    case editorkit::EventButtonUp:
      if (e.Button != editorkit::ButtonLeft) return false;
      // Press and release must fall on the same row. A release without an earlier press in the
      // list finds down at -1 and chooses nothing.
      if (row >= 0 && row == list->down) {
        choose(*this, row);
      } else {
        list->down = -1;
      }
      return true;
    case editorkit::EventMotion:
      // Leaving the rows keeps the last hover, so the arrow keys go on from there.
      if (row >= 0 && row != list->hover) {
        list->hover = row;
        window_->InvalidateList();
      }
      return true;
    case editorkit::EventKeyDown:
      return listKey(*this, e);
    case editorkit::EventCaptureLost:
    case editorkit::EventClose:
      // Unlike dismissList(), this notes no time, so it does not hold back the next opening.
      closeList();
      return true;
    default:
      return false;
  }
}

void panelState::PaintList(const panelskin::Image& image, double scale) {
  if (!list) return;
  popup_.target(image, scale);
  const choice& c = *list->of;
  popup_.clear(colorBorder);
  popup_.fill(colorBackground, 1, 1, list->width - 2, list->height - 2);
  const int chosen = c.chosen(value(c));
  constexpr double pad = panelkit::list::pad, rowHeight = panelkit::list::rowHeight;
  for (int i = 0; i < int(c.names.size()); ++i) {
    const double y = pad + rowHeight * i;
    if (i == list->hover) popup_.round(colorBody, pad, y, list->width - 2 * pad, rowHeight, 3);
    if (i == chosen) popup_.disc(colorAccent, 14, y + rowHeight / 2, 2.5);
    popup_.text(i == chosen, alignLeft, i == chosen ? colorAccent : colorText, c.names[size_t(i)], 24, y + 16.5,
                sizeText);
  }
}

}  // namespace pelmor::panelkit
