/*
 * Converts, cuts and compares text at the character level. DecodeUTF8 and AppendUTF8 are the base:
 * the UTF-16 conversions, trimming, splitting and folding comparison go through one or the other.
 * Bad input does not fail; it becomes U+FFFD and the scan moves on. Callers of DecodeUTF8 keep the
 * position below the text's size, as it reads the first byte unchecked.
 */
#include "core/text.h"

#include <cstring>

namespace pelmor::core {

void CopyTruncated(std::string_view src, char* dst, size_t cap) {
  if (dst == nullptr || cap == 0) return;
  size_t n = src.size();
  // One byte stays reserved for the terminator. The cut then moves back while the first dropped
  // byte is a continuation byte: "aé" is three bytes, so with cap 3 the cut goes from 2 to 1 and
  // only "a" is kept.
  if (n >= cap) {
    n = cap - 1;
    while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(dst, src.data(), n);
  std::memset(dst + n, 0, cap - n);
}

void AppendUTF8(std::string& out, char32_t cp) {
  // Surrogates and values above U+10FFFF have no UTF-8 form. The cases below then split the bits
  // by size: U+20AC becomes E2 82 AC.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string EncodeUTF8(std::u32string_view s) {
  std::string out;
  for (char32_t cp : s) AppendUTF8(out, cp);
  return out;
}

char32_t DecodeUTF8(std::string_view s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  size_t n = 0;
  char32_t cp = 0;
  // The smallest code point that needs this length, used to reject overlong forms: E0 80 80
  // decodes to 0, below 0x800.
  char32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  }
  if (n == 0 || pos + n > s.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (size_t k = 1; k < n; ++k) {
    if ((byte(pos + k) & 0xC0) != 0x80) {
      // Advancing by one, not n, lets a valid character right after a broken lead byte still be
      // decoded.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(pos + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += n;
  return cp;
}

void PutUTF16(std::string_view text, char16_t* dst) {
  if (dst == nullptr) return;
  // The extra unit is for a surrogate pair that starts at count 127 and ends at 129.
  char16_t units[kString128Units + 1];
  size_t count = 0;
  size_t pos = 0;
  // Encode until more than 127 units are known; the cut is decided after.
  while (pos < text.size() && count < kString128Units) {
    char32_t cp = DecodeUTF8(text, pos);
    if (cp >= 0x10000) {
      // The 20 bits left are split into two tens: U+1F600 leaves 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      units[count++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      units[count++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      units[count++] = static_cast<char16_t>(cp);
    }
  }
  if (count > kString128Units - 1) {
    count = kString128Units - 1;
    // Cutting must not leave half a pair. After 126 single units and one pair, the cut at 127 ends
    // on the high surrogate, so 126 remain.
    if (units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF) --count;
  }
  std::memcpy(dst, units, count * sizeof(char16_t));
  dst[count] = 0;
}

std::string TakeUTF16(const char16_t* src, size_t units) {
  std::string out;
  if (src == nullptr) return out;
  size_t n = 0;
  while (n < units && src[n] != 0) ++n;
  for (size_t i = 0; i < n; ++i) {
    char32_t u = src[i];
    // The next unit is read only if it lies before the end. A high surrogate without a low one is
    // replaced alone, and its neighbour is handled in the next round.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (src[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    AppendUTF8(out, u);
  }
  return out;
}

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
  // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  if (c == 0xB5) return 0x3BC;  // micro sign folds with Greek mu
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130 || c == 0x131) return c;  // dotted and dotless i have no simple folding
    if (c == 0x178) return 0xFF;
    if (c == 0x17F) return U's';
    // Capitals and small letters alternate in this block, but which parity is the capital changes
    // by range: 0x139 folds to 0x13A, and 0x14A to 0x14B.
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
    // Decoding moves a copy of the position, so begin stays on the first character that is not
    // white space.
    if (!IsSpace(DecodeUTF8(s, next))) break;
    begin = next;
  }
  size_t end = s.size();
  while (end > begin) {
    // step back to the start of the last character
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t pos = start;
    char32_t c = DecodeUTF8(s, pos);
    // If decoding does not end exactly at end, the last bytes are malformed; they count as text
    // and stop the trimming.
    if (pos != end || !IsSpace(c)) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

// The pieces are views into s, so its storage must outlive them.
std::vector<std::string_view> Fields(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = std::string_view::npos;  // start of the current field
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t at = pos;
    if (IsSpace(DecodeUTF8(s, pos))) {
      if (start != std::string_view::npos) out.push_back(s.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) out.push_back(s.substr(start));
  return out;
}

bool EqualFold(std::string_view a, std::string_view b) {
  // Separate positions are needed because equal letters can differ in byte length: the long s
  // U+017F takes two bytes and folds to the one-byte s.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (Fold(DecodeUTF8(a, i)) != Fold(DecodeUTF8(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  // Working by bytes keeps UTF-8 intact, as multi-byte characters consist only of bytes from 0x80
  // up.
  for (char& ch : out) ch = static_cast<char>(AsciiLower(char32_t(static_cast<unsigned char>(ch))));
  return out;
}

char32_t AsciiLower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

}  // namespace pelmor::core
