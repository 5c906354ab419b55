// Small text helpers of the command-line host.
#pragma once

#include <string>
#include <string_view>

namespace pelmor::tools {

// True for a non-empty run of decimal digits.
bool IsDigits(std::string_view s);

}  // namespace pelmor::tools
