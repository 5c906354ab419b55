// Text comparisons for parsing user input.
#pragma once

#include <string>
#include <string_view>

namespace pelmor::param {

// `s` without leading and trailing Unicode white space.
std::string_view TrimSpace(std::string_view s);

// True when the two UTF-8 texts are equal under simple case folding
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters).
bool EqualFold(std::string_view a, std::string_view b);

}  // namespace pelmor::param
