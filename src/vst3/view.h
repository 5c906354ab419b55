// The editor side: IPlugView with ViewRect, the host's IPlugFrame and Linux
// run loop (IRunLoop, ITimerHandler, IEventHandler), content scaling, key codes.
#pragma once

#include <cstddef>

#include "vst3/unknown.h"

namespace pelmor::vst3 {

// Passed as the type of isPlatformTypeSupported and attached. FIDString is a plain C string, so
// compare the text, not the pointers. For this type the parent argument carries an X11 window id
// in the pointer's value, not an address to read from.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
inline constexpr const char* kEditorViewType = "editor";

// Stores edges rather than a size, so moving a rectangle means changing both edges of an axis.
// With left 10 and right 410 the width is 400. Nothing orders the edges: a right smaller than left
// gives a negative width.
struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;

  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

// Declared early because the view's table mentions the frame and the frame's table mentions the
// view.
struct IPlugFrame;

// The view's own methods fill slots 3 to 14. Their order is the binary interface, so a method
// can't be moved or inserted without breaking calls from the other side.
struct IPlugViewVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*isPlatformTypeSupported)(void* self, FIDString type);
  tresult (*attached)(void* self, void* parent, FIDString type);
  tresult (*removed)(void* self);
  tresult (*onWheel)(void* self, float distance);
  // A character key arrives in key, while other keys use a code from VirtualKeyCodes in keyCode.
  // The modifiers argument is a set of KeyModifier bits: shift with control is 1 + 8 = 9.
  tresult (*onKeyDown)(void* self, char16 key, int16 keyCode, int16 modifiers);
  tresult (*onKeyUp)(void* self, char16 key, int16 keyCode, int16 modifiers);
  tresult (*getSize)(void* self, ViewRect* size);
  tresult (*onSize)(void* self, ViewRect* newSize);
  tresult (*onFocus)(void* self, TBool state);
  tresult (*setFrame)(void* self, IPlugFrame* frame);
  tresult (*canResize)(void* self);
  // The rectangle is not const, so the view can adjust the proposed size in place.
  tresult (*checkSizeConstraint)(void* self, ViewRect* rect);
};
struct IPlugView {
  const IPlugViewVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};

struct IPlugFrameVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  // Names the view to be resized as well as the wanted size, since self is the frame and not the
  // view.
  tresult (*resizeView)(void* self, IPlugView* view, ViewRect* newSize);
};
struct IPlugFrame {
  const IPlugFrameVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};

// Kept apart from IPlugViewVtbl with its own identifier, so support is found by querying the view,
// and a null result from Query means that scaling is not offered.
struct IPlugViewContentScaleSupportVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*setContentScaleFactor)(void* self, ScaleFactor factor);
};
struct IPlugViewContentScaleSupport {
  const IPlugViewContentScaleSupportVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
};

struct ITimerHandlerVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  // Gets nothing but self and returns nothing, so a handler registered for several timers can't
  // tell from the call which one fired, and it can't report a failure.
  void (*onTimer)(void* self);
};
struct ITimerHandler {
  const ITimerHandlerVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
};

struct IEventHandlerVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  // The descriptor is passed along, so one handler can tell several registered descriptors apart.
  void (*onFDIsSet)(void* self, FileDescriptor fd);
};
struct IEventHandler {
  const IEventHandlerVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
};

// Both unregister calls take only the handler, so its pointer identifies the registration. Keep
// the pointer that was registered and pass the same one back.
struct IRunLoopVtbl {
  PELMOR_VST3_FUNKNOWN_SLOTS;
  tresult (*registerEventHandler)(void* self, IEventHandler* handler, FileDescriptor fd);
  tresult (*unregisterEventHandler)(void* self, IEventHandler* handler);
  tresult (*registerTimer)(void* self, ITimerHandler* handler, TimerInterval milliseconds);
  tresult (*unregisterTimer)(void* self, ITimerHandler* handler);
};
struct IRunLoop {
  const IRunLoopVtbl* vtbl;
  static constexpr Uid iid = Uid::FromWords(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
};

// Modifier bits of onKeyDown/onKeyUp.
enum KeyModifier : int16 { kShiftKey = 1 << 0, kAlternateKey = 1 << 1, kCommandKey = 1 << 2, kControlKey = 1 << 3 };

// Virtual key codes of onKeyDown/onKeyUp for non-character keys.
enum VirtualKeyCodes : int16 {
  // Values count up from 1, so inserting or removing a name shifts every later code. A new one
  // belongs after KEY_SUPER, and VKEY_LAST_CODE must move with it.
  KEY_BACK = 1, KEY_TAB, KEY_CLEAR, KEY_RETURN, KEY_PAUSE, KEY_ESCAPE, KEY_SPACE, KEY_NEXT, KEY_END, KEY_HOME,
  KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_PAGEUP, KEY_PAGEDOWN, KEY_SELECT, KEY_PRINT, KEY_ENTER, KEY_SNAPSHOT,
  KEY_INSERT, KEY_DELETE, KEY_HELP, KEY_NUMPAD0, KEY_NUMPAD1, KEY_NUMPAD2, KEY_NUMPAD3, KEY_NUMPAD4, KEY_NUMPAD5,
  KEY_NUMPAD6, KEY_NUMPAD7, KEY_NUMPAD8, KEY_NUMPAD9, KEY_MULTIPLY, KEY_ADD, KEY_SEPARATOR, KEY_SUBTRACT,
  KEY_DECIMAL, KEY_DIVIDE, KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11,
  KEY_F12, KEY_NUMLOCK, KEY_SCROLL, KEY_SHIFT, KEY_CONTROL, KEY_ALT, KEY_EQUALS, KEY_CONTEXTMENU, KEY_MEDIA_PLAY,
  KEY_MEDIA_STOP, KEY_MEDIA_PREV, KEY_MEDIA_NEXT, KEY_VOLUME_UP, KEY_VOLUME_DOWN, KEY_F13, KEY_F14, KEY_F15,
  KEY_F16, KEY_F17, KEY_F18, KEY_F19, KEY_F20, KEY_F21, KEY_F22, KEY_F23, KEY_F24, KEY_SUPER,
  VKEY_FIRST_CODE = KEY_BACK,
  VKEY_LAST_CODE = KEY_SUPER,
  // Lies above the last named code, 77, so the two ranges do not overlap. AsciiKeyCode maps '0' to
  // 128, 'A' to 145 and 'Z' to 170.
  VKEY_FIRST_ASCII = 128,
};

// The key code of an ASCII digit or capital letter ('0'-'9', 'A'-'Z').
constexpr int16 AsciiKeyCode(char c) { return static_cast<int16>(c - 0x30 + VKEY_FIRST_ASCII); }

// Checkpoints along the implicit numbering: a name added or lost before one of them stops the
// build.
static_assert(KEY_DIVIDE == 39 && KEY_F12 == 51 && KEY_VOLUME_DOWN == 64 && KEY_F24 == 76 && KEY_SUPER == 77);
static_assert(sizeof(ViewRect) == 16 && alignof(ViewRect) == 4 && offsetof(ViewRect, bottom) == 12);
// Selected slots are pinned, including the first and the last. The order of the methods between
// them has to be kept by hand.
static_assert(offsetof(IPlugViewVtbl, isPlatformTypeSupported) == SlotOffset(3));
static_assert(offsetof(IPlugViewVtbl, onKeyDown) == SlotOffset(7));
static_assert(offsetof(IPlugViewVtbl, getSize) == SlotOffset(9));
static_assert(offsetof(IPlugViewVtbl, setFrame) == SlotOffset(12));
static_assert(offsetof(IPlugViewVtbl, checkSizeConstraint) == SlotOffset(14));
static_assert(offsetof(IPlugFrameVtbl, resizeView) == SlotOffset(3));
static_assert(offsetof(IPlugViewContentScaleSupportVtbl, setContentScaleFactor) == SlotOffset(3));
static_assert(offsetof(ITimerHandlerVtbl, onTimer) == SlotOffset(3));
static_assert(offsetof(IEventHandlerVtbl, onFDIsSet) == SlotOffset(3));
static_assert(offsetof(IRunLoopVtbl, registerEventHandler) == SlotOffset(3));
// With the first method at slot 3 and the last at 6, the run loop has exactly four of its own.
static_assert(offsetof(IRunLoopVtbl, unregisterTimer) == SlotOffset(6));

}  // namespace pelmor::vst3
