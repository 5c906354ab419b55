// Keys the host forwards through the view (VST3 virtual key codes and
// modifier bits), turned into the key events the window would have sent.
#include "panel/panelkit/state.h"

namespace pelmor::panelkit {
namespace {

// VST3 modifier bits.
constexpr int kShiftKey = 1;
constexpr int kAlternateKey = 2;
constexpr int kCommandKey = 4;  // Ctrl on Linux and Windows
constexpr int kControlKey = 8;

// The character of a key: the host's own, or the one its code stands for
// (keypad digits and signs, ASCII digits and letters).
char32_t character(plugin::EditorKey key) {
  const char32_t own = key.Character;
  auto or_ = [own](char32_t c) { return own != 0 ? own : c; };
  const int code = key.Code;
  if (code == 0) return own;
  if (code >= 24 && code <= 33) return or_(U'0' + char32_t(code - 24));
  if (code == 35) return or_(U'+');
  if (code == 37) return or_(U'-');
  if (code == 38) return or_(U'.');
  if (code >= 128 && code <= 137) return or_(U'0' + char32_t(code - 128));
  if (code >= 145 && code <= 170) return or_(U'a' + char32_t(code - 145));
  return 0;
}

// 'a' … 'z' for a letter or its control character (1 … 26), else 0.
uint32_t letter(char32_t c) { return c >= 1 && c <= 26 ? U'a' + c - 1 : letterOf(c); }

}  // namespace

editorkit::Key hostKey(int16_t code) {
  switch (code) {
    case 1: return editorkit::KeyBackspace;
    case 2: return editorkit::KeyTab;
    case 4: return editorkit::KeyEnter;
    case 6: return editorkit::KeyEscape;
    case 7: return editorkit::KeySpace;
    case 9: return editorkit::KeyEnd;
    case 10: return editorkit::KeyHome;
    case 11: return editorkit::KeyLeft;
    case 12: return editorkit::KeyUp;
    case 13: return editorkit::KeyRight;
    case 14: return editorkit::KeyDown;
    case 15: return editorkit::KeyPageUp;
    case 16: return editorkit::KeyPageDown;
    case 19: return editorkit::KeyEnter;
    case 22: return editorkit::KeyDelete;
    default: return editorkit::KeyNone;
  }
}

editorkit::Event hostKeyEvent(plugin::EditorKey key, bool down) {
  editorkit::Event e;
  e.Kind = down ? editorkit::EventKeyDown : editorkit::EventKeyUp;
  e.Key = hostKey(key.Code);
  const int mods = key.Modifiers;
  if ((mods & kShiftKey) != 0) e.Mods |= editorkit::ModShift;
  if ((mods & kAlternateKey) != 0) e.Mods |= editorkit::ModAlt;
  if ((mods & (kCommandKey | kControlKey)) != 0) e.Mods |= editorkit::ModControl;
  const char32_t c = character(key);
  if (key.Code == 7) {
    e.Rune = U' ';
  } else if (c >= 32 && (mods & ~kShiftKey) == 0) {
    e.Rune = c;
  } else if (c != 0 && (mods & kCommandKey) != 0) {
    e.Letter = letter(c);  // so Command+C reaches the clipboard keys
  }
  return e;
}

bool panelState::HostKey(plugin::EditorKey key, bool down) {
  if (!down && !layout_.Input) return false;
  return Event(hostKeyEvent(key, down));
}

}  // namespace pelmor::panelkit
