// X keysyms by their names in the X keysym tables, for tests that press keys
// through XClient (FakeTap, Keycode) or read keyboard maps.
#pragma once

#include <cstdint>

namespace pelmor::testing::keysyms {

inline constexpr uint32_t XK_BackSpace = 0xFF08;
inline constexpr uint32_t XK_Tab = 0xFF09;
inline constexpr uint32_t XK_Return = 0xFF0D;
inline constexpr uint32_t XK_Escape = 0xFF1B;
inline constexpr uint32_t XK_Left = 0xFF51;
inline constexpr uint32_t XK_Up = 0xFF52;
inline constexpr uint32_t XK_Mode_switch = 0xFF7E;
inline constexpr uint32_t XK_Num_Lock = 0xFF7F;
inline constexpr uint32_t XK_KP_Home = 0xFF95;
inline constexpr uint32_t XK_KP_7 = 0xFFB7;
inline constexpr uint32_t XK_F5 = 0xFFC2;
inline constexpr uint32_t XK_Shift_L = 0xFFE1;
inline constexpr uint32_t XK_Control_L = 0xFFE3;
inline constexpr uint32_t XK_Caps_Lock = 0xFFE5;
inline constexpr uint32_t XK_Shift_Lock = 0xFFE6;
inline constexpr uint32_t XK_ISO_Left_Tab = 0xFE20;
inline constexpr uint32_t XK_Adiaeresis = 0xC4;
inline constexpr uint32_t XK_adiaeresis = 0xE4;

}  // namespace pelmor::testing::keysyms
