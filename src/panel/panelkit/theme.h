// The colours and text sizes of the panel's own look.
#pragma once

#include "raster/basics/color.h"

namespace pelmor::panelkit {

using raster::Color;

inline constexpr Color colorBackground{29, 29, 31, 255};  // face, inside of focus halos, list
inline constexpr Color colorBody{50, 50, 54, 255};        // dial body, boxes, hovered list row
inline constexpr Color colorBorder{67, 67, 72, 255};      // box borders, separators, title rule
inline constexpr Color colorTrack{60, 60, 65, 255};       // dial track, switch track when off
inline constexpr Color colorAccent{242, 169, 59, 255};    // value arc, switch on, entry, chosen entry
inline constexpr Color colorOnAccent{29, 29, 31, 255};    // switch knob and button text on accent
inline constexpr Color colorText{243, 241, 236, 255};     // values, title, pointer, caret
inline constexpr Color colorLabel{185, 182, 174, 255};    // labels, arrows, signs
inline constexpr Color colorQuiet{125, 123, 118, 255};    // everything disabled; dial end captions
inline constexpr Color colorPlot{21, 21, 22, 255};
inline constexpr Color colorGrid{44, 44, 47, 255};
inline constexpr Color colorSecond{98, 176, 220, 255};
inline constexpr Color colorError{232, 96, 76, 255};

// a + (b - a) t per channel, truncated after adding 0.5; opaque.
constexpr Color mix(Color a, Color b, double t) {
  auto ch = [t](int p, int q) { return uint8_t(int(p + (q - p) * t + 0.5)); };
  return Color{ch(a.R, b.R), ch(a.G, b.G), ch(a.B, b.B), 255};
}

inline constexpr Color colorHalo = mix(colorAccent, colorBackground, 0.4);  // focus halo

inline constexpr double sizeText = 12;     // labels, values, entries, list rows
inline constexpr double sizeCaption = 10;  // dial end captions
inline constexpr double sizeTitle = 15;

}  // namespace pelmor::panelkit
