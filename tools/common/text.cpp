/*
 * Tests a string byte by byte; signs, spaces and points all fail.
 */
#include "tools/common/text.h"

namespace pelmor::tools {

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace pelmor::tools
