// A native window's event as the kit's own: the same kinds, buttons, keys
// and modifiers under the kit's names; positions stay in window pixels here.
#include <utility>

#include "ui/editorkit/view.h"

namespace pelmor::editorkit {
namespace {

template <class A, class B, size_t N>
constexpr bool sameValues(const std::pair<A, B> (&pairs)[N]) {
  for (const auto& [a, b] : pairs) {
    if (int(a) != int(b)) return false;
  }
  return true;
}

constexpr std::pair<native::EventKind, EventKind> kinds[] = {
    {native::EventNone, EventNone},
    {native::EventExpose, EventExpose},
    {native::EventButtonDown, EventButtonDown},
    {native::EventButtonUp, EventButtonUp},
    {native::EventMotion, EventMotion},
    {native::EventEnter, EventEnter},
    {native::EventLeave, EventLeave},
    {native::EventWheel, EventWheel},
    {native::EventKeyDown, EventKeyDown},
    {native::EventKeyUp, EventKeyUp},
    {native::EventFocusIn, EventFocusIn},
    {native::EventFocusOut, EventFocusOut},
    {native::EventCaptureLost, EventCaptureLost},
    {native::EventClose, EventClose},
    {native::EventClipboardText, EventClipboardText},
    {native::EventRepaint, EventRepaint},
    {native::EventKeyEquivalent, EventKeyEquivalent},
};
static_assert(sameValues(kinds));

constexpr std::pair<native::Button, Button> buttons[] = {
    {native::ButtonNone, ButtonNone},     {native::ButtonLeft, ButtonLeft}, {native::ButtonMiddle, ButtonMiddle},
    {native::ButtonRight, ButtonRight},   {native::ButtonBack, ButtonBack}, {native::ButtonForward, ButtonForward},
};
static_assert(sameValues(buttons));

constexpr std::pair<native::Key, Key> keys[] = {
    {native::KeyNone, KeyNone},         {native::KeyLeft, KeyLeft},           {native::KeyRight, KeyRight},
    {native::KeyUp, KeyUp},             {native::KeyDown, KeyDown},           {native::KeyHome, KeyHome},
    {native::KeyEnd, KeyEnd},           {native::KeyPageUp, KeyPageUp},       {native::KeyPageDown, KeyPageDown},
    {native::KeyTab, KeyTab},           {native::KeyBacktab, KeyBackTab},     {native::KeyEnter, KeyEnter},
    {native::KeyEscape, KeyEscape},     {native::KeyBackspace, KeyBackspace}, {native::KeyDelete, KeyDelete},
    {native::KeyInsert, KeyInsert},     {native::KeySpace, KeySpace},         {native::KeyF1, KeyF1},
    {native::KeyF12, KeyF12},
};
static_assert(sameValues(keys));

constexpr std::pair<native::Modifiers, Modifiers> mods[] = {
    {native::ModShift, ModShift}, {native::ModControl, ModControl}, {native::ModAlt, ModAlt},
    {native::ModSuper, ModSuper}, {native::ModCapsLock, ModCapsLock},
};
static_assert(sameValues(mods));

constexpr std::pair<native::InputMask, InputMask> inputs[] = {
    {native::InputPointer, InputPointer}, {native::InputKeyboard, InputKeyboard}, {native::InputFocus, InputFocus},
};
static_assert(sameValues(inputs));

}  // namespace

Event kitEvent(const native::Event& e) {
  Event out;
  out.Kind = EventKind(e.Kind);
  out.X = e.X;
  out.Y = e.Y;
  out.Button = editorkit::Button(e.Button);
  out.Buttons = e.Buttons;
  out.Mods = e.Mods;
  out.Clicks = e.Clicks;
  out.WheelX = e.WheelX;
  out.WheelY = e.WheelY;
  out.Precise = e.Precise;
  out.Key = editorkit::Key(e.Key);
  out.Rune = e.Rune;
  out.Letter = e.Letter;
  out.Repeat = e.Repeat;
  out.Text = e.Text;
  out.Ok = e.Ok;
  return out;
}

}  // namespace pelmor::editorkit
