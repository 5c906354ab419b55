// Text at the host boundary: fixed 8-bit fields and 128-unit UTF-16 fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelmor::core {

// Copies `src` into the `cap`-byte field `dst` without splitting a UTF-8
// character; the rest of the field is zero, so the text is always terminated.
void CopyTruncated(std::string_view src, char* dst, size_t cap);

inline constexpr size_t kString128Units = 128;

// Writes UTF-8 text as UTF-16 into a 128-unit field: at most 127 units (126
// when the 127th would be a high surrogate), then one 0 unit. Invalid UTF-8
// becomes U+FFFD. Units after the terminator are left alone.
void PutUTF16(std::string_view text, char16_t* dst);

// Reads a UTF-16 field up to its first 0 unit or `units` units; unpaired
// surrogates become U+FFFD.
std::string TakeUTF16(const char16_t* src, size_t units = kString128Units);

// Appends the UTF-8 form of a code point.
void AppendUTF8(std::string& out, char32_t cp);

// The UTF-8 form of a sequence of code points.
std::string EncodeUTF8(std::u32string_view s);

// Decodes one UTF-8 character at `pos`, advancing it; invalid bytes give U+FFFD
// and advance by one.
char32_t DecodeUTF8(std::string_view s, size_t& pos);

// `s` without leading and trailing Unicode white space.
std::string_view TrimSpace(std::string_view s);

// The pieces of `s` between runs of Unicode white space (none for a blank text).
std::vector<std::string_view> Fields(std::string_view s);

// True when the two UTF-8 texts are equal under simple case folding
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters).
bool EqualFold(std::string_view a, std::string_view b);

// `s` with ASCII letters in lower case; other bytes unchanged.
std::string AsciiLower(std::string_view s);
// An ASCII letter in lower case; any other code point unchanged.
char32_t AsciiLower(char32_t c);

}  // namespace pelmor::core
