/*
 * Turns numbers, strings and errors into message text. FormatArgs walks the format string, takes
 * one argument per verb and hands it to the formatter for its type. Shortest and precision output
 * share a path: to_chars writes scientific form, Split reduces it to digits and an exponent, and
 * Layout places the point. Fixed output skips that path, and NaN and infinities are answered
 * before any conversion.
 */
#include "core/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace pelmor::core {
namespace {

// The value is the first digit, a point, the remaining digits, times ten to exp: 1234.5 is digits
// "12345" with exp 3.
struct Decimal {
  std::string digits;  // no leading zeros, no trailing zeros (at least one digit)
  int exp = 0;         // decimal exponent of the first digit
  bool negative = false;
};

// Splits a to_chars scientific result ("-1.2345e+06") into digits and exponent.
Decimal Split(const char* begin, const char* end) {
  Decimal d;
  const char* p = begin;
  if (p < end && *p == '-') {
    d.negative = true;
    ++p;
  }
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  // atoi accepts the explicit sign, so "+06" gives 6 and "-09" gives -9.
  if (p < end) d.exp = std::atoi(std::string(p + 1, end).c_str());
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string Special(double v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "+Inf" : "-Inf";
}

// Three layouts, with eprec 6: digits "12345" and exp 6 give 1.2345e+06, digits "12" and exp -4
// give 0.00012, and digits "12345" and exp 3 give 1234.5.
std::string Layout(const Decimal& d, int eprec) {
  std::string out = d.negative ? "-" : "";
  if (d.exp < -4 || d.exp >= eprec) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "e%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
    return out + buf;
  }
  if (d.exp < 0) {
    out += "0.";
    // The first digit sits at position -exp after the point, so exp -4 needs three zeros before
    // it.
    out.append(static_cast<size_t>(-d.exp - 1), '0');
    return out + d.digits;
  }
  const size_t intDigits = static_cast<size_t>(d.exp) + 1;
  // All digits lie left of the point, so zeros fill the places up to the units: digits "12" with
  // exp 3 give 1200.
  if (d.digits.size() <= intDigits) {
    out += d.digits;
    out.append(intDigits - d.digits.size(), '0');
    return out;
  }
  out.append(d.digits, 0, intDigits);
  out += '.';
  out.append(d.digits, intDigits);
  return out;
}

std::string FormatInt(const FormatArg& a, char verb, int width, bool zero) {
  char buf[32];
  bool neg = false;
  uint64_t mag = 0;
  if (a.type == FormatArg::Type::Int) {
    neg = a.i < 0;
    // Negating in unsigned arithmetic keeps the smallest int64_t well defined, as its magnitude
    // does not fit the signed type.
    mag = neg ? 0 - static_cast<uint64_t>(a.i) : static_cast<uint64_t>(a.i);
  } else {
    mag = a.u;
  }
  int base = (verb == 'x' || verb == 'X') ? 16 : 10;
  auto r = std::to_chars(buf, buf + sizeof buf, mag, base);
  std::string digits(buf, r.ptr);
  if (verb == 'X') {
    for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const size_t len = digits.size() + (neg ? 1 : 0);
  const size_t pad = width > 0 && static_cast<size_t>(width) > len ? static_cast<size_t>(width) - len : 0;
  // Zeros go in before the sign and spaces after it. With width 6, -42 has length 3 and pad 3,
  // giving -00042 or three spaces and then -42.
  if (zero) digits.insert(size_t{0}, pad, '0');
  if (neg) digits.insert(digits.begin(), '-');
  if (!zero) digits.insert(size_t{0}, pad, ' ');
  return digits;
}

}  // namespace

std::string FormatShortest(double v) {
  if (!std::isfinite(v)) return Special(v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  return Layout(Split(buf, r.ptr), 6);
}

std::string FormatPrecision(double v, int p) {
  if (!std::isfinite(v)) return Special(v);
  if (p <= 0) p = 1;
  if (p > 40) p = 40;
  char buf[96];
  // Scientific form has one digit before the point, so p significant digits need p - 1 decimals.
  // Rounding happens here, before Layout picks a form: 999.9 with p 3 becomes 1.00e+03 and prints
  // as 1e+03.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, p - 1);
  return Layout(Split(buf, r.ptr), p);
}

std::string FormatFixed(double v, int decimals) {
  if (!std::isfinite(v)) return Special(v);
  if (decimals < 0) decimals = 0;
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  // Large values with many decimals can overflow the buffer; the shortest form then replaces the
  // fixed one.
  if (r.ec != std::errc()) return FormatShortest(v);
  return std::string(buf, r.ptr);
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  size_t i = 0;
  auto hex = [&out](unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", c);
    out += buf;
  };
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '\a': out += "\\a"; ++i; continue;
      case '\b': out += "\\b"; ++i; continue;
      case '\f': out += "\\f"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\v': out += "\\v"; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '"': out += "\\\""; ++i; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) {
      hex(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Keep a well-formed multi-byte sequence; escape stray bytes.
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // The length test comes first so that the loop never reads past the end. A final byte 0xC3
    // announces two bytes, fails here and is written as \xc3.
    bool ok = n > 0 && i + n <= s.size();
    for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok) {
      out.append(s, i, n);
      i += n;
    } else {
      hex(c);
      // Only the lead byte is consumed, so the bytes after it are examined afresh.
      ++i;
    }
  }
  return out + "\"";
}

// Problems in the format show up in the output instead of failing: a lone % at the end gives
// %!(NOVERB), a verb without an argument gives %!d(MISSING). Surplus arguments are ignored.
std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args, int* wrapped) {
  std::string out;
  size_t next = 0;
  if (wrapped) *wrapped = -1;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') {
      out += fmt[i];
      continue;
    }
    if (++i >= fmt.size()) {
      out += "%!(NOVERB)";
      break;
    }
    if (fmt[i] == '%') {
      out += '%';
      continue;
    }
    bool zero = false;
    int width = 0;
    int precision = -1;
    if (fmt[i] == '0') {
      zero = true;
      ++i;
    }
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') width = width * 10 + (fmt[i++] - '0');
    if (i < fmt.size() && fmt[i] == '.') {
      // A point without digits means precision 0, whereas -1 marks no precision at all.
      precision = 0;
      ++i;
      while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') precision = precision * 10 + (fmt[i++] - '0');
    }
    if (i >= fmt.size()) {
      out += "%!(NOVERB)";
      break;
    }
    const char verb = fmt[i];
    if (next >= args.size()) {
      out += "%!";
      out += verb;
      out += "(MISSING)";
      continue;
    }
    const FormatArg& a = args[next];
    // The index is recorded only for error arguments; with several %w the last one wins.
    if (verb == 'w' && a.type == FormatArg::Type::Err && wrapped) *wrapped = static_cast<int>(next);
    ++next;
    switch (a.type) {
      case FormatArg::Type::Int:
      case FormatArg::Type::Uint:
        out += FormatInt(a, verb, width, zero);
        break;
      case FormatArg::Type::Float:
        if (verb == 'f') {
          out += FormatFixed(a.f, precision < 0 ? 6 : precision);
        } else if (precision >= 0) {
          out += FormatPrecision(a.f, precision);
        } else {
          out += FormatShortest(a.f);
        }
        break;
      case FormatArg::Type::Bool:
        out += a.u ? "true" : "false";
        break;
      case FormatArg::Type::Str:
        out += verb == 'q' ? Quote(a.s) : std::string(a.s);
        break;
      case FormatArg::Type::Err: {
        const Error e = a.AsError();
        // A success value prints as <nil>, since its own text would be empty.
        const std::string text = e.Ok() ? "<nil>" : e.String();
        out += verb == 'q' ? Quote(text) : text;
        break;
      }
    }
  }
  return out;
}

}  // namespace pelmor::core
