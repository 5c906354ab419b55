/*
 * Trims and compares UTF-8 text one code point at a time. TrimSpace returns a view into its input,
 * so the underlying text must outlive the result. EqualFold maps both sides through Fold as it
 * walks them, without building lower-case copies.
 */
#include "framework/param/text.h"

#include "core/text.h"

namespace pelmor::param {
namespace {

bool IsSpace(char32_t c) {
  switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The lower-case partner used for folding, for the scripts named in the header.
char32_t Fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0x80) return c;
  // 0xD7 is the multiplication sign, which has no case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0xB5) return 0x3BC;  // micro sign folds with Greek mu
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131) return c;  // dotted and dotless i have no simple folding
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return U's';
    // Case pairs are neighbours in this block, but the parity changes: 0x139 folds to 0x13A, while
    // 0x100 folds to 0x101.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool evenUpper = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
    if ((oddUpper && c % 2 == 1) || (evenUpper && c % 2 == 0)) return c + 1;
    return c;
  }
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  // Capital sigma folds to 0x3C3 as well, so all three forms compare equal.
  if (c == 0x3C2) return 0x3C3;  // final sigma
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

}  // namespace

std::string_view TrimSpace(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t next = begin;
    if (!IsSpace(core::DecodeUTF8(s, next))) break;
    begin = next;
  }
  size_t end = s.size();
  while (end > begin) {
    // step back to the start of the last character
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t pos = start;
    char32_t c = core::DecodeUTF8(s, pos);
    // The decoder must consume exactly the bytes stepped over; otherwise the tail is malformed and
    // stays.
    if (pos != end || !IsSpace(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

bool EqualFold(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  // Each index advances by its own character's length, so byte lengths may differ: 0x17F takes two
  // bytes and equals the one-byte "s".
  while (i < a.size() && j < b.size()) {
    if (Fold(core::DecodeUTF8(a, i)) != Fold(core::DecodeUTF8(b, j))) return false;
  }
  // Both must be used up, or a prefix would count as equal.
  return i == a.size() && j == b.size();
}

}  // namespace pelmor::param
