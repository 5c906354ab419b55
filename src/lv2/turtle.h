// Literals of the Turtle files LV2 hosts read, written so that they read
// back as given: the bundle's own files and the presets a tool writes.
#pragma once

#include <string>
#include <string_view>

namespace pelmor::lv2 {

// `text` as a Turtle string literal, quotes included: '"' and '\' escaped,
// line breaks and tabs as \n, \r, \t, other control characters as \uXXXX,
// invalid UTF-8 as U+FFFD.
std::string TurtleString(std::string_view text);

// The shortest text that reads back as the float nearest `v`, the value a
// control port holds: an integer, decimal or double in Turtle.
std::string TurtleNumber(double v);

}  // namespace pelmor::lv2
