/*
 * Tests the text helpers: bounded copies into byte and UTF-16 fields, conversion between
 * encodings, and matching that understands Unicode spaces and case. The copies must cut between
 * whole characters and still leave room for a terminating zero. Malformed input never stops a
 * conversion; U+FFFD takes its place.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pelmor::core {
namespace {

TEST(CopyTruncated, NeverSplitsACharacterAndAlwaysTerminates) {
  struct Case {
    std::string src;
    size_t cap;
    std::string want;
  };
  const std::string a64(64, 'a');
  const std::string euro = "\xe2\x82\xac";  // 3 bytes
  // The capacity includes the terminator, so 64 leaves 63 bytes of text. Sixty letters plus the
  // three-byte euro sign fit exactly; with 61 letters the whole sign is dropped. A capacity of 1
  // holds just the zero.
  const Case cases[] = {
      {"Tarnwick", 64, "Tarnwick"},
      {a64, 64, std::string(63, 'a')},
      {std::string(62, 'a') + euro, 64, std::string(62, 'a')},  // 64th byte inside the euro sign
      {std::string(61, 'a') + euro, 64, std::string(61, 'a')},  // exactly 64 bytes: no room for zero
      {std::string(60, 'a') + euro, 64, std::string(60, 'a') + euro},
      {euro, 1, ""},
      {"", 8, ""},
  };
  for (const Case& c : cases) {
    // The filler makes any byte that the copy leaves unwritten show up below.
    std::vector<char> field(c.cap, 'x');
    CopyTruncated(c.src, field.data(), c.cap);
    EXPECT_EQ(std::string(field.data()), c.want) << c.src.size();
    // The rest of the field is zeroed up to its end, not just the first byte after the text.
    for (size_t i = c.want.size(); i < c.cap; ++i) ASSERT_EQ(field[i], 0) << i;
  }
}

TEST(UTF16, PutCutsAt127UnitsWithoutHalfASurrogatePair) {
  struct Case {
    std::string text;
    size_t wantUnits;
  };
  const std::string clef = "\xf0\x9d\x84\x9e";  // U+1D11E, two units
  const Case cases[] = {
      {"Bypass", 6},
      {std::string(127, 'a'), 127},
      {std::string(200, 'a'), 127},
      {std::string(126, 'a') + clef, 126},  // 127th unit would be a high surrogate
      {std::string(125, 'a') + clef, 127},
      {"", 0},
  };
  for (const Case& c : cases) {
    char16_t field[kString128Units];
    std::fill(std::begin(field), std::end(field), u'x');
    PutUTF16(c.text, field);
    size_t n = 0;
    while (field[n] != 0) ++n;
    EXPECT_EQ(n, c.wantUnits) << c.text.size();
    // A text of 127 units puts its terminator in the last unit, so there is nothing after it to
    // look at.
    if (n + 1 < kString128Units) {
      EXPECT_EQ(field[n + 1], u'x') << "units after the terminator are untouched";
    }
  }
}

TEST(UTF16, RoundTripsAndReplacesInvalidInput) {
  char16_t field[kString128Units];
  const std::string text = "m \xc2\xb5s \xf0\x9d\x84\x9e";
  PutUTF16(text, field);
  EXPECT_EQ(TakeUTF16(field), text);

  // The literal is split because a hex escape would otherwise take the following b as another
  // digit.
  PutUTF16("a\xff" "b", field);
  EXPECT_EQ(field[1], 0xFFFD);

  // A high surrogate with no partner is replaced on its own, and the b after it survives. The
  // bytes EF BF BD are U+FFFD in UTF-8.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(TakeUTF16(lone), "a\xef\xbf\xbd" "b");
  char16_t full[kString128Units];
  std::fill(std::begin(full), std::end(full), u'z');
  EXPECT_EQ(TakeUTF16(full).size(), kString128Units);  // no terminator: all 128 units
  EXPECT_EQ(TakeUTF16(nullptr), "");
}

TEST(UTF8, EncodesCodePointsAndReplacesInvalidOnes) {
  EXPECT_EQ(EncodeUTF8(U"1.5 \u00b5s \U0001D11E"), "1.5 \xc2\xb5s \xf0\x9d\x84\x9e");
  // A surrogate and the first value past U+10FFFF each get a replacement of their own; the final
  // zero ends the string.
  const char32_t invalid[] = {U'a', 0xD800, 0x110000, 0};
  EXPECT_EQ(EncodeUTF8(invalid), "a\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(EncodeUTF8(U""), "");
}

TEST(TextMatching, TrimsUnicodeSpaceAndFoldsCase) {
  struct Trim {
    std::string in, want;
  };
  // The invalid byte FF does not count as space, so it stays while the blank after it goes.
  const Trim trims[] = {
      {"  1.5 m\t\n", "1.5 m"}, {"\xc2\xa0" "a b" "\xe3\x80\x80", "a b"}, {"   ", ""}, {"", ""}, {"\xff ", "\xff"},
  };
  for (const Trim& c : trims) EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;

  struct Split {
    std::string in;
    std::vector<std::string_view> want;
  };
  // A run of mixed spaces separates once, and spaces at either end produce no empty fields.
  const Split splits[] = {
      {"  a\tbb  \r\nccc ", {"a", "bb", "ccc"}},
      {"one", {"one"}},
      {"x\xe3\x80\x80y\xc2\xa0", {"x", "y"}},  // ideographic and no-break spaces
      {" \t ", {}},
      {"", {}},
  };
  for (const Split& c : splits) EXPECT_EQ(Fields(c.in), c.want) << c.in;

  struct Fold {
    std::string a, b;
    bool equal;
  };
  // The non-ASCII pairs differ in their encoded bytes, so folding has to work on decoded
  // characters. A mere prefix is not equal.
  const Fold folds[] = {
      {"Listener Distance", "listener DISTANCE", true},
      {"\xc3\x84rger", "\xc3\xa4RGER", true},                   // Latin-1
      {"\xce\xa3\xce\xa4", "\xcf\x83\xcf\x84", true},          // Greek
      {"\xd0\x91", "\xd0\xb1", true},                          // Cyrillic
      {"Bypass", "Bypas", false},
      {"a", "b", false},
  };
  for (const Fold& c : folds) EXPECT_EQ(EqualFold(c.a, c.b), c.equal) << c.a << " / " << c.b;

  EXPECT_EQ(AsciiLower("1.5 KHz \xc3\x84"), "1.5 khz \xc3\x84");
  // The characters @ and [ sit directly before A and after Z, which catches a range that is off by
  // one.
  const char32_t runes[][2] = {{U'A', U'a'}, {U'Z', U'z'}, {U'q', U'q'}, {U'@', U'@'}, {U'[', U'['}, {0xC4, 0xC4}};
  for (const auto& r : runes) EXPECT_EQ(AsciiLower(r[0]), r[1]) << uint32_t(r[0]);
}

}  // namespace
}  // namespace pelmor::core
