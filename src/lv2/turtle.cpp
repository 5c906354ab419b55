/*
 * Builds both kinds of literal as plain text: a string is decoded and written again one code point
 * at a time, a number goes through std::to_chars in a stack buffer.
 */
#include "lv2/turtle.h"

#include <charconv>

#include "core/text.h"

namespace pelmor::lv2 {

std::string TurtleString(std::string_view text) {
  std::string out = "\"";
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = core::DecodeUTF8(text, pos);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          constexpr char kHex[] = "0123456789ABCDEF";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          core::AppendUTF8(out, c);
        }
    }
  }
  return out + "\"";
}

// Narrowing to float first keeps 0.1 as "0.1", without the extra digits of a widened float.
std::string TurtleNumber(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return std::string(buf, r.ptr);
}

}  // namespace pelmor::lv2
