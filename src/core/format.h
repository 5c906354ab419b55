// Text formatting with the verbs used in messages: %v %d %s %q %g %x %X %w,
// precision forms %.Ng and %.Nf, width/zero-pad for integers (%08X), and %%.
//
// Floats under %v and %g print the shortest text that reads back exactly,
// in exponent form (1e+06, 1e-09) when the decimal exponent is below -4 or
// at least 6; %.Ng rounds to N significant digits and uses the exponent form
// from exponent N upwards. Trailing zeros are dropped.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/error.h"

namespace pelmor::core {

struct FormatArg {
  enum class Type { Int, Uint, Float, Str, Bool, Err };
  Type type;
  int64_t i = 0;
  uint64_t u = 0;
  double f = 0;
  std::string_view s;
  const Error* err = nullptr;
  const ErrorKind* kind = nullptr;  // a sentinel passed as it is (no Error temporary)

  template <std::signed_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T v) : type(Type::Int), i(v) {}  // NOLINT
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  FormatArg(T v) : type(Type::Uint), u(v) {}  // NOLINT
  template <std::floating_point T>
  FormatArg(T v) : type(Type::Float), f(static_cast<double>(v)) {}  // NOLINT
  FormatArg(bool v) : type(Type::Bool), u(v) {}                     // NOLINT
  FormatArg(std::string_view v) : type(Type::Str), s(v) {}          // NOLINT
  FormatArg(const std::string& v) : type(Type::Str), s(v) {}        // NOLINT
  FormatArg(const char* v) : type(Type::Str), s(v ? v : "") {}      // NOLINT
  FormatArg(const Error& v) : type(Type::Err), err(&v) {}           // NOLINT
  FormatArg(const ErrorKind& v) : type(Type::Err), kind(&v) {}      // NOLINT

  Error AsError() const { return err ? *err : kind ? Error(*kind) : Error(); }
};

// Formats `fmt` with `args`; the index of the argument consumed by %w (or -1)
// is stored in `wrapped` when given.
std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args, int* wrapped = nullptr);

template <class... A>
std::string Format(std::string_view fmt, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(false)};
  return FormatArgs(fmt, std::span<const FormatArg>(list, sizeof...(A)));
}

// Formats a message; an Error consumed by %w becomes the cause, so the result
// still tests as that error's kind.
template <class... A>
Error Errorf(std::string_view fmt, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(false)};
  int wrapped = -1;
  std::string text = FormatArgs(fmt, std::span<const FormatArg>(list, sizeof...(A)), &wrapped);
  Error cause = wrapped >= 0 ? list[wrapped].AsError() : Error{};
  return Error::WithText(std::move(text), std::move(cause));
}

// %v / %g: shortest round-trip.
std::string FormatShortest(double v);
// %.Ng with precision p (p <= 0 is taken as 1).
std::string FormatPrecision(double v, int p);
// %.Nf.
std::string FormatFixed(double v, int decimals);
// %q: a double-quoted string with escapes.
std::string Quote(std::string_view s);

}  // namespace pelmor::core
