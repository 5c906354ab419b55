// Errors as values: empty means success; sentinels are constexpr kinds that
// wrapped and joined errors still test as.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelmor::core {

// A sentinel error: a fixed text and an optional numeric code. Declare them as
// `inline constexpr ErrorKind ErrX{"module: text"};` — the address is the identity.
struct ErrorKind {
  std::string_view text;
  int code = 0;
};

class Error {
 public:
  Error() = default;
  // A sentinel error; allocates nothing.
  Error(const ErrorKind& kind) : kind_(&kind) {}  // NOLINT(google-explicit-constructor)

  // An error with its own text, optionally wrapping a cause.
  static Error WithText(std::string text, Error cause, const ErrorKind* kind = nullptr);
  static Error WithText(std::string text);
  // "context: cause text", still testing as the cause.
  static Error Wrap(std::string_view context, const Error& cause);
  // The non-empty errors joined; text is their texts separated by newlines.
  // Returns success when every part is success.
  static Error Join(const std::vector<Error>& errors);

  bool Ok() const { return kind_ == nullptr && detail_ == nullptr; }
  explicit operator bool() const { return !Ok(); }

  std::string_view Text() const;
  std::string String() const { return std::string(Text()); }
  // The sentinel this error is (not looking through causes), or null.
  const ErrorKind* Kind() const { return kind_; }
  // The wrapped cause (empty when none).
  Error Cause() const;
  // The numeric code of the first sentinel in the chain that has one, else 0.
  int Code() const;

  // True when this error, a cause in its chain or one of its joined parts is `kind`.
  bool Is(const ErrorKind& kind) const;

 private:
  struct Detail;
  const ErrorKind* kind_ = nullptr;
  std::shared_ptr<const Detail> detail_;
};

inline bool Is(const Error& err, const ErrorKind& kind) { return err.Is(kind); }

}  // namespace pelmor::core
