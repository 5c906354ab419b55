// A value or an error, for functions that produce something or fail.
#pragma once

#include <optional>
#include <utility>

#include "core/error.h"
#include "core/fatal.h"

namespace pelmor::core {

// Holds either a value or a non-empty error, and Ok() looks only at the value. Building one from
// an empty error is fatal, since it would then hold neither; a kind needs no such test because it
// always makes a failing error. Each accessor goes through Checked(), which raises a FatalError
// carrying the error text when there is no value. Err() is empty on success.
template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error err) : err_(std::move(err)) {     // NOLINT(google-explicit-constructor)
    if (err_.Ok()) Fatal("core: Result built from an empty error");
  }
  Result(const ErrorKind& kind) : err_(kind) {}  // NOLINT(google-explicit-constructor)

  bool Ok() const { return value_.has_value(); }
  explicit operator bool() const { return Ok(); }
  const Error& Err() const { return err_; }

  T& Value() & { return Checked(); }
  const T& Value() const& { return const_cast<Result*>(this)->Checked(); }
  T&& Value() && { return std::move(Checked()); }
  T* operator->() { return &Checked(); }
  const T* operator->() const { return &const_cast<Result*>(this)->Checked(); }
  T& operator*() { return Checked(); }
  const T& operator*() const { return const_cast<Result*>(this)->Checked(); }

 private:
  T& Checked() {
    if (!value_) Fatal("core: value taken from a failed result: " + err_.String());
    return *value_;
  }
  std::optional<T> value_;
  Error err_;
};

}  // namespace pelmor::core
