// Fatal errors: programming errors and broken built-in data. They are raised
// here and caught only at the host boundary, which logs and answers safely.
#pragma once

#include <stdexcept>
#include <string>

namespace pelmor::core {

class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fatal(const std::string& message);

// Fails fatally with `message` unless `condition` holds.
inline void Check(bool condition, const char* message) {
  if (!condition) Fatal(message);
}

}  // namespace pelmor::core
