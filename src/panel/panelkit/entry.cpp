// In-place text entry on a widget's value field: opening, editing keys,
// selection, the clipboard, and applying the typed value.
#include <algorithm>
#include <cmath>

#include "core/text.h"
#include "panel/panelkit/canvas.h"
#include "panel/panelkit/state.h"
#include "panel/panelkit/theme.h"

namespace pelmor::panelkit {
namespace {

using editorkit::Event;

std::u32string codePoints(std::string_view s) {
  std::u32string out;
  // The loop has no step of its own; it relies on DecodeUTF8 to advance pos.
  for (size_t pos = 0; pos < s.size();) out += core::DecodeUTF8(s, pos);
  return out;
}

// Unicode category Cc.
bool control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Replaces the selection by `text` without its control characters, as far
// as the entry has room; the caret lands after what was inserted.
void insert(entry& e, std::u32string_view text) {
  std::u32string kept;
  for (char32_t c : text) {
    if (!control(c)) kept += c;
  }
  const size_t lo = std::min(e.caret, e.anchor), hi = std::max(e.caret, e.anchor);
  // The selection is about to go, so it does not count: with 4 of 10 characters selected, room is
  // maxLength less 6. Signed arithmetic lets a text already over the limit give a negative room,
  // which is then taken as 0.
  const int64_t room = int64_t(entry::maxLength) - int64_t(e.text.size() - (hi - lo));
  kept.resize(std::min(kept.size(), size_t(std::max<int64_t>(room, 0))));
  e.text = e.text.substr(0, lo) + kept + e.text.substr(hi);
  e.caret = e.anchor = lo + kept.size();
}

// Backspace (-1) and Delete (+1): the selection, else the character before
// or after the caret.
void erase(entry& e, int d) {
  // With no selection, moving only the caret selects one character, which the empty insert then
  // removes: Backspace at caret 2 in "abc" leaves "ac". At either end the clamp keeps the caret on
  // the anchor and nothing goes.
  if (e.caret == e.anchor) {
    const int64_t to = std::clamp(int64_t(e.caret) + d, int64_t(0), int64_t(e.text.size()));
    e.caret = size_t(to);
  }
  insert(e, U"");
}

// Select all, copy, cut and paste; false for any other letter.
bool clipboardKey(panelState& p, char32_t letter) {
  entry& e = *p.entry;
  const size_t lo = std::min(e.caret, e.anchor), hi = std::max(e.caret, e.anchor);
  switch (letter) {
    case U'a':
      e.anchor = 0;
      e.caret = e.text.size();
      return true;
    case U'c':
    case U'x':
      if (lo != hi) p.window()->SetClipboardText(core::EncodeUTF8(std::u32string_view(e.text).substr(lo, hi - lo)));
      // Asks for the entry again instead of using e, in case the clipboard call closed it.
      if (letter == U'x' && p.entry) insert(*p.entry, U"");
      return true;
    case U'v':
      p.window()->RequestClipboardText();
      return true;
    default:
      return false;
  }
}

}  // namespace

// Gives one more offset than there are characters, the last being the end of the text. Each comes
// from measuring the whole prefix, not from adding up single characters. The text is centred: 20
// units wide in a box at 100 with width 60, it starts at 120.
std::vector<double> entryOffsets(const entry& e, rect box) {
  std::string text;
  std::vector<size_t> ends{0};  // byte length of the first i characters
  for (char32_t c : e.text) {
    core::AppendUTF8(text, c);
    ends.push_back(text.size());
  }
  const double left = box.x + box.w / 2 - textWidth(true, text, sizeText) / 2;
  std::vector<double> out;
  out.reserve(ends.size());
  for (size_t end : ends) out.push_back(left + textWidth(true, std::string_view(text).substr(0, end), sizeText));
  return out;
}

void openEntry(panelState& p, widget& w) {
  if (!w.field().second) return;
  const std::u32string text = codePoints(w.data().editable(p.value(w)));
  // The whole text starts selected, so the first typed character replaces it; the last copy is
  // kept to detect changes.
  p.entry = entry{&w, text, text.size(), 0, text};
  p.invalidate();
}

void applyEntry(panelState& p) {
  if (!p.entry) return;
  const entry e = std::move(*p.entry);
  // Closed before parsing and setting, so code reached from there finds no open entry.
  p.entry.reset();
  p.invalidate();
  // Text left as it was sets nothing, so a value displayed with fewer digits is not rounded by
  // opening and closing the entry.
  if (e.text == e.before) return;
  const editorkit::Token at = p.attachment();
  const auto [v, ok] = e.w->data().parse(core::EncodeUTF8(e.text), p.value(*e.w));
  // The token was taken before parse, so a panel detached meanwhile gets no edit.
  if (ok && at.Live()) p.set(*e.w, v);
}

void placeCaret(panelState& p, double x) {
  entry& e = *p.entry;
  const std::vector<double> at = entryOffsets(e, e.w->field().first);
  size_t best = 0;
  for (size_t i = 1; i < at.size(); ++i) {
    // The strict comparison gives a tie to the left position. With offsets 120, 127 and 134, a
    // click at 131 picks the last.
    if (std::fabs(at[i] - x) < std::fabs(at[best] - x)) best = i;
  }
  e.caret = e.anchor = best;
  p.invalidate();
}

void selectAll(panelState& p) {
  p.entry->anchor = 0;
  p.entry->caret = p.entry->text.size();
  p.invalidate();
}

// Needs an open entry and answers true even for keys it ignores, so they count as used while
// typing.
bool entryKey(panelState& p, const Event& ev) {
  entry& e = *p.entry;
  const bool shift = (ev.Mods & editorkit::ModShift) != 0;
  const bool ctrl = (ev.Mods & editorkit::ModControl) != 0;
  const bool alt = (ev.Mods & editorkit::ModAlt) != 0;
  switch (ev.Key) {
    case editorkit::KeyLeft:
    case editorkit::KeyRight:
      if (ev.Key == editorkit::KeyLeft && e.caret > 0) --e.caret;
      if (ev.Key == editorkit::KeyRight && e.caret < e.text.size()) ++e.caret;
      if (!shift) e.anchor = e.caret;
      break;
    case editorkit::KeyHome:
    case editorkit::KeyEnd:
      e.caret = ev.Key == editorkit::KeyHome ? 0 : e.text.size();
      if (!shift) e.anchor = e.caret;
      break;
    case editorkit::KeyEnter:
      // This closes the entry, as Escape does, so e must not be used after the switch.
      applyEntry(p);
      break;
    case editorkit::KeyEscape:
      p.entry.reset();
      break;
    case editorkit::KeyBackspace:
      erase(e, -1);
      break;
    case editorkit::KeyDelete:
      erase(e, +1);
      break;
    default:
      if (ctrl && !alt && ev.Key == editorkit::KeyNone && clipboardKey(p, ev.Letter)) break;
      // Control alone types nothing, but Control with Alt does, since some platforms report AltGr
      // that way.
      if (ev.Rune != 0 && (ev.Mods & editorkit::ModSuper) == 0 && (!ctrl || alt)) insert(e, std::u32string(1, ev.Rune));
      break;
  }
  p.invalidate();
  return true;
}

bool keyEquivalent(panelState& p, const Event& ev) {
  // Caps Lock is masked out, so Super must be the only other modifier.
  if (!p.entry || p.held() != nullptr || p.list || (ev.Mods & ~editorkit::ModCapsLock) != editorkit::ModSuper) {
    return false;
  }
  if (!clipboardKey(p, letterOf(ev.Rune))) return false;
  p.invalidate();
  return true;
}

// Folds case and gives 0 for anything but a to z, which clipboardKey then rejects.
char32_t letterOf(char32_t c) {
  const char32_t lower = core::AsciiLower(c);
  return lower >= U'a' && lower <= U'z' ? lower : 0;
}

bool clipboardText(panelState& p, const Event& ev) {
  if (!p.entry || !ev.Ok) return false;
  std::string_view line = core::TrimSpace(ev.Text);
  // The first trim drops leading blank lines, so the line kept is the first with content: a
  // newline, "12", a newline and "34" paste as "12".
  line = core::TrimSpace(line.substr(0, line.find('\n')));
  insert(*p.entry, codePoints(line));
  p.invalidate();
  return true;
}

}  // namespace pelmor::panelkit
